#pragma once
// The base of the scene test suites. Each test gets a fresh director (1024 × 768, exact fit,
// 1/60 s), fresh globals, the recording sound back end, the shared random engine seeded with 1
// and the generated content when the build has it (TANDELO_BUILD_DIR). Frames are stepped one
// by one; touches and keys each take one frame, as the driver's commands do.
//
// Suites register the scenes they drive with router::registerScene, and stand-ins (standIn) for
// the scenes a test only leaves for; scenesBuilt counts how often the router built a stand-in.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/render/picture.h"

namespace engine::platform {
class Frontend;
}

namespace tandelo_test {

// Stands in for a scene a test only leaves for; `name` says which one.
class StandInLayer : public engine::Layer {
public:
    explicit StandInLayer(std::string n) : name(std::move(n)) {}
    std::string name;
};

class SceneTest : public ::testing::Test {
protected:
    SceneTest();
    ~SceneTest() override;
    void SetUp() override;
    void TearDown() override;

    // Registers a stand-in scene under `className`.
    void standIn(const std::string& className);
    // Opens a headless GL window so that frames are drawn (render targets, pixels, shots).
    // False with the reason when no context can be made: the caller skips then.
    bool useRenderer(std::string& why);
    bool hasRenderer() const { return frontend_ != nullptr; }
    // The last drawn frame, premultiplied RGBA, top row first (needs useRenderer).
    engine::Image screenshot();
    // RGBA of the last drawn frame at a design point (origin bottom-left).
    std::array<uint8_t, 4> pixelAt(engine::Vec2 at);

    static engine::Director& director() { return engine::Director::instance(); }
    // Frames of 1/60 s; with a renderer each one is drawn.
    void frames(int n);
    void seconds(float s);
    // Until the game clock reads `t` (seconds since the first scene ran).
    void until(float t);

    // One touch event (touch id 0) or key release, each handled in its own frame.
    void down(engine::Vec2 at);
    void move(engine::Vec2 at);
    void up(engine::Vec2 at);
    void tap(engine::Vec2 at);
    void key(int code);
    // Down at `from`, `steps` moves evenly along the line, up at `to`.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10);

    // Class of the running scene's main layer, or the stand-in's name; "" when none.
    static std::string runningScene();
    // Where a node's anchor sits in the window.
    static engine::Vec2 at(const engine::Node* node);

    // Effects of this file started so far; the last of them; their start times (game clock).
    int played(const std::string& file) const;
    const engine::RecordingAudio::Effect* lastOf(const std::string& file) const;
    std::vector<double> startTimes(const std::string& file) const;
    // Celebration bursts shown so far (the small burst's sound).
    int bursts() const { return played("success_particle_4.mp3"); }
    // The log's warnings and errors so far, one per line ("" when none).
    static std::string problems();

    // Runs a scenario script (a path relative to the source tree, e.g.
    // "tests/levels_pets/scenarios/cat.txt") through the driver's runner on the scenes already
    // running or registered; `watch` runs after every frame. Returns the runner's status and
    // fills `messages` with what it wrote on stderr.
    int runScript(const std::string& sourcePath, std::string& messages, std::function<void()> watch = {});

    engine::RecordingAudio* sound = nullptr;
    bool haveContent = false;
    std::string contentFolder;
    std::map<std::string, int> scenesBuilt;

private:
    std::unique_ptr<engine::platform::Frontend> frontend_;
};

}  // namespace tandelo_test
