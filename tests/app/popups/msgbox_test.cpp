// The message box: its layout arithmetic, the record, what the stylus and the keys answer as
// message sequences, that only an answer closes it, and how its buttons and icon are painted.
#include "popup_fixture.h"

#include <string>

using namespace vq::test;
using vq::popups::msgbox_layout;
using vq::popups::MsgBoxLayout;

namespace {

constexpr int kBoxId = 7014;

// The owner gets the box id in the low word of WPARAM, the notification code in the high word and
// `value` in LPARAM: a tap gives 1 for the first button and 0 for the second.
Expected answer(LPARAM value)
{
    return { "owner", MSG_MSGBOX_RESULT, k_posted | k_wparam | k_lparam,
             WPARAM(kBoxId) | WPARAM(NC_MSGBOX_ANSWER) << 16, value };
}
const Expected kClosed = { "box", WM_COMMAND, k_posted | k_wparam, IDOK, 0 };

} // namespace

// The box is 276 px high and centred: (588 - 276) / 2 = 156. Its button band splits into halves of
// 220 px, where a 170 px button leaves 25 px on either side, hence 45 and 265. A single button is
// centred in the whole band. An icon takes the first 64 px of the text's width.
TEST(MsgBoxLayoutTable, BoxBandsAndButtonsOfA480By588Client)
{
    struct Case {
        const char* what;
        int buttons, icon;
        RECT text, icon_rect, first, second;
    } cases[] = {
        { "one button", 0, 0, { 30, 226, 450, 322 }, {}, { 155, 347, 325, 417 }, {} },
        { "ok and cancel", 1, 0, { 30, 226, 450, 322 }, {}, { 45, 347, 215, 417 }, { 265, 347, 435, 417 } },
        { "yes and no, question icon",
          2,
          2,
          { 94, 226, 450, 322 },
          { 30, 226, 94, 290 },
          { 45, 347, 215, 417 },
          { 265, 347, 435, 417 } },
    };
    for (const Case& c : cases) {
        MsgBoxLayout l = msgbox_layout(RECT { 0, 0, 480, 588 }, c.buttons, c.icon);
        EXPECT_TRUE(same(l.box, RECT { 20, 156, 460, 432 })) << c.what;
        EXPECT_TRUE(same(l.caption, RECT { 20, 156, 460, 216 })) << c.what;
        EXPECT_TRUE(same(l.buttonBand, RECT { 20, 332, 460, 432 })) << c.what;
        EXPECT_TRUE(same(l.text, c.text)) << c.what;
        EXPECT_TRUE(same(l.icon, c.icon_rect)) << c.what;
        EXPECT_TRUE(same(l.button[0], c.first)) << c.what;
        EXPECT_TRUE(same(l.button[1], c.second)) << c.what;
    }
    // An odd band: the left half takes the extra pixel, both use the right half's margin.
    MsgBoxLayout odd = msgbox_layout(RECT { 0, 0, 481, 588 }, 2, 0);
    // The band is now 441 px wide and splits at 241, so the first button keeps its place and the
    // second moves from 265 to 266.
    EXPECT_TRUE(same(odd.buttonBand, RECT { 20, 332, 461, 432 }));
    EXPECT_TRUE(same(odd.button[0], RECT { 45, 347, 215, 417 }));
    EXPECT_TRUE(same(odd.button[1], RECT { 266, 347, 436, 417 }));
}

TEST(MsgBoxParamsRecord, FillsTheFieldsAndCutsTheTexts)
{
    std::u16string longCaption(100, u'c'), longText(300, u't');
    MsgBoxParams p = MakeMsgBoxParams(7017, 2, 3, longCaption.c_str(), longText.c_str());
    EXPECT_EQ(p.boxId, 7017);
    EXPECT_EQ(p.buttons, 2);
    EXPECT_EQ(p.icon, 3);
    // Building a string from the array reads up to its terminator, so the length also proves that
    // a cut text is still terminated.
    EXPECT_EQ(std::u16string(p.caption), std::u16string(63, u'c'));
    EXPECT_EQ(std::u16string(p.text), std::u16string(259, u't'));
    MsgBoxParams empty = MakeMsgBoxParams(0, 0, 0, nullptr, u"");
    EXPECT_EQ(empty.caption[0], 0);
    EXPECT_EQ(empty.text[0], 0);
}

