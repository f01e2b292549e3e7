// Tracks on the fixture skeleton: set, queue, loop, clear and setup pose, checked against bone
// positions worked out by hand (see fixture.h).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/skeleton/animation_state.h"
#include "fixture.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;

class Tracks : public ::testing::Test {
protected:
    void SetUp() override {
        Atlas atlas;
        std::string error;
        ASSERT_TRUE(Atlas::parse(fixture::kAtlas, atlas, error)) << error;
        auto d = std::make_shared<SkeletonData>();
        ASSERT_TRUE(SkeletonData::parse(fixture::kJson, std::move(atlas), 1, *d, error)) << error;
        data = d;
        pose = SkeletonPose(data);
        state = AnimationState(data.get());
    }
    // Advances in frames of `step` and poses the skeleton, as the node does each frame.
    void advance(float seconds, float step = kFrame) {
        const int frames = int(std::lround(seconds / step));
        for (int i = 0; i < frames; ++i) {
            state.update(step);
            state.apply(pose);
        }
        pose.updateWorldTransforms();
    }
    Vec2 hand() const { return pose.bones()[2].world.apply({0, 0}); }
    float armRotation() const { return pose.bones()[1].rotation; }
    float armY() const { return pose.bones()[1].y; }
    const char* playing(int track = 0) const {
        const TrackEntry* e = state.current(track);
        return e ? e->animation->name.c_str() : "(none)";
    }
    // Where the hand is when the arm has turned `degrees` clockwise.
    static Vec2 handAt(float degrees) {
        const double r = degrees * M_PI / 180;
        return {float(10 + 50 * std::cos(r)), float(-50 * std::sin(r))};
    }

    std::shared_ptr<const SkeletonData> data;
    SkeletonPose pose;
    AnimationState state;
};

#define EXPECT_VEC_NEAR(a, b)              \
    do {                                   \
        const Vec2 a_ = (a), b_ = (b);     \
        EXPECT_NEAR(a_.x, b_.x, 1e-3);     \
        EXPECT_NEAR(a_.y, b_.y, 1e-3);     \
    } while (0)

TEST_F(Tracks, SetupPosePutsBonesWhereTheFileSays) {
    EXPECT_VEC_NEAR(hand(), Vec2(60, 0));
    EXPECT_EQ(pose.slots()[2].attachment, data->slots[2].findAttachment("eye-open"));
}

TEST_F(Tracks, SetAnimationPlaysLoopsOrHoldsItsLastPose) {
    struct Case {
        bool loop;
        float at;
        float degrees;
    };
    const Case cases[] = {{false, 0.5f, 45}, {false, 1.25f, 90}, {false, 5.0f, 90},
                          {true, 0.5f, 45},  {true, 1.25f, 22.5f}, {true, 3.75f, 67.5f}};
    for (const Case& c : cases) {
        SetUp();
        ASSERT_TRUE(state.setAnimation(0, "wave", c.loop));
        advance(c.at, 0.25f);
        EXPECT_VEC_NEAR(hand(), handAt(c.degrees));
        EXPECT_STREQ(playing(), "wave");
        EXPECT_NEAR(state.current(0)->time, c.at, 1e-4);
    }
}

TEST_F(Tracks, SetAnimationReplacesTheEntryAndItsQueue) {
    state.setAnimation(0, "lift", false);
    state.addAnimation(0, "wave", false, 0);
    advance(0.5f);
    ASSERT_TRUE(state.setAnimation(0, "step", false));
    EXPECT_STREQ(playing(), "step");
    EXPECT_EQ(state.current(0)->time, 0);
    EXPECT_TRUE(state.queued(0).empty());
}

