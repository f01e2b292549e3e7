#pragma once
// Scenario scripts: one command per line, read whole before anything runs so that a bad line
// stops the run before the game has done anything.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandelo::driver {

enum class CommandKind {
    Wait,         // seconds
    Down,         // x y
    Move,         // x y
    Up,           // x y
    Tap,          // x y
    Drag,         // x1 y1 x2 y2 seconds
    Key,          // key code (back is 6)
    Type,         // text
    Enter,
    Background,
    Foreground,
    Shot,         // file.png
    Dump,         // file.json
    ExpectScene,  // name
    ExpectGlobal, // name value
    Cancel,       // x y
    Erase,
    Press,        // key name
    Hold,         // key name, seconds
    ExpectWindow, // "fullscreen" or "windowed"
};

// Keys of the keyboard that `press` and `hold` know, by the names scripts use (SDL's names
// for them, in lower case).
inline constexpr const char* kWindowKeys[] = {"escape", "backspace", "return", "f11"};

struct Command {
    CommandKind kind = CommandKind::Wait;
    int line = 0;                 // 1-based line in the script
    std::vector<double> numbers;  // the numeric arguments, in the order written
    int keyCode = 0;
    std::string text;   // typed text, file name, scene, global or key name, window state
    std::string value;  // expected value of a global, as written
};

struct Script {
    std::string name;  // how messages name the script (its path as given)
    std::vector<Command> commands;
    // `seed N`, which may only come before every command: the seed the run starts with.
    std::optional<uint32_t> seed;
};

struct ParseError {
    int line = 0;
    std::string message;
};

struct ParseResult {
    Script script;
    std::vector<ParseError> errors;  // every bad line, in order
    bool ok() const { return errors.empty(); }
};

// Parses a whole script. `name` only labels messages.
ParseResult parseScript(std::string_view text, std::string name);

// "SCRIPT:LINE: message"
std::string located(const std::string& scriptName, int line, const std::string& message);

// A word of the script as messages show it: whole up to kEchoLimit bytes, else cut there (at a
// UTF-8 character boundary) with "..." after it, so that a huge token cannot flood the terminal.
inline constexpr size_t kEchoLimit = 40;
std::string echoed(std::string_view word);

// A finite decimal number and nothing else ("1.2.3", "nan", "inf", "1x", "" are refused).
std::optional<double> parseNumber(std::string_view text);
// A decimal integer in [lo, hi] and nothing else.
std::optional<int64_t> parseInteger(std::string_view text, int64_t lo, int64_t hi);

// The longest wait (and drag) a script may ask for, in seconds.
inline constexpr double kMaxSeconds = 86400;

}  // namespace tandelo::driver
