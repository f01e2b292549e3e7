// The cooking station as a whole and its cooking stage: sliding in, the knob, oil, salt and
// pepper, the step gate, missed drops, the arrow, the voices, the flip and the way to serving.
#include "canteen_fixture.h"
#include "engine/fx/emitter.h"
#include "shell/Particle.h"

namespace canteen_test {
namespace {

constexpr const char* kStationVoice[] = {"",
                                         "Turn on the gas stove.mp3",
                                         "Start adding the ingredients into the pan.mp3",
                                         "lets mix this up.mp3",
                                         "ok, now lets add some toppings.mp3",
                                         "some cheese!.mp3",
                                         "get it ready to serve!.mp3"};
constexpr Vec2 kAway{700, 600};  // clear of the pan, the bun and every tool

class CookingTest : public CanteenTest {
protected:
    void SetUp() override {
        CanteenTest::SetUp();
        startWith(2, 1);
        until(6.5f);
    }
    Station* s() const { return station(); }
    bool arrowAt(int hint) const {
        return s()->hintArrow()->isVisible() && s()->hintIndex() == hint &&
               s()->hintArrow()->getNumberOfRunningActions() == 1;
    }
};

TEST_F(CookingTest, TheStationSlidesInSpeaksAndPointsAtTheKnob) {
    serve();
    until(float(doneAt) + kStationOpens + 0.02f);
    ASSERT_NE(s(), nullptr);
    EXPECT_GT(s()->getPositionX(), 900);
    EXPECT_EQ(played(kStationVoice[1]), 0);
    EXPECT_TRUE(arrowAt(2));
    EXPECT_TRUE(near(s()->hintArrow()->getPosition(), s()->hintPlace(2), 2));
    seconds(kStationIn);
    EXPECT_EQ(s()->getPositionX(), 0);
    EXPECT_EQ(played(kStationVoice[1]), 1);
    EXPECT_EQ(s()->step(), 0);
    EXPECT_EQ(s()->servingLayer()->getPosition(), Vec2(1000, 0));
    EXPECT_EQ(s()->dressingPanel()->getPosition(), Vec2(0, 1000));
    EXPECT_GT(at(s()->patty()).y, 768);
    EXPECT_EQ(s()->oilInPan()->getScaleX(), 0);
    EXPECT_FALSE(s()->spatula()->isVisible());
    EXPECT_FALSE(s()->flame()->isActive());
    EXPECT_FALSE(s()->smoke()->isActive());
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(s()->pourEmitter(k)->isActive());
}

TEST_F(CookingTest, TheKnobLightsTheStoveOnce) {
    openStation();
    use(Thing::Knob);
    EXPECT_EQ(played("on-off-button.mp3"), 1);
    EXPECT_EQ(played("stove_on.mp3"), 1);
    EXPECT_TRUE(s()->flame()->isActive());
    EXPECT_EQ(s()->step(), 1);
    EXPECT_FALSE(sound->isPlaying(*lastOf(kStationVoice[1])));  // cut by the next voice
    EXPECT_TRUE(sound->isPlaying(*lastOf(kStationVoice[2])));
    EXPECT_FALSE(s()->hintArrow()->isVisible());  // the release hid it
    seconds(0.3f);
    EXPECT_EQ(bursts(), 2);  // the serving and the knob
    EXPECT_EQ(s()->particleLayer()->burstPosition(), at(s()->knob()));
    EXPECT_TRUE(arrowAt(3));
    use(Thing::Knob);
    EXPECT_EQ(played("on-off-button.mp3"), 1);
    EXPECT_EQ(s()->step(), 1);
}

// The step gates every pick-up: at each step, everything on screen but the step's own thing
// stays put and makes no sound.
TEST_F(CookingTest, ThingsOutOfTurnDoNothing) {
    const Thing things[] = {Thing::Knob, Thing::Oil, Thing::Salt, Thing::Pepper,
                            Thing::Patty, Thing::Sauce1, Thing::Sauce2, Thing::Grater};
    for (int step = 0; step <= 7; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        TearDown();
        SetUp();
        openStation();
        playUntilStep(step);
        seconds(1.0f);  // the last tool used is home again
        for (Thing t : things) {
            if (int(t) == step) continue;
            engine::Sprite* thing = sprite(t);
            const Vec2 where = at(thing);
            if (where.x < 0 || where.x > 1024 || where.y < 0 || where.y > 768 || !thing->isVisible()) continue;
            SCOPED_TRACE(nameOf(t));
            const int picks = played("toolPick.mp3"), flights = played("tool_fly_back.mp3"),
                      clicks = played("on-off-button.mp3");
            down(where);
            EXPECT_FALSE(s()->isDragging());
            move(kAway);
            up(kAway);
            EXPECT_EQ(at(thing), where);
            EXPECT_EQ(played("toolPick.mp3"), picks);
            EXPECT_EQ(played("tool_fly_back.mp3"), flights);
            EXPECT_EQ(played("on-off-button.mp3"), clicks);
            EXPECT_EQ(s()->step(), step);
        }
    }
}

// The next tool can be taken only once the step has counted: 2.2 s after the oil and the salt.
TEST_F(CookingTest, TheNextToolWaitsForTheStepToCount) {
    struct Case {
        Thing poured, next;
    } cases[] = {{Thing::Oil, Thing::Salt}, {Thing::Salt, Thing::Pepper}};
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.next));
        TearDown();
        SetUp();
        openStation();
        playUntilStep(int(c.poured));
        use(c.poured);
        until(float(doneAt) + 2.15f);
        const int picks = played("toolPick.mp3");
        down(at(sprite(c.next)));
        EXPECT_FALSE(s()->isDragging());
        EXPECT_EQ(played("toolPick.mp3"), picks);
        up(at(sprite(c.next)));
        EXPECT_EQ(s()->step(), int(c.poured));
        until(float(doneAt) + 2.25f);
        EXPECT_EQ(s()->step(), int(c.next));
        use(c.next);
        EXPECT_EQ(s()->draggedTool(), int(c.next));
        EXPECT_FALSE(s()->isDragging());  // poured
    }
}

