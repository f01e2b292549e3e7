/*
 * Reads the command line in one pass and then checks combinations of options. Each argument is
 * split at an inline "=", sorted into flag or valued option, refused if repeated, given its value
 * and stored. Parsing stops at the first bad argument with the earlier ones already stored, so
 * callers must check ok() before using the options. A new option needs its name in the sorting
 * step, a branch that stores it and a line in usage().
 */
#include "tools/driver/options.h"

#include "tools/driver/script.h"

namespace tandelo::driver {
namespace {

// The --window error message repeats this limit as plain text; change both together.
constexpr int kMaxWindowSide = 16384;

// "WxH" with both sides whole numbers of pixels.
bool parseWindow(const std::string& text, int& width, int& height) {
    // The first 'x' divides the text: "800x600" gives "800" and "600", while "x600" leaves an
    // empty width for parseInteger to judge.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const auto w = parseInteger(std::string_view(text).substr(0, x), 1, kMaxWindowSide);
    const auto h = parseInteger(std::string_view(text).substr(x + 1), 1, kMaxWindowSide);
    if (!w || !h) return false;
    // Written only once both sides are good, so a refused size leaves the caller's values as they
    // were.
    width = int(*w);
    height = int(*h);
    return true;
}

}  // namespace

OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    Options& o = result.options;
    std::vector<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only names with two dashes are split, and only at the first '=': "--script=a=b.txt"
        // gives the value "a=b.txt", while "-h=1" stays whole and is unknown.
        if (name.rfind("--", 0) == 0) {
            const size_t eq = name.find('=');
            if (eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        }
        const bool flag = name == "--help" || name == "-h" || name == "--headless" || name == "--fullscreen" ||
                          name == "--kiosk";
        const bool valued = name == "--script" || name == "--content" || name == "--writable" ||
                            name == "--pictures" || name == "--seed" || name == "--window" ||
                            name == "--frame-stats" || name == "--record";
        if (!flag && !valued) {
            // A leading dash decides the wording: "-x" is an unknown option, "x" an unexpected
            // argument.
            result.error = name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument '" + name + "'";
            return result;
        }
        // Names are compared after the split, so "--seed=1 --seed 2" is refused. "-h" and "--help"
        // count as different names and may both be given.
        for (const std::string& s : seen)
            if (s == name) {
                result.error = name + " is given more than once";
                return result;
            }
        seen.push_back(name);
        if (flag) {
            // This tests whether there was an '=', not whether text followed it, so "--kiosk=" is
            // refused like "--kiosk=1".
            if (inlineValue) {
                result.error = name + " takes no value";
                return result;
            }
            if (name == "--headless") o.headless = true;
            else if (name == "--fullscreen") o.fullscreen = true;
            else if (name == "--kiosk") o.kiosk = true;
            else o.help = true;
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            // Steps past the value so the loop does not read it as an option. A following argument
            // that starts with "--" is not taken, so "--script --headless" reports a missing
            // value; such a value has to be written inline. A single dash is let through: "--seed
            // -5" gets the message about the range.
            value = args[++i];
        } else {
            result.error = name + " needs a value";
            return result;
        }
        // "" stands for "not given" in Options, so accepting "--content=" would silently select
        // the default.
        if (value.empty()) {
            result.error = name + " needs a value";
            return result;
        }
        if (name == "--script") {
            o.script = value;
            // Set here so that the --record check below covers --script as well.
            o.headless = true;
        } else if (name == "--content") {
            o.content = value;
        } else if (name == "--writable") {
            o.writable = value;
        } else if (name == "--pictures") {
            o.pictures = value;
        } else if (name == "--record") {
            o.record = value;
        } else if (name == "--frame-stats") {
            o.frameStats = value;
        } else if (name == "--seed") {
            // The range is checked before the value is narrowed to 32 bits, so a number that is
            // too large is refused and not wrapped.
            const auto seed = parseInteger(value, 0, UINT32_MAX);
            if (!seed) {
                result.error = "--seed needs a whole number from 0 to 4294967295, got '" + value + "'";
                return result;
            }
            o.seed = uint32_t(*seed);
        } else if (name == "--window") {
            if (!parseWindow(value, o.windowWidth, o.windowHeight)) {
                result.error = "--window needs WIDTHxHEIGHT in pixels (1 to 16384 each), got '" + value + "'";
                return result;
            }
        }
    }
    // Checked after the loop because options may come in any order. If both checks fail, the
    // second message replaces the first.
    if (!o.record.empty() && o.headless)
        result.error = "--record writes down a session in the window; it cannot go with --headless or --script";
    if (!o.frameStats.empty() && o.script.empty()) result.error = "--frame-stats needs --script";
    return result;
}

// The defaults and limits in this text are typed by hand, not taken from Options or the parser,
// and have to be changed along with them.
std::string usage(const std::string& program) {
    return "usage: " + program + " [options]\n"
           "Starts the game in a window, or without one with --headless.\n"
           "\n"
           "  --headless        run without a window at a fixed 1/60 s frame step\n"
           "  --script FILE     run a scenario script (implies --headless)\n"
           "  --content DIR     folder of the game's content (default: content/ beside the binary)\n"
           "  --writable DIR    folder for saved files (default: the user's data folder)\n"
           "  --pictures DIR    the photo album's folder (default: the user's pictures folder)\n"
           "  --seed N          seed of the random numbers (0 to 4294967295)\n"
           "  --window WxH      window size in pixels (default 1024x768)\n"
           "  --fullscreen      fill the screen (F11 switches full screen on and off)\n"
           "  --kiosk           full screen and locked for a child: the close button and the back\n"
           "                    key on the title do nothing. A grown-up leaves by holding Esc\n"
           "                    down for 3 seconds, alone (a countdown shows; any other key, a\n"
           "                    click or a touch stops it), which a child is unlikely to do by chance\n"
           "  --record FILE     write what is done in the window (touches, keys, waits, the seed)\n"
           "                    to FILE as a scenario script; --script FILE replays it\n"
           "  --frame-stats FILE  with --script: one line of figures per frame into FILE, and a summary\n"
           "  --help            show this text\n"
           "\n"
           "Exit status: 0 done (or the game ended itself), 1 an expectation or command failed,\n"
           "2 bad options or a bad script.\n";
}

}  // namespace tandelo::driver