TEST_F(Tracks, QueuedEntryStartsExactlyWhenThePreviousEnds) {
    // Steps that do not land on the 2 s boundary: the time past it is carried into "wave".
    state.setAnimation(0, "lift", false);
    state.addAnimation(0, "wave", false, 0);
    advance(1.8f, 0.3f);
    EXPECT_STREQ(playing(), "lift");
    advance(0.3f, 0.3f);  // 2.1 s
    EXPECT_STREQ(playing(), "wave");
    EXPECT_NEAR(state.current(0)->time, 0.1f, 1e-4);
    EXPECT_VEC_NEAR(hand() - Vec2(0, armY()), handAt(9));
    // "lift" ended in that frame: its last pose was applied, although no frame hit 2 s.
    EXPECT_NEAR(armY(), 20, 1e-4);
    EXPECT_TRUE(state.queued(0).empty());
}

TEST_F(Tracks, QueueAtFrameRateReachesTheEndOnTime) {
    // 120 frames of 1/60 s add up to slightly less or more than 2 s; the switch happens on the
    // 120th frame either way.
    state.setAnimation(0, "lift", false);
    state.addAnimation(0, "wave", true, 0);
    advance(119 * kFrame);
    EXPECT_STREQ(playing(), "lift");
    advance(kFrame);
    EXPECT_STREQ(playing(), "wave");
    EXPECT_NEAR(state.current(0)->time, 0, 1e-3);
}

TEST_F(Tracks, QueueDelayCountsFromThePreviousEnd) {
    state.setAnimation(0, "lift", false);
    state.addAnimation(0, "wave", false, 0.5f);
    advance(2.4f, 0.2f);
    EXPECT_STREQ(playing(), "lift");  // holding its last pose through the delay
    EXPECT_NEAR(armY(), 20, 1e-4);
    advance(0.2f, 0.2f);  // 2.6 s
    EXPECT_STREQ(playing(), "wave");
    EXPECT_NEAR(state.current(0)->time, 0.1f, 1e-4);
}

TEST_F(Tracks, EntryQueuedAfterALoopStartsAtTheEndOfThePassInProgress) {
    state.setAnimation(0, "wave", true);
    advance(1.3f, 0.1f);
    state.addAnimation(0, "lift", false, 0);
    advance(0.6f, 0.1f);  // 1.9 s
    EXPECT_STREQ(playing(), "wave");
    advance(0.15f, 0.05f);  // 2.05 s
    EXPECT_STREQ(playing(), "lift");
    EXPECT_NEAR(state.current(0)->time, 0.05f, 1e-4);
    // The loop ended its pass at 90°, and "lift" does not key rotation.
    EXPECT_NEAR(armRotation(), 90, 1e-3);
}

TEST_F(Tracks, QueuedLoopingEntryKeepsLooping) {
    state.setAnimation(0, "lift", false);
    state.addAnimation(0, "step", false, 0);
    state.addAnimation(0, "wave", true, 0);
    EXPECT_EQ(state.queued(0), (std::vector<std::string>{"step", "wave"}));
    advance(3.0f, 0.25f);  // lift until 2 s, step until 3 s
    EXPECT_STREQ(playing(), "wave");
    advance(3.25f, 0.25f);
    EXPECT_STREQ(playing(), "wave");
    EXPECT_VEC_NEAR(hand() - Vec2(0, armY()), handAt(22.5f));
}

TEST_F(Tracks, QueueOnAnEmptyTrack) {
    ASSERT_TRUE(state.addAnimation(0, "wave", false, 0));
    EXPECT_STREQ(playing(), "wave");  // no delay: plays at once
    state.clearTrack(0);
    ASSERT_TRUE(state.addAnimation(1, "wave", false, 0.5f));
    EXPECT_FALSE(state.isEmpty(1));
    EXPECT_STREQ(playing(1), "(none)");
    advance(0.4f, 0.2f);
    EXPECT_STREQ(playing(1), "(none)");
    advance(0.2f, 0.2f);
    EXPECT_STREQ(playing(1), "wave");
    EXPECT_NEAR(state.current(1)->time, 0.1f, 1e-4);
}

