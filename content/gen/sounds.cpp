#include "content/gen/sounds.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "content/gen/jobs.h"

namespace content {
namespace {

// Bump when a recipe below changes, so every sound is made again.
constexpr const char* kRecipeVersion = "sounds-2";

using Args = std::vector<std::string>;

// Every sox call runs with -R (repeatable random numbers: noise and dither come out the same
// on every run). sox effect chains, generated at 44.1 kHz (pluck needs it) and resampled at the end.
// Each recipe starts from silence ("-n"); "channels" lets chords be made as one channel
// per note, delayed and mixed down.
struct Effect {
    int channels;
    Args chain;
};

const std::map<std::string, Effect>& effects() {
    static const std::map<std::string, Effect> table = {
        // a short bright button click
        {"click", {1, {"synth", "0.05", "square", "1400", "fade", "q", "0.002", "0.05", "0.04", "gain", "-12"}}},
        // a rising pop, picking something up
        {"pop", {1, {"synth", "0.12", "sine", "350-1000", "fade", "q", "0.005", "0.12", "0.09", "gain", "-4"}}},
        // a falling air rush, something flying back
        {"whoosh", {1, {"synth", "0.45", "pinknoise", "lowpass", "1800", "fade", "h", "0.2", "0.45", "0.25", "gain", "-4"}}},
        // cloth rubbing on a surface
        {"rub", {1, {"synth", "0.5", "brownnoise", "tremolo", "11", "85", "highpass", "250", "fade", "0.04", "0.5", "0.12", "gain", "-2"}}},
        // broom bristles sweeping
        {"brush", {1, {"synth", "0.3", "whitenoise", "tremolo", "16", "90", "bandpass", "3000", "1500h", "fade", "0.02", "0.3", "0.1", "gain", "-8"}}},
        // a quick snip of shears
        {"snip", {1, {"synth", "0.09", "whitenoise", "highpass", "2500", "fade", "q", "0.001", "0.09", "0.07", "gain", "-6"}}},
        // two hammer knocks
        {"hammer", {1, {"synth", "0.14", "sine", "160-55", "fade", "q", "0.001", "0.14", "0.12", "pad", "0", "0.08", "repeat", "1", "gain", "-1"}}},
        // a camera shutter: two clicks
        {"camera", {1, {"synth", "0.04", "whitenoise", "highpass", "1500", "fade", "q", "0", "0.04", "0.035", "pad", "0", "0.07", "repeat", "1", "gain", "-4"}}},
        // a rising sparkle of four plucked notes
        {"sparkle", {4, {"synth", "0.8", "pluck", "C6", "pluck", "E6", "pluck", "G6", "pluck", "C7", "delay", "0", "0.07", "0.14", "0.21", "remix", "-", "fade", "0", "0.8", "0.4", "norm", "-4"}}},
        // a two-note chime
        {"chime", {2, {"synth", "0.6", "pluck", "G5", "pluck", "D6", "delay", "0", "0.12", "remix", "-", "fade", "0", "0.6", "0.3", "norm", "-4"}}},
        // a short fanfare of a major chord arpeggio
        {"fanfare", {5, {"synth", "1.2", "pluck", "C5", "pluck", "E5", "pluck", "G5", "pluck", "C6", "pluck", "E6", "delay", "0", "0.1", "0.2", "0.3", "0.4", "remix", "-", "fade", "0", "1.2", "0.5", "norm", "-3"}}},
        // a soft pop when a bubble opens or closes
        {"bubble", {1, {"synth", "0.15", "sine", "600-200", "fade", "q", "0.005", "0.15", "0.1", "gain", "-5"}}},
        // pouring or sprinkling: a hiss with grains in it
        {"sprinkle", {1, {"synth", "0.6", "whitenoise", "tremolo", "30", "70", "highpass", "4000", "fade", "0.05", "0.6", "0.2", "gain", "-10"}}},
        // a gas stove lighting: click and a soft roar
        {"ignite", {1, {"synth", "0.8", "brownnoise", "lowpass", "900", "fade", "0.02", "0.8", "0.3", "gain", "-3"}}},
        // a switch toggling
        {"switch", {1, {"synth", "0.03", "square", "900", "fade", "q", "0.001", "0.03", "0.02", "pad", "0", "0.05", "repeat", "1", "gain", "-12"}}},
    };
    return table;
}

std::string trimNumberPrefix(std::string name) {
    size_t i = 0;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
    if (i > 0 && i < name.size() && name[i] == '_') name.erase(0, i + 1);
    return name;
}

// A tune from "notes" (sox note names, "-" for a rest), one beat each, plucked softly.
Args tuneChain(const nlohmann::json& fields) {
    std::istringstream notes(fields.value("notes", "C4 E4 G4 E4 F4 A4 G4 -"));
    std::string beat = std::to_string(fields.value("beat", 0.4));
    Args chain;
    for (std::string note; notes >> note;) {
        if (!chain.empty()) chain.push_back(":");
        if (note == "-") {
            chain.insert(chain.end(), {"synth", beat, "sine", "0", "vol", "0"});
        } else {
            chain.insert(chain.end(), {"synth", beat, "pluck", note, "fade", "0", beat, beat});
        }
    }
    return chain;
}

// Every tool runs under a time limit, so that a stuck tool fails the build instead of hanging it.
CommandResult run(Args argv) {
    argv.insert(argv.begin(), {"timeout", "120"});
    return runCommand(argv);
}

std::string failed(const std::string& step, const CommandResult& r) {
    return step + " failed (status " + std::to_string(r.status) + "): " + r.output;
}

}  // namespace

std::string spokenText(const Entry& entry) {
    if (entry.fields.contains("text")) return entry.fields["text"].get<std::string>();
    std::string name = entry.file;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mp3") == 0) name.resize(name.size() - 4);
    name = trimNumberPrefix(name);
    for (char& c : name)
        if (c == '_') c = ' ';
    return name;
}

bool isKnownEffect(const std::string& effect) { return effects().count(effect) > 0; }

std::string soundKey(const Entry& entry) { return hashText(std::string(kRecipeVersion) + entry.fields.dump()); }

std::string missingSoundTools() {
    std::string missing;
    for (const char* tool : {"espeak-ng", "sox", "lame"})
        if (!onPath(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
    return missing;
}

std::string makeSound(const Entry& entry, const OutputCache& cache) {
    const auto& s = entry.fields;
    std::string kind = s["kind"].get<std::string>();
    auto wav = cache.temporary(entry.file, ".wav");
    auto raw = cache.temporary(entry.file, ".raw.wav");
    auto mp3 = cache.temporary(entry.file, ".mp3");
    auto textFile = cache.temporary(entry.file, ".txt");
    auto cleanup = [&] {
        std::error_code ec;
        for (const auto& p : {wav, raw, mp3, textFile}) std::filesystem::remove(p, ec);
    };

    std::string error;
    if (kind == "voice") {
        // The words go through a file, so that no text can be taken for an option.
        {
            std::ofstream out(textFile);
            out << spokenText(entry) << "\n";
        }
        Args espeak = {"espeak-ng", "-v", s.value("voice", "en-us+f3"), "-s", std::to_string(s.value("speed", 150)),
                       "-p", std::to_string(s.value("pitch", 60)), "-w", raw.string(), "-f", textFile.string()};
        auto r = run(espeak);
        if (r.status != 0) error = failed("espeak-ng", r);
        // A little silence at both ends, and a steady level across prompts.
        if (error.empty()) {
            r = run({"sox", "-R", raw.string(), "-r", "22050", "-c", "1", wav.string(), "pad", "0.05", "0.1", "norm", "-3"});
            if (r.status != 0) error = failed("sox", r);
        }
    } else {
        Args sox = {"sox", "-R"};
        Args chain;
        int channels = 1;
        if (kind == "music") {
            chain = tuneChain(s);
        } else {
            auto it = effects().find(s["effect"].get<std::string>());
            if (it == effects().end()) {
                cleanup();
                return entry.file + ": unknown effect \"" + s["effect"].get<std::string>() + "\"";
            }
            chain = it->second.chain;
            channels = it->second.channels;
        }
        sox.insert(sox.end(), {"-c", std::to_string(channels), "-r", "44100", "-n", "-b", "16", raw.string()});
        sox.insert(sox.end(), chain.begin(), chain.end());
        auto r = run(sox);
        if (r.status != 0) error = failed("sox", r);
        // Down to the rate of the voices; the tune gets a little room and a quiet level.
        Args finish = {"sox", "-R", raw.string(), "-r", "22050", wav.string()};
        if (kind == "music") finish.insert(finish.end(), {"reverb", "30", "norm", "-8"});
        if (error.empty() && (r = run(finish)).status != 0) error = failed("sox", r);
    }
    if (error.empty()) {
        auto r = run({"lame", "--quiet", "-b", kind == "music" ? "64" : "48", "-m", "m", wav.string(), mp3.string()});
        if (r.status != 0) error = failed("lame", r);
    }
    if (error.empty()) cache.publish(mp3, entry.file);
    cleanup();
    return error.empty() ? "" : entry.file + ": " + error;
}

}  // namespace content
