#pragma once
// Runs the real title screen, level map and level scenes headless: a fresh director, globals and
// recording sound back end per test, the generated content when it exists, and every scene the
// map leads to registered with the router (the level map's factory counts its uses).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/sprite.h"
#include "engine/input/events.h"
#include "engine/render/picture.h"
#include "levels/canteen/Phase6_CanteenView.h"
#include "levels/classroom/Phase1_ClassCleanView.h"
#include "levels/diary/Phase3_MyDiary.h"
#include "levels/memorybook/Phase5_SchoolMemoryBook.h"
#include "levels/pets/Phase7_PetSelection.h"
#include "levels/puzzleroom/Phase4_MainRoom.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"

namespace shell_test {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* build = std::getenv("TANDELO_BUILD_DIR")) {
            const std::string content = std::string(build) + "/content";
            haveContent = std::filesystem::is_directory(content);
            if (haveContent) engine::paths::setContentFolder(content);
        }
        engine::setAudioPathResolver([](const std::string& name) { return engine::paths::resolve(name); });
        game_state::reset();
        engine::random::seed(7);
        auto recording = std::make_unique<engine::RecordingAudio>([] { return engine::Director::instance().getTotalTime(); });
        sound = recording.get();
        engine::setAudioService(std::move(recording));
        engine::Director& d = engine::Director::instance();
        d.reset();
        d.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
        d.setAnimationInterval(1.0f / 60.0f);
        engine::log::setQuiet(!haveContent);  // without content every file is missing
        engine::log::clearProblems();

        levelScreensBuilt = 0;
        router::registerScene("MainScreen", &MainScreen::createScene);
        router::registerScene("LevelScreen", [this] {
            ++levelScreensBuilt;
            return LevelScreen::createScene();
        });
        router::registerScene("Phase5_SchoolMemoryBook", &Phase5_SchoolMemoryBook::createScene);
        router::registerScene("Phase6_CanteenView", &Phase6_CanteenView::createScene);
        router::registerScene("Phase4_MainRoom", &Phase4_MainRoom::createScene);
        router::registerScene("Phase1_ClassCleanView", &Phase1_ClassCleanView::createScene);
        router::registerScene("Phase3_MyDiary", &Phase3_MyDiary::createScene);
        router::registerScene("Phase7_PetSelection", &Phase7_PetSelection::createScene);
    }

    void TearDown() override {
        // With the generated content every file the scenes name must be there.
        if (haveContent) {
            for (const auto& problem : engine::log::problems()) ADD_FAILURE() << problem.message;
        }
        engine::Director::instance().reset();
        engine::setAudioService(nullptr);
        engine::log::setQuiet(false);
    }

    // A fresh start inside one test (for tables of cases).
    void restart() {
        ShellTest::TearDown();
        ShellTest::SetUp();
    }

    static engine::Director& director() { return engine::Director::instance(); }
    // Starts the named scene as the first one, without a transition.
    static void start(const std::string& name) {
        director().runWithScene(router::create(name));
        frames(1);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director().stepFrame();
    }
    // Frames of 1/60 s until `s` more seconds have passed.
    static void seconds(float s) { frames(int(std::lround(s * 60))); }
    // Touch down and up, each handled in its own frame.
    static void tap(engine::Vec2 at) {
        director().touchDown(0, at);
        frames(1);
        director().touchUp(0, at);
        frames(1);
    }
    // Down at `from`, one move per frame in `steps` equal steps, up at `to`.
    static void drag(engine::Vec2 from, engine::Vec2 to, int steps) {
        director().touchDown(0, from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            director().touchMove(0, from + (to - from) * (float(i) / float(steps)));
            frames(1);
        }
        director().touchUp(0, to);
        frames(1);
    }
    static void key(int code) {
        director().keyReleased(code);
        frames(1);
    }
    static bool inputOn() { return director().getEventDispatcher().isEnabled(); }

    // Class name of the running scene's layer ("" when none).
    static std::string runningScene() {
        engine::Scene* scene = director().getRunningScene();
        return scene && scene->mainLayer() ? scene->mainLayer()->className() : "";
    }
    static engine::Layer* runningLayer() {
        engine::Scene* scene = director().getRunningScene();
        return scene ? scene->mainLayer() : nullptr;
    }
    // The first node under `root` (depth first, drawing order) that `match` accepts.
    static engine::Node* find(engine::Node* root, const std::function<bool(engine::Node*)>& match) {
        if (!root) return nullptr;
        for (const auto& child : root->getChildren()) {
            if (match(child.get())) return child.get();
            if (engine::Node* found = find(child.get(), match)) return found;
        }
        return nullptr;
    }
    static engine::Sprite* sprite(const std::string& picture, engine::Node* root = runningLayer()) {
        return static_cast<engine::Sprite*>(find(root, [&](engine::Node* n) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            return s && s->getPicture() && s->getPicture()->fileName() == picture;
        }));
    }
    static engine::Node* child(const std::string& className, engine::Node* root = runningLayer()) {
        return find(root, [&](engine::Node* n) { return n->className() == className; });
    }
    // Where a node's anchor sits in the window.
    static engine::Vec2 onScreen(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    // The title's music was asked to play and not stopped since (whether or not the file exists).
    bool musicOn() const { return sound->music().file == "bg_music.mp3" && !sound->music().stopped; }
    // Every effect started so far has been stopped.
    bool allEffectsStopped() const {
        for (const auto& effect : sound->effects())
            if (!effect.stopped) return false;
        return true;
    }

    // How many effects of this file were started so far.
    int played(const std::string& file) const {
        int n = 0;
        for (const auto& effect : sound->effects()) n += effect.file == file;
        return n;
    }

    engine::RecordingAudio* sound = nullptr;
    int levelScreensBuilt = 0;
    bool haveContent = false;
};

}  // namespace shell_test
