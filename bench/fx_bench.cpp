// Per-frame cost of particle emitters and skeletons, headless: update + draw into a renderer
// that only counts. One iteration = one frame of 1/60 s.
//   BM_Emitters:  10 emitters holding 200 live particles each
//   BM_Skeletons: 10 skeletons of 20 bones (20 slots, one atlas page), animation keying every bone
//   BM_Frame:     both together (the figure to keep under 1 ms)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/fx/emitter.h"
#include "engine/render/picture.h"
#include "engine/skeleton/skeleton.h"

namespace {

using namespace engine;
constexpr float kFrame = 1.0f / 60;

class CountingRenderer : public Renderer {
public:
    void drawQuads(Picture*, BlendFunc, const Vertex* v, size_t quads) override {
        // The pointer goes through DoNotOptimize so that the compiler can't treat the vertex work
        // as unused, since this renderer reads none of it.
        benchmark::DoNotOptimize(v);
        quads_ += quads;
        ++calls_;
    }
    uint64_t quads_ = 0, calls_ = 0;
};

// Writes the bench's content files once, into a scratch folder.
void prepareContent() {
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count, and each call builds a new Scenery; the flag keeps them all on the folder written
    // first.
    static bool done = false;
    if (done) return;
    done = true;
    std::string folder = (std::filesystem::temp_directory_path() / "tandelo-fxbench-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs the string's own buffer, and folder holds
    // the real directory name afterwards.
    if (!::mkdtemp(folder.data())) std::abort();
    paths::setContentFolder(folder);
    log::setQuiet(true);  // the pictures are missing on purpose: placeholders are fine here
    // At 400 particles per second and one second of life the emitter would head for 400 alive, so
    // maxParticles is what sets the count of 200.
    std::ofstream(folder + "/bench.plist") << R"(<plist><dict>
      <key>maxParticles</key><integer>200</integer>
      <key>particleLifespan</key><real>1</real>
      <key>emissionRate</key><real>400</real>
      <key>speed</key><real>100</real><key>speedVariance</key><real>50</real>
      <key>angle</key><real>90</real><key>angleVariance</key><real>60</real>
      <key>gravityy</key><real>-120</real>
      <key>radialAcceleration</key><real>20</real><key>tangentialAcceleration</key><real>10</real>
      <key>startParticleSize</key><real>16</real><key>finishParticleSize</key><real>4</real>
      <key>finishColorAlpha</key><real>0</real>
      <key>rotationStart</key><real>0</real><key>rotationEnd</key><real>180</real>
      <key>emitterShape</key><string>box</string><key>sourcePositionVariancex</key><real>20</real>
      <key>textureFileName</key><string>bench.png</string>
    </dict></plist>)";

    std::string atlas = "bench.png\nsize: 256, 256\n\n";
    std::string bones, slots, attachments, timelines;
    for (int i = 0; i < 20; ++i) {
        // One name serves for the atlas region, the bone, the slot and the attachment, which is
        // how the entries of both files refer to each other.
        const std::string n = "b" + std::to_string(i);
        // Regions of 30 by 30 sit in cells of 32, eight to a row: b9 lands at 32, 32 and the last,
        // b19, at 96, 64, so all fit on the 256 page.
        atlas += n + "\n  xy: " + std::to_string((i % 8) * 32) + ", " + std::to_string((i / 8) * 32) + "\n  size: 30, 30\n";
        // A tree: each bone hangs from the one two places before it.
        bones += std::string(i ? "," : "") + "{\"name\":\"" + n + "\"" +
                 (i ? ",\"parent\":\"b" + std::to_string(i < 2 ? 0 : i - 2) + "\"" : std::string()) +
                 ",\"x\":20,\"rotation\":" + std::to_string(i * 7) + ",\"length\":20}";
        slots += std::string(i ? "," : "") + "{\"name\":\"" + n + "\",\"bone\":\"" + n + "\",\"attachment\":\"" + n + "\"}";
        attachments += std::string(i ? "," : "") + "\"" + n + "\":{\"" + n + "\":{\"x\":10,\"width\":30,\"height\":30}}";
        // The rotation is back at 0 after one second, so it meets its own start when the animation
        // loops.
        timelines += std::string(i ? "," : "") + "\"" + n + "\":{\"rotate\":[{\"time\":0,\"value\":0},{\"time\":0.5,\"value\":20}," +
                     "{\"time\":1,\"value\":0}],\"translate\":[{\"time\":0},{\"time\":1,\"x\":3,\"y\":2}]}";
    }
    std::ofstream(folder + "/bench.atlas") << atlas;
    std::ofstream(folder + "/bench.json") << "{\"bones\":[" << bones << "],\"slots\":[" << slots
                                          << "],\"attachments\":{" << attachments
                                          << "},\"animations\":{\"idle\":{\"bones\":{" << timelines << "}}}}";
    // Has to come last: the files were written after the content folder was set, and each
    // temporary stream has closed its file by now.
    paths::rescanContent();
}

struct Scenery {
    std::vector<RefPtr<Emitter>> emitters;
    std::vector<RefPtr<Skeleton>> skeletons;
    CountingRenderer renderer;

    // Loading and warm-up belong here, because the benchmarks build a Scenery before their timed
    // loop starts.
    Scenery(bool withEmitters, bool withSkeletons) {
        prepareContent();
        // Reseeding for each Scenery starts every run from the same random sequence.
        random::seed(1);
        for (int i = 0; withEmitters && i < 10; ++i) {
            RefPtr<Emitter> e = Emitter::create("bench.plist");
            e->setPosition(100.0f + 80 * i, 300);
            // 90 frames are 1.5 s, longer than the one-second particle life, so the first filling
            // is over before timing begins.
            for (int f = 0; f < 90; ++f) e->update(kFrame);  // reach the steady 200
            emitters.push_back(e);
        }
        for (int i = 0; withSkeletons && i < 10; ++i) {
            RefPtr<Skeleton> s = Skeleton::create("bench.json", "bench.atlas");
            s->setPosition(100.0f + 80 * i, 100);
            s->setAnimation(0, "idle", true);
            skeletons.push_back(s);
        }
    }
    // Nodes are driven directly with their own transforms, without a scene or the director, so the
    // figure holds just their update and draw.
    void frame() {
        for (auto& e : emitters) {
            e->update(kFrame);
            e->draw(renderer, e->nodeToParentTransform(), 1);
        }
        for (auto& s : skeletons) {
            s->update(kFrame);
            s->draw(renderer, s->nodeToParentTransform(), 1);
        }
    }
};

// Call this after the loop, when iterations() is the number of frames run. The renderer's totals
// are never reset, but the warm-up only updates, so they cover timed frames alone.
void report(benchmark::State& state, const Scenery& s) {
    state.counters["quads/frame"] = double(s.renderer.quads_) / double(state.iterations());
    state.counters["draws/frame"] = double(s.renderer.calls_) / double(state.iterations());
}

void BM_Emitters(benchmark::State& state) {
    Scenery s(true, false);
    for (auto _ : state) s.frame();
    report(state, s);
}
void BM_Skeletons(benchmark::State& state) {
    Scenery s(false, true);
    for (auto _ : state) s.frame();
    report(state, s);
}
void BM_Frame(benchmark::State& state) {
    Scenery s(true, true);
    for (auto _ : state) s.frame();
    report(state, s);
}
BENCHMARK(BM_Emitters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Skeletons)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
