// The level map: the first-visit glide, dragging and its limits, the tap rule, house order,
// the remembered position, and the way to the levels and back with input on after each change.
#include "shell_fixture.h"

namespace shell_test {
namespace {

using engine::Vec2;

constexpr Vec2 kBackButton{49, 719};

class LevelMap : public ShellTest {
protected:
    // Opens the map as a later visit of the run: no glide, resting at `y`.
    void openAt(float y) {
        isGameLoaded = true;
        lvlPosY = y;
        start("LevelScreen");
    }
    engine::Node* list() { return runningLayer()->getChildren().front().get(); }
    engine::Sprite* house(int k) { return sprite("LS_House" + std::to_string(k) + ".png"); }
};

TEST_F(LevelMap, FirstVisitGlideBlocksDragsAndTapsButNotTheBackButton) {
    start("LevelScreen");
    EXPECT_TRUE(isGameLoaded);
    EXPECT_TRUE(isfromLevelScreen);
    EXPECT_FLOAT_EQ(list()->getPositionY(), -220);

    drag({500, 200}, {500, 300}, 10);  // during the 0.5 s wait; upwards it would be allowed
    EXPECT_FLOAT_EQ(list()->getPositionY(), -220);
    EXPECT_FLOAT_EQ(list()->getPositionX(), 0);
    seconds(0.8f);
    tap(onScreen(house(4)));  // mid-glide
    seconds(0.5f);
    EXPECT_EQ(whichLevel, 4);  // unchanged initial value
    EXPECT_EQ(played("select level.mp3"), 0);
    EXPECT_TRUE(inputOn());

    tap(kBackButton);
    EXPECT_FALSE(inputOn());
    seconds(1.0f);
    EXPECT_EQ(runningScene(), "MainScreen");
    seconds(0.5f);
    EXPECT_TRUE(inputOn());
}

TEST_F(LevelMap, GlideEndsAtRestAndHandsTheMapToTheFinger) {
    start("LevelScreen");
    seconds(2.5f);
    EXPECT_FLOAT_EQ(list()->getPositionY(), 0);
    EXPECT_EQ(list()->getNumberOfRunningActions(), 0);
    drag({500, 400}, {500, 350}, 5);
    EXPECT_FLOAT_EQ(list()->getPositionY(), -50);
}

// The acceptance test adds the whole displacement since touch down to the current position,
// so in one long drag the map follows the finger only part of the way; each new drag goes on
// from where the last one stopped. Sideways motion never moves the map.
TEST_F(LevelMap, DragLimits) {
    struct Case {
        const char* name;
        float startY;
        Vec2 from, to;
        int steps;
        float endY;
    };
    const Case cases[] = {
        {"down in one long drag", 0, {500, 600}, {500, 300}, 30, -110},
        {"down again from there", -110, {500, 600}, {500, 300}, 30, -170},
        {"up from rest is refused", 0, {500, 300}, {500, 500}, 20, 0},
        {"up from below", -170, {500, 300}, {500, 500}, 20, -80},
        {"sideways", -50, {300, 400}, {700, 380}, 20, -70},
        {"down at the limit", -220, {500, 500}, {500, 400}, 10, -220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        openAt(c.startY);
        drag(c.from, c.to, c.steps);
        EXPECT_NEAR(list()->getPositionY(), c.endY, 1e-3);
        EXPECT_FLOAT_EQ(list()->getPositionX(), 0);
        EXPECT_NEAR(lvlPosY, c.endY, 1e-3);  // stored at every touch up, drags too
        EXPECT_EQ(whichLevel, 4);  // a drag chooses no house
    }
}

// A touch whose finger ends closer than 35 points to where it began is a tap on the house under
// it, even when the map followed the finger meanwhile.
TEST_F(LevelMap, ThirtyFivePointTapRule) {
    struct Case {
        Vec2 offset;
        bool chooses;
    };
    const Case cases[] = {
        {{0, 0}, true}, {{0, -34}, true}, {{0, -35}, false}, {{24, -24}, true}, {{25, -25}, false}, {{35, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
        restart();
        openAt(0);
        const Vec2 at = onScreen(house(5));
        if (c.offset == Vec2{0, 0}) tap(at);
        else drag(at, at + c.offset, 4);
        EXPECT_EQ(whichLevel, c.chooses ? 5 : 4);
        EXPECT_EQ(played("select level.mp3"), c.chooses ? 1 : 0);
        EXPECT_EQ(inputOn(), !c.chooses);
    }
}

// Houses are tested from 1 to 8: where two boxes overlap, the lower number wins, whichever of
// the two is drawn on top.
TEST_F(LevelMap, LowerHouseNumberWinsOverlaps) {
    struct Case {
        int lower, higher;
        bool moveHigher;  // which house is moved onto the other
        float mapY;       // where the map rests, so that the pair is on screen
    };
    for (const Case c : {Case{1, 8, true, 0}, Case{2, 6, false, -220}, Case{3, 5, true, -100}}) {
        SCOPED_TRACE(testing::Message() << c.lower << " and " << c.higher);
        restart();
        openAt(c.mapY);
        engine::Sprite* moved = house(c.moveHigher ? c.higher : c.lower);
        engine::Sprite* still = house(c.moveHigher ? c.lower : c.higher);
        moved->setPosition(still->getPosition());
        tap(onScreen(still));
        EXPECT_EQ(whichLevel, c.lower);
        EXPECT_EQ(played("select level.mp3"), 1);
    }
}

TEST_F(LevelMap, ChosenHouseSparklesAndLeadsToItsLevel) {
    openAt(-220);
    tap(onScreen(house(6)));
    EXPECT_EQ(whichLevel, 6);
    EXPECT_FALSE(inputOn());
    EXPECT_NE(child("Emitter", list()), nullptr);
    EXPECT_GT(house(6)->getNumberOfRunningActions(), 0);
    // A second tap while the level is on its way is dropped: input is off.
    tap(onScreen(house(2)));
    EXPECT_EQ(whichLevel, 6);
    EXPECT_EQ(played("select level.mp3"), 1);
    seconds(0.4f);
    EXPECT_EQ(runningScene(), "Phase3_MyDiary");
}

TEST_F(LevelMap, PositionIsRememberedBetweenVisits) {
    start("LevelScreen");
    seconds(2.5f);
    drag({500, 500}, {500, 440}, 6);
    EXPECT_FLOAT_EQ(lvlPosY, -60);

    key(engine::kKeyBack);
    seconds(0.6f);
    ASSERT_EQ(runningScene(), "MainScreen");
    seconds(1.5f);
    tap({664, 293});
    seconds(0.6f);
    ASSERT_EQ(runningScene(), "LevelScreen");
    EXPECT_FLOAT_EQ(list()->getPositionY(), -60);
    EXPECT_EQ(list()->getNumberOfRunningActions(), 0);  // no second glide
}

// Every way into and out of the map leaves input on once the new scene runs, also after the
// map or the title had switched it off. Levels 2, 4 and 7 open at once, the others fade.
TEST_F(LevelMap, InputIsOnAfterEverySceneChange) {
    start("MainScreen");
    seconds(1.5f);
    tap({664, 293});
    seconds(0.6f);
    ASSERT_EQ(runningScene(), "LevelScreen");
    EXPECT_TRUE(inputOn());
    seconds(2.5f);

    for (int level = 2; level <= 8; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(runningScene(), "LevelScreen");
        if (onScreen(house(level)).y > 740) list()->setPositionY(-200);  // bring the top houses in
        tap(onScreen(house(level)));
        ASSERT_EQ(whichLevel, level);
        EXPECT_FALSE(inputOn());
        seconds(0.4f);
        EXPECT_EQ(runningScene(), router::firstSceneOfLevel(level));
        EXPECT_EQ(director().isInTransition(), router::levelOpensWithFade(level));
        seconds(0.5f);
        EXPECT_TRUE(inputOn());
        key(engine::kKeyBack);
        seconds(0.6f);
        EXPECT_EQ(runningScene(), "LevelScreen");
        EXPECT_TRUE(inputOn());
    }

    key(engine::kKeyBack);
    seconds(0.6f);
    EXPECT_EQ(runningScene(), "MainScreen");
    EXPECT_TRUE(inputOn());
}

}  // namespace
}  // namespace shell_test
