// The text atlas: pages, regions with their defaults and texture coordinates, and bad files.
#include <gtest/gtest.h>

#include "engine/skeleton/atlas.h"
#include "fixture.h"

namespace engine {
namespace {

// find returns an index into regions(), or -1 for a name the atlas lacks, hence the size_t cast
// before indexing. The two size checks are ASSERTs because the lines after them index into those
// lists.
TEST(Atlas, ReadsPagesAndRegions) {
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(Atlas::parse(fixture::kAtlas, atlas, error)) << error;
    ASSERT_EQ(atlas.pages().size(), 2u);
    EXPECT_EQ(atlas.pages()[0].file, "fixture.png");
    EXPECT_EQ(atlas.pages()[0].width, 64);
    EXPECT_EQ(atlas.pages()[0].height, 32);
    EXPECT_EQ(atlas.pages()[1].file, "fixture2.png");
    ASSERT_EQ(atlas.regions().size(), 4u);

    // The fixture trims this region: 16 × 16 pixels are packed, but the picture was 20 × 20, with
    // the packed part starting 2 pixels in. The original size and offset must survive parsing,
    // because attachment corners are worked out from them.
    const AtlasRegion& eye = atlas.regions()[size_t(atlas.find("eye-closed"))];
    EXPECT_EQ(eye.page, 0);
    EXPECT_EQ(eye.originalWidth, 20);
    EXPECT_EQ(eye.offsetX, 2);
    // The region starts at (48, 16) on a 64 × 32 page, so u runs from 48/64 = 0.75 to 64/64 = 1
    // and v from 16/32 = 0.5 to 32/32 = 1.
    EXPECT_FLOAT_EQ(eye.u0, 48 / 64.0f);
    EXPECT_FLOAT_EQ(eye.u1, 1.0f);
    EXPECT_FLOAT_EQ(eye.v0, 0.5f);  // y counted from the top row
    EXPECT_FLOAT_EQ(eye.v1, 1.0f);

    const AtlasRegion& arm = atlas.regions()[size_t(atlas.find("arm"))];
    EXPECT_EQ(arm.originalWidth, 32);  // orig defaults to size
    EXPECT_EQ(arm.originalHeight, 16);
    // A region belongs to the page header read last before it, here the second one.
    EXPECT_EQ(atlas.regions()[size_t(atlas.find("hat"))].page, 1);
    EXPECT_EQ(atlas.find("nope"), -1);
}

// Lines end in \r\n here, and keys are indented by a tab as well as spaced unevenly around the
// comma. The names are compared exactly, since a carriage return left on a line would become part
// of them and break later lookups.
TEST(Atlas, ToleratesCommentsBlankLinesAndCarriageReturns) {
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(Atlas::parse("# made by hand\r\n\r\np.png\r\nsize: 8,8\r\nfilter: Linear\r\n"
                             "a\r\n\txy: 0 , 0\r\n\tsize: 8, 8\r\n# end\r\n",
                             atlas, error))
        << error;
    ASSERT_EQ(atlas.regions().size(), 1u);
    EXPECT_EQ(atlas.regions()[0].name, "a");
    EXPECT_EQ(atlas.pages()[0].file, "p.png");
}

// Each case gives a whole atlas text and a piece of the message it must produce. Only that piece
// is searched for, so the rest of the wording is free to change.
TEST(Atlas, BadFilesSayWhatAndWhere) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", "no page"},
        {"# nothing\n\n", "no page"},
        {"a\n  xy: 0, 0\n  size: 1, 1\n", "before any page"},
        {"p.png\nsize: 8, 8\na\n  xy: 0, 0\n", "line 4: region \"a\" needs both xy and size"},
        {"p.png\nformat: RGBA8888\na\n  xy: 0, 0\n  size: 1, 1\n", "page p.png has no size"},
        {"p.png\nsize: 8\n", "line 2: size: \"8\" is not two whole numbers"},
        {"p.png\nsize: 0, 8\n", "page size must be positive"},
        {"p.png\nsize: 8, 8\na\n  xy: 4, 4\n  size: 5, 1\n", "lies outside its page"},
        {"p.png\nsize: 8, 8\na\n  xy: -1, 0\n  size: 1, 1\n", "lies outside its page"},
        {"p.png\nsize: 8, 8\na\n  xy: 0, 0\n  size: 0, 1\n", "size must be positive"},
        {"p.png\nsize: 8, 8\na\n  xy: 0, 0\n  size: 4, 4\n  orig: 3, 4\n", "orig is smaller than size"},
        {"p.png\nsize: 8, 8\na\n  xy: 0, 0\n  size: 4, 4\n  orig: 5, 5\n  offset: 2, 0\n", "outside orig"},
        {"p.png\nsize: 8, 8\na\n  xy: 0, 0\n  size: 1, 1\na\n  xy: 1, 1\n  size: 1, 1\n", "\"a\" is defined twice"},
        {"p.png\nsize: 8, 8\na\n  xy: 0.5, 0\n  size: 1, 1\n", "not two whole numbers"},
        {"p.png\nsize: 8, 8\na\n  xy: 99999999999999999999, 0\n  size: 1, 1\n", "not two whole numbers"},
        {"p.png\nsize: 8, 8\n  xy: 0, 0\n", "does not follow a region name"},
        {"p.png\nsize: 8, 8\na\n  xy: 0, 0\n  size: 1, 1\nsize: 2, 2\n", "not inside a page header"},
        {"p.png\nsize: 8, 8\n  stray words\n", "indented but is not a key: value line"},
        {"../up.png\nsize: 8, 8\n", "not a content file name"},
        {"/abs/p.png\nsize: 8, 8\n", "not a content file name"},
        // Another kind of file: its bytes would end up in page and region names.
        {"\x7f" "ELFp.png\nsize: 8, 8\n", "line 1: a control character: not a text atlas"},
        {"p.png\nsize: 8, 8\na\n  xy: 0, 0\n  size: 1, 1\x01\n", "line 5: a control character"},
    };
    for (const Case& c : cases) {
        // A fresh atlas and error for each case keep one case's message from satisfying the next.
        Atlas atlas;
        std::string error;
        EXPECT_FALSE(Atlas::parse(c.text, atlas, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "message: " << error << "\nfile:\n" << c.text;
    }
}

}  // namespace
}  // namespace engine
