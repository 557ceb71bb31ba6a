// The message queue: one PostMessageW and its dispatch through the loop, on a headless display.
#include "figures.h"

#include "display/headless.h"
#include "wm/runtime.h"

#include <benchmark/benchmark.h>

namespace {

LRESULT CALLBACK counting_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    // Makes the compiler treat the wParam as used, so the delivery can't be optimised away; the
    // message still goes on to DefWindowProcW.
    if (msg == WM_USER)
        benchmark::DoNotOptimize(w);
    return DefWindowProcW(hwnd, msg, w, l);
}

void BM_PostDispatch(benchmark::State& state)
{
    vq::wm::start(
        std::make_unique<vq::display::HeadlessDisplay>(480, 640, std::vector<vq::display::ScriptCommand> {}, true));
    WNDCLASSW wc {};
    wc.lpfnWndProc = counting_proc;
    wc.lpszClassName = u"BenchWindow";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, u"BenchWindow", u"", WS_POPUP, 0, 60, 10, 10, nullptr, nullptr, nullptr, nullptr);
    MSG msg;
    WPARAM i = 0;
    // Each pass posts one message and takes one off, so the queue does not grow with the iteration
    // count. PeekMessageW returns at once even on an empty queue, where GetMessageW would block.
    for (auto _ : state) {
        PostMessageW(hwnd, WM_USER, ++i, 0);
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        DispatchMessageW(&msg);
    }
    vq::wm::stop();
}
BENCHMARK(BM_PostDispatch);

} // namespace

int main(int argc, char** argv)
{
    auto times = vq::bench::run_benchmarks(argc, argv);
    // The times are in nanoseconds, so this one is printed unscaled.
    vq::bench::print_figure("wm.post_dispatch_ns", times["BM_PostDispatch"], "ns");
    return 0;
}
