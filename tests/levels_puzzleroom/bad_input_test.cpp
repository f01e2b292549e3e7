// The level with some of its content files missing or broken: each one is logged once and shows
// a placeholder, and every puzzle still plays to its end with the finger.
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/render/picture.h"
#include "puzzleroom_fixture.h"

namespace puzzleroom_test {
namespace {

namespace fs = std::filesystem;

// SetUp builds a throwaway content folder and points the engine at it; TearDown points it back
// before deleting that folder.
class BadInputTest : public PuzzleRoomTest {
protected:
    void SetUp() override {
        PuzzleRoomTest::SetUp();
        if (!haveContent) GTEST_SKIP() << "needs the generated content";
        // A content folder of links to the real files, but for the ones this test spoils.
        folder = fs::temp_directory_path() / ("tandelo-puzzleroom-bad-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would make create_symlink throw on
        // the first name already there.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(contentFolder)) {
            const std::string name = entry.path().filename().string();
            if (kMissing.count(name)) continue;
            if (kBroken.count(name)) {
                // A new plain file, not a link, so the write can't reach the real content.
                std::ofstream(folder / name) << "not what the name says";
                continue;
            }
            // The target must be absolute: a relative one would be resolved from the link's own
            // folder.
            fs::create_symlink(fs::absolute(entry.path()), folder / name);
        }
        engine::paths::setContentFolder(folder.string());
        engine::log::setQuiet(true);
    }
    void TearDown() override {
        // Still empty when SetUp skipped, and then there is nothing to undo.
        if (!folder.empty()) {
            engine::paths::setContentFolder(contentFolder);
            engine::PictureCache::instance().emptyAll();
            // Removes the links themselves, not the files they point to.
            fs::remove_all(folder);
        }
        PuzzleRoomTest::TearDown();
    }

    // The log lines that name a file.
    static int linesNaming(const std::string& file) {
        int n = 0;
        for (const auto& entry : engine::log::problems()) n += entry.message.find(file) != std::string::npos;
        return n;
    }

    // Piece 5 is missing from all three jigsaw categories, so whichever one is opened lacks it.
    inline static const std::set<std::string> kMissing = {
        "boy-1.json", "P2_JigsawUse1_5.png", "P2_JigsawUse2_5.png", "P2_JigsawUse3_5.png",
        "lets spot the differences!.mp3"};
    inline static const std::set<std::string> kBroken = {"P4_thinking-popup.png", "MatchMove.plist", "P2_Hint.png"};
    fs::path folder;
};

TEST_F(BadInputTest, EachSpoiltFileIsLoggedOnceAndEveryPuzzleStillPlaysToItsEnd) {
    startHub();
    untilAge(kFirstOffer - 0.1);
    for (int k : {1, 2, 3, 4}) {
        SCOPED_TRACE(puzzleOfChild(k));
        offer(k);
        PuzzleOverlay* puzzle = openOfferedPuzzle();
        ASSERT_TRUE(puzzle) << "the placeholder bubble takes the touch";
        solve(puzzle);
        seconds(2.5f);
        EXPECT_FALSE(openPuzzle()) << "the puzzle ended and handed back";
        // Child 2 has no skeleton without boy-1.json, so it has no clap to play and the name stays
        // empty.
        EXPECT_EQ(playing(hub->child(k)), k == 2 ? "" : "clap2");
    }
    EXPECT_FALSE(hub->child(2)->isLoaded());
    for (const char* file : {"boy-1.json", "P4_thinking-popup.png", "MatchMove.plist", "P2_Hint.png",
                             "lets spot the differences!.mp3"})
        EXPECT_EQ(linesNaming(file), 1) << file;
    const std::string piece = "P2_JigsawUse" + std::to_string(whichJigsawCategory) + "_5.png";
    EXPECT_EQ(linesNaming(piece), 1) << piece;
    // Eight files are spoilt, but two of the jigsaw pieces belong to categories not opened: 8 - 2
    // = 6. The exact total also catches a problem logged about any other file.
    EXPECT_EQ(engine::log::problems().size(), 6u) << problems();
}

}  // namespace
}  // namespace puzzleroom_test