class MsgBoxTest : public PopupTest {
protected:
    void open(int buttons, int icon = 0, const char16_t* caption = u"Velquin", const char16_t* text = u"Delete?")
    {
        watch(ShowMsgBox(owner, MakeMsgBoxParams(kBoxId, buttons, icon, caption, text), nullptr), "box");
        // The layout must be asked for with the same buttons and icon as the box, or the points
        // taken from it would miss what is on screen.
        layout = msgbox_layout(client(), buttons, icon);
    }
    POINT centre(int button)
    {
        const RECT& r = layout.button[button];
        return POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }
    // The skin bitmap that button `i` shows, read at a point near its left edge (no caption there).
    bool shows(int i, SkinBitmap face)
    {
        // Screen and bitmap are read at the same offset, which holds as long as the face is drawn
        // unscaled from the button's corner; 35 is half the button's height.
        POINT p = screen(layout.button[i].left + 6, layout.button[i].top + 35);
        return pixel(p.x, p.y) == bitmap_pixel(skin->Bitmap(face), 6, 35);
    }

    MsgBoxLayout layout {};
};

// With two buttons the focus starts on the second, so Enter at once answers 0; Right moves it to
// the first, and two Ups bring it back. A press answers only when lifted on the same button
// without having left it, so sliding off and back gives nothing. On a notice a tap answers 1 but
// Enter answers 0.
TEST_F(MsgBoxTest, StylusAndKeysAnswer)
{
    enum Step { Press, Move, Release, Key };
    struct Action {
        Step step;
        int button; // -1: a point of the box outside both buttons; -2: outside the box
        UINT vk;
    };
    struct Case {
        const char* what;
        int buttons;
        std::vector<Action> actions;
        std::vector<Expected> expected;
    } cases[] = {
        { "enter at once on yes/no", 2, { { Key, 0, VK_RETURN } }, { answer(0), kClosed } },
        { "right then enter", 2, { { Key, 0, VK_RIGHT }, { Key, 0, VK_RETURN } }, { answer(1), kClosed } },
        { "up twice then enter",
          2,
          { { Key, 0, VK_UP }, { Key, 0, VK_UP }, { Key, 0, VK_RETURN } },
          { answer(0), kClosed } },
        { "tap yes", 2, { { Press, 0, 0 }, { Release, 0, 0 } }, { answer(1), kClosed } },
        { "tap no", 2, { { Press, 1, 0 }, { Release, 1, 0 } }, { answer(0), kClosed } },
        { "yes, slide off, lift", 2, { { Press, 0, 0 }, { Move, -1, 0 }, { Release, -1, 0 } }, {} },
        { "yes, slide off and back, lift",
          2,
          { { Press, 0, 0 }, { Move, -1, 0 }, { Move, 0, 0 }, { Release, 0, 0 } },
          {} },
        { "yes, lift on no", 2, { { Press, 0, 0 }, { Move, 1, 0 }, { Release, 1, 0 } }, {} },
        { "yes, lift outside the box", 2, { { Press, 0, 0 }, { Release, -2, 0 } }, {} },
        { "press beside the buttons", 2, { { Press, -1, 0 }, { Release, 0, 0 } }, {} },
        { "tap ok of a notice", 0, { { Press, 0, 0 }, { Release, 0, 0 } }, { answer(1), kClosed } },
        { "enter on a notice", 0, { { Key, 0, VK_RETURN } }, { answer(0), kClosed } },
        { "tap cancel", 1, { { Press, 1, 0 }, { Release, 1, 0 } }, { answer(0), kClosed } },
        { "no buttons at all", 7, { { Press, 0, 0 }, { Release, 0, 0 } }, {} },
    };
    for (const Case& c : cases) {
        open(c.buttons);
        // The two-button layout serves the box without buttons too, so that case taps the place
        // where Yes would be.
        MsgBoxLayout twoButtons = msgbox_layout(client(), 2, 0); // where the points lie
        for (const Action& a : c.actions) {
            // The negative codes fall back to button 0, which keeps the index in range and
            // supplies the height of the point between the buttons.
            const RECT& b = twoButtons.button[a.button < 0 ? 0 : a.button];
            // A notice needs its own centre: its button spans 155 to 325, while the first of two
            // buttons has its middle at 130. The point between two buttons is at (215 + 265) / 2 =
            // 240.
            POINT p = a.button == -1 ? POINT { (twoButtons.button[0].right + twoButtons.button[1].left) / 2, b.top + 5 }
                    : a.button == -2 ? POINT { 5, 5 }
                                     : (c.buttons == 0 ? centre(0) : POINT { (b.left + b.right) / 2, b.top + 5 });
            switch (a.step) {
            case Press:
                down(p.x, p.y);
                break;
            case Move:
                to(p.x, p.y);
                break;
            case Release:
                up(p.x, p.y);
                break;
            case Key:
                key(a.vk);
                break;
            }
        }
        OK_SEQUENCE(c.expected, c.what);
        EXPECT_EQ(IsWindowVisible(popup) == FALSE, !c.expected.empty()) << c.what;
    }
}