TEST_F(Tracks, ClearLeavesThePoseAndSetupPoseRestoresIt) {
    state.setAnimation(0, "wave", false);
    state.setAnimation(1, "blink", false);
    state.addAnimation(1, "lift", false, 0);
    advance(0.75f, 0.25f);
    state.clearTrack(1);
    EXPECT_TRUE(state.isEmpty(1));
    EXPECT_TRUE(state.queued(1).empty());
    EXPECT_STREQ(playing(0), "wave");
    state.clearTracks();
    EXPECT_TRUE(state.isEmpty(0));
    advance(1.0f, 0.25f);
    EXPECT_VEC_NEAR(hand(), handAt(67.5f));  // cleared tracks leave the pose where it was
    EXPECT_EQ(pose.slots()[2].attachment, data->slots[2].findAttachment("eye-closed"));

    pose.setToSetupPose();
    EXPECT_VEC_NEAR(hand(), Vec2(60, 0));
    EXPECT_EQ(pose.slots()[2].attachment, data->slots[2].findAttachment("eye-open"));
    EXPECT_FLOAT_EQ(pose.slots()[2].color.a, 1);
}

TEST_F(Tracks, UnknownNamesAndBadTracksChangeNothing) {
    state.setAnimation(0, "wave", true);
    state.addAnimation(0, "lift", false, 0);
    advance(0.5f);
    EXPECT_FALSE(state.setAnimation(0, "wav", false));
    EXPECT_FALSE(state.addAnimation(0, "", false, 0));
    EXPECT_FALSE(state.setAnimation(-1, "wave", false));
    EXPECT_FALSE(state.setAnimation(AnimationState::kTracks, "wave", false));
    EXPECT_STREQ(playing(), "wave");
    EXPECT_TRUE(state.current(0)->loop);
    EXPECT_NEAR(state.current(0)->time, 0.5f, 1e-4);
    EXPECT_EQ(state.queued(0), std::vector<std::string>{"lift"});
    AnimationState none;  // no skeleton loaded
    EXPECT_FALSE(none.setAnimation(0, "wave", false));
    none.update(1);
}

TEST_F(Tracks, HigherTracksOverrideWhatBothKey) {
    state.setAnimation(1, "step", true);
    state.setAnimation(0, "wave", true);
    advance(0.5f, 0.25f);
    EXPECT_NEAR(armRotation(), 0, 1e-4);  // "step" holds 0 until 1 s, over wave's 45
    state.clearTrack(1);
    advance(0.25f, 0.25f);
    EXPECT_NEAR(armRotation(), 67.5f, 1e-3);
}

TEST_F(Tracks, SteppedKeysAndSlotTimelines) {
    state.setAnimation(0, "step", false);
    advance(0.99f, 0.01f);
    EXPECT_NEAR(armRotation(), 0, 1e-4);
    advance(0.01f, 0.01f);
    EXPECT_NEAR(armRotation(), 30, 1e-4);

    state.setAnimation(0, "blink", false);
    advance(0.25f, 0.25f);
    EXPECT_EQ(pose.slots()[2].attachment, data->slots[2].findAttachment("eye-open"));
    EXPECT_NEAR(pose.slots()[2].color.a, 0.75f, 1e-4);
    advance(0.25f, 0.25f);
    EXPECT_EQ(pose.slots()[2].attachment, data->slots[2].findAttachment("eye-closed"));
    EXPECT_NEAR(pose.slots()[2].color.a, 0.5f, 1e-4);
}

TEST_F(Tracks, AnimationWithoutKeysEndsAtOnce) {
    state.setAnimation(0, "still", true);  // a 0 s loop must not hang
    state.addAnimation(0, "still", false, 0);
    state.addAnimation(0, "wave", false, 0.25f);
    advance(0.5f, 0.25f);
    EXPECT_STREQ(playing(), "wave");
    EXPECT_NEAR(state.current(0)->time, 0.25f, 1e-4);
}

}  // namespace
}  // namespace engine