// Released away from the pan or the bun, a thing goes home with the fly-back sound; the arrow
// hides at the release and comes back on it.
TEST_F(CookingTest, AThingReleasedAwayGoesHomeAndTheArrowPointsAtItAgain) {
    struct Case {
        Thing thing;
        int hint;
        float hintAfter;
    } cases[] = {{Thing::Oil, 3, 0.8f},  {Thing::Salt, 4, 0.5f},   {Thing::Pepper, 5, 0.5f}, {Thing::Patty, 7, 0.5f},
                 {Thing::Sauce1, 10, 0.5f}, {Thing::Sauce2, 11, 0.5f}, {Thing::Grater, 12, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.thing));
        TearDown();
        SetUp();
        openStation();
        playUntilStep(int(c.thing));
        seconds(1.0f);  // whatever arrow was pending is up
        engine::Sprite* thing = sprite(c.thing);
        const Vec2 home = at(thing);
        const int picks = played("toolPick.mp3"), flights = played("tool_fly_back.mp3");
        down(home);
        EXPECT_TRUE(s()->isDragging());
        EXPECT_EQ(played("toolPick.mp3"), picks + 1);
        move(kAway);
        if (c.thing == Thing::Sauce1 || c.thing == Thing::Sauce2) {
            EXPECT_EQ(thing->getRotation(), 90);
            EXPECT_EQ(thing->getLocalZOrder(), 11);
        }
        up(kAway);
        EXPECT_FALSE(s()->isDragging());
        EXPECT_EQ(played("tool_fly_back.mp3"), flights + 1);
        EXPECT_FALSE(s()->hintArrow()->isVisible());
        seconds(c.hintAfter - 0.05f);
        EXPECT_FALSE(s()->hintArrow()->isVisible());
        seconds(0.1f);
        EXPECT_TRUE(arrowAt(c.hint));
        seconds(0.8f);
        EXPECT_EQ(at(thing), home);
        EXPECT_EQ(thing->getRotation(), 0);
        EXPECT_EQ(s()->step(), int(c.thing));
        if (c.thing == Thing::Oil) {
            EXPECT_EQ(at(s()->oilCompanion()), Vec2(824, 456));
        }
        // It can be carried again, and this time it arrives.
        use(c.thing);
        EXPECT_FALSE(s()->isDragging());
        EXPECT_EQ(played("tool_fly_back.mp3"), flights + 1);
    }
}

