#pragma once
// The `tandelo` command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandelo::driver {

struct Options {
    bool help = false;
    bool headless = false;      // also set by --script: a scenario always runs headless
    std::string script;         // "" runs without a script
    std::string content;        // "" means the default next to the binary
    std::string writable;       // "" means the user's data folder
    std::string pictures;       // where saved pictures are handed over; "" means the user's pictures folder
    std::string frameStats;     // --frame-stats: per-frame figures of a scripted run go here
    std::optional<uint32_t> seed;
    int windowWidth = 1024;     // window size in pixels
    int windowHeight = 768;
    bool fullscreen = false;
    bool kiosk = false;         // full screen, locked for a child (see usage)
    std::string record;         // window only: write the session as a scenario script here
};

struct OptionsResult {
    Options options;
    std::string error;  // "" when the command line is good
    bool ok() const { return error.empty(); }
};

// `args` excludes the program name. Accepts "--name VALUE" and "--name=VALUE".
OptionsResult parseOptions(const std::vector<std::string>& args);

std::string usage(const std::string& program);

}  // namespace tandelo::driver
