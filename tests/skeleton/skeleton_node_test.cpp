// The skeleton node: tracks driven by the running scene, drawing in one batch per atlas page
// run, transform and flip, dumps, unknown names and broken files.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/skeleton/skeleton.h"
#include "tests/fx/node_test_support.h"
#include "tests/skeleton/fixture.h"

namespace engine::test {
namespace {

// Puts the fixture's files where Skeleton::create can find them by name, after the base class has
// set up its own state. The two pictures have the sizes the atlas gives for its pages, 64 × 32 and
// 16 × 16.
class SkeletonNode : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        write("fixture.json", fixture::kJson);
        write("fixture.atlas", fixture::kAtlas);
        writePicture("fixture.png", 64, 32);
        writePicture("fixture2.png", 16, 16);
    }
    // Creates a node and puts it in the running scene, which is what makes frames() advance it.
    // The defaults name the good fixture pair; the broken-file test passes its own names.
    Skeleton* add(const std::string& json = "fixture.json", const std::string& atlas = "fixture.atlas") {
        Skeleton* s = Skeleton::create(json, atlas);
        scene->addChild(s);
        return s;
    }
    // The extremes are searched for because a flip changes which vertex is leftmost. The call must
    // have at least one vertex, since the search starts from vertex 0.
    static float minX(const DrawCall& c) {
        float m = c.vertices[0].x;
        for (const Vertex& v : c.vertices) m = std::min(m, v.x);
        return m;
    }
    static float maxX(const DrawCall& c) {
        float m = c.vertices[0].x;
        for (const Vertex& v : c.vertices) m = std::max(m, v.x);
        return m;
    }
};

TEST_F(SkeletonNode, AnimatesWhileInTheRunningScene) {
    Skeleton* s = add();
    ASSERT_TRUE(s->isLoaded());
    s->setToSetupPose();
    s->clearTrack(0);
    ASSERT_TRUE(s->setAnimation(1, "wave", false));
    // With a delay of 0, the queued "lift" takes over when "wave" ends after 1 second.
    ASSERT_TRUE(s->addAnimation(1, "lift", true, 0));
    frames(30);
    // Thirty frames are half a second, so the arm has turned 45° of its 90°. The hand is then near
    // (45.36, −35.36); y is negative because the turn is clockwise.
    const Vec2 hand = s->findBone("hand")->world.apply({0, 0});
    EXPECT_NEAR(hand.x, 10 + 50 * std::cos(M_PI / 4), 1e-2);
    EXPECT_NEAR(hand.y, -50 * std::sin(M_PI / 4), 1e-2);
    frames(30);
    // Sixty frames in all reach the end of "wave", so the queue must have moved on by itself.
    EXPECT_EQ(s->state().current(1)->animation->name, "lift");
}

TEST_F(SkeletonNode, DrawsOneBatchPerRunOfSlotsOnTheSamePage) {
    Skeleton* s = add();
    frames(1);
    RecordingRenderer r = draw();
    // Slots arm (page 1), hat (page 2), eye (page 1): three runs.
    ASSERT_EQ(r.calls.size(), 3u);
    // The cache gives the same Picture for the same file name, so comparing pointers tells which
    // page a batch used.
    Picture* page1 = PictureCache::instance().load("fixture.png").get();
    Picture* page2 = PictureCache::instance().load("fixture2.png").get();
    EXPECT_EQ(r.calls[0].picture, page1);
    EXPECT_EQ(r.calls[1].picture, page2);
    EXPECT_EQ(r.calls[2].picture, page1);
    for (const DrawCall& c : r.calls) {
        EXPECT_EQ(c.quads(), 1u);
        // Vertex colours are already multiplied by alpha, so the blend function has to be the
        // premultiplied one.
        EXPECT_EQ(c.blend, BlendFunc::premultiplied());
    }
    // Without the hat, arm and eye share page 1 and go in one batch.
    s->setAnimation(0, "nohat", false);
    // The frame applies the key at time 0 that empties the hat slot. A slot showing nothing must
    // not end the batch, or arm and eye would still be drawn apart.
    frames(1);
    r = draw();
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].quads(), 2u);
    EXPECT_EQ(r.calls[0].picture, page1);
}

TEST_F(SkeletonNode, PositionScaleFlipAndColourApply) {
    Skeleton* s = add();
    s->setPosition(100, 50);
    s->setScale(2);
    frames(1);
    RecordingRenderer r = draw();
    ASSERT_EQ(r.calls.size(), 3u);
    // The arm: 50 × 10 from the arm bone at x 10, so x 10 … 60 and y −5 … 5, doubled, moved.
    const DrawCall& arm = r.calls[0];
    // Scale comes before position: x 10 and 60 become 10 · 2 + 100 = 120 and 60 · 2 + 100 = 220,
    // while y −5 and 5 become 40 and 60.
    EXPECT_NEAR(arm.vertices[0].x, 120, 1e-3);
    EXPECT_NEAR(arm.vertices[0].y, 40, 1e-3);
    EXPECT_NEAR(arm.vertices[3].x, 220, 1e-3);
    EXPECT_NEAR(arm.vertices[3].y, 60, 1e-3);
    EXPECT_EQ(arm.vertices[0].u, 0.0f);
    EXPECT_EQ(arm.vertices[0].v, 0.5f);
    // The hat's slot colour ff000080, premultiplied; node opacity halves it.
    EXPECT_EQ(r.calls[1].vertices[0].r, 128);
    EXPECT_EQ(r.calls[1].vertices[0].g, 0);
    EXPECT_EQ(r.calls[1].vertices[0].a, 128);
    s->setOpacity(128);
    // No frame is run before drawing again, so opacity has to be read at draw time. 128 · 128 /
    // 255 is about 64, and the tolerance of 1 allows for rounding.
    r = draw();
    EXPECT_NEAR(r.calls[1].vertices[0].a, 64, 1);

    // Flipping and a negative x scale must mirror alike, about the node's own position. The arm's
    // x 10 to 60 becomes −20 to −120, and adding 100 gives 80 down to −20.
    for (int way = 0; way < 2; ++way) {
        if (way == 0) s->setFlipX(true);
        else {
            // The flip is undone first, as it would otherwise cancel the negative scale.
            s->setFlipX(false);
            s->setScaleX(-2);
        }
        r = draw();
        EXPECT_NEAR(minX(r.calls[0]), -20, 1e-3) << way;
        EXPECT_NEAR(maxX(r.calls[0]), 80, 1e-3) << way;
    }
}

