// The headless display and the script runner behind it.
#include "display/headless.h"

#include "base/host_file.h"
#include "base/utf.h"
#include "gdi/window_dc.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace vq::display {

using Kind = ScriptCommand::Kind;
using Action = IdleDecision::Action;

namespace {

IdleDecision again() { return IdleDecision { Action::Again, -1, 0 }; }

constexpr int k_drag_step_ms = 10;                   // one pointer move per 10 ms of a drag
constexpr std::size_t k_max_script_bytes = 16 << 20; // far more than any scenario; a mistake beyond

} // namespace

// The pixel count is multiplied as size_t, so a large screen does not overflow int on the way to
// the allocation.
HeadlessDisplay::HeadlessDisplay(int width, int height, std::vector<ScriptCommand> script, bool virtual_clock)
    : m_pixels(static_cast<size_t>(width) * height, 0)
    , m_script(std::move(script))
    , m_virtual(virtual_clock)
{
    // The surface only points into m_pixels, with a stride of exactly one width, so the vector
    // must not be resized while m_screen is in use.
    m_screen = gdi::Surface { m_pixels.data(), width, height, width };
}

bool HeadlessDisplay::next_input(InputEvent& event)
{
    if (m_input.empty())
        return false;
    event = m_input.front();
    m_input.pop_front();
    return true;
}

void HeadlessDisplay::wait(int timeout_ms)
{
    std::unique_lock lock(m_mutex);
    // m_wake is the condition, so a wake() that comes before the wait ends it at once and a
    // spurious wake-up does not. Several wakes before one wait count as one, because the flag is
    // cleared on the way out.
    if (timeout_ms < 0)
        m_woken.wait(lock, [&] { return m_wake; });
    else
        m_woken.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return m_wake; });
    m_wake = false;
}

void HeadlessDisplay::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_wake = true;
    }
    m_woken.notify_one();
}

std::uint32_t HeadlessDisplay::now_ms()
{
    using namespace std::chrono;
    if (!m_virtual)
        return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now() - m_start).count());
    // During a sleep command the clock runs in real time from m_sleep_base but stops at m_target.
    // With base 1000 and target 1500, 200 ms of real time read as 1200 and 700 ms as 1500.
    if (m_sleeping) {
        auto real = duration_cast<milliseconds>(steady_clock::now() - m_sleep_start).count();
        return std::min<std::uint32_t>(m_target, m_sleep_base + static_cast<std::uint32_t>(real));
    }
    return m_now;
}

IdleDecision HeadlessDisplay::on_idle(const IdleState& state)
{
    if (!m_virtual)
        return IdleDecision { Action::Wait, -1, 0 };
    return step(state);
}

IdleDecision HeadlessDisplay::fail(const ScriptCommand& c, const std::string& why)
{
    std::fprintf(stderr, "script line %d: %s\n", c.line, why.c_str());
    // Moving past the last command drops the rest of the script, and the kept exit code makes a
    // later idle call quit with 2 again.
    m_next = m_script.size();
    m_exit_code = 2;
    return IdleDecision { Action::Quit, -1, m_exit_code };
}

