/*
 * Runs actions on nodes in a live scene and checks the frame in which they finish and the state
 * they leave behind. A test adds a node to the fixture's scene, starts an action on it and moves
 * time on with frames(n), 60 frames to the second, before reading the node back. A table takes
 * single actions through one loop; jumps, sequences, stopping, nodes outside the scene and frame
 * animation have tests of their own. The easing curves are plain functions and are checked at
 * chosen points without a scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/core/sprite.h"
#include "fixture.h"

namespace engine::test {
namespace {

using ActionsTest = EngineTest;

// The action is built by a function, called when its case comes up, so that it goes straight to
// its node and need not outlast the frames of the cases before it.
struct EndStateCase {
    const char* name;
    std::function<Action*()> make;
    int framesToFinish;  // at 60 frames per second
    std::function<void(Node*)> check;
};

TEST_F(ActionsTest, EveryActionReachesItsEndStateOnTime) {
    // The node starts at (100, 100), so a move by (-10, 5) ends at (90, 105). Three repeats of 0.1
    // seconds take 18 frames and add 10 each, giving 130 only if each round starts where the last
    // one ended; the sum of float steps is compared with a tolerance.
    const EndStateCase cases[] = {
        {"move-to", [] { return MoveTo::create(0.5f, {300, 200}); }, 30,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(300, 200)); }},
        {"move-by", [] { return MoveBy::create(0.25f, {-10, 5}); }, 15,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(90, 105)); }},
        {"scale-to xy", [] { return ScaleTo::create(1, 2, 3); }, 60,
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 2); EXPECT_EQ(n->getScaleY(), 3); }},
        {"rotate-to without wrapping", [] { return RotateTo::create(1, 720); }, 60,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 720); }},
        {"rotate-by", [] { return RotateBy::create(0.5f, -90); }, 30,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), -90); }},
        {"fade-out", [] { return FadeOut::create(0.5f); }, 30, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"fade-to", [] { return FadeTo::create(0.5f, 150); }, 30, [](Node* n) { EXPECT_EQ(n->getOpacity(), 150); }},
        {"tint-to", [] { return TintTo::create(0.5f, 10, 20, 30); }, 30,
         [](Node* n) { EXPECT_EQ(n->getColor(), (Color3B{10, 20, 30})); }},
        {"jump-to lands on its end", [] { return JumpTo::create(1, {200, 100}, 50, 3); }, 60,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(200, 100)); }},
        {"place", [] { return Place::create({5, 6}); }, 1, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(5, 6)); }},
        {"hide", [] { return Hide::create(); }, 1, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"delay", [] { return DelayTime::create(0.5f); }, 30, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 100)); }},
        {"spawn lasts as long as the longest", [] { return Spawn::create({MoveTo::create(0.25f, {0, 0}), FadeOut::create(0.5f)}); }, 30,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0, 0)); EXPECT_EQ(n->getOpacity(), 0); }},
        {"repeat n re-reads its start", [] { return Repeat::create(MoveBy::create(0.1f, {10, 0}), 3); }, 18,
         [](Node* n) { EXPECT_NEAR(n->getPositionX(), 130, 1e-3); }},
        {"eased scale ends exactly", [] { return EaseBackOut::create(ScaleTo::create(0.1f, 1.2f)); }, 6,
         [](Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 1.2f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setPosition(100, 100);
        scene->addChild(n);
        n->runAction(c.make());
        // Stopping one frame short pins the length from both sides: still running now, done after
        // one more. For the instant actions this is frames(0), which shows that runAction itself
        // does not carry them out; they wait for the next frame.
        frames(c.framesToFinish - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1) << "finished early";
        frames(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0) << "not finished in its last frame";
        c.check(n);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, JumpAddsFourFOneMinusFPerJump) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(JumpTo::create(1, {100, 0}, 40, 2));
    // Two jumps in one second make f = 0.5 at this point, and 4 * 0.5 * 0.5 = 1 gives the full
    // height of 40. The horizontal part is linear: a quarter of 100 is 25.
    frames(15);  // t = 0.25: halfway through the first jump, at its top
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 40, 1e-3);
    frames(15);  // t = 0.5: back on the line between the jumps
    EXPECT_NEAR(n->getPositionY(), 0, 1e-3);
}

TEST_F(ActionsTest, ToActionsReadTheirStartWhenTheirStepBegins) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Sequence::create({MoveBy::create(0.5f, {100, 0}), MoveTo::create(0.5f, {100, 100})}));
    // 45 frames are 0.75 seconds, so the second step is 0.25 of its 0.5 seconds in. Had it read
    // its start when the sequence was launched, at (0, 0), x would be 50 here instead of 100.
    frames(45);  // halfway through the second step, which started from (100, 0)
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 50, 1e-3);
}

TEST_F(ActionsTest, SequencePassesSeveralInstantStepsInOneFrame) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<uint64_t> callFrames;
    auto record = [&] { callFrames.push_back(director().getFrameCount()); };
    // 0.5 seconds are 30 frames. Everything after that delay, the zero delay included, has to
    // happen in that same frame, so both callbacks record the same number.
    n->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create(record), Hide::create(),
                                   DelayTime::create(0), Place::create({7, 7}), CallFunc::create(record)}));
    const uint64_t start = director().getFrameCount();
    frames(30);
    ASSERT_EQ(callFrames.size(), 2u);
    EXPECT_EQ(callFrames[0], start + 30);
    EXPECT_EQ(callFrames[1], start + 30);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Vec2(7, 7));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);  // the lock is released in the same frame
}

TEST_F(ActionsTest, StopAllActionsFiresNoPendingCallback) {
    Node* n = Node::create();
    scene->addChild(n);
    bool fired = false;
    n->runAction(Sequence::create({DelayTime::create(0.2f), CallFunc::create([&] { fired = true; })}));
    // The callback is due after 12 frames. Stopping at 5 and then waiting 30 more goes well past
    // that time.
    frames(5);
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    frames(30);
    EXPECT_FALSE(fired);
}

TEST_F(ActionsTest, CallbackStoppingItsOwnSequenceEndsIt) {
    Node* n = Node::create();
    scene->addChild(n);
    int after = 0;
    // Both steps are instant and would run in the same frame, so the sequence must notice within
    // that frame that its own callback has stopped it.
    n->runAction(Sequence::create({CallFunc::create([n] { n->stopAllActions(); }), CallFunc::create([&] { ++after; })}));
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, RepeatForeverKeepsCountingAsRunning) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.1f), Show::create()})));
    // One round takes 0.1 seconds, or 6 frames, so 100 frames cover more than 16 rounds.
    frames(100);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
}

TEST_F(ActionsTest, ActionsOfANodeOutsideTheSceneWaitUntilItIsAdded) {
    RefPtr<Node> n = Node::create();  // held here: nothing else owns it before it is added
    n->runAction(MoveTo::create(0.5f, {50, 0}));
    // Longer than the action's 30 frames, so it would be over if time counted outside the scene.
    // After the node is added, 15 frames bring it just halfway, to 25.
    frames(40);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    scene->addChild(n.get());
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);
    // Hidden nodes still tick.
    n->setVisible(false);
    frames(15);
    EXPECT_EQ(n->getPosition(), Vec2(50, 0));
}

TEST_F(ActionsTest, FrameAnimationShowsEachPictureInTurn) {
    log::setQuiet(true);
    Sprite* s = Sprite::create("frame_a.png");
    scene->addChild(s);
    // Three pictures of 0.1 seconds shown twice last 0.6 seconds, or 36 frames with 6 for each
    // picture.
    s->runAction(Animate::create({"frame_a.png", "frame_b.png", "frame_c.png"}, 0.1f, 2));
    log::setQuiet(false);
    std::vector<std::string> shown;
    for (int i = 0; i < 36; ++i) {
        frames(1);
        const std::string name = s->getPicture()->path();
        // Notes a name only when it changes, so the 36 frames shrink to a, b, c, a, b, c. The step
        // from the last picture back to the first is a change too, which is why two rounds give
        // six.
        if (shown.empty() || shown.back() != name) shown.push_back(name);
    }
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_NE(shown[0].find("frame_a"), std::string::npos);
    EXPECT_NE(shown[2].find("frame_c"), std::string::npos);
    EXPECT_NE(shown[3].find("frame_a"), std::string::npos);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

struct EaseCase {
    const char* name;
    float (*fn)(float);
    float t, expected;
};
// A function pointer carries no default arguments, so these wrappers supply them and give the
// elastic curves the one argument form that the table needs.
float elasticInDefault(float t) { return ease::elasticIn(t); }
float elasticOutDefault(float t) { return ease::elasticOut(t); }

TEST(Easing, CurvesAtChosenPoints) {
    // The out curves mirror the in curves, out(t) = 1 - in(1 - t). Back-in at 0.3 is -0.0802, so
    // back-out at 0.7 is 1.0802; elastic-out at 0.2 is 1.125, so elastic-in at 0.8 is -0.125. The
    // expected values are rounded, hence the tolerance.
    const EaseCase cases[] = {
        {"back-in start", ease::backIn, 0, 0},
        {"back-in end", ease::backIn, 1, 1},
        {"back-in dips below zero", ease::backIn, 0.3f, -0.0802f},
        {"back-out overshoots", ease::backOut, 0.7f, 1.0802f},
        {"back-out end", ease::backOut, 1, 1},
        {"elastic-out end", elasticOutDefault, 1, 1},
        {"elastic-out early overshoot", elasticOutDefault, 0.2f, 1.125f},
        {"elastic-in start", elasticInDefault, 0, 0},
        {"elastic-in late swing", elasticInDefault, 0.8f, -0.125f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.fn(c.t), c.expected, 2e-3) << c.name;
}

}  // namespace
}  // namespace engine::test
