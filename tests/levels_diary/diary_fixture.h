#pragma once
// Runs the diary headless on the scene test base, with a stand-in for the level map, and the
// places the child touches: tool buttons, page buttons, the choices of the sub-panel.
#include <gtest/gtest.h>

#include <string>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/sprite.h"
#include "engine/input/events.h"
#include "levels/diary/Phase3_MyDiary.h"
#include "tests/support/scene_test.h"

namespace diary_test {

using engine::Vec2;

constexpr Vec2 kToolAt[] = {{}, {119, 587}, {119, 295}, {910, 587}, {910, 295}};
constexpr Vec2 kNextAt{742, 721};
constexpr Vec2 kPreviousAt{293, 721};
constexpr Vec2 kItemAt[] = {{}, {363, 718}, {443, 718}, {521, 718}, {600, 718}, {674, 718}};
constexpr Vec2 kStickerAt[] = {{}, {370, 725}, {442, 718}, {531, 726}, {576, 730}, {676, 726}};
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kTitleAt{496, 522};

class DiaryTest : public tandelo_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        standIn("LevelScreen");
        standIn("MainScreen");
        router::registerScene("Phase3_MyDiary", &Phase3_MyDiary::createScene);
        whichLevel = 6;  // as the level map leaves it
    }

    void TearDown() override {
        level = {};
        SceneTest::TearDown();
    }

    // Runs the diary as the first scene and keeps its layer (alive even after it is left).
    void start() {
        director().runWithScene(Phase3_MyDiary::createScene());
        level = dynamic_cast<Phase3_MyDiary*>(director().getRunningScene()->mainLayer());
        ASSERT_TRUE(level);
        frames(1);
    }

    // Taps a tool button and waits for its page of choices to have grown.
    void chooseTool(int d) {
        tap(kToolAt[d]);
        seconds(0.6f);
    }
    // Taps a choice of the shown page (1..5 on either page) and lets its press end.
    void chooseItem(int i) {
        tap(kItemAt[i]);
        seconds(0.7f);
    }
    void chooseSticker(int i) {
        tap(kStickerAt[i]);
        seconds(0.7f);
    }

    engine::RefPtr<Phase3_MyDiary> level;
};

}  // namespace diary_test