// Each call does one step and returns, which lets the program handle queued input or a due timer
// before the next. A command that needs several steps counts them in m_substep and leaves m_next
// alone until done().
IdleDecision HeadlessDisplay::step(const IdleState& state)
{
    if (m_next >= m_script.size())
        return IdleDecision { Action::Quit, -1, m_exit_code };
    const ScriptCommand& c = m_script[m_next];
    auto done = [&] {
        ++m_next;
        m_substep = 0;
        return again();
    };
    auto pointer = [&](InputKind kind, int x, int y) { m_input.push_back(InputEvent { kind, x, y, 0, 0 }); };
    // Advance the virtual clock towards `target`, stopping at each timer that falls due first.
    auto run_clock_to = [&](std::uint32_t target) {
        // With the clock at 100, a target of 250 and a timer due at 180, the clock stops at 180
        // and the caller returns Again without advancing, so the same step is tried again. A timer
        // already overdue leaves the clock where it is.
        if (state.has_timer && static_cast<std::int32_t>(state.next_timer_due - target) <= 0) {
            m_now = std::max(m_now, state.next_timer_due);
            return false;
        }
        m_now = target;
        return true;
    };

    switch (c.kind) {
    case Kind::Tap:
        // Down and up are queued on separate idle calls, so the program can deal with the press
        // before the release exists.
        pointer(m_substep == 0 ? InputKind::PointerDown : InputKind::PointerUp, c.args[0], c.args[1]);
        if (m_substep++ == 0)
            return again();
        return done();
    case Kind::Press:
        pointer(InputKind::PointerDown, c.args[0], c.args[1]);
        return done();
    case Kind::Move:
        pointer(InputKind::PointerMove, c.args[0], c.args[1]);
        return done();
    case Kind::Release:
        pointer(InputKind::PointerUp, c.args[0], c.args[1]);
        return done();
    case Kind::Drag: {
        // "drag 0 0 100 50 35" gives 35 / 10 = 3 steps: moves to (33,16), (66,33) and (100,50) at
        // 11, 23 and 35 ms after the start, then the release. A time under 10 ms still gives one
        // move, at the end point.
        int steps = std::max(1, c.args[4] / k_drag_step_ms);
        if (m_substep == 0) {
            pointer(InputKind::PointerDown, c.args[0], c.args[1]);
            m_sleep_base = m_now; // the drag's start on the clock
            m_substep = 1;
            return again();
        }
        if (m_substep <= steps) {
            // Step i of n lies i/n along the way; 64-bit products, as a long drag overflows int.
            auto along = [&](int from, int to) {
                return static_cast<int>(from + std::int64_t(to - from) * m_substep / steps);
            };
            std::uint32_t target = m_sleep_base + static_cast<std::uint32_t>(along(0, c.args[4]));
            if (!run_clock_to(target))
                return again();
            pointer(InputKind::PointerMove, along(c.args[0], c.args[2]), along(c.args[1], c.args[3]));
            ++m_substep;
            return again();
        }
        pointer(InputKind::PointerUp, c.args[2], c.args[3]);
        return done();
    }
    case Kind::Key:
    case Kind::Softkey: {
        char16_t ch = 0;
        unsigned vk = c.kind == Kind::Softkey ? (c.text == "left" ? VK_F1 : VK_F2) : key_from_name(c.text, ch);
        m_input.push_back(InputEvent { InputKind::KeyDown, 0, 0, vk, 0 });
        if (ch)
            m_input.push_back(InputEvent { InputKind::Char, 0, 0, 0, ch });
        m_input.push_back(InputEvent { InputKind::KeyUp, 0, 0, vk, 0 });
        return done();
    }
    case Kind::Text:
        for (char16_t ch : base::utf8_to_utf16(c.text))
            m_input.push_back(InputEvent { InputKind::Char, 0, 0, 0, ch });
        return done();
    case Kind::Wait:
        // The target is fixed on the first call: a timer can make this step run again, and a
        // target worked out anew from the moved clock would lengthen the wait.
        if (m_substep == 0) {
            m_target = m_now + static_cast<std::uint32_t>(c.args[0]);
            m_substep = 1;
        }
        if (!run_clock_to(m_target))
            return again();
        return done();
    case Kind::Sleep: {
        using namespace std::chrono;
        if (m_substep == 0) {
            m_sleep_start = steady_clock::now();
            m_sleep_base = m_now;
            m_target = m_now + static_cast<std::uint32_t>(c.args[0]);
            m_sleeping = true;
            m_substep = 1;
        }
        // The loop may come back before the time is up, after a wake() for instance, so the rest
        // is worked out from the start each time: 500 ms with 200 gone asks for 300.
        auto elapsed = duration_cast<milliseconds>(steady_clock::now() - m_sleep_start).count();
        if (elapsed < c.args[0])
            return IdleDecision { Action::Wait, static_cast<int>(c.args[0] - elapsed), 0 };
        m_sleeping = false;
        m_now = m_target;
        return done();
    }
    case Kind::Idle:
        return done();
    case Kind::Shot:
        if (std::string why; !gdi::write_png(m_screen, c.text.c_str(), &why))
            return fail(c, "cannot write " + why);
        return done();
    case Kind::Quit:
        m_next = m_script.size();
        return IdleDecision { Action::Quit, -1, m_exit_code };
    }
    return done();
}

std::unique_ptr<Display> create_headless(const Options& options, std::string& error)
{
    std::vector<ScriptCommand> commands;
    if (!options.script.empty()) {
        std::string why;
        std::optional<std::string> source = base::read_regular_file(options.script, k_max_script_bytes, why);
        if (!source) {
            error = "cannot read the script " + why;
            return nullptr;
        }
        if (!parse_script(*source, commands, why)) {
            error = options.script + ": " + why;
            return nullptr;
        }
        // The end of a script is a quit.
        commands.push_back(ScriptCommand { Kind::Quit, 0, {}, {} });
    }
    // The clock depends on whether a script was named, not on its commands: a script of comments
    // alone holds just the quit and ends at the first idle call.
    return std::make_unique<HeadlessDisplay>(options.width, options.height, std::move(commands),
                                             !options.script.empty());
}

} // namespace vq::display
