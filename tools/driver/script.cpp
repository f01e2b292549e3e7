/*
 * Turns the text of a scenario into commands for the runner, collecting an error for each faulty
 * line instead of stopping at the first. parseScript cuts the text into lines and sends each to
 * one of three parsers: quoted `type` lines, `seed` lines, and everything else. Those return an
 * error message, or "" on success, and only a line without an error adds a command. Counts, ranges
 * and key names are checked here, because the runner indexes and casts the arguments without
 * looking again. The number and message helpers at the end are also used by the runner.
 */
#include "tools/driver/script.h"

#include <charconv>
#include <cmath>

namespace tandelo::driver {
namespace {

// Coordinates beyond this are certainly mistakes (and would not fit the engine's floats).
constexpr double kMaxCoordinate = 1e6;

// The only separators within a line; other control characters have been refused by the time a line
// is split.
bool isSpace(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the same characters, not a copy, and is empty when the input is all
// blanks.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A '#' that begins a word starts a comment ("tap 1 2 # press"); inside a word it is text
// ("type C#").
std::string_view withoutComment(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
    return line;
}

// A run of blanks separates like a single one, so no empty words come out and the count can be
// compared with a command's expected arguments. The views point into `s`.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) ++i;
        const size_t start = i;
        while (i < s.size() && !isSpace(s[i])) ++i;
        // Blanks at the end of the line leave `start` at the end with nothing after it; without
        // this test they would add an empty word.
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Ignores ASCII case in `s` only, so `suffix` must be given in lower case: "A.PNG" ends with
// ".png". The name must be longer than the suffix, which refuses a bare ".png".
bool endsWith(std::string_view s, std::string_view suffix) {
    if (s.size() <= suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = s[s.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// One row of the command tables, which parseLine searches by name. A wrong argument count is
// answered with the row's usage text.
struct Signature {
    std::string_view name;
    CommandKind kind;
    std::string_view usage;  // the arguments as DESIGN-style placeholders
    int numbers;             // how many numeric arguments
};

// In the timed rows, wait and drag, the seconds must be the last argument: parseLine takes the
// last number as the time and the ones before it as coordinates.
constexpr Signature kNumeric[] = {
    {"wait", CommandKind::Wait, "wait SECONDS", 1},
    {"down", CommandKind::Down, "down X Y", 2},
    {"move", CommandKind::Move, "move X Y", 2},
    {"up", CommandKind::Up, "up X Y", 2},
    {"tap", CommandKind::Tap, "tap X Y", 2},
    {"drag", CommandKind::Drag, "drag X1 Y1 X2 Y2 SECONDS", 5},
    {"cancel", CommandKind::Cancel, "cancel X Y", 2},
};

// Rows that accept no argument; parseLine tests for that directly and does not read their count.
constexpr Signature kBare[] = {
    {"enter", CommandKind::Enter, "enter", 0},
    {"erase", CommandKind::Erase, "erase", 0},
    {"background", CommandKind::Background, "background", 0},
    {"foreground", CommandKind::Foreground, "foreground", 0},
};

std::string wrongCount(std::string_view usage) {
    return "wrong number of arguments: expected \"" + std::string(usage) + "\"";
}

// Parses one line with its comment removed and trimmed; returns an error message or "".
std::string parseLine(std::string_view line, Command& cmd) {
    const std::vector<std::string_view> all = words(line);
    // Needs at least one word; parseScript skips lines that are empty after trimming.
    const std::string_view name = all.front();
    const std::vector<std::string_view> args(all.begin() + 1, all.end());

    for (const Signature& sig : kNumeric) {
        if (name != sig.name) continue;
        // Set before the arguments are checked, which does no harm because parseScript drops the
        // command when an error is returned.
        cmd.kind = sig.kind;
        if (int(args.size()) != sig.numbers) return wrongCount(sig.usage);
        for (std::string_view a : args) {
            const std::optional<double> n = parseNumber(a);
            if (!n) return "'" + echoed(a) + "' is not a number";
            cmd.numbers.push_back(*n);
        }
        const bool timed = sig.kind == CommandKind::Wait || sig.kind == CommandKind::Drag;
        // For drag this is 4 of its 5 numbers, for wait 0 of 1, and for the untimed commands both
        // of them.
        const size_t coordinates = timed ? cmd.numbers.size() - 1 : cmd.numbers.size();
        for (size_t i = 0; i < coordinates; ++i)
            if (std::fabs(cmd.numbers[i]) > kMaxCoordinate) return "the coordinate " + echoed(args[i]) + " is out of range";
        if (timed) {
            const double seconds = cmd.numbers.back();
            if (seconds < 0) return "the time must not be negative";
            if (seconds > kMaxSeconds) return "the time must be at most 86400 seconds";
        }
        return "";
    }
    for (const Signature& sig : kBare) {
        if (name != sig.name) continue;
        cmd.kind = sig.kind;
        return args.empty() ? "" : wrongCount(sig.usage);
    }
    if (name == "key") {
        cmd.kind = CommandKind::Key;
        if (args.size() != 1) return wrongCount("key back | key N");
        if (args[0] == "back") {
            // `key back` and `key 6` give the same command.
            cmd.keyCode = 6;
            return "";
        }
        // The upper bound is what lets the value be cast to int without loss.
        const std::optional<int64_t> code = parseInteger(args[0], 0, INT32_MAX);
        if (!code) return "expected \"back\" or a key code, got '" + echoed(args[0]) + "'";
        cmd.keyCode = int(*code);
        return "";
    }
    if (name == "press" || name == "hold") {
        const bool hold = name == "hold";
        cmd.kind = hold ? CommandKind::Hold : CommandKind::Press;
        if (args.size() != (hold ? 2u : 1u)) return wrongCount(hold ? "hold KEY SECONDS" : "press KEY");
        bool known = false;
        // The word is a string_view, so this compares characters, not pointers. Key names are
        // case-sensitive.
        for (const char* key : kWindowKeys) known = known || args[0] == key;
        if (!known) return "unknown key '" + echoed(args[0]) + "' (escape, backspace, return or f11)";
        cmd.text = std::string(args[0]);
        if (!hold) return "";
        const std::optional<double> seconds = parseNumber(args[1]);
        if (!seconds) return "'" + echoed(args[1]) + "' is not a number";
        if (*seconds < 0) return "the time must not be negative";
        if (*seconds > kMaxSeconds) return "the time must be at most 86400 seconds";
        // The runner reads a hold's duration from numbers[0], so it must be the only number
        // stored.
        cmd.numbers.push_back(*seconds);
        return "";
    }
    if (name == "type") {
        cmd.kind = CommandKind::Type;
        // The words only show whether there is any text; joining them again would lose the
        // original spacing. A comment is already cut off by now, so `type C# # note` types "C#".
        if (args.empty()) return wrongCount("type TEXT");
        // The text is the rest of the line, spaces inside it kept.
        cmd.text = std::string(trim(line.substr(name.size())));
        return "";
    }
    if (name == "shot" || name == "dump") {
        const bool shot = name == "shot";
        cmd.kind = shot ? CommandKind::Shot : CommandKind::Dump;
        if (args.size() != 1) return wrongCount(shot ? "shot FILE.png" : "dump FILE.json");
        if (!endsWith(args[0], shot ? ".png" : ".json"))
            return shot ? "the picture file must end in .png" : "the dump file must end in .json";
        cmd.text = std::string(args[0]);
        return "";
    }
    if (name == "expect") {
        if (!args.empty() && args[0] == "scene") {
            cmd.kind = CommandKind::ExpectScene;
            if (args.size() != 2) return wrongCount("expect scene NAME");
            cmd.text = std::string(args[1]);
            return "";
        }
        if (!args.empty() && args[0] == "global") {
            cmd.kind = CommandKind::ExpectGlobal;
            if (args.size() != 3) return wrongCount("expect global NAME VALUE");
            cmd.text = std::string(args[1]);
            // Kept as text because the type of the global is known only when the script runs; the
            // runner then reads the word to suit it.
            cmd.value = std::string(args[2]);
            return "";
        }
        if (!args.empty() && args[0] == "window") {
            cmd.kind = CommandKind::ExpectWindow;
            if (args.size() != 2) return wrongCount("expect window fullscreen|windowed");
            // The runner compares this word with exactly these two spellings, so another one could
            // never match.
            if (args[1] != "fullscreen" && args[1] != "windowed")
                return "expected \"expect window fullscreen\" or \"expect window windowed\"";
            cmd.text = std::string(args[1]);
            return "";
        }
        // Also reached by `expect` with nothing after it.
        return "expected \"expect scene NAME\", \"expect global NAME VALUE\" or \"expect window STATE\"";
    }
    return "unknown command '" + echoed(name) + "'";
}

// `type "TEXT"`: the quoted form keeps spaces at the ends and '#' (\" and \\ inside).
bool isQuotedType(std::string_view line) {
    // Expects a trimmed line. Six characters are "type", a blank and one more, and since the last
    // one is not a blank, the trimmed rest has a first character to look at.
    if (line.substr(0, 4) != "type" || line.size() < 6 || !isSpace(line[4])) return false;
    return trim(line.substr(4)).front() == '"';
}

std::string parseQuotedType(std::string_view line, Command& cmd) {
    cmd.kind = CommandKind::Type;
    // Works on the line with any comment still attached, since only the scan below can tell a '#'
    // inside the quotes from one after them.
    std::string_view rest = trim(line.substr(4));
    rest.remove_prefix(1);
    std::string text;
    size_t i = 0;
    // Ends at the first quote that is not escaped, or at the end of the line when there is none.
    for (; i < rest.size() && rest[i] != '"'; ++i) {
        if (rest[i] != '\\') {
            text += rest[i];
            continue;
        }
        // The first test covers a backslash at the very end, where there is no next character to
        // read.
        if (i + 1 == rest.size() || (rest[i + 1] != '"' && rest[i + 1] != '\\'))
            return "inside quotes only \\\" and \\\\ are escapes";
        // Steps over the escaped character so that the loop does not take it for the closing
        // quote: "a\"b" gives a"b.
        text += rest[++i];
    }
    if (i == rest.size()) return "the quoted text has no closing quote";
    const std::string_view after = trim(rest.substr(i + 1));
    // Here the '#' needs no blank before it: `type "hi"#note` is accepted, whereas in an unquoted
    // line that '#' would be part of the text.
    if (!after.empty() && after.front() != '#') return "nothing but a comment may follow the quoted text";
    // An empty pair of quotes is treated like a missing argument.
    if (text.empty()) return wrongCount("type TEXT");
    cmd.text = std::move(text);
    return "";
}

// `seed N` sets the run's seed; only before every command, so that it holds from the start.
std::string parseSeed(std::string_view line, bool first, std::optional<uint32_t>& seed) {
    const std::vector<std::string_view> all = words(line);
    if (all.size() != 2) return wrongCount("seed N");
    const std::optional<int64_t> value = parseInteger(all[1], 0, UINT32_MAX);
    if (!value) return "the seed must be a whole number from 0 to 4294967295";
    // A seed line adds no command, so `first` is still true after one; testing `seed` as well is
    // what refuses a second seed.
    if (!first || seed) return "seed must come before every other command";
    seed = uint32_t(*value);
    return "";
}

}  // namespace

std::string echoed(std::string_view word) {
    if (word.size() <= kEchoLimit) return std::string(word);
    // The word is longer than the limit here, so word[cut] exists. If the limit falls on the
    // second byte of a two-byte character, `cut` moves back one and the whole character is left
    // out, which keeps the message valid UTF-8.
    size_t cut = kEchoLimit;
    // Back to the first byte of a character: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
    return std::string(word.substr(0, cut)) + "...";
}

std::string located(const std::string& scriptName, int line, const std::string& message) {
    return scriptName + ":" + std::to_string(line) + ": " + message;
}

std::optional<double> parseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars also reads "nan" and "inf"; only finite decimals are numbers here.
    const char c = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
    // Looks past one leading minus, so "-inf" is refused by its 'i'. "+5", "--5" and a lone "-"
    // fail here too.
    if (!(c >= '0' && c <= '9') && c != '.') return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The whole word must be used up: "12px" stops at 'p' and is refused. "1e3" is accepted as
    // 1000, while "1e999" is reported as out of range.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Both bounds are inclusive. Signs other than a minus, fractions and trailing characters are
// refused, so "+5" and "5.0" give nothing, and a value too big for 64 bits fails in from_chars
// before the bounds are tested.
std::optional<int64_t> parseInteger(std::string_view text, int64_t lo, int64_t hi) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

ParseResult parseScript(std::string_view text, std::string name) {
    ParseResult result;
    result.script.name = std::move(name);
    // Editors on some systems start UTF-8 files with a byte-order mark; it is not part of a word.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    int lineNumber = 0;
    while (!text.empty()) {
        // Counts blank, comment and faulty lines too, so the numbers in messages agree with an
        // editor.
        ++lineNumber;
        const size_t newline = text.find('\n');
        std::string_view raw = text.substr(0, newline);
        // The last line may lack a newline, in which case everything left is consumed. A newline
        // at the very end does not produce an extra empty line.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // Has to come before the control character test, which would otherwise refuse each line of
        // a file with CRLF endings.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

        bool control = false;
        // The cast matters where char is signed: bytes of non-ASCII UTF-8 text would be negative
        // and look like control characters. Comments are checked as well, since they have not been
        // removed yet.
        for (char c : raw)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) control = true;
        if (control) {
            result.errors.push_back({lineNumber, "the line holds a control character"});
            continue;
        }
        Command cmd;
        cmd.line = lineNumber;
        std::string error;
        // Tested before comments are removed, because that would cut `type "a # b"` at the '#'.
        if (isQuotedType(trim(raw))) {
            error = parseQuotedType(trim(raw), cmd);
        } else {
            const std::string_view line = trim(withoutComment(raw));
            if (line.empty()) continue;
            if (words(line).front() == "seed") {
                // An earlier faulty line counts as well as an earlier command.
                const bool first = result.script.commands.empty() && result.errors.empty();
                error = parseSeed(line, first, result.script.seed);
                if (!error.empty()) result.errors.push_back({lineNumber, error});
                continue;
            }
            error = parseLine(line, cmd);
        }
        if (!error.empty()) {
            result.errors.push_back({lineNumber, error});
            continue;
        }
        // Good lines are kept even when others failed, so a caller must look at `errors` before
        // running the script.
        result.script.commands.push_back(std::move(cmd));
    }
    return result;
}

}  // namespace tandelo::driver
