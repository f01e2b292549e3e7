#pragma once
// Runs the playground clean-up headless on the scene test base, with stand-ins for the title
// and the level map, and the child's moves of every stage (picking the tool where it stands
// now, carrying items to the drop box, rubbing a target until it is clean).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/sprite.h"
#include "engine/input/events.h"
#include "levels/playground/Phase8_PlayGroundCleanup.h"
#include "tests/support/scene_test.h"

namespace playground_test {

using Mess = Phase8_PlayGroundCleanup::Mess;
using engine::Vec2;

// Seconds from the scene's start until the mess is out and the towel has arrived.
inline constexpr float kMessShown = 16.3f;
inline constexpr float kTowelHome = 17.1f;

class PlaygroundTest : public tandelo_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        standIn("MainScreen");
        standIn("LevelScreen");
        router::registerScene("Phase8_PlayGroundCleanup", &Phase8_PlayGroundCleanup::createScene);
        whichLevel = 1;  // as the level map leaves it
    }

    void TearDown() override {
        level = {};
        SceneTest::TearDown();
    }

    // Runs the level as the first scene and keeps its layer (alive even after it is left).
    void start() {
        director().runWithScene(Phase8_PlayGroundCleanup::createScene());
        level = dynamic_cast<Phase8_PlayGroundCleanup*>(director().getRunningScene()->mainLayer());
        ASSERT_TRUE(level);
        scrubTable.clear();
        for (int k = 1; k <= Phase8_PlayGroundCleanup::kScrubPoints; ++k) scrubTable.push_back(level->scrubPoint(k));
    }

    Phase8_PlayGroundCleanup::Progress progress() const { return level->progress(); }
    int stage() const { return level->progress().stage; }
    static bool offScreen(const engine::Node* node) { return at(node).x > 1024; }
    // The centre of the drop box in front of the bag and the bins.
    Vec2 dropCentre() const {
        const engine::Rect box = level->dropBox();
        return {box.midX(), box.midY()};
    }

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

    engine::RefPtr<Phase8_PlayGroundCleanup> level;
    std::vector<Vec2> scrubTable;  // the scrub points as the level started
};

}  // namespace playground_test
