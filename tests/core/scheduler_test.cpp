/*
 * Checks when scheduled callbacks run, counted in frames of 1/60 s, and how they fit with input,
 * actions and the update hook inside one frame. The tests note the frame count before scheduling,
 * step a fixed number of frames and compare the frame at which the callback ran. A callback
 * belongs to a node and a key: the key serves to re-arm or cancel it, and its time passes only
 * while the node is in the running scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "fixture.h"

namespace engine::test {
namespace {

using SchedulerTest = EngineTest;

// Logs the update hook and the scheduled member function in one list, the latter with its frame
// number.
struct Recorder : Node {
    std::vector<std::string> log;
    void update(float) override { log.push_back("update"); }
    void ping(float) { log.push_back("ping@" + std::to_string(Director::instance().getFrameCount())); }
};

TEST_F(SchedulerTest, ThirtyFramesReachHalfASecond) {
    Node* n = Node::create();
    scene->addChild(n);
    uint64_t firedAt = 0;
    const uint64_t start = director().getFrameCount();
    n->scheduleOnce([&](float) { firedAt = director().getFrameCount(); }, 0.5f, "half");
    frames(40);
    // 0.5 s is 30 steps of 1/60 s. A rounding error in the summed time that pushed the run to
    // frame 31 would fail here.
    EXPECT_EQ(firedAt, start + 30);
    // The clock also counts the frames before the test began, so they are taken off first.
    EXPECT_NEAR(director().getTotalTime() - start / 60.0, 40 / 60.0, 1e-6);
}

TEST_F(SchedulerTest, DelayZeroFiresInTheNextFrame) {
    Node* n = Node::create();
    scene->addChild(n);
    uint64_t firedAt = 0;
    const uint64_t start = director().getFrameCount();
    n->scheduleOnce([&](float) { firedAt = director().getFrameCount(); }, 0, "now");
    // Even with no delay the callback does not run inside scheduleOnce itself.
    EXPECT_EQ(firedAt, 0u);
    frames(1);
    EXPECT_EQ(firedAt, start + 1);
}

TEST_F(SchedulerTest, SchedulingAPendingOneShotAgainReArmsIt) {
    auto* r = Node::make<Recorder>();
    scene->addChild(r);
    const uint64_t start = director().getFrameCount();
    r->scheduleOnce(&Recorder::ping, 0.5f);
    frames(20);
    r->scheduleOnce(&Recorder::ping, 0.5f);  // re-armed: fires once, 0.5 s from now
    frames(60);
    // The first arming would have fired at start + 30. Arming again after 20 frames moves the
    // single run to 20 + 30 = 50.
    EXPECT_EQ(r->log, (std::vector<std::string>{"ping@" + std::to_string(start + 50)}));
    // Different member functions are different keys; a lambda key is its own.
    EXPECT_NE(memberKey(&Recorder::ping), memberKey(&Recorder::update));
}

TEST_F(SchedulerTest, RepeatCountMeansOneRunPlusRepeats) {
    struct Case { unsigned repeat; float interval, delay; int frames; int runs; uint64_t firstFrame; };
    // Runs are repeat + 1, and the first falls on frame delay x 60, but no earlier than frame 1:
    // 1.0 s gives 60, 0.25 s gives 15, 0 gives 1.
    const Case cases[] = {
        {5, 1.0f, 1.0f, 600, 6, 60},   // the title door: 6 runs in all, the first after the delay
        {0, 0.5f, 0.25f, 300, 1, 15},
        {2, 0.1f, 0.0f, 120, 3, 1},
    };
    for (const auto& c : cases) {
        Node* n = Node::create();
        scene->addChild(n);
        std::vector<uint64_t> at;
        const uint64_t start = director().getFrameCount();
        n->schedule([&](float) { at.push_back(director().getFrameCount() - start); }, c.interval, c.repeat, c.delay, "rep");
        // The stepping goes well past the last run, so that an extra one would be counted: in the
        // first row run six is due at 6 s, frame 360 of 600.
        frames(c.frames);
        ASSERT_EQ(int(at.size()), c.runs) << "repeat " << c.repeat << " first " << (at.empty() ? -1 : int(at[0]));
        // A late first run does not shift the others. With delay 0 it happens on frame 1, yet the
        // second is due at 0.1 s, frame 6 and not 7.
        EXPECT_EQ(at[0], c.firstFrame);
        // Runs are due at delay + k · interval from the moment of scheduling.
        if (at.size() > 1) EXPECT_EQ(at[1], uint64_t((c.delay + c.interval) * 60 + 0.5f));
        // After its last run the key is free without a call to unschedule.
        EXPECT_FALSE(n->isScheduled("rep"));
        n->removeFromParent();
    }
}

TEST_F(SchedulerTest, ForeverRunsUntilCancelled) {
    Node* n = Node::create();
    scene->addChild(n);
    int runs = 0;
    n->schedule([&](float) { ++runs; }, 0.5f, Node::kRepeatForever, 0.5f, "forever");
    frames(300);
    // 300 frames are 5 s, with runs at 0.5, 1.0 and so on up to 5.0, the last one exactly on the
    // final frame.
    EXPECT_EQ(runs, 10);
    n->unschedule("forever");
    frames(60);
    EXPECT_EQ(runs, 10);
}

TEST_F(SchedulerTest, DueCallbacksRunInDueOrderTiesInScheduleOrder) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<std::string> order;
    // Scheduled first but due last, so the order cannot simply be that of the calls.
    n->scheduleOnce([&](float) { order.push_back("late"); }, 0.5f, "late");
    n->scheduleOnce([&](float) { order.push_back("tie-1"); }, 0.25f, "tie-1");
    n->scheduleOnce([&](float) { order.push_back("tie-2"); }, 0.25f, "tie-2");
    n->scheduleOnce([&](float) { order.push_back("early"); }, 0.1f, "early");
    frames(40);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "tie-1", "tie-2", "late"}));
}

TEST_F(SchedulerTest, FrameOrderInputActionsHooksCallbacksThenSceneChange) {
    std::vector<std::string> order;
    struct Probe : Layer {
        std::vector<std::string>* order;
        void update(float) override { order->push_back("hook"); }
    };
    auto* layer = Node::make<Probe>();
    layer->order = &order;
    scene->addChild(layer);
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { order.push_back("input"); };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
    layer->scheduleUpdate();
    frames(1);
    order.clear();
    // The action and the callback below are both due after two frames, so they meet in the same
    // frame as the touch and the hook.
    layer->runAction(Sequence::create({DelayTime::create(2 / 60.0f), CallFunc::create([&] { order.push_back("action"); })}));
    layer->scheduleOnce([&](float) {
        order.push_back("callback");
        director().replaceScene(Scene::create());
    }, 2 / 60.0f, "cb");
    frames(1);  // nothing of the above is due yet, but the hook runs
    order.clear();
    director().touchDown(0, {1, 1});
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "action", "hook", "callback"}));
    EXPECT_NE(director().getRunningScene(), scene);  // the change took effect at the frame's end
}

TEST_F(SchedulerTest, CallbacksOfANodeOutsideTheSceneWait) {
    // Nothing else owns a node outside the scene, so the test holds it across the frames.
    RefPtr<Node> n = Node::create();
    bool fired = false;
    n->scheduleOnce([&](float) { fired = true; }, 0.25f, "wait");
    frames(30);
    EXPECT_FALSE(fired);
    scene->addChild(n.get());
    // The 30 frames outside the scene count for nothing: the full 0.25 s, 15 frames, starts on
    // entering, so 14 are still too few.
    frames(14);
    EXPECT_FALSE(fired);
    frames(1);
    EXPECT_TRUE(fired);
}

TEST_F(SchedulerTest, UnscheduleAllCancelsCallbacksAndTheHook) {
    auto* r = Node::make<Recorder>();
    scene->addChild(r);
    r->scheduleUpdate();
    r->scheduleOnce(&Recorder::ping, 0.1f);
    r->schedule(&Recorder::ping, 0.2f);
    frames(1);
    r->unscheduleAllCallbacks();
    // The hook may already have written during the frame above, so only entries made after the
    // cancelling are checked.
    r->log.clear();
    frames(60);
    EXPECT_TRUE(r->log.empty());
}

TEST_F(SchedulerTest, CallbackMayScheduleItsOwnKeyAgain) {
    Node* n = Node::create();
    scene->addChild(n);
    int runs = 0;
    std::function<void(float)> again = [&](float) {
        // The key is taken again while its own callback is running, so clearing away the finished
        // run must not remove the new one. Runs one and two schedule again and the third stops the
        // chain, near frames 6, 12 and 18.
        if (++runs < 3) n->scheduleOnce(again, 0.1f, "again");
    };
    n->scheduleOnce(again, 0.1f, "again");
    frames(60);
    EXPECT_EQ(runs, 3);
}

}  // namespace
}  // namespace engine::test
