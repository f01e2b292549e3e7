// Atomic file writes: the target is replaced whole on success and left alone on failure.
#include <sys/resource.h>

#include <csignal>

#include "tests/render/picture_test_util.h"

namespace {
namespace fs = std::filesystem;
using picture_test::readBytes;
using picture_test::TempFolder;
using picture_test::writeBytes;

// Calls the atomic PNG file write and judges it by what the folder holds afterwards: the new bytes
// on success, the old ones on failure, and no stray temporary file either way. Each failure must
// also return false and give a reason. The listing is sorted because directory iteration has no
// fixed order, so whole folders can be compared with a plain list.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteFileAtomic, ReplacesTheFileAndLeavesNoTemporary) {
    TempFolder folder;
    const std::string target = folder / "shot.png";
    writeBytes(target, {'o', 'l', 'd'});
    const std::vector<uint8_t> fresh(100000, 0x5A);
    std::string error;
    ASSERT_TRUE(engine::png::writeFileAtomic(target, fresh, error)) << error;
    EXPECT_EQ(readBytes(target), fresh);
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"shot.png"});
}

TEST(WriteFileAtomic, FailuresReportTheReasonAndTouchNothing) {
    TempFolder folder;
    writeBytes(folder / "plain-file", {'x'});
    // The inner folder makes the target non-empty, and it must still be there at the end.
    fs::create_directories(folder / "a-folder/inside");
    const struct {
        const char* name;
        std::string target;
        const char* reason;
    } cases[] = {
        // Running as root, permissions would not stop the write: these paths fail for anyone.
        {"parent is a regular file", folder / "plain-file/shot.png", "Not a directory"},
        {"folder missing", folder / "missing/shot.png", "No such file"},
        {"target is a folder", folder / "a-folder", "replace"},
        {"no file name", folder / "", "not a file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // The reason is matched as a part of the message, so the wording around it may change.
        EXPECT_FALSE(engine::png::writeFileAtomic(c.target, {1, 2, 3}, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Also shows that the missing folder was not created on the way and that no temporary file
    // stayed behind.
    EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{"a-folder", "plain-file"}));
    EXPECT_EQ(readBytes(folder / "plain-file"), std::vector<uint8_t>{'x'});
    EXPECT_TRUE(fs::is_directory(folder / "a-folder/inside"));
}

// A file size limit makes the write stop part-way, as a full disk would.
TEST(WriteFileAtomic, ShortWriteKeepsTheOldFileWhole) {
    TempFolder folder;
    const std::string target = folder / "shot.png";
    const std::vector<uint8_t> old(5000, 'o');
    // Written before the limit is set: at 5000 bytes it would not fit under 4096 itself.
    writeBytes(target, old);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The soft limit alone is lowered, so that it can be raised again below.
    small.rlim_cur = 4096;
    // Left at its default, the signal would end the test process instead of letting the write
    // fail.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // Of 20000 bytes at most 4096 fit. Writing straight into the target would leave it cut short
    // and filled with 'n'.
    const bool written = engine::png::writeFileAtomic(target, std::vector<uint8_t>(20000, 'n'), error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are both back before the first expectation, so a failure there cannot
    // leave them changed for later tests.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    // Part of the system's text for EFBIG, "File too large".
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"shot.png"});
}

}  // namespace
