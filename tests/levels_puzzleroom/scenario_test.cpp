// The scenario scripts under scenarios/, run by the headless driver's runner against the real
// title screen, level map, puzzle room and picture chooser, as the game binary runs them. Each
// frame the puzzles the room opens are watched, and how each one ended, so a script that only
// looks right (its `expect` lines pass) but skips a puzzle fails here.
#include "levels/painting/ChoosePaintLevel.h"
#include "puzzleroom_fixture.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "tools/driver/runner.h"

namespace puzzleroom_test {
namespace {

// Record each puzzle a script opens and whether it was solved. A script starts at the real title
// screen and calls watch once per frame, which compares the scene with the previous frame and
// notes opened puzzles, claps and choosers. The tests then compare these records, the sound counts
// and the final scene with what the script is meant to play. A result is read when its puzzle
// gives way to another or to none, or after the script has ended.
struct Opened {
    std::string puzzle;
    bool solved = false;
    // Lets the expected and recorded lists be compared as whole vectors, order included.
    bool operator==(const Opened&) const = default;
};

// The test framework finds this by name and prints readable entries when two lists differ.
void PrintTo(const Opened& o, std::ostream* os) { *os << o.puzzle << (o.solved ? " (solved)" : " (left)"); }

// Each puzzle keeps its progress in its own counter, so the type decides which one is compared
// with its full value. An unknown type or null counts as not solved.
bool isSolved(const PuzzleOverlay* puzzle) {
    if (auto* p = dynamic_cast<const Phase2_CountNumber*>(puzzle)) return p->connections() == Phase2_CountNumber::kGroups;
    if (auto* p = dynamic_cast<const Phase2_FindShadow*>(puzzle)) return p->matched() == Phase2_FindShadow::kObjects;
    if (auto* p = dynamic_cast<const Phase2_Jigsaw*>(puzzle)) return p->currentThumbnail() == Phase2_Jigsaw::kSolved;
    if (auto* p = dynamic_cast<const Phase2_SpotTheDiff*>(puzzle)) return p->found() == Phase2_SpotTheDiff::kDifferences;
    return false;
}

class ScenarioTest : public PuzzleRoomTest {
protected:
    void SetUp() override {
        PuzzleRoomTest::SetUp();
        router::registerScene("MainScreen", &MainScreen::createScene);
        router::registerScene("LevelScreen", &LevelScreen::createScene);
        router::registerScene("ChoosePaintLevel", &ChoosePaintLevel::createScene);
        opened.clear();
        claps = 0;
        chooserCategories.clear();
    }
    void TearDown() override {
        // Releases the last puzzle before the base class takes the scene down.
        current = {};
        PuzzleRoomTest::TearDown();
    }

    int runScript(const std::string& name, std::string& messages) {
        director().runWithScene(MainScreen::createScene());
        const int status = SceneTest::runScript("tests/levels_puzzleroom/scenarios/" + name, messages, [this] { watch(); });
        // A puzzle still tracked when the script stops has had no later change for watch to
        // notice, so its result is read here.
        if (current) opened.back().solved = isSolved(current.get());
        return status;
    }

    void watch() {
        engine::Scene* scene = director().getRunningScene();
        engine::Layer* layer = scene ? scene->mainLayer() : nullptr;
        // The chooser stays for many frames but is noted once, in the frame where the layer
        // differs from the last one seen. The pointer serves for comparison and is not followed.
        if (dynamic_cast<ChoosePaintLevel*>(layer) && layer != chooser) chooserCategories.push_back(whichPaintCategory);
        chooser = layer;
        auto* room = dynamic_cast<Phase4_MainRoom*>(layer);
        // Outside the room nothing is updated, so a puzzle left together with the room stays in
        // current until the room is seen again or the script ends.
        if (!room) return;
        // The first frame in the room fixes the number of bursts made before it, which the tests
        // subtract later.
        if (!hub) titleBursts = bursts();
        hub = room;
        PuzzleOverlay* puzzle = openPuzzle();
        // The old puzzle has usually removed itself by now, but current keeps it alive, so its
        // counter can still be read before the new one takes its place.
        if (puzzle != current.get()) {
            if (current) opened.back().solved = isSolved(current.get());
            if (puzzle) opened.push_back({puzzle->className(), false});
            current = puzzle;
        }
        for (int i = 1; i <= Phase4_MainRoom::kChildren; ++i) {
            const bool clapping = playing(room->child(i)) == "clap2";
            // A clap lasts many frames, so it counts when it begins: clap2 now and not in the
            // frame before.
            claps += clapping && !wasClapping[i - 1];
            wasClapping[i - 1] = clapping;
        }
    }

