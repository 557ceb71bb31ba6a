// The about window: its layout on wide and narrow clients, the window and its OK button, and
// what it paints with and without its logo.
#include "dialog_fixture.h"

#include "config/AppSettings.h"
#include "config/SkinResources.h"
#include "dialogs/AboutForm.h"

#include <memory>

namespace {

using vq::dialogs::about_layout;
using vq::dialogs::AboutLayout;

struct Span {
    LONG a, b;
    bool operator==(const Span&) const = default;
};
Span xs(const RECT& r) { return { r.left, r.right }; }
Span ys(const RECT& r) { return { r.top, r.bottom }; }

TEST(AboutLayoutTest, RectanglesFollowTheClient)
{
    struct Case {
        LONG width, height;
        Span logoX, bannerX, row6Y;
    } cases[] = {
        { 480, 536, { 208, 272 }, { 50, 430 }, { 491, 536 } },
        { 481, 588, { 208, 272 }, { 50, 430 }, { 543, 588 } },  // divisions truncate
        { 320, 400, { 128, 192 }, { -30, 350 }, { 355, 400 } }, // narrower than the banner: cut both sides
    };
    for (const Case& c : cases) {
        AboutLayout l = about_layout(RECT { 0, 0, c.width, c.height });
        EXPECT_EQ(xs(l.logo), c.logoX) << c.width;
        EXPECT_EQ(ys(l.logo), (Span { 15, 79 })) << c.width;
        EXPECT_EQ(xs(l.banner), c.bannerX) << c.width;
        EXPECT_EQ(ys(l.banner), (Span { 184, 224 })) << c.width;
        const Span rowY[5] = { { 79, 109 }, { 109, 139 }, { 139, 169 }, { 224, 254 }, { 254, 284 } };
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(ys(l.row[i]), rowY[i]) << c.width << " row " << i + 1;
            EXPECT_EQ(xs(l.row[i]), (Span { 0, c.width })) << c.width << " row " << i + 1;
        }
        EXPECT_EQ(ys(l.row[5]), c.row6Y) << c.width;
    }
}

class AboutWindow : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        main_form().settings = std::make_unique<AppSettings>();
        main_form().skin = std::make_unique<SkinResources>();
        main_form().skin->Load(*main_form().settings); // no skin folder: the about fonts are made all the same
    }
    std::uint32_t pixel(int x, int y) { return display->screen().row(y)[x] & 0xFFFFFF; }
    // Whether every screen pixel of the client rectangle `r` of `hwnd` is white.
    bool all_white(HWND hwnd, const RECT& r)
    {
        POINT origin {};
        ClientToScreen(hwnd, &origin);
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                if (pixel(origin.x + x, origin.y + y) != 0xFFFFFF)
                    return false;
        return true;
    }
};

TEST_F(AboutWindow, FullScreenAboveItsMenuBarAndOkHides)
{
    vq::shell::set_sip(true);
    HWND about = ShowAboutWindow(owner, SW_SHOW);
    ASSERT_NE(about, nullptr);
    pump();
    EXPECT_FALSE(vq::shell::sip_is_up()); // put away when the window becomes active
    WCHAR name[32] = {}, title[32] = {};
    GetClassNameW(about, name, 32);
    GetWindowTextW(about, title, 32);
    EXPECT_EQ(std::u16string(name), u"AboutForm");
    EXPECT_EQ(std::u16string(title), u"Velquin");
    EXPECT_TRUE(IsWindowVisible(about));
    EXPECT_TRUE(GetWindowLongW(about, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN);
    RECT window {};
    GetWindowRect(about, &window);
    EXPECT_EQ(window.left, 0);
    EXPECT_EQ(window.right, 480);
    EXPECT_EQ(window.bottom, 640 - 52); // meets the top of the menu bar

    SendMessageW(about, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindowVisible(about));
    EXPECT_TRUE(IsWindow(about)); // only hidden

    HWND again = ShowAboutWindow(owner, SW_SHOW); // registering the class again is harmless
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, about);
    DestroyWindow(again);
    DestroyWindow(about);
}

TEST_F(AboutWindow, LogoBannerAndTextsArePainted)
{
    struct Case {
        const char* name;
        bool logo;
    } cases[] = { { "with logo", true }, { "logo missing", false } };
    for (const Case& c : cases) {
        if (!c.logo && main_form().settings->logoBitmap) {
            DeleteObject(main_form().settings->logoBitmap);
            main_form().settings->logoBitmap = nullptr;
        }
        HWND about = ShowAboutWindow(owner, SW_SHOW);
        ASSERT_NE(about, nullptr) << c.name;
        pump();
        RECT client {};
        GetClientRect(about, &client);
        AboutLayout l = about_layout(client);
        EXPECT_EQ(all_white(about, l.logo), !c.logo) << c.name;
        EXPECT_FALSE(all_white(about, l.banner)) << c.name;
        for (int row = 0; row < 6; ++row)
            EXPECT_FALSE(all_white(about, l.row[row])) << c.name << " row " << row + 1;
        RECT gap { 0, l.row[2].bottom, client.right, l.banner.top }; // between row 3 and the banner
        EXPECT_TRUE(all_white(about, gap)) << c.name;
        DestroyWindow(about);
        pump();
    }
}

} // namespace