TEST_F(MsgBoxTest, LosingActivationDoesNotCloseIt)
{
    open(2);
    HWND other = bring_other_forward();
    OK_SEQUENCE({}, "another window came forward");
    EXPECT_TRUE(IsWindowVisible(popup));
    DestroyWindow(other);
}

TEST_F(MsgBoxTest, ButtonFacesFollowFocusAndPress)
{
    open(2);
    EXPECT_TRUE(shows(0, SkinBitmap::MsgBox_Btn_Up));
    EXPECT_TRUE(shows(1, SkinBitmap::MsgBox_Btn_Selected)) << "the focus starts on the second button";
    POINT yes = centre(0);
    down(yes.x, yes.y);
    // The faces are read off the screen, so the repaint has to happen first. The press also took
    // the focus from the second button, which now shows its Up face.
    pump();
    EXPECT_TRUE(shows(0, SkinBitmap::MsgBox_Btn_Down));
    EXPECT_TRUE(shows(1, SkinBitmap::MsgBox_Btn_Up));
    to(5, 5); // off it: no longer pressed, the focus stays on it
    pump();
    EXPECT_TRUE(shows(0, SkinBitmap::MsgBox_Btn_Selected));
    up(5, 5);
    EXPECT_TRUE(IsWindowVisible(popup));
}

TEST_F(MsgBoxTest, TheQuestionIconSitsAtTheTextsTopLeft)
{
    open(2, 2);
    HBITMAP icon = skin->Bitmap(SkinBitmap::MsgBox_Icon_Question);
    int same_pixels = 0;
    // Steps of 8 over the 64 by 64 icon give 8 x 8 = 64 samples, and a single mismatch fails the
    // count below.
    for (int y = 0; y < 64; y += 8) {
        for (int x = 0; x < 64; x += 8) {
            POINT p = screen(layout.icon.left + x, layout.icon.top + y);
            same_pixels += pixel(p.x, p.y) == bitmap_pixel(icon, x, y);
        }
    }
    EXPECT_EQ(same_pixels, 64);
    EXPECT_EQ(layout.text.left, layout.icon.right);
}

TEST_F(MsgBoxTest, ALongCaptionStaysInItsBand)
{
    // A background of one colour around the box: a caption that ran past the band would mark it.
    std::u16string caption(63, u'W');
    // Both texts have the greatest length a record keeps, 63 and 259 characters, so they strain
    // the bands the most.
    open(0, 0, caption.c_str(), std::u16string(259, u'x').c_str());
    POINT left = screen(layout.box.left - 1, (layout.caption.top + layout.caption.bottom) / 2);
    // The right edge of a RECT is exclusive, so box.right is already the first column outside,
    // while the left side needs the - 1.
    POINT right = screen(layout.box.right, (layout.caption.top + layout.caption.bottom) / 2);
    EXPECT_EQ(pixel(left.x, left.y), 0u);
    EXPECT_EQ(pixel(right.x, right.y), 0u);
    POINT below = screen((layout.box.left + layout.box.right) / 2, layout.box.bottom + 2);
    EXPECT_EQ(pixel(below.x, below.y), 0u) << "the text is cut at the bottom of its rectangle";
}
