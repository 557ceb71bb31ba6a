// The headless display: a screen in memory and a clock that only moves when told to. A script
// (VELQUIN_SCRIPT) feeds it input one command at a time, each after the queue is idle; tests
// drive it directly. Without a script the clock follows real time.
#pragma once

#include "display/display.h"
#include "display/script.h"

#include <condition_variable>
#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

namespace vq::display {

class HeadlessDisplay final : public Display {
public:
    HeadlessDisplay(int width, int height, std::vector<ScriptCommand> script, bool virtual_clock);

    gdi::Surface& screen() override { return m_screen; }
    bool next_input(InputEvent& event) override;
    void wait(int timeout_ms) override;
    void wake() override;
    std::uint32_t now_ms() override;
    void set_cursor(CursorShape shape) override { m_cursor = shape; }
    void set_text_input(bool on) override { m_text_input = on; }
    IdleDecision on_idle(const IdleState& state) override;
    void set_title(const std::u16string& title) override { m_title = title; }
    void set_icon(const IconImage& icon) override { m_icon = icon; }

    // For tests: queue input, move the virtual clock, read what the platform set.
    void push_input(const InputEvent& event) { m_input.push_back(event); }
    void set_now(std::uint32_t now) { m_now = now; }
    // Commands run one by one whenever the loop is idle (a modal loop included), as a script's.
    void add_script(const std::vector<ScriptCommand>& commands)
    {
        m_script.insert(m_script.end(), commands.begin(), commands.end());
    }
    CursorShape cursor() const { return m_cursor; }
    bool text_input() const { return m_text_input; }
    const std::u16string& title() const { return m_title; }
    const IconImage& icon() const { return m_icon; }

private:
    // Runs the next step of the current command; false when the script is over.
    IdleDecision step(const IdleState& state);
    IdleDecision fail(const ScriptCommand& c, const std::string& why);

    std::vector<std::uint32_t> m_pixels;
    gdi::Surface m_screen;
    std::deque<InputEvent> m_input;

    std::vector<ScriptCommand> m_script;
    size_t m_next = 0;          // next command
    int m_substep = 0;          // progress inside a command that takes several steps
    std::uint32_t m_target = 0; // wait/sleep: the clock value that ends the command
    std::chrono::steady_clock::time_point m_sleep_start;
    std::uint32_t m_sleep_base = 0;
    bool m_sleeping = false;
    int m_exit_code = 0; // 2 once a command could not be carried out

    bool m_virtual;
    std::uint32_t m_now = 0;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    CursorShape m_cursor = CursorShape::Arrow;
    bool m_text_input = false;
    std::u16string m_title;
    IconImage m_icon;

    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_wake = false;
};

} // namespace vq::display
