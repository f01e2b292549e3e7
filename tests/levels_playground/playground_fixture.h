#pragma once
// Runs the playground clean-up headless: a fresh director, globals and recording sound back end
// per test, the generated content when it exists, stand-ins for the title and the level map, and
// the child's moves of every stage (picking the tool where it stands now, carrying items to the
// drop box, rubbing a target until it is clean).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/sprite.h"
#include "engine/input/events.h"
#include "engine/render/picture.h"
#include "levels/playground/Phase8_PlayGroundCleanup.h"

namespace playground_test {

using Mess = Phase8_PlayGroundCleanup::Mess;
using engine::Vec2;

// Stands in for the title screen and the level map; `name` says which one.
class StandInLayer : public engine::Layer {
public:
    explicit StandInLayer(std::string n) : name(std::move(n)) {}
    std::string name;
};

// Seconds from the scene's start until the mess is out and the towel has arrived.
inline constexpr float kMessShown = 16.3f;
inline constexpr float kTowelHome = 17.1f;

class PlaygroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* build = std::getenv("TANDELO_BUILD_DIR")) {
            const std::string content = std::string(build) + "/content";
            if (std::filesystem::is_directory(content)) {
                engine::paths::setContentFolder(content);
                haveContent = true;
            }
        }
        // Without the generated content every picture is a placeholder and is logged as missing.
        engine::log::setQuiet(!haveContent);
        scenesBuilt.clear();
        for (const char* name : {"MainScreen", "LevelScreen"}) {
            router::registerScene(name, [this, name]() {
                ++scenesBuilt[name];
                engine::Scene* scene = engine::Scene::create();
                scene->addChild(engine::Node::make<StandInLayer>(name));
                return scene;
            });
        }
        router::registerScene("Phase8_PlayGroundCleanup", &Phase8_PlayGroundCleanup::createScene);
        game_state::reset();
        whichLevel = 1;  // as the level map leaves it
        engine::random::seed(1);
        auto recording = std::make_unique<engine::RecordingAudio>([] { return engine::Director::instance().getTotalTime(); });
        sound = recording.get();
        engine::setAudioService(std::move(recording));
        engine::Director& d = director();
        d.reset();
        d.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
        d.setAnimationInterval(1.0f / 60.0f);
        engine::log::clearProblems();
    }

    void TearDown() override {
        level = {};
        director().reset();
        engine::setAudioService(nullptr);
        engine::log::setQuiet(false);
    }

    // Runs the level as the first scene and keeps its layer (alive even after it is left).
    void start() {
        director().runWithScene(Phase8_PlayGroundCleanup::createScene());
        level = dynamic_cast<Phase8_PlayGroundCleanup*>(director().getRunningScene()->mainLayer());
        ASSERT_TRUE(level);
        scrubTable.clear();
        for (int k = 1; k <= Phase8_PlayGroundCleanup::kScrubPoints; ++k) scrubTable.push_back(level->scrubPoint(k));
    }

    static engine::Director& director() { return engine::Director::instance(); }
    // One frame; a test with a renderer puts its own here (clear, step, draw).
    static inline std::function<void()> frameHook;
    static void frames(int n) {
        for (int i = 0; i < n; ++i) frameHook ? frameHook() : director().stepFrame();
    }
    // Frames of 1/60 s until `s` more seconds have passed.
    static void seconds(float s) { frames(int(std::lround(s * 60))); }
    // Until the scene's clock (from start()) reads `t`.
    void until(float t) {
        while (director().getTotalTime() + 1e-6 < t) frames(1);
    }

    // One touch event each, handled in its own frame.
    static void down(Vec2 at) { director().touchDown(0, at); frames(1); }
    static void move(Vec2 at) { director().touchMove(0, at); frames(1); }
    static void up(Vec2 at) { director().touchUp(0, at); frames(1); }
    static void tap(Vec2 at) { down(at); up(at); }
    static void key(int code) { director().keyReleased(code); frames(1); }
    // Down at `from`, `steps` moves along the line, up at `to`.
    static void drag(Vec2 from, Vec2 to, int steps = 10) {
        down(from);
        for (int i = 1; i <= steps; ++i) move(from + (to - from) * (float(i) / float(steps)));
        up(to);
    }

    // Class of the running scene's layer, or the stand-in's name.
    static std::string runningScene() {
        engine::Scene* scene = director().getRunningScene();
        if (!scene || !scene->mainLayer()) return "";
        if (auto* standIn = dynamic_cast<StandInLayer*>(scene->mainLayer())) return standIn->name;
        return scene->mainLayer()->className();
    }

    Phase8_PlayGroundCleanup::Progress progress() const { return level->progress(); }
    int stage() const { return level->progress().stage; }
    // Where a node's anchor sits in the window.
    static Vec2 at(const engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    static bool offScreen(const engine::Node* node) { return at(node).x > 1024; }
    // The centre of the drop box in front of the bag and the bins.
    Vec2 dropCentre() const {
        const engine::Rect box = level->dropBox();
        return {box.midX(), box.midY()};
    }

    // How many effects of this file were started so far, and whether the last one still sounds.
    int played(const std::string& file) const {
        int n = 0;
        for (const auto& effect : sound->effects()) n += effect.file == file;
        return n;
    }
    const engine::RecordingAudio::Effect* lastOf(const std::string& file) const {
        const engine::RecordingAudio::Effect* last = nullptr;
        for (const auto& effect : sound->effects())
            if (effect.file == file) last = &effect;
        return last;
    }
    std::vector<double> startTimes(const std::string& file) const {
        std::vector<double> times;
        for (const auto& effect : sound->effects())
            if (effect.file == file) times.push_back(effect.time);
        return times;
    }
    int bursts() const { return played("success_particle_4.mp3"); }

    // --- the child's moves ---

    // A finger position on screen whose towel box meets scrub point k's box where the point
    // was at the start (the box's centre, pulled inside the window near the top and right edges).
    Vec2 onScrubPoint(int k) const {
        const engine::Rect box = level->scrubBox(scrubTable[k - 1]);
        return {std::min(box.midX(), 1023.0f), std::min(box.midY(), 767.0f)};
    }
    static constexpr Vec2 kCorner{50, 50};

    // Stage 1: the towel over every point in order, then over the bottom-left corner.
    void wipeScreen() {
        down(at(level->tool(1)));
        for (int k = 1; k <= Phase8_PlayGroundCleanup::kScrubPoints && stage() == 1 && progress().dragging; ++k)
            move(onScrubPoint(k));
        if (progress().dragging) move(kCorner);
        up(kCorner);
    }
    // Stages 2 and 3: each item to the drop box.
    void carryAll(Mess kind) {
        for (int k = 1; k <= level->count(kind); ++k) drag(at(level->item(kind, k)), dropCentre());
    }
    // Stages 4 and 6: rubs target k with the tool until it is clean; the finger stands where
    // the probe lands on the target, wobbling a little as a rubbing finger does. Returns the
    // number of moves it took.
    int rubClean(int tool, Mess kind, int k, Vec2 probeOffset, bool lift = true) {
        down(at(level->tool(tool)));
        const Vec2 finger = at(level->item(kind, k)) - probeOffset;
        int moves = 0;
        while (level->item(kind, k)->getScaleX() != 0 && moves < 300) {
            move(finger + Vec2{moves % 2 ? 3.0f : -3.0f, 0});
            ++moves;
        }
        if (lift) up(finger);
        return moves;
    }
    // Stage 5: the shears from where they stand to grass k (the probe is 30, 30 off the finger).
    void cut(int k) {
        down(at(level->tool(3)));
        move(at(level->item(Mess::Grass, k)) - Vec2{30, 30});
        up(at(level->tool(3)));
    }
    // Stage 7: the hammer from its home onto dent k (the probe is −30, 40 off the finger).
    void hammer(int k) {
        down(at(level->tool(5)));
        move(at(level->item(Mess::Dent, k)) + Vec2{30, -40});
        up(at(level->tool(5)));
    }

    // Plays the stages before `target` the way the playthrough does, each one to its end and
    // until the next stage's tool or container has come in.
    void playUntilStage(int target) {
        until(kTowelHome);
        if (target > 1) { wipeScreen(); seconds(1.0f); }
        if (target > 2) { carryAll(Mess::Leaf); seconds(1.5f); }
        if (target > 3) { carryAll(Mess::Litter); seconds(1.6f); }
        if (target > 4) {
            for (int k = 1; k <= 3; ++k) rubClean(2, Mess::FloorDirt, k, {0, -120});
            seconds(0.9f);
        }
        if (target > 5) {
            for (int k : {5, 4, 3, 2, 1}) cut(k);
            seconds(2.9f);
        }
        if (target > 6) {
            for (int k = 1; k <= 8; ++k) rubClean(4, Mess::RideDirt, k, {0, 0});
            seconds(0.9f);
        }
        if (target > 7) {
            hammer(1);
            seconds(1.6f);
            hammer(2);
            seconds(0.4f);
        }
        ASSERT_EQ(stage(), target) << "the helpers did not reach the stage";
    }

    engine::RecordingAudio* sound = nullptr;
    engine::RefPtr<Phase8_PlayGroundCleanup> level;
    std::vector<Vec2> scrubTable;  // the scrub points as the level started
    bool haveContent = false;
    std::map<std::string, int> scenesBuilt;
};

}  // namespace playground_test
