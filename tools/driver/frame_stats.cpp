/*
 * Times each stepped frame, writes its figures as a line of text and keeps a compact copy for a
 * closing summary. wrap() puts a timer around the frame hook and hands each sample to add(), which
 * both writes and stores it; writeSummary() works from the stored copies, so it can run after
 * close(). open() must come before the first frame, because it also drops what was kept. The
 * wrapped hook holds a plain pointer to the FrameStats, which must outlive its last call.
 */
#include "tools/driver/frame_stats.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cmath>
#include <functional>
#include <ostream>

#include "engine/core/director.h"
#include "tools/driver/dump.h"

namespace tandelo::driver {
namespace {

using Clock = std::chrono::steady_clock;

// Nearest rank: the smallest value with at least `p` of the values at or below it.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // With 10 values, p = 0.5 gives rank 5, the fifth smallest, and p = 0.99 gives ceil(9.9) = 10,
    // the largest. The lower bound of 1 keeps the subtraction below from wrapping when p is 0.
    const size_t rank = size_t(std::max(1.0, std::ceil(p * double(values.size()))));
    return values[std::min(rank, values.size()) - 1];
}

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

uint64_t residentKilobytes() {
    // statm's second field: resident pages. Read with plain calls: this runs every frame.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128];
    // One byte is held back for the terminator that sscanf needs, since read() adds none.
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    text[n] = '\0';
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(text, "%llu %llu", &size, &resident) != 2) return 0;
    // Pages become bytes, then kilobytes: 2500 pages of 4096 bytes give 10000.
    return uint64_t(resident) * uint64_t(::sysconf(_SC_PAGESIZE)) / 1024;
}

bool FrameStats::open(const std::string& path, std::string& error) {
    path_ = path;
    frames_.clear();
    scenes_.clear();
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) {
        error = "cannot write " + path;
        return false;
    }
    file_ << kHeader << '\n';
    return true;
}

unsigned FrameStats::sceneIndex(const std::string& scene) {
    // Names are only appended until open() clears both lists together, so an index stored in a
    // kept frame stays valid.
    for (unsigned i = 0; i < scenes_.size(); ++i)
        if (scenes_[i] == scene) return i;
    scenes_.push_back(scene);
    return unsigned(scenes_.size() - 1);
}

void FrameStats::add(const FrameSample& s) {
    // An empty name would leave a gap between two spaces and shift the columns after it for a
    // reader that splits on blanks.
    const std::string scene = s.scene.empty() ? "-" : s.scene;
    // Kept even when no file is open, so the summary does not depend on the file.
    frames_.push_back({s.frame, s.time, sceneIndex(scene), s.updateMs, s.drawMs, s.drawCalls, s.textureBinds,
                       s.residentKb, s.gpuKb});
    if (!file_.is_open()) return;
    char line[512];
    std::snprintf(line, sizeof line, "%" PRIu64 " %.4f %s %.3f %.3f %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 "\n",
                  s.frame, s.time, scene.c_str(), s.updateMs, s.drawMs, s.drawCalls, s.textureBinds, s.residentKb,
                  s.gpuKb);
    file_ << line;
}

bool FrameStats::close(std::string& error) {
    if (!file_.is_open()) return true;
    // Flushing first brings out a failure that was still waiting in the buffer, so it shows in the
    // state read next. A file that is not open counts as success.
    file_.flush();
    const bool ok = bool(file_);
    file_.close();
    if (!ok) error = "could not write all of " + path_;
    return ok;
}

void FrameStats::writeSummary(std::ostream& out) const {
    out << "frame stats: " << frames_.size() << " frames in " << path_ << "\n";
    if (frames_.empty()) return;
    // One line per figure: median, 99th percentile, and the worst frame with where it was.
    const auto line = [&](const char* name, const char* number, const std::function<double(const Kept&)>& value,
                          const char* worstWord = "worst", const std::string& more = "") {
        std::vector<double> values;
        values.reserve(frames_.size());
        const Kept* worst = &frames_.front();
        for (const Kept& f : frames_) {
            values.push_back(value(f));
            // The comparison is strict, so among equal frames the earliest is named.
            if (value(f) > value(*worst)) worst = &f;
        }
        out << "  " << name << ": median " << format(number, percentile(values, 0.5)) << ", p99 "
            << format(number, percentile(values, 0.99)) << ", " << worstWord << " " << format(number, value(*worst)) << " at frame "
            << worst->frame << " (" << format("%.2f", worst->time) << " s, " << scenes_[worst->scene] << ")" << more
            << "\n";
    };
    line("frame ms (update + draw)", "%.2f", [](const Kept& f) { return f.updateMs + f.drawMs; });
    line("update ms", "%.2f", [](const Kept& f) { return f.updateMs; });
    line("draw ms", "%.2f", [](const Kept& f) { return f.drawMs; });
    line("draw calls", "%.0f", [](const Kept& f) { return double(f.drawCalls); });
    line("texture binds", "%.0f", [](const Kept& f) { return double(f.textureBinds); });
    const auto megabytes = [](const Kept& f) { return double(f.residentKb) / 1024.0; };
    line("resident MB", "%.1f", megabytes, "peak",
         "; first " + format("%.1f", megabytes(frames_.front())) + ", last " + format("%.1f", megabytes(frames_.back())));
    const auto gpuMegabytes = [](const Kept& f) { return double(f.gpuKb) / 1024.0; };
    line("GPU storage MB", "%.1f", gpuMegabytes, "peak",
         "; first " + format("%.1f", gpuMegabytes(frames_.front())) + ", last " +
             format("%.1f", gpuMegabytes(frames_.back())));
}

Hooks FrameStats::wrap(Hooks hooks) {
    // Both hooks are copied out before `frame` is replaced; the new function then calls the old
    // one and not itself.
    std::function<void()> step = hooks.frame;
    std::function<FrameCost()> cost = hooks.frameCost;
    hooks.frame = [this, step, cost] {
        engine::Director& director = engine::Director::instance();
        const uint64_t before = director.getFrameCount();
        const Clock::time_point start = Clock::now();
        if (step) step();
        else director.stepFrame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // An unchanged frame count means that nothing was stepped, so no sample is made.
        if (director.getFrameCount() == before) return;
        const FrameCost drawn = cost ? cost() : FrameCost{};
        FrameSample sample;
        sample.frame = director.getFrameCount();
        sample.time = director.getTotalTime();
        sample.scene = runningSceneName();
        // The draw time comes from another measurement and may exceed this one. Clamped, a 10 ms
        // frame reporting 12 ms of drawing counts as 10 draw and 0 update, never a negative
        // update.
        sample.drawMs = std::clamp(drawn.drawMs, 0.0, ms);
        sample.updateMs = ms - sample.drawMs;
        sample.drawCalls = drawn.drawCalls;
        sample.textureBinds = drawn.textureBinds;
        // Read after the clock has stopped, so the cost of reading it is not in the frame's time.
        sample.residentKb = residentKilobytes();
        sample.gpuKb = drawn.gpuBytes / 1024;
        add(sample);
    };
    return hooks;
}

}  // namespace tandelo::driver
