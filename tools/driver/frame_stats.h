#pragma once
// Frame figures of a scenario run (--frame-stats FILE): one line per frame stepped (frame, game
// time, scene, update ms, draw ms, draw calls, texture binds, resident memory, GPU storage) and a summary
// (median, 99th percentile and worst, with the worst frame's number and scene).
#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/driver/hooks.h"

namespace tandelo::driver {

struct FrameSample {
    uint64_t frame = 0;
    double time = 0;    // game seconds at the frame's end
    std::string scene;  // class of the running scene's main layer after the frame; "-" for none
    double updateMs = 0, drawMs = 0;
    uint64_t drawCalls = 0, textureBinds = 0;
    uint64_t residentKb = 0;
    uint64_t gpuKb = 0;  // textures and buffers the renderer holds
};

class FrameStats {
public:
    // The file's first line: a comment naming the columns.
    static constexpr const char* kHeader = "# frame time scene update_ms draw_ms draw_calls texture_binds resident_kb gpu_kb";

    // Creates (or empties) the file and writes the header. False with `error` when it cannot.
    bool open(const std::string& path, std::string& error);
    // Writes the frame's line and keeps what the summary needs.
    void add(const FrameSample& sample);
    // Flushes and closes the file; false with `error` when a write failed.
    bool close(std::string& error);
    size_t frames() const { return frames_.size(); }
    // A few lines: frame time (update + draw), update and draw alone, draw calls and binds,
    // resident memory, GPU storage; each with its median, 99th percentile and worst frame.
    void writeSummary(std::ostream& out) const;

    // `hooks` with its frame wrapped so that every frame it steps is timed and added here.
    // Frames in which the director did not advance (paused, ended) are not counted.
    Hooks wrap(Hooks hooks);

private:
    struct Kept {
        uint64_t frame;
        double time;
        unsigned scene;  // index into scenes_
        double updateMs, drawMs;
        uint64_t drawCalls, textureBinds, residentKb, gpuKb;
    };
    unsigned sceneIndex(const std::string& scene);

    std::string path_;
    std::ofstream file_;
    std::vector<Kept> frames_;
    std::vector<std::string> scenes_;
};

// The process's resident memory (VmRSS) in kilobytes; 0 when it cannot be read.
uint64_t residentKilobytes();

}  // namespace tandelo::driver
