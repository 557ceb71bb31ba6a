// Window timers on the platform clock. A due timer yields one WM_TIMER when nothing else waits
// (late ticks are not queued up) and is then due again one period after it fired.
#include "wm/internal.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vq::wm {

namespace {

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT period;
    TIMERPROC proc;
    // Tick of the next firing, on the wrapping 32-bit clock of GetTickCount; compare it only
    // through earlier().
    std::uint32_t due;
};

std::vector<Timer> g_timers;
UINT_PTR g_next_thread_timer = 0x7000;

// Reading the difference as signed keeps the order across the wrap: 0xFFFFFFF0 against 0x10 gives
// -32, so the first is earlier. This holds while the two are less than 2^31 ms apart.
bool earlier(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) < 0; }

} // namespace

// Writes `due` only when it returns true, and the time may already have passed. An empty `accept`
// lets every timer count.
bool next_timer_due(std::uint32_t& due, const std::function<bool(const MSG&)>& accept)
{
    bool found = false;
    for (const Timer& t : g_timers)
        if ((!found || earlier(t.due, due)) && (!accept || accept(MSG { t.hwnd, WM_TIMER, t.id, 0, t.due, {} }))) {
            due = t.due;
            found = true;
        }
    return found;
}

bool take_due_timer(std::uint32_t now, MSG* msg, bool remove, const std::function<bool(const MSG&)>& accept)
{
    // Points into g_timers, so `accept` must not add or remove timers.
    Timer* best = nullptr;
    for (Timer& t : g_timers)
        if (!earlier(now, t.due) && (!best || earlier(t.due, best->due)) &&
            accept(MSG { t.hwnd, WM_TIMER, t.id, 0, now, {} }))
            best = &t;
    if (!best)
        return false;
    *msg = MSG { best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, {} };
    // Counted from now, not from the missed time: a 100 ms timer due at 1000 but taken at 1350 is
    // next due at 1450. Without `remove` it stays due and can be returned again.
    if (remove)
        best->due = now + best->period;
    return true;
}

void remove_timers_of(HWND hwnd)
{
    std::erase_if(g_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

void clear_timers() { g_timers.clear(); }

} // namespace vq::wm

using namespace vq::wm;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    if (hwnd && !find(hwnd))
        return 0;
    // The caller's id is ignored without a window, so each such call adds a new timer; KillTimer
    // needs the returned id.
    if (!hwnd)
        id = ++g_next_thread_timer;
    // A period of 0 would leave the timer due again at the very tick it fired.
    UINT period = std::max<UINT>(elapseMs, 1);
    std::uint32_t due = GetTickCount() + period;
    // 0 means failure, so a window timer with id 0 reports 1 while keeping id 0 in the table.
    UINT_PTR result = (hwnd && !id) ? 1 : id;
    for (Timer& t : g_timers)
        if (t.hwnd == hwnd && t.id == id) {
            t = Timer { hwnd, id, period, proc, due };
            return result;
        }
    g_timers.push_back(Timer { hwnd, id, period, proc, due });
    return result;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto before = g_timers.size();
    std::erase_if(g_timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    return g_timers.size() != before ? TRUE : FALSE;
}

DWORD GetTickCount()
{
    if (vq::display::Display* display = current_display())
        return display->now_ms();
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Sleep(DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
