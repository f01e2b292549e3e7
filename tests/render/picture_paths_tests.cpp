// How names become full paths: content folder, its sub-folders, then the writable folder.
#include "engine/core/log.h"
#include "tests/render/picture_test_util.h"

namespace {
namespace fs = std::filesystem;
using engine::paths::resolve;
using picture_test::TempFolder;
using picture_test::writeBytes;

// Builds small file trees under a temporary folder and checks which full path a name resolves to,
// which names count as leaving their folder, and how the writable folder is made. Both folders are
// process-wide settings, so the fixture sets them before each test and clears them afterwards.
// Resolving also depends on an index of the content sub-folders that outlives a single call, so
// files have to be written before the first lookup or followed by a rescan.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setQuiet(true);
        engine::log::clearProblems();
        engine::paths::setContentFolder(content);
        engine::paths::setWritableFolder(writable);
    }
    void TearDown() override {
        engine::paths::setContentFolder("");
        engine::paths::setWritableFolder("");
    }
    // Must stay above the two paths: members are initialised in order of declaration, and both are
    // built from it.
    TempFolder root;
    std::string content = root / "content";
    std::string writable = root / "writable";
};

TEST_F(PathsTest, ResolveLooksInContentThenSubFoldersThenWritable) {
    // The whole tree is written before the first resolve, since the index would not notice files
    // added later.
    for (const char* file : {"content/top.png", "writable/top.png", "content/sub/deep/nested.png",
                             "content/sub/both.png", "writable/both.png", "writable/saved.png",
                             "content/sub/named.png", "content/b/dup.png", "content/e/dup.png", "content/a/dup.png", "content/d/dup.png",
                             "top.png"})
        writeBytes(root / file, {1});
    const struct {
        std::string name, expected;
    } cases[] = {
        {"top.png", content + "/top.png"},
        {"nested.png", content + "/sub/deep/nested.png"},
        {"both.png", content + "/sub/both.png"},
        {"saved.png", writable + "/saved.png"},
        {"sub/named.png", content + "/sub/named.png"},
        {"dup.png", content + "/a/dup.png"},  // the same answer whatever the listing order
        {"missing.png", content + "/missing.png"},
        {"deep/missing.png", content + "/deep/missing.png"},
        {"/elsewhere/x.png", "/elsewhere/x.png"},
        // Names may not climb out, even to a file that exists there.
        {"../top.png", content + "/../top.png"},
        {"sub/../../writable/saved.png", content + "/sub/../../writable/saved.png"},
    };
    // A file found nowhere resolves to its place directly under content, so there is always a path
    // to report. "both.png" is in content/sub and in writable, and the content sub-folder wins.
    // "../top.png" does exist, yet it gets that same plain content path back, with the dots left
    // in.
    for (const auto& c : cases) EXPECT_EQ(resolve(c.name), c.expected) << c.name;
}

TEST(PathsLeaveFolder, OnlyDotDotComponentsCount) {
    // Whole components are compared, not characters: "a/../b.png" counts although it ends up
    // inside the folder, while "x..png" and "a/..." do not.
    const struct {
        const char* name;
        bool leaves;
    } cases[] = {
        {"..", true},           {"../x.png", true},      {"a/../b.png", true}, {"a/..", true},
        {"..x.png", false},     {"x..png", false},       {"a/...", false},    {"./x.png", false},
        {"/abs/../x.png", false},  // full paths are the caller's own business
    };
    for (const auto& c : cases) EXPECT_EQ(engine::paths::leavesFolder(c.name), c.leaves) << c.name;
}

TEST_F(PathsTest, SubFolderIndexIsKeptUntilRescan) {
    writeBytes(content + "/first/early.png", {1});
    // This first lookup builds the index, which then knows only the folder "first".
    EXPECT_EQ(resolve("early.png"), content + "/first/early.png");
    writeBytes(content + "/later/late.png", {1});
    // The file is on disk but not in the index, so the answer is the one for a missing file.
    EXPECT_EQ(resolve("late.png"), content + "/late.png");
    engine::paths::rescanContent();
    EXPECT_EQ(resolve("late.png"), content + "/later/late.png");
}

TEST_F(PathsTest, WritableFolderIsCreatedWithParents) {
    const std::string nested = root / "w/x/y";
    // The trailing slash must be dropped, or paths joined to the folder later would hold a double
    // one.
    engine::paths::setWritableFolder(nested + "/");
    EXPECT_EQ(engine::paths::writableFolder(), nested);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(engine::log::problems().empty());

    writeBytes(root / "blocker", {1});
    // A folder cannot be made beneath a regular file, whatever the user's permissions, so this
    // fails for root too.
    engine::paths::setWritableFolder(root / "blocker/sub");
    // The log was still empty just above, so the one entry comes from this call.
    ASSERT_EQ(engine::log::problems().size(), 1u);
    EXPECT_NE(engine::log::problems()[0].message.find("blocker/sub"), std::string::npos);
}

}  // namespace
