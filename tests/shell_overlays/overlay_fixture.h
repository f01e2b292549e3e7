#pragma once
// Runs the shell overlays headless inside a host test layer: a fresh director, globals and
// recording sound back end per test, the generated content when it exists, and stand-in scenes
// for the title ("MainScreen") and the level map ("LevelScreen") that count how often the router
// built them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/input/events.h"
#include "engine/render/picture.h"

namespace overlays_test {

// The scene layer that hosts the overlay under test: it listens to touches and keys like a
// level scene and counts what reaches it.
class HostLayer : public GameLayer {
public:
    static HostLayer* create() { return engine::Node::make<HostLayer>(); }
    bool init() override {
        registerKeyListener();
        computeScaleFactors();
        registerTouchListener();
        TouchOn();
        return true;
    }
    void onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) override { ++touchesBegan; }
    void onKeyReleased(int keyCode, engine::Event*) override { keys.push_back(keyCode); }

    int touchesBegan = 0;
    std::vector<int> keys;
};

// Stands in for the title screen and the level map; `name` says which one.
class StandInLayer : public engine::Layer {
public:
    explicit StandInLayer(std::string n) : name(std::move(n)) {}
    std::string name;
};

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* build = std::getenv("TANDELO_BUILD_DIR")) {
            const std::string content = std::string(build) + "/content";
            if (std::filesystem::is_directory(content)) engine::paths::setContentFolder(content);
        }
        for (const char* name : {"MainScreen", "LevelScreen"}) {
            router::registerScene(name, [this, name]() {
                ++scenesBuilt[name];
                engine::Scene* scene = engine::Scene::create();
                scene->addChild(engine::Node::make<StandInLayer>(name));
                return scene;
            });
        }
        startHost();
    }

    void TearDown() override {
        engine::Director::instance().reset();
        engine::setAudioService(nullptr);
    }

    // Fresh globals, sound back end and director, running a scene with a new host layer.
    void startHost() {
        game_state::reset();
        auto recording = std::make_unique<engine::RecordingAudio>([] { return engine::Director::instance().getTotalTime(); });
        sound = recording.get();
        engine::setAudioService(std::move(recording));
        engine::Director& director = engine::Director::instance();
        director.reset();
        director.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
        director.setAnimationInterval(1.0f / 60.0f);
        engine::log::clearProblems();
        engine::Scene* scene = engine::Scene::create();
        host = HostLayer::create();
        scene->addChild(host);
        director.runWithScene(scene);
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::instance().stepFrame();
    }
    // Frames of 1/60 s until `s` seconds have passed.
    static void seconds(float s) { frames(int(std::lround(s * 60))); }
    // Touch down and up, each handled in its own frame.
    static void tap(float x, float y) {
        engine::Director::instance().touchDown(0, {x, y});
        frames(1);
        engine::Director::instance().touchUp(0, {x, y});
        frames(1);
    }
    static void key(int code) {
        engine::Director::instance().keyReleased(code);
        frames(1);
    }

    // "MainScreen" / "LevelScreen" for the stand-ins, "host" while the host scene runs.
    static std::string runningScene() {
        engine::Scene* scene = engine::Director::instance().getRunningScene();
        if (!scene || !scene->mainLayer()) return "";
        if (auto* standIn = dynamic_cast<StandInLayer*>(scene->mainLayer())) return standIn->name;
        return dynamic_cast<HostLayer*>(scene->mainLayer()) ? "host" : "other";
    }

    // How many effects of this file were started so far.
    int played(const std::string& file) const {
        int n = 0;
        for (const auto& effect : sound->effects()) n += effect.file == file;
        return n;
    }

    engine::RecordingAudio* sound = nullptr;
    HostLayer* host = nullptr;
    std::map<std::string, int> scenesBuilt;
};

}  // namespace overlays_test
