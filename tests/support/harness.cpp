// The headless test platform and the message recorder.
#include "support/harness.h"

#include "wm/internal.h"
#include "wm/runtime.h"

#include <algorithm>
#include <sstream>

namespace vq::test {

// Window procedures find the running test through a static pointer and append what they receive to
// its log, which a test then compares with its expected table. Windows of the recorder class log
// directly; a watched window is subclassed, so its messages pass through the log on the way to its
// own procedure. Input helpers push events to the display and then drain the queue, and that drain
// loop is also what lets the log tell posted messages from sent ones. SetUp must run before any of
// this, since it starts the window system and sets the pointer.
Platform* Platform::current = nullptr;

namespace {

constexpr char16_t k_recorder_class[] = u"TestRecorder";

LRESULT CALLBACK recorder_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    Platform* p = Platform::current;
    // Logged before the handler runs, so messages the handler sends in turn come later in the log.
    if (p)
        p->record(hwnd, msg, w, l);
    if (p && p->handler) {
        bool handled = false;
        LRESULT r = p->handler(hwnd, msg, w, l, handled);
        if (handled)
            return r;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

} // namespace

// Swallowed messages return 0 without reaching the log or the window, while those left out by
// `only` still reach the window. DefWindowProcW stands in when the window has no entry in
// m_watched, as after TearDown clears it.
LRESULT CALLBACK watcher_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    Platform* p = Platform::current;
    WNDPROC original = DefWindowProcW;
    if (p)
        for (const auto& [watched, proc] : p->m_watched)
            if (watched == hwnd)
                original = proc;
    if (p && std::find(p->swallowed.begin(), p->swallowed.end(), msg) != p->swallowed.end())
        return 0;
    if (p && (p->only.empty() || std::find(p->only.begin(), p->only.end(), msg) != p->only.end()))
        p->record(hwnd, msg, w, l);
    return CallWindowProcW(original, hwnd, msg, w, l);
}

namespace {

std::string message_name(UINT m)
{
    switch (m) {
        // clang-format off
#define NAME(x) \
    case x:     \
        return #x;
        NAME(WM_CREATE) NAME(WM_DESTROY) NAME(WM_MOVE) NAME(WM_SIZE) NAME(WM_ACTIVATE) NAME(WM_SETFOCUS)
        NAME(WM_KILLFOCUS) NAME(WM_PAINT) NAME(WM_CLOSE) NAME(WM_ERASEBKGND) NAME(WM_SHOWWINDOW) NAME(WM_KEYDOWN)
        NAME(WM_KEYUP) NAME(WM_CHAR) NAME(WM_COMMAND) NAME(WM_TIMER) NAME(WM_MOUSEMOVE) NAME(WM_LBUTTONDOWN)
        NAME(WM_LBUTTONUP) NAME(WM_INITDIALOG) NAME(WM_SETFONT) NAME(WM_NEXTDLGCTL)
#undef NAME
        // clang-format on
    }
    // Other messages print as their number, so 0x401 gives "0x401".
    std::ostringstream s;
    s << "0x" << std::hex << m;
    return s.str();
}

} // namespace

void Platform::SetUp()
{
    auto headless = std::make_unique<display::HeadlessDisplay>(480, 640, std::vector<display::ScriptCommand> {}, true);
    // Ownership moves to the window system below; this raw pointer is what the input and clock
    // helpers use.
    display = headless.get();
    wm::start(std::move(headless));
    current = this;
    WNDCLASSW wc {};
    wc.lpfnWndProc = recorder_proc;
    wc.lpszClassName = k_recorder_class;
    wc.hInstance = GetModuleHandleW(nullptr);
    ASSERT_NE(RegisterClassW(&wc), 0);
    pump();
}

void Platform::TearDown()
{
    // The handler may hold references to locals of the finished test body, so it goes before
    // wm::stop can send anything. `current` stays set until the stop is over, because the window
    // procedures read it.
    handler = nullptr;
    m_watched.clear();
    wm::stop();
    current = nullptr;
}

HWND Platform::create(const char* n, DWORD style, int x, int y, int w, int h, HWND parent, DWORD ex)
{
    // Named before creation, so the creation messages are recorded under the name.
    m_names.emplace_back(nullptr, n);
    HWND hwnd = CreateWindowExW(ex, k_recorder_class, u"", style, x, y, w, h, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    name(hwnd, n);
    return hwnd;
}

void Platform::name(HWND hwnd, const char* n)
{
    // Drops create's null placeholder and any earlier name of this handle. Creation messages
    // arrived before the handle was known and were logged as "?", so they take the name now, as
    // does any other entry still marked "?".
    std::erase_if(m_names, [&](const auto& e) { return e.first == nullptr || e.first == hwnd; });
    m_names.emplace_back(hwnd, n);
    for (Recorded& r : m_log)
        if (r.window == "?")
            r.window = n;
}

void Platform::watch(HWND hwnd, const char* n)
{
    name(hwnd, n);
    // Watch a window once only: a second call would get watcher_proc back as the original, and it
    // would then call itself without end.
    auto original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(watcher_proc)));
    m_watched.emplace_back(hwnd, original);
}