    std::vector<Opened> opened;
    engine::RefPtr<PuzzleOverlay> current;
    int claps = 0;
    int titleBursts = 0;  // small bursts before the room (the title screen has its own)
    bool wasClapping[Phase4_MainRoom::kChildren] = {};
    const engine::Layer* chooser = nullptr;
    std::vector<int> chooserCategories;
};

TEST_F(ScenarioTest, PlaythroughSolvesEveryPuzzleAndHandsEachBackToTheRoom) {
    std::string messages;
    ASSERT_EQ(runScript("playthrough.txt", messages), tandelo::driver::kStatusOk) << messages;
    // The solved flags separate puzzles played to the end from those closed early, which sound
    // counts alone would not show.
    EXPECT_EQ(opened, (std::vector<Opened>{{"Phase2_CountNumber", true},
                                           {"Phase2_FindShadow", true},
                                           {"Phase2_FindShadow", false},
                                           {"Phase2_SpotTheDiff", true},
                                           {"Phase2_CountNumber", false},
                                           {"Phase2_Jigsaw", true},
                                           {"Phase2_SpotTheDiff", false}}));
    // Seven puzzles are opened but six hand back to the room: the script ends on the level map.
    EXPECT_EQ(claps, 6) << "a clap after every puzzle that handed back";
    EXPECT_EQ(played("lets connect the items!.mp3"), 2);
    EXPECT_EQ(played("match the objects with their correct shadow.mp3"), 2);
    EXPECT_EQ(played("lets spot the differences!.mp3"), 2);
    EXPECT_EQ(played("now, lets solve the jigsaw puzzles!.mp3"), 1);
    // The sum is 32, of which the shadows give 5 and the jigsaw 16. Bursts from the title screen
    // are taken off first.
    EXPECT_EQ(bursts() - titleBursts, 4 + 5 + 7 + 16) << "one small burst per right move";
    // Four puzzles are solved but three big bursts are heard, because connecting the items ends
    // without one.
    EXPECT_EQ(played("success_particle_1.mp3"), 3) << "shadows, spot the difference and the jigsaw end with the big one";
    EXPECT_EQ(played("tool_fly_back.mp3"), 2) << "the star let go off its shadow and the first thumbnail";
    EXPECT_EQ(played("buttons.mp3"), 2) << "two puzzles closed with the close button";
    EXPECT_EQ(runningScene(), "LevelScreen");
    if (haveContent) {
        EXPECT_EQ(problems(), "");
    }
}

TEST_F(ScenarioTest, Level7BubblesReachTheChooserWithTheirCategory) {
    std::string messages;
    ASSERT_EQ(runScript("level7_categories.txt", messages), tandelo::driver::kStatusOk) << messages;
    // The script picks category 2 first and then 1, so a value stuck from the first visit would
    // show.
    EXPECT_EQ(chooserCategories, (std::vector<int>{2, 1}));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(played("general_click.mp3"), 2);
    EXPECT_EQ(bursts() - titleBursts, 2);
    EXPECT_EQ(runningScene(), "ChoosePaintLevel");
}

TEST_F(ScenarioTest, TheBackKeyInAPuzzleLeavesARoomThatPlaysOn) {
    std::string messages;
    ASSERT_EQ(runScript("back_key.txt", messages), tandelo::driver::kStatusOk) << messages;
    // Both puzzles are left unsolved, and the second entry shows that offers went on after the
    // first was left.
    EXPECT_EQ(opened, (std::vector<Opened>{{"Phase2_CountNumber", false}, {"Phase2_Jigsaw", false}}));
    EXPECT_EQ(runningScene(), "Phase4_MainRoom");
}

}  // namespace
}  // namespace puzzleroom_test
