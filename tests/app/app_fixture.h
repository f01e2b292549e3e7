/*
 * Gives each test a freshly reset game and lets it run by hand. SetUp finds the content folder,
 * registers the scenes, then resets globals, random seed, sound and director, all of them shared
 * by the whole process; TearDown resets the director and drops the recorder. In between, a test
 * steps frames with seconds() and looks at runningLayer() or sound.
 */
#pragma once
// The whole game headless: every scene registered, fresh globals, director and recording sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameState.h"
#include "app/RegisterScenes.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/picture.h"

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* build = std::getenv("TANDELO_BUILD_DIR");
        content = build ? std::string(build) + "/content" : std::string();
        // False when the variable is unset or the folder is absent; tests that need real files
        // skip on it.
        haveContent = !content.empty() && std::filesystem::is_directory(content);
        if (haveContent) engine::paths::setContentFolder(content);
        registerGameScenes();
        game_state::reset();
        engine::random::seed(3);
        // Sounds are timed by the director's clock, which follows stepped frames, not real time.
        auto recording = std::make_unique<engine::RecordingAudio>([] { return engine::Director::instance().getTotalTime(); });
        // Taken before the move: the audio service owns the recorder, and this pointer is good
        // until TearDown replaces it.
        sound = recording.get();
        engine::setAudioService(std::move(recording));
        engine::Director& d = engine::Director::instance();
        d.reset();
        d.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
        d.setAnimationInterval(1.0f / 60.0f);
        engine::log::setQuiet(!haveContent);
        engine::log::clearProblems();
    }
    void TearDown() override {
        engine::Director::instance().reset();
        engine::setAudioService(nullptr);
        engine::log::setQuiet(false);
    }
    static void seconds(float s) {
        // Adding 0.5 rounds to the nearest frame: seconds(0.1f) steps 6 frames.
        for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) engine::Director::instance().stepFrame();
    }
    static std::string runningLayer() {
        engine::Scene* s = engine::Director::instance().getRunningScene();
        return s && s->mainLayer() ? s->mainLayer()->className() : std::string();
    }

    std::string content;
    bool haveContent = false;
    engine::RecordingAudio* sound = nullptr;
};