// Oil, salt and pepper pour as soon as they touch the pan, the finger still down.
TEST_F(CookingTest, EachToolPoursAsSoonAsItTouchesThePan) {
    struct Case {
        Thing tool;
        int hintNext;      // 0: none (the flip follows)
        float stepAfter;   // seconds until the step counts
        float stopAfter;   // seconds until its emitter stops
        const char* sound;
    } cases[] = {{Thing::Oil, 4, 2.2f, 2.0f, nullptr},
                 {Thing::Salt, 5, 2.2f, 2.2f, "put_salt.mp3"},
                 {Thing::Pepper, 0, 5.0f, 2.2f, "put_salt.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.tool));
        TearDown();
        SetUp();
        openStation();
        playUntilStep(int(c.tool));
        engine::Sprite* tool = sprite(c.tool);
        const Vec2 home = at(tool), pan = targetOf(c.tool);
        down(home);
        EXPECT_TRUE(arrowAt(1));  // over the pan while the tool is carried
        for (int i = 1; i <= 40 && s()->isDragging(); ++i) move(home + (pan - home) * (i / 40.0f));
        ASSERT_FALSE(s()->isDragging());
        EXPECT_TRUE(tool->getBoundingBox().intersectsRect(s()->pan()->getBoundingBox()));
        if (c.sound) {
            EXPECT_EQ(played(c.sound), int(c.tool) - 1);
        }
        const double poured = director().getTotalTime();
        engine::Emitter* pouring = s()->pourEmitter(int(c.tool));
        until(float(poured) + 0.15f);
        EXPECT_FALSE(pouring->isActive());
        until(float(poured) + 0.25f);
        EXPECT_TRUE(pouring->isActive());
        until(float(poured) + std::min(c.stopAfter, c.stepAfter) - 0.05f);
        EXPECT_TRUE(pouring->isActive());
        EXPECT_EQ(s()->step(), int(c.tool));
        until(float(poured) + c.stopAfter + 0.05f);
        EXPECT_FALSE(pouring->isActive());
        until(float(poured) + 2.75f);
        EXPECT_EQ(at(tool), home);
        EXPECT_EQ(tool->getRotation(), 0);
        until(float(poured) + 3.25f);
        if (c.hintNext) {
            EXPECT_TRUE(arrowAt(c.hintNext));
        }
        until(float(poured) + c.stepAfter + 0.05f);
        EXPECT_EQ(s()->step(), int(c.tool) + 1);
        if (c.tool == Thing::Oil) {
            EXPECT_TRUE(s()->smoke()->isActive());
            EXPECT_EQ(s()->oilInPan()->getScaleX(), 1.0f);
            EXPECT_EQ(at(s()->patty()), Vec2(504, 309));
            EXPECT_EQ(at(s()->oilCompanion()), Vec2(824, 456));
        }
    }
}

TEST_F(CookingTest, ThePattyFlipsBrownsAndTheServingTrayComesIn) {
    openStation();
    playUntilStep(3);
    use(Thing::Pepper);
    const double poured = doneAt;
    until(float(poured) + 5.05f);
    EXPECT_EQ(s()->step(), 4);
    EXPECT_EQ(played(kStationVoice[3]), 1);
    EXPECT_TRUE(s()->spatula()->isVisible());
    const float flip = float(poured) + 5.0f;
    until(flip + 3.2f);  // tossed up
    EXPECT_TRUE(near(at(s()->patty()), {479, 485}));
    EXPECT_NEAR(s()->patty()->getRotation(), 80, 1);
    EXPECT_NEAR(s()->patty()->getScaleX(), 0.6f, 0.01f);
    EXPECT_NEAR(s()->patty()->getScaleY(), 0.5f, 0.01f);
    until(flip + 3.35f);
    EXPECT_EQ(pictureOf(s()->patty()), "Phase6_Tikki1.png");
    until(flip + 3.55f);  // back in the pan, turned over, browned
    EXPECT_EQ(at(s()->patty()), Vec2(504, 309));
    EXPECT_EQ(s()->patty()->getRotation(), 0);
    EXPECT_EQ(pictureOf(s()->patty()), "Phase6_Tikki2.png");
    EXPECT_FALSE(s()->smoke()->isActive());
    EXPECT_FALSE(s()->flame()->isActive());
    EXPECT_FALSE(s()->hintArrow()->isVisible());
    const float browned = flip + 3.4f;
    until(browned + 2.55f);  // the cooking stage has left
    EXPECT_EQ(s()->stoveLayer()->getPosition(), Vec2(1000, 0));
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(at(s()->tool(k)), s()->toolHome(k) + Vec2(1000, 0));
    EXPECT_EQ(at(s()->patty()), Vec2(1504, 309));
    EXPECT_EQ(s()->servingLayer()->getPositionX(), 1000);
    until(browned + 3.55f);
    EXPECT_EQ(s()->servingLayer()->getPosition(), Vec2(0, 0));
    EXPECT_FALSE(s()->spatula()->isVisible());
    EXPECT_EQ(at(s()->spatula()), Vec2(1122, 287));
    EXPECT_EQ(played(kStationVoice[4]), 0);
    until(browned + 4.05f);
    EXPECT_EQ(played(kStationVoice[4]), 1);
    EXPECT_TRUE(arrowAt(7));
}

// Any release hides the arrow; only a pending showToolHint brings it back.
TEST_F(CookingTest, AReleaseAnywhereHidesTheArrow) {
    openStation();
    playUntilStep(1);
    EXPECT_TRUE(arrowAt(3));
    tap(kAway);
    EXPECT_FALSE(s()->hintArrow()->isVisible());
    seconds(2);
    EXPECT_FALSE(s()->hintArrow()->isVisible());
    use(Thing::Oil);
    seconds(3.25f);
    EXPECT_TRUE(arrowAt(4));
}

}  // namespace
}  // namespace canteen_test
