// `tandelo_monkey`: the monkey (README.md beside this file).
//   tandelo_monkey soak --out DIR [--levels 1,2,...] [--minutes M] [--session-minutes M] [--seed N]
//                       [--jobs N] [--hang-seconds S] [--binary PATH|none] [--content DIR]
//                       [--opening SCRIPT [--opening-until TEXT]]
//   tandelo_monkey play --level N --seed N --seconds S --script FILE --writable DIR [--content DIR]
//                       [--opening SCRIPT [--opening-until TEXT]]
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/driver/script.h"
#include "tools/monkey/session.h"
#include "tools/monkey/soak.h"

namespace {

using namespace tandelo;

// Returns the exit status 2 so that callers can write `return usage()` and end the program with
// it.
int usage() {
    std::cerr << "usage: tandelo_monkey soak --out DIR [--levels 1,2,...] [--minutes M] [--session-minutes M]\n"
                 "                           [--seed N] [--jobs N] [--hang-seconds S] [--binary PATH|none]\n"
                 "                           [--content DIR] [--opening SCRIPT [--opening-until TEXT]]\n"
                 "       tandelo_monkey play --level N --seed N --seconds S --script FILE --writable DIR\n"
                 "                           [--content DIR] [--opening SCRIPT [--opening-until TEXT]]\n";
    return 2;
}

std::string self() {
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. A failed
    // call gives an empty string, which soak() has to cope with.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

// --name VALUE pairs; false on anything else or a name given twice.
bool readPairs(int argc, char** argv, std::map<std::string, std::string>& out) {
    // Starts at 2, past the program name and the mode, and steps by two: a name, then its value.
    for (int i = 2; i < argc; i += 2) {
        const std::string name = argv[i];
        // The bound check comes before argv[i + 1] is read, so a last name without a value is
        // refused. The value itself is not examined: `--out --seed` stores "--seed" under "--out".
        if (name.rfind("--", 0) != 0 || i + 1 >= argc || out.count(name)) return false;
        out[name] = argv[i + 1];
    }
    return true;
}

// An absent option counts as success and leaves `out` alone, so whatever the caller put there
// beforehand is the default. Both bounds are allowed. On a bad value it prints its own message and
// `out` keeps its old value.
bool number(const std::map<std::string, std::string>& args, const char* name, double lo, double hi, double& out) {
    auto it = args.find(name);
    if (it == args.end()) return true;
    const std::optional<double> n = driver::parseNumber(it->second);
    if (!n || *n < lo || *n > hi) {
        std::cerr << "tandelo_monkey: " << name << " must be a number from " << lo << " to " << hi << "\n";
        return false;
    }
    out = *n;
    return true;
}

int play(const std::map<std::string, std::string>& args) {
    monkey::SessionOptions o;
    double level = 0, seed = 1, seconds = 60;
    // Stops at the first failing check, so at most one range message appears above the usage text.
    if (!number(args, "--level", 0, 8, level) || !number(args, "--seed", 0, UINT32_MAX, seed) ||
        !number(args, "--seconds", 1, 86400, seconds) || !args.count("--script") || !args.count("--writable"))
        return usage();
    // The conversions drop any fraction (`--level 2.7` plays level 2). They must stay after the
    // range checks, which make sure the values fit the target types.
    o.level = int(level);
    o.seed = uint32_t(seed);
    o.seconds = seconds;
    o.script = args.at("--script");
    o.writable = args.at("--writable");
    if (args.count("--content")) o.content = args.at("--content");
    if (args.count("--opening")) o.opening = args.at("--opening");
    if (args.count("--opening-until")) o.openingUntil = args.at("--opening-until");
    return monkey::playSession(o);
}

int soak(const std::map<std::string, std::string>& args) {
    monkey::SoakOptions o;
    double seed = 1, jobs = 4;
    // The minutes and hang time are read straight into `o`, so their defaults are those of
    // SoakOptions; only seed and jobs need a local double.
    if (!args.count("--out") || !number(args, "--minutes", 0.05, 10000, o.minutes) ||
        !number(args, "--session-minutes", 0.05, 1000, o.sessionMinutes) || !number(args, "--seed", 0, 4e9, seed) ||
        !number(args, "--jobs", 1, 4, jobs) || !number(args, "--hang-seconds", 5, 3600, o.hangSeconds))
        return usage();
    o.seed = uint32_t(seed);
    o.jobs = int(jobs);
    o.out = args.at("--out");
    o.self = self();
    if (args.count("--content")) o.content = args.at("--content");
    if (args.count("--opening")) o.opening = args.at("--opening");
    if (args.count("--opening-until")) o.openingUntil = args.at("--opening-until");
    // The game binary beside this one replays crashes, unless told otherwise.
    const std::string beside = o.self.substr(0, o.self.find_last_of('/') + 1) + "tandelo";
    // For /opt/t/tandelo_monkey, `beside` is /opt/t/tandelo. With an empty `self`, npos + 1 wraps
    // to 0 and leaves plain "tandelo", looked up in the working directory.
    o.binary = args.count("--binary") ? args.at("--binary") : beside;
    // An empty path stands for no game binary, whether by request or because the file cannot be
    // executed.
    if (o.binary == "none" || ::access(o.binary.c_str(), X_OK) != 0) o.binary.clear();
    std::stringstream levels(args.count("--levels") ? args.at("--levels") : "1,2,3,4,5,6,7,8");
    // Order and repeats are kept: "3,3,1" gives three entries. An empty item, as in "1,,3", is
    // refused.
    for (std::string item; std::getline(levels, item, ',');) {
        const std::optional<int64_t> level = driver::parseInteger(item, 1, 8);
        if (!level) {
            std::cerr << "tandelo_monkey: --levels takes level numbers 1 to 8, got '" << driver::echoed(item) << "'\n";
            return usage();
        }
        o.levels.push_back(int(*level));
    }
    return monkey::soak(o, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    std::map<std::string, std::string> args;
    // Pairs are checked before the mode, and both modes share the same map.
    if (!readPairs(argc, argv, args)) return usage();
    if (mode == "play") return play(args);
    if (mode == "soak") return soak(args);
    return usage();
}
