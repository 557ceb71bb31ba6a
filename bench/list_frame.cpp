// One frame of a fling in a contacts-like list (pictures, two text lines, 480 × 396): the fling
// step and the whole paint through the off-screen bitmap to the screen, for lists of 10, 1,000
// and 100,000 rows; and the memory a row takes in a list of 100,000.
#include "figures.h"

#include "MUtils/Drawing.h"
#include "display/headless.h"
#include "shell/Messages.h"
#include "touchlist/ListControl.h"
#include "wm/runtime.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <string>

namespace {

int g_rows = 10;
HBITMAP g_picture = nullptr;

TOUCH_ITEM contact_row(int i)
{
    TOUCH_ITEM row {};
    row.id = i;
    std::u16string name = u"Contact number " + std::u16string(1, u'A' + i % 26) + u" with a long family name";
    CopyText(row.text, name.c_str());
    CopyText(row.subText, u"Mobile: +44 20 7946 0958");
    row.layout = LAYOUT_TWO_LINES;
    row.image = g_picture;
    row.imagePosition = 1;
    row.imageKind = 1;
    row.imageFrame = 1;
    row.enabled = 1;
    return row;
}

void fill(ListControl& control, LPARAM)
{
    control.List()->Clear();
    for (int i = 0; i < g_rows; ++i)
        control.List()->AddItem(contact_row(i));
}

ListControl g_list(LIST_CONTROLS[LIST_CONTACTS_CTRL], ListControlHooks { nullptr, nullptr, fill, nullptr, nullptr });

HFONT font(int height, int weight)
{
    LOGFONTW lf {};
    lf.lfHeight = -height;
    lf.lfWeight = weight;
    CopyText(lf.lfFaceName, u"DejaVu Sans Condensed");
    return CreateFontIndirectW(&lf);
}

HBITMAP solid(int w, int h, COLORREF colour)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP b = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(dc, b);
    FillGradientRect(dc, RECT { 0, 0, w, h }, colour, RGB(255, 255, 255), 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    return b;
}

// The list controls' geometry with the default skin's fonts and colours like its own.
TouchListStyle bench_style()
{
    TouchListStyle s = ListGeometry();
    s.separatorPen = CreatePen(PS_SOLID, 1, RGB(200, 200, 200));
    s.imageBorderPen = CreatePen(PS_SOLID, 1, RGB(120, 120, 120));
    s.imageBackColor = RGB(230, 230, 230);
    s.selectedColor = RGB(0, 90, 200);
    s.primaryFont = font(26, FW_BOLD);
    s.primaryTextColor = RGB(30, 30, 30);
    s.secondaryFont = font(22, FW_NORMAL);
    s.secondaryTextColor = RGB(90, 90, 90);
    s.selectedTextColor = RGB(255, 255, 255);
    s.disabledTextColor = RGB(150, 150, 150);
    s.topColor = RGB(250, 250, 250);
    s.bottomColor = RGB(215, 220, 230);
    s.scrollBarColor = RGB(100, 100, 100);
    s.selectedBitmap = solid(8, 66, RGB(0, 90, 200));
    return s;
}

// A fling, sent straight to the control: a 100-pixel flick in 200 ms (0.5 px/ms), up or down, which
// lasts some 50 frames before an end or its own slowness stops it.
void start_fling(HWND hwnd, vq::display::HeadlessDisplay& display, bool up)
{
    int from = up ? 300 : 100, to = 200;
    display.set_now(display.now_ms() + 20);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, from));
    display.set_now(display.now_ms() + 200);
    SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, to));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(100, to));
}

// The platform on a headless display, with the contacts control of `rows` rows, reloaded,
// in a parent window.
struct Session {
    explicit Session(int rows)
    {
        auto owned = std::make_unique<vq::display::HeadlessDisplay>(480, 640, std::vector<vq::display::ScriptCommand> {}, true);
        display = owned.get();
        vq::wm::start(std::move(owned));
        g_rows = rows;
        g_picture = solid(96, 96, RGB(200, 120, 40));
        g_list.style = bench_style();
        RegisterListControl(g_list, ListControlProc<g_list>, nullptr, nullptr, nullptr, nullptr);
        WNDCLASSW wc {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BenchParent";
        RegisterClassW(&wc);
        parent = CreateWindowExW(0, u"BenchParent", u"", WS_VISIBLE | WS_CLIPCHILDREN, 0, 112, 480, 396, nullptr,
                                 nullptr, nullptr, nullptr);
        hwnd = CreateListControl(g_list, parent, SW_SHOW, 0, 0, 480, 396);
    }
    ~Session()
    {
        DestroyWindow(hwnd);
        DestroyWindow(parent);
        UnregisterClassW(g_list.def.className, nullptr);
        UnregisterClassW(u"BenchParent", nullptr);
        const TouchListStyle& s = g_list.style;
        for (HGDIOBJ o : { (HGDIOBJ)s.separatorPen, (HGDIOBJ)s.imageBorderPen, (HGDIOBJ)s.primaryFont,
                           (HGDIOBJ)s.secondaryFont, (HGDIOBJ)s.selectedBitmap, (HGDIOBJ)g_picture })
            DeleteObject(o);
        vq::wm::stop();
    }
    void reload() { SendMessageW(hwnd, WM_COMMAND, CMD_RELOAD, 0); }

    vq::display::HeadlessDisplay* display = nullptr;
    HWND parent = nullptr;
    HWND hwnd = nullptr;
};

void BM_FlingFrame(benchmark::State& state)
{
    Session session(static_cast<int>(state.range(0)));
    session.reload();
    TouchList& list = *g_list.List();
    list.SelectAndShow(g_rows / 2);
    for (auto _ : state) {
        if (!g_list.touch.IsFlinging()) {
            state.PauseTiming();
            start_fling(session.hwnd, *session.display, list.GetScrollOffset() <= (list.GetContentHeight() - list.GetViewHeight()) / 2);
            // The selected row in view whatever the list's length, so every size paints alike.
            list.SetSelection(list.FirstVisibleIndex() + 3);
            state.ResumeTiming();
        }
        session.display->set_now(session.display->now_ms() + FLING_PERIOD_MS);
        SendMessageW(session.hwnd, WM_TIMER, IDT_FLING, 0);
        UpdateWindow(session.hwnd);
    }
}
BENCHMARK(BM_FlingFrame)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Heap bytes per row that a contacts control holds after a reload of `rows` rows, by the
// allocator's own count.
double bytes_per_row(int rows)
{
    auto in_use = [] {
        struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd; // small blocks and mapped ones (the row array)
    };
    Session session(rows);
    std::size_t before = in_use();
    session.reload();
    return static_cast<double>(in_use() - before) / rows;
}

} // namespace

int main(int argc, char** argv)
{
    auto times = vq::bench::run_benchmarks(argc, argv);
    double t10 = times["BM_FlingFrame/10"], t1k = times["BM_FlingFrame/1000"], t100k = times["BM_FlingFrame/100000"];
    vq::bench::print_figure("list.frame_us", std::max({ t10, t1k, t100k }) / 1000.0, "us");
    vq::bench::print_figure("list.frame_100k_vs_10", t100k / t10, "x");
    vq::bench::print_figure("list.bytes_per_row", bytes_per_row(100000), "B");
    return 0;
}
