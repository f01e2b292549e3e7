// Skeleton JSON: what the loader builds, and clear errors for files that are wrong.
#include <gtest/gtest.h>

#include "engine/skeleton/skeleton_data.h"
#include "fixture.h"

namespace engine {
namespace {

// Parses the shared atlas anew for each caller. It uses EXPECT because gtest's ASSERT macros
// return without a value and so only work in void functions.
Atlas fixtureAtlas() {
    Atlas atlas;
    std::string error;
    EXPECT_TRUE(Atlas::parse(fixture::kAtlas, atlas, error)) << error;
    return atlas;
}

TEST(SkeletonJson, BuildsBonesSlotsAttachmentsAndAnimations) {
    SkeletonData d;
    std::string error;
    // A load scale of 2 rather than 1 makes a length that was left unscaled show up as half the
    // expected value.
    ASSERT_TRUE(SkeletonData::parse(fixture::kJson, fixtureAtlas(), 2.0f, d, error)) << error;
    ASSERT_EQ(d.bones.size(), 3u);
    // Parents are stored as indices into bones, which keeps the file's order: hand is bone 2 and
    // its parent, arm, is bone 1.
    EXPECT_EQ(d.bones[2].parent, 1);
    EXPECT_FLOAT_EQ(d.bones[1].x, 20);       // scaled by the load scale
    EXPECT_FLOAT_EQ(d.bones[1].length, 100);
    ASSERT_EQ(d.slots.size(), 3u);
    EXPECT_EQ(d.slots[1].name, "hat");
    // The slot colour is ff000080, with alpha in the last two digits: hex 80 is 128.
    EXPECT_FLOAT_EQ(d.slots[1].color.a, 128 / 255.0f);
    // A slot's setup attachment is held as an index into its own attachments, the same number
    // findAttachment gives for the name.
    EXPECT_EQ(d.slots[2].attachment, d.slots[2].findAttachment("eye-open"));

    // arm: 50 × 10 centred on (25, 0), doubled by the load scale.
    const RegionAttachment& arm = d.slots[0].attachments[0];
    // Corner 0 is the bottom left and corner 3 the top right. Unscaled, x runs from 25 − 25 = 0 to
    // 25 + 25 = 50 and y from −5 to 5; doubling gives 0 to 100 and −10 to 10.
    EXPECT_FLOAT_EQ(arm.corners[0].x, 0);
    EXPECT_FLOAT_EQ(arm.corners[0].y, -10);
    EXPECT_FLOAT_EQ(arm.corners[3].x, 100);
    EXPECT_FLOAT_EQ(arm.corners[3].y, 10);
    EXPECT_EQ(arm.page, 0);
    // Texture coordinates follow the corner order: 1 is bottom right and 2 is top left. The arm
    // region covers 32 × 16 of a 64 × 32 page, so its right edge is at 0.5 and its bottom row at
    // 0.5. Corner y points up while v counts down from the top row, so the lower corners get the
    // larger v.
    EXPECT_FLOAT_EQ(arm.u[1], 0.5f);
    EXPECT_FLOAT_EQ(arm.v[0], 0.5f);  // bottom-left samples the region's bottom row
    EXPECT_FLOAT_EQ(arm.v[2], 0.0f);

    // A trimmed region only fills its packed part of the rectangle: 16 of 20, from offset 2.
    const SlotData& eye = d.slots[2];
    const RegionAttachment& closed = eye.attachments[size_t(eye.findAttachment("eye-closed"))];
    // The 8-wide rectangle stands for 20 original pixels, 0.4 units each, and starts at −4. The
    // packed pixels run from 2 to 18, giving −3.2 to 3.2, and −6.4 to 6.4 after the load scale.
    EXPECT_FLOAT_EQ(closed.corners[0].x, (-4 + 2 * 8 / 20.0f) * 2);
    EXPECT_FLOAT_EQ(closed.corners[3].x, (-4 + 18 * 8 / 20.0f) * 2);

    ASSERT_NE(d.findAnimation("lift"), nullptr);
    // The duration is the time of the last key. Times are not touched by the load scale: 2 seconds
    // stay 2 while the y of 20 becomes 40 in the next check.
    EXPECT_FLOAT_EQ(d.findAnimation("lift")->duration, 2);
    EXPECT_FLOAT_EQ(d.findAnimation("lift")->bones[0].keys[1].b, 40);  // translate scaled too
    // An animation with no keys is still found by name and lasts 0 seconds.
    EXPECT_FLOAT_EQ(d.findAnimation("still")->duration, 0);
    // Animation names are matched with case, so "Wave" does not find "wave".
    EXPECT_EQ(d.findAnimation("Wave"), nullptr);
}

// Each expected text is a fragment of the message. Many include the path to the faulty element,
// such as animations.x.bones.a.rotate[0], so changing how paths are built breaks these cases.
TEST(SkeletonJson, BadFilesSayWhatAndWhere) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each document is kept valid up to the fault it tests, so that no earlier check answers
    // first. The size cases name their attachment "arm", which the fixture atlas has; "x" is not
    // in it and stops at the region lookup. 1e300 is a valid JSON number but too large for a
    // float. A parent must be listed before its child, so naming "b" fails even though "b"
    // follows. An attachment key without "name" is an error, whereas a null name is how the
    // fixture hides the hat.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"bones\": [", "not valid JSON"},
        {"[]", "skeleton: must be an object"},
        {"{}", "\"bones\" must list at least one bone"},
        {R"({"bones": {}})", "\"bones\" must be an array"},
        {R"({"bones": [3]})", "bones[0]: must be an object"},
        {R"({"bones": [{}]})", "bones[0]: \"name\" is missing"},
        {R"({"bones": [{"name": 7}]})", "\"name\" must be a string"},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "bones[1] \"a\": bone name used twice"},
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "parent \"b\" is not a bone listed before it"},
        {R"({"bones": [{"name": "a", "x": "1"}]})", "bones[0] \"a\": \"x\" must be a number"},
        {R"({"bones": [{"name": "a", "x": 1e300}]})", "\"x\" is out of range"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})", "slots[0] \"s\": bone \"b\" is not defined"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})", "\"RRGGBB\" or \"RRGGBBAA\""},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "ffzz00"}]})", "is not hexadecimal"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "x"}]})",
         "attachment \"x\" is not among the slot's attachments"},
        {R"({"bones": [{"name": "a"}], "attachments": {"s": {}}})", "attachments.s: slot \"s\" is not defined"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "attachments": {"s": {"x": {"width": 1, "height": 1}}}})", "attachments.s.x: region \"x\" is not in the atlas"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "attachments": {"s": {"arm": {"width": 1}}}})", "attachments.s.arm: \"height\" is missing"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "attachments": {"s": {"arm": {"width": -1, "height": 1}}}})", "must be >= 0"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"b": {}}}}})", "animations.x.bones.b: bone \"b\" is not defined"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": {}}}}}})", "\"rotate\" must be an array"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"value": 1}]}}}}})",
         "animations.x.bones.a.rotate[0]: \"time\" is missing"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": -1}]}}}}})", "\"time\" must be >= 0"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"scale": [{"time": 1}, {"time": 0.5}]}}}}})",
         "scale[1]: keys must be in ascending time order"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 0, "curve": "bezier"}]}}}}})",
         "\"curve\" must be \"linear\" or \"stepped\""},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"slots": {"s": {}}}}})", "animations.x.slots.s: slot \"s\" is not defined"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "animations": {"x": {"slots": {"s": {"attachment": [{"time": 0, "name": "nope"}]}}}}})",
         "attachment \"nope\" is not among the slot's attachments"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "animations": {"x": {"slots": {"s": {"attachment": [{"time": 0}]}}}}})", "\"name\" is missing"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "animations": {"x": {"slots": {"s": {"color": [{"time": 0}]}}}}})", "\"color\" is missing"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": 5}})", "animations.x: must be an object"},
    };
    for (const Case& c : cases) {
        // New data and a new error string per case, so nothing carries over from the case before.
        SkeletonData d;
        std::string error;
        EXPECT_FALSE(SkeletonData::parse(c.json, fixtureAtlas(), 1, d, error)) << c.json;
        // EXPECT lets the remaining cases run after a failure, and the printed document tells
        // which one it was.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "message: " << error << "\nfile: " << c.json;
    }
}

TEST(SkeletonJson, LoadingNamesTheFaultyFile) {
    std::string error;
    // Neither file exists, and the message is expected to name the atlas. Failure is a null result
    // with the reason in error.
    EXPECT_EQ(SkeletonData::load("/no/such/boy.json", "/no/such/boy.atlas", 1, error), nullptr);
    EXPECT_NE(error.find("atlas \"/no/such/boy.atlas\": file not found"), std::string::npos) << error;
    // A path that climbs out with ".." is refused for its name, with a different message from that
    // of a missing file.
    EXPECT_EQ(SkeletonData::load("../boy.json", "../boy.atlas", 1, error), nullptr);
    EXPECT_NE(error.find("not a content file name"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
