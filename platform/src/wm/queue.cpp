// The one message queue of the UI thread. A message is taken in this order: tasks from helper
// threads, posted messages (strictly first in, first out, whatever window they address), input,
// the quit request, WM_PAINT, WM_TIMER, then idle messages once the screen is shown. Paint and
// timer messages are made only when nothing else waits. When nothing is left the display is
// shown and the loop waits (or a script acts).
#include "wm/internal.h"
#include "wm/remote.h"
#include "wm/ui_thread.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace vq::wm {

namespace {

std::deque<MSG> g_posted;
std::deque<MSG> g_idle_posted; // PostIdleMessageW's: work done a piece at a time between the rest
bool g_quit = false;
int g_quit_code = 0;

// The tasks helper threads hand the UI thread. The watcher threads of the stores live until the
// process ends and may hand in a task while the program's statics are being destroyed, so this
// queue is made once and never destroyed.
struct Tasks {
    std::mutex mutex;
    std::vector<std::function<void()>> waiting;
};
Tasks& tasks_of_helpers()
{
    static Tasks* tasks = new Tasks;
    return *tasks;
}
std::atomic<bool> g_tasks_waiting { false }; // lets each turn of the loop skip the lock when none wait

thread_local DWORD t_last_error = 0;

bool alive(HWND hwnd)
{
    Window* w = find(hwnd);
    return w && !w->destroying;
}

bool in_filter(const MSG& m, HWND hwnd, UINT min, UINT max)
{
    if (hwnd && m.hwnd != hwnd && !is_descendant(m.hwnd, hwnd))
        return false;
    if (min == 0 && max == 0)
        return true;
    return m.message >= min && m.message <= max;
}

MSG make_msg(HWND hwnd, UINT message, WPARAM w, LPARAM l)
{
    MSG m {};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = w;
    m.lParam = l;
    m.time = GetTickCount();
    return m;
}

enum class Take { Message, Quit, Nothing };

// The first message of `queue` the filter takes, dropping those of windows that died meanwhile.
bool take_from(std::deque<MSG>& queue, MSG* out, HWND hwnd, UINT min, UINT max, bool remove)
{
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->hwnd && !alive(it->hwnd)) {
            it = queue.erase(it); // the window died after the post: the message is dropped
            continue;
        }
        if (in_filter(*it, hwnd, min, max)) {
            *out = *it;
            if (remove && it == queue.begin())
                queue.pop_front(); // the usual case, much cheaper than a general erase
            else if (remove)
                queue.erase(it);
            return true;
        }
        ++it;
    }
    return false;
}

// One step of taking a message, without waiting. Input events are turned into posted messages
// first, so they join the same FIFO behind what was posted before them.
Take take_message(MSG* out, HWND hwnd, UINT min, UINT max, bool remove)
{
    run_pending_ui_tasks();
    display::Display* display = current_display();
    for (;;) {
        if (take_from(g_posted, out, hwnd, min, max, remove))
            return Take::Message;
        display::InputEvent event;
        if (!display || !display->next_input(event))
            break;
        deliver_input(event);
        run_pending_ui_tasks();
    }
    if (g_quit) {
        *out = make_msg(nullptr, WM_QUIT, static_cast<WPARAM>(g_quit_code), 0);
        if (remove)
            g_quit = false;
        return Take::Quit;
    }
    if (auto painted = next_window_to_paint();
        painted && in_filter(make_msg(*painted, WM_PAINT, 0, 0), hwnd, min, max)) {
        *out = make_msg(*painted, WM_PAINT, 0, 0);
        return Take::Message;
    }
    auto wanted = [&](const MSG& m) { return in_filter(m, hwnd, min, max); };
    if (take_due_timer(GetTickCount(), out, remove, wanted))
        return Take::Message;
    if (take_from(g_idle_posted, out, hwnd, min, max, remove)) {
        // What the work so far painted is seen before its next piece.
        if (take_screen_dirty() && display)
            display->present();
        return Take::Message;
    }
    return Take::Nothing;
}