void Platform::record(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    for (UINT skip : ignored)
        if (msg == skip)
            return;
    std::string who = "?";
    for (const auto& [h, n] : m_names)
        if (h == hwnd)
            who = n;
    // Posted means it equals, in all four fields, the message pump is dispatching right now;
    // anything else counts as sent.
    bool posted = m_dispatching && m_depth == 0 && m_dispatching->hwnd == hwnd && m_dispatching->message == msg &&
                  m_dispatching->wParam == w && m_dispatching->lParam == l;
    m_log.push_back(Recorded { who, msg, posted, w, l });
    if (posted)
        m_dispatching = nullptr; // nested calls made while handling it are sent
}

void Platform::pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A quit message is dropped and draining goes on, so it cannot cut a later step short.
        if (msg.message == WM_QUIT)
            continue;
        TranslateMessage(&msg);
        m_dispatching = &msg;
        DispatchMessageW(&msg);
        m_dispatching = nullptr;
    }
}

void Platform::advance(std::uint32_t ms)
{
    // From 1000 with ms 250 the target is 1250: timers due at 1100 and 1200 run with the clock at
    // those times, and one due at 1300 ends the loop. The signed difference keeps the order right
    // when the tick count wraps past zero.
    std::uint32_t target = GetTickCount() + ms;
    for (;;) {
        pump();
        std::uint32_t due;
        if (!wm::next_timer_due(due) || static_cast<std::int32_t>(due - target) > 0)
            break;
        display->set_now(due);
    }
    display->set_now(target);
    pump();
}

void Platform::press(int x, int y)
{
    display->push_input(display::InputEvent { display::InputKind::PointerDown, x, y, 0, 0 });
    pump();
}

void Platform::move(int x, int y)
{
    display->push_input(display::InputEvent { display::InputKind::PointerMove, x, y, 0, 0 });
    pump();
}

void Platform::release(int x, int y)
{
    display->push_input(display::InputEvent { display::InputKind::PointerUp, x, y, 0, 0 });
    pump();
}

POINT on_screen(HWND window, int x, int y)
{
    POINT p { x, y };
    ClientToScreen(window, &p);
    return p;
}

void Platform::press_in(HWND window, int x, int y)
{
    POINT p = on_screen(window, x, y);
    press(p.x, p.y);
}

void Platform::move_in(HWND window, int x, int y)
{
    POINT p = on_screen(window, x, y);
    move(p.x, p.y);
}

void Platform::release_in(HWND window, int x, int y)
{
    POINT p = on_screen(window, x, y);
    release(p.x, p.y);
}

void Platform::tap_in(HWND window, int x, int y)
{
    // Converted once, so the release lands on the same screen point even if the press moves the
    // window.
    POINT p = on_screen(window, x, y);
    tap(p.x, p.y);
}

void Platform::tap(int x, int y)
{
    // The release is pushed only after the press has been fully handled, unlike key(), which
    // queues down and up together.
    press(x, y);
    release(x, y);
}

void Platform::key(UINT vk)
{
    display->push_input(display::InputEvent { display::InputKind::KeyDown, 0, 0, vk, 0 });
    display->push_input(display::InputEvent { display::InputKind::KeyUp, 0, 0, vk, 0 });
    pump();
}

void Platform::script(const char* commands)
{
    std::vector<display::ScriptCommand> parsed;
    std::string error;
    // A script that does not parse fails the test here and adds no commands.
    ASSERT_TRUE(display::parse_script(commands, parsed, error)) << error;
    display->add_script(parsed);
}

void Platform::ok_sequence(const std::vector<Expected>& expected, const char* context, const char* file, int line)
{
    auto show = [](const std::string& w, UINT m, unsigned how, WPARAM wp, LPARAM lp) {
        std::ostringstream s;
        s << w << " " << message_name(m)
          << (how & k_posted ? " posted"
              : how & k_sent ? " sent"
                             : "")
          << " w=" << wp << " l=" << lp;
        return s.str();
    };
    std::ostringstream diff;
    bool ok = true;
    size_t a = 0;
    // One forward pass without backtracking: an optional entry takes a matching message even if a
    // later required entry needs it. With optional A, then required A, a single A in the log
    // fails. An entry with neither k_sent nor k_posted accepts both kinds, and parameters count
    // only when flagged.
    for (const Expected& e : expected) {
        bool match = a < m_log.size() && m_log[a].window == e.window && m_log[a].message == e.message &&
                     (!(e.flags & k_posted) || m_log[a].posted) && (!(e.flags & k_sent) || !m_log[a].posted) &&
                     (!(e.flags & k_wparam) || m_log[a].wParam == e.wParam) &&
                     (!(e.flags & k_lparam) || m_log[a].lParam == e.lParam);
        if (match) {
            ++a;
            continue;
        }
        if (e.flags & k_optional)
            continue;
        ok = false;
        diff << "  expected " << show(e.window, e.message, e.flags, e.wParam, e.lParam) << "\n";
        break;
    }
    if (ok && a != m_log.size()) {
        ok = false;
        diff << "  more messages than expected\n";
    }
    if (!ok) {
        std::ostringstream all;
        for (const Recorded& r : m_log)
            all << "    " << show(r.window, r.message, r.posted ? k_posted : k_sent, r.wParam, r.lParam) << "\n";
        ADD_FAILURE_AT(file, line) << context << ":\n" << diff.str() << "  actual:\n" << all.str();
    }
    // Cleared after a failure too, so the next check starts from an empty log.
    m_log.clear();
}

} // namespace vq::test
