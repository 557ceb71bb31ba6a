// Headless input scripts: one command a line, parsed whole before anything runs.
#pragma once

#include <string>
#include <vector>

namespace vq::display {

struct ScriptCommand {
    enum class Kind { Tap, Press, Move, Release, Drag, Key, Text, Softkey, Wait, Sleep, Idle, Shot, Quit };
    Kind kind = Kind::Idle;
    int line = 0;
    int args[5] = {}; // coordinates and milliseconds, in the order written
    std::string text; // key name, text, soft key side or file name
};

// Parses a whole script; false with "line N: reason" in `error` at the first bad line.
bool parse_script(const std::string& source, std::vector<ScriptCommand>& commands, std::string& error);

// The virtual key of a `key` name (Left, Enter, F1, a, 7 ...), 0 when unknown; `ch` receives the
// character the key types, if any.
unsigned key_from_name(const std::string& name, char16_t& ch);

} // namespace vq::display