// Nothing waits: show the screen, then let the display decide (a script acts, a window waits).
// Only timers the running loop's filter takes count: another window's timer must not hold it.
void idle(HWND hwnd, UINT min, UINT max)
{
    display::Display* display = current_display();
    if (!display)
        return;
    if (take_screen_dirty())
        display->present();
    display::IdleState state;
    state.has_timer = next_timer_due(state.next_timer_due, [&](const MSG& m) { return in_filter(m, hwnd, min, max); });
    display::IdleDecision decision = display->on_idle(state);
    switch (decision.action) {
    case display::IdleDecision::Action::Again:
        return;
    case display::IdleDecision::Action::Quit:
        PostQuitMessage(decision.quit_code);
        return;
    case display::IdleDecision::Action::Wait:
        break;
    }
    int timeout = decision.wait_ms;
    if (state.has_timer) {
        std::uint32_t now = display->now_ms();
        int until_timer = state.next_timer_due > now ? static_cast<int>(state.next_timer_due - now) : 0;
        timeout = timeout < 0 ? until_timer : std::min(timeout, until_timer);
    }
    {
        std::lock_guard lock(tasks_of_helpers().mutex);
        if (!tasks_of_helpers().waiting.empty())
            return;
    }
    display->wait(timeout);
}

} // namespace

LRESULT send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = find(hwnd);
    if (!w || !w->proc)
        return 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

void run_on_ui_thread(std::function<void()> task)
{
    {
        Tasks& queue = tasks_of_helpers();
        std::lock_guard lock(queue.mutex);
        queue.waiting.push_back(std::move(task));
        g_tasks_waiting.store(true, std::memory_order_release);
    }
    if (display::Display* display = current_display())
        display->wake();
}

void run_pending_ui_tasks()
{
    if (!g_tasks_waiting.load(std::memory_order_acquire))
        return;
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(tasks_of_helpers().mutex);
        tasks.swap(tasks_of_helpers().waiting);
        g_tasks_waiting.store(false, std::memory_order_relaxed);
    }
    for (auto& task : tasks)
        task();
}

void clear_queue()
{
    g_posted.clear();
    g_idle_posted.clear();
    g_quit = false;
    g_quit_code = 0;
    std::lock_guard lock(tasks_of_helpers().mutex);
    tasks_of_helpers().waiting.clear();
    g_tasks_waiting.store(false, std::memory_order_relaxed);
}

void pump_until_idle()
{
    MSG msg;
    for (;;) {
        Take t = take_message(&msg, nullptr, 0, 0, true);
        if (t == Take::Nothing) {
            if (take_screen_dirty() && current_display())
                current_display()->present();
            return;
        }
        if (t == Take::Quit)
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace vq::wm

using namespace vq::wm;

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (remote::is_proxy(hwnd))
        return remote::post(hwnd, msg, wParam, lParam);
    if (!alive(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    g_posted.push_back(make_msg(hwnd, msg, wParam, lParam));
    return TRUE;
}

BOOL PostIdleMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (remote::is_proxy(hwnd) || !alive(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    g_idle_posted.push_back(make_msg(hwnd, msg, wParam, lParam));
    return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (remote::is_proxy(hwnd))
        return msg == WM_COPYDATA ? remote::send_copy_data(hwnd, reinterpret_cast<const COPYDATASTRUCT*>(lParam))
                                  : remote::send(hwnd, msg, wParam, lParam);
    if (!find(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return send(hwnd, msg, wParam, lParam);
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return FALSE;
    for (;;) {
        switch (take_message(msg, hwnd, filterMin, filterMax, true)) {
        case Take::Message:
            return TRUE;
        case Take::Quit:
            return FALSE;
        case Take::Nothing:
            idle(hwnd, filterMin, filterMax);
            break;
        }
    }
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    return take_message(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) != Take::Nothing;
}

BOOL TranslateMessage(const MSG* msg)
{
    // Printable characters arrive as WM_CHAR from the display's text input; the keys that make
    // a character of their own are the ones that have none there.
    if (!msg || msg->message != WM_KEYDOWN)
        return FALSE;
    if (msg->wParam == VK_BACK)
        return PostMessageW(msg->hwnd, WM_CHAR, VK_BACK, msg->lParam);
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    return send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode)
{
    g_quit = true;
    g_quit_code = exitCode;
}

DWORD GetLastError() { return t_last_error; }

void SetLastError(DWORD error) { t_last_error = error; }
