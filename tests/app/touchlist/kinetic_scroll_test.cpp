// KineticScroll on its own, as the popup menu uses it: a window whose rows sit in a band at its
// bottom, which turns points into list coordinates and decides what a tap means itself.
#include "list_fixture.h"
#include "support/harness.h"

#include "common/Messages.h"
#include "touchlist/KineticScroll.h"

#include <memory>

namespace vq::test {
namespace {

constexpr RECT kBand { 20, 126, 460, 588 }; // 462 tall: seven of the nine rows

class MenuLike : public Platform {
protected:
    void SetUp() override
    {
        Platform::SetUp();
        list = std::make_unique<TouchList>(style.style);
        list->SetBounds(kBand, 1);
        for (int i = 0; i < 9; ++i)
            list->AddItem(make_row(u"entry"));
        window = create("menu", WS_VISIBLE, 0, 0, 480, 588);
        handler = [this](HWND hwnd, UINT msg, WPARAM w, LPARAM l, bool& handled) -> LRESULT {
            POINT p { GET_X_LPARAM(l) - kBand.left, GET_Y_LPARAM(l) - kBand.top };
            handled = true;
            if (msg == WM_LBUTTONDOWN)
                touch.Press(hwnd, *list, p);
            else if (msg == WM_MOUSEMOVE)
                touch.Move(hwnd, *list, p);
            else if (msg == WM_LBUTTONUP && !touch.SwallowRelease(hwnd)) {
                bool tap = list->IsOverContent(p.x, p.y) && touch.IsTap(p);
                if (tap)
                    chosen.push_back(list->GetSelectedIndex());
                touch.EndPress(hwnd, !tap);
            } else if (msg == WM_TIMER && w == IDT_FLING)
                touch.Step(hwnd, *list);
            else
                handled = false;
            return 0;
        };
    }
    // Pointer input at a point of the band.
    void down(int x, int y) { press_in(window, kBand.left + x, kBand.top + y); }
    void to(int x, int y) { move_in(window, kBand.left + x, kBand.top + y); }
    void up(int x, int y) { release_in(window, kBand.left + x, kBand.top + y); }

    TestStyle style;
    std::unique_ptr<TouchList> list;
    KineticScroll touch;
    HWND window = nullptr;
    std::vector<int> chosen;
};

TEST_F(MenuLike, PressMoveAndFlingWorkInAnyOwnersCoordinates)
{
    down(100, 140);
    up(100, 140);
    EXPECT_EQ(chosen, std::vector { 2 });

    down(100, 300);
    advance(10);
    to(100, 280); // -2 px/ms
    up(100, 280);
    advance(11);
    ASSERT_TRUE(touch.IsFlinging());
    down(100, 10); // stops the fast fling; its release chooses nothing
    up(100, 10);
    EXPECT_EQ(chosen, std::vector { 2 });
    EXPECT_FALSE(touch.IsFlinging());

    down(100, 300);
    advance(10);
    to(100, 250);
    up(100, 250);
    advance(1000);
    EXPECT_EQ(list->GetScrollOffset(), 9 * 66 - 462);
    EXPECT_FALSE(touch.IsFlinging());
}

} // namespace
} // namespace vq::test
