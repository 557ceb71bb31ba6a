// One frame of a fling in a contacts-like list (pictures, two text lines, 480 × 396): the fling
// step and the whole paint through the off-screen bitmap to the screen, for lists of 10, 1,000
// and 100,000 rows; and the memory a row takes in a list of 100,000.
#include "figures.h"

#include "MUtils/Drawing.h"
#include "common/Messages.h"
#include "display/headless.h"
#include "touchlist/ListControl.h"
#include "wm/runtime.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int k_sizes[] = { 10, 1000, 100000 };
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

void fill(ListControl& control, LPARAM);

// Three contacts controls, one per list size, each a window class of its own.
ListControlDef named(LPCWSTR className)
{
    ListControlDef def = LIST_CONTROLS[LIST_CONTACTS_CTRL];
    def.className = className;
    return def;
}
const ListControlDef g_defs[] = { named(u"BenchList10"), named(u"BenchList1000"), named(u"BenchList100000") };
constexpr ListControlHooks k_hooks { nullptr, nullptr, fill, nullptr, nullptr };
ListControl g_list10(g_defs[0], k_hooks);
ListControl g_list1k(g_defs[1], k_hooks);
ListControl g_list100k(g_defs[2], k_hooks);
ListControl* const g_lists[] = { &g_list10, &g_list1k, &g_list100k };
const WNDPROC g_procs[] = { ListControlProc<g_list10>, ListControlProc<g_list1k>, ListControlProc<g_list100k> };

void fill(ListControl& control, LPARAM)
{
    int rows = k_sizes[std::find(std::begin(g_lists), std::end(g_lists), &control) - std::begin(g_lists)];
    control.List()->Clear();
    for (int i = 0; i < rows; ++i)
        control.List()->AddItem(contact_row(i));
}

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

// The platform on a headless display three lists wide, with the three controls side by side in
// one parent, so that none clips another.
struct Session {
    Session()
    {
        auto owned = std::make_unique<vq::display::HeadlessDisplay>(1440, 640,
                                                                    std::vector<vq::display::ScriptCommand> {}, true);
        display = owned.get();
        vq::wm::start(std::move(owned));
        g_picture = solid(96, 96, RGB(200, 120, 40));
        style = bench_style();
        WNDCLASSW wc {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BenchParent";
        RegisterClassW(&wc);
        parent = CreateWindowExW(0, u"BenchParent", u"", WS_VISIBLE | WS_CLIPCHILDREN, 0, 112, 1440, 396, nullptr,
                                 nullptr, nullptr, nullptr);
        for (int i = 0; i < 3; ++i) {
            g_lists[i]->style = style;
            RegisterListControl(*g_lists[i], g_procs[i], nullptr, nullptr, nullptr, nullptr);
            hwnd[i] = CreateListControl(*g_lists[i], parent, SW_SHOW, 480 * i, 0, 480, 396);
        }
    }
    ~Session()
    {
        for (int i = 0; i < 3; ++i) {
            DestroyWindow(hwnd[i]);
            UnregisterClassW(g_defs[i].className, nullptr);
        }
        DestroyWindow(parent);
        UnregisterClassW(u"BenchParent", nullptr);
        for (HGDIOBJ o : { (HGDIOBJ)style.separatorPen, (HGDIOBJ)style.imageBorderPen, (HGDIOBJ)style.primaryFont,
                           (HGDIOBJ)style.secondaryFont, (HGDIOBJ)style.selectedBitmap, (HGDIOBJ)g_picture })
            DeleteObject(o);
        vq::wm::stop();
    }
    void reload(int i)
    {
        SendMessageW(hwnd[i], WM_COMMAND, CMD_RELOAD, 0);
        g_lists[i]->List()->SelectAndShow(k_sizes[i] / 2);
    }
    bool flinging(int i) const { return g_lists[i]->touch.IsFlinging(); }
    // A 100-pixel flick in 200 ms (0.5 px/ms), sent straight to the control, toward the far end;
    // it lasts some 50 frames before an end or its own slowness stops it.
    void start_fling(int i)
    {
        TouchList& list = *g_lists[i]->List();
        bool up = list.GetScrollOffset() <= (list.GetContentHeight() - list.GetViewHeight()) / 2;
        display->set_now(display->now_ms() + 20);
        SendMessageW(hwnd[i], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, up ? 300 : 100));
        display->set_now(display->now_ms() + 200);
        SendMessageW(hwnd[i], WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 200));
        SendMessageW(hwnd[i], WM_LBUTTONUP, 0, MAKELPARAM(100, 200));
        // The selected row in view whatever the list's length, so every size paints alike.
        list.SetSelection(list.FirstVisibleIndex() + 3);
    }
    // One frame: the fling step of timer 10010 and the paint it asks for.
    void frame(int i)
    {
        display->set_now(display->now_ms() + FLING_PERIOD_MS);
        SendMessageW(hwnd[i], WM_TIMER, IDT_FLING, 0);
        UpdateWindow(hwnd[i]);
    }

    vq::display::HeadlessDisplay* display = nullptr;
    TouchListStyle style {};
    HWND parent = nullptr;
    HWND hwnd[3] = {};
};

void BM_FlingFrame(benchmark::State& state)
{
    int i = static_cast<int>(std::find(std::begin(k_sizes), std::end(k_sizes), state.range(0)) - std::begin(k_sizes));
    Session session;
    session.reload(i);
    for (auto _ : state) {
        if (!session.flinging(i)) {
            state.PauseTiming();
            session.start_fling(i);
            state.ResumeTiming();
        }
        session.frame(i);
    }
}
BENCHMARK(BM_FlingFrame)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Median frame times in microseconds, the three sizes measured in turn frame by frame, so that
// what else the machine does falls on all of them alike.
std::array<double, 3> interleaved_frame_us(int rounds)
{
    Session session;
    std::array<std::vector<double>, 3> samples;
    for (int i = 0; i < 3; ++i)
        session.reload(i);
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < 3; ++i) {
            if (!session.flinging(i))
                session.start_fling(i);
            auto start = std::chrono::steady_clock::now();
            session.frame(i);
            samples[i].push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    std::array<double, 3> medians {};
    for (int i = 0; i < 3; ++i) {
        std::nth_element(samples[i].begin(), samples[i].begin() + rounds / 2, samples[i].end());
        medians[i] = samples[i][rounds / 2];
    }
    return medians;
}

// Heap bytes per row that the contacts control holds after a reload of 100,000 rows, by the
// allocator's own count.
double bytes_per_row()
{
    auto in_use = [] {
        struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd; // small blocks and mapped ones (the row array)
    };
    Session session;
    std::size_t before = in_use();
    session.reload(2);
    return static_cast<double>(in_use() - before) / k_sizes[2];
}

} // namespace

int main(int argc, char** argv)
{
    vq::bench::run_benchmarks(argc, argv);
    auto us = interleaved_frame_us(3000);
    vq::bench::print_figure("list.frame_us", *std::max_element(us.begin(), us.end()), "us");
    vq::bench::print_figure("list.frame_100k_vs_10", us[2] / us[0], "x");
    vq::bench::print_figure("list.bytes_per_row", bytes_per_row(), "B");
    return 0;
}