TEST_F(SkeletonNode, DumpsFileAndTracks) {
    Skeleton* s = add();
    EXPECT_STREQ(s->typeName(), "Skeleton");
    s->setAnimation(1, "wave", false);
    s->addAnimation(1, "lift", true, 0.5f);
    s->addAnimation(1, "step", false, 0);
    // Fifteen frames are 0.25 seconds, so "wave" is still playing and both others are waiting.
    frames(15);
    nlohmann::json fields;
    s->dumpFields(fields);
    EXPECT_EQ(fields["file"], "fixture.json");
    // Only tracks in use are listed. Track 1 is therefore entry 0, and each entry has to carry its
    // own track number.
    ASSERT_EQ(fields["tracks"].size(), 1u);
    const nlohmann::json& t = fields["tracks"][0];
    EXPECT_EQ(t["track"], 1);
    EXPECT_EQ(t["animation"], "wave");
    EXPECT_EQ(t["loop"], false);
    EXPECT_NEAR(t["time"].get<double>(), 0.25, 1e-3);
    // The queue is dumped in playing order and leaves out the current animation.
    EXPECT_EQ(t["queued"], (nlohmann::json{"lift", "step"}));
}

TEST_F(SkeletonNode, UnknownAnimationLogsALineAndLeavesTheTrack) {
    Skeleton* s = add();
    s->setAnimation(1, "wave", true);
    frames(6);
    // Clears earlier messages so that the counts below cover just the three failing calls.
    log::clearProblems();
    EXPECT_FALSE(s->setAnimation(1, "right-view- Lipsing", false));
    EXPECT_FALSE(s->addAnimation(1, "jump", false, 0));
    // The animation exists here; it is the track number that is refused.
    EXPECT_FALSE(s->setAnimation(99, "wave", false));
    ASSERT_EQ(log::problems().size(), 3u);
    EXPECT_EQ(logged("fixture.json"), 3);
    EXPECT_EQ(logged("no animation \"right-view- Lipsing\""), 1);
    EXPECT_EQ(logged("no animation \"jump\""), 1);
    EXPECT_EQ(logged("track 99"), 1);
    // A refused call must change nothing: "wave" goes on, still looping, with an empty queue.
    EXPECT_EQ(s->state().current(1)->animation->name, "wave");
    EXPECT_TRUE(s->state().current(1)->loop);
    EXPECT_TRUE(s->state().queued(1).empty());
}

TEST_F(SkeletonNode, BrokenFilesLogOneLineAndGiveAnEmptySkeleton) {
    write("broken.json", "{\"bones\": [ {\"name\": \"a\" ");
    write("nobones.json", "{\"slots\": []}");
    write("broken.atlas", "page.png\nsize: 8, 8\nr\n  xy: 0, 0\n");
    write("empty.atlas", "");
    struct Case {
        const char* json;
        const char* atlas;
        const char* names;   // the file the line must name
        const char* reason;
    };
    // Each pair joins one faulty or absent file with a good one, so the message has to name the
    // right file of the two.
    const Case cases[] = {
        {"broken.json", "fixture.atlas", "broken.json", "not valid JSON"},
        {"nobones.json", "fixture.atlas", "nobones.json", "\"bones\""},
        {"fixture.json", "broken.atlas", "broken.atlas", "needs both xy and size"},
        {"fixture.json", "empty.atlas", "empty.atlas", "no page"},
        {"absent.json", "fixture.atlas", "absent.json", "file not found"},
        {"fixture.json", "absent.atlas", "absent.atlas", "file not found"},
    };
    for (const Case& c : cases) {
        log::clearProblems();
        Skeleton* s = add(c.json, c.atlas);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->isLoaded());
        // One problem means one line, although a skeleton needs two files.
        ASSERT_EQ(log::problems().size(), 1u) << c.json << " " << c.atlas;
        const std::string& line = log::problems()[0].message;
        EXPECT_NE(line.find(c.names), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        // A skeleton that failed to load is still a usable node. Game code may call these without
        // checking isLoaded, and the animation calls simply return false.
        s->setToSetupPose();
        s->clearTracks();
        EXPECT_FALSE(s->setAnimation(0, "wave", true));
        EXPECT_FALSE(s->addAnimation(1, "idle", true, 0));
        EXPECT_FALSE(add(c.json, c.atlas)->isLoaded());
        // The animations asked of it, and a second node of the same files, add nothing.
        EXPECT_EQ(log::problems().size(), 1u) << c.json << " " << c.atlas;
        // Updating and drawing must also cope with having no bones or slots.
        frames(3);
        EXPECT_TRUE(draw().calls.empty());
        EXPECT_EQ(s->findBone("arm"), nullptr);
        nlohmann::json fields;
        s->dumpFields(fields);
        // The dump keeps the requested file name, so a broken node can still be told apart.
        EXPECT_EQ(fields["file"], c.json);
        EXPECT_TRUE(fields["tracks"].empty());
        s->removeFromParent();
    }
}

}  // namespace
}  // namespace engine::test
