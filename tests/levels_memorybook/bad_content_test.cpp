// The memory book with a missing and a broken picture, and a picture of the drawing pad
// missing: each is logged once and shows the placeholder, and the level still plays to its end.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "memorybook_fixture.h"

namespace memorybook_test {
namespace {

namespace fs = std::filesystem;

class BadContentTest : public MemoryBookTest {
protected:
    void SetUp() override {
        MemoryBookTest::SetUp();
        if (!haveContent) GTEST_SKIP() << "needs the generated content";
        std::string why;
        if (!useRenderer(why)) GTEST_SKIP() << "no GL context: " << why;
        // The generated content, linked file by file, less the photo frame and the pad's white
        // mat and with a subject picture that is not a picture.
        folder = fs::temp_directory_path() / ("memorybook-bad-content-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(contentFolder)) {
            const std::string name = entry.path().filename().string();
            if (name == kMissing || name == kMissingOnPad || name == kBroken) continue;
            fs::create_symlink(entry.path(), folder / name);
        }
        std::ofstream(folder / kBroken) << "not a picture";
        engine::paths::setContentFolder(folder.string());
        engine::PictureCache::instance().emptyAll();
        engine::log::clearProblems();
    }
    void TearDown() override {
        MemoryBookTest::TearDown();
        engine::PictureCache::instance().emptyAll();
        if (!contentFolder.empty()) engine::paths::setContentFolder(contentFolder);
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }

    static constexpr const char* kMissing = "Phase5_FavouritePetPhotoFrame.png";
    static constexpr const char* kMissingOnPad = "Phase4_BackgroundFrameWhite.png";
    static constexpr const char* kBroken = "CRV_Period3.png";
    fs::path folder;
};

TEST_F(BadContentTest, EachBadPictureLogsOneLineAndTheLevelPlaysOn) {
    startAfterIntro();
    int brokenCells = 0;
    for (int i = 1; i <= Book::kCells; ++i) brokenCells += book->cell(i)->getPicture()->isPlaceholder();
    EXPECT_EQ(brokenCells, 5);  // the five cells of picture 3
    for (int round = 1; round <= 2; ++round) {
        openTimeTable();
        solveTimeTable();
        EXPECT_EQ(book->progress().piecesPlaced, Book::kPieces);
        seconds(0.6f);
    }
    takePhoto();
    ASSERT_TRUE(book->pastedPhoto());
    EXPECT_FALSE(book->pastedPhoto()->getPicture()->isPlaceholder());
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(openPad());
        paint(round);
        tap(kPadBackAt);
        waitForTheBook();
        ASSERT_TRUE(book->pastedDrawing());
        EXPECT_FALSE(book->pastedDrawing()->getPicture()->isPlaceholder());
    }
    key(engine::kKeyBack);
    seconds(0.6f);
    EXPECT_EQ(runningScene(), "LevelScreen");

    int missing = 0, missingOnPad = 0, broken = 0;
    for (const auto& p : engine::log::problems()) {
        missing += p.message.find(kMissing) != std::string::npos;
        missingOnPad += p.message.find(kMissingOnPad) != std::string::npos;
        broken += p.message.find(kBroken) != std::string::npos;
    }
    EXPECT_EQ(missing, 1) << problems();
    EXPECT_EQ(missingOnPad, 1) << problems();
    EXPECT_EQ(broken, 1) << problems();
}

}  // namespace
}  // namespace memorybook_test
