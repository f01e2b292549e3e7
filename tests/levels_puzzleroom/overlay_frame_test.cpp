// The frame the four puzzles share, each puzzle over a plain host layer (not the puzzle room),
// as another scene adds them: pop-in, voice, close button, back key and the hand-back through
// isPopup and isActivityDone.
#include <functional>

#include "puzzleroom_fixture.h"
#include "shell/Particle.h"

namespace puzzleroom_test {
namespace {

// Describe one puzzle for the shared tests: its class name, its voice, whether it has a backdrop,
// and a function that hosts a new one. forEachPuzzle builds the table and runs a test body on each
// entry with a fresh fixture, so one body checks the same frame behaviour four times. The bodies
// follow the puzzle by time since hosting, from pop-in and voice to the moment it removes itself
// and changes isPopup and isActivityDone.
struct Kind {
    const char* name;
    const char* voice;
    bool backdrop;
    std::function<PuzzleOverlay*()> host;
};

// Bodies read a puzzle after it has left its host, which works because references to it are held
// outside the scene.
class OverlayFrameTest : public PuzzleRoomTest {
protected:
    // Each test runs its body once per puzzle, on a fresh fixture.
    void forEachPuzzle(const std::function<void(const Kind&, PuzzleOverlay*)>& body) {
        // The table holds functions and not puzzles, because a puzzle may only be created after
        // the SetUp of its own round.
        const Kind kinds[] = {
            {"Phase2_CountNumber", "lets connect the items!.mp3", true,
             [this]() -> PuzzleOverlay* { return hostPuzzle<Phase2_CountNumber>(); }},
            {"Phase2_FindShadow", "match the objects with their correct shadow.mp3", true,
             [this]() -> PuzzleOverlay* { return hostPuzzle<Phase2_FindShadow>(); }},
            {"Phase2_Jigsaw", "now, lets solve the jigsaw puzzles!.mp3", true,
             [this]() -> PuzzleOverlay* { return hostPuzzle<Phase2_Jigsaw>(); }},
            {"Phase2_SpotTheDiff", "lets spot the differences!.mp3", false,
             [this]() -> PuzzleOverlay* { return hostPuzzle<Phase2_SpotTheDiff>(); }},
        };
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(kind.name);
            TearDown();
            SetUp();
            engine::RefPtr<PuzzleOverlay> puzzle = kind.host();
            // A failed assertion here ends the whole loop, while one inside the body leaves just
            // that body and the next puzzle still runs.
            ASSERT_TRUE(puzzle);
            body(kind, puzzle.get());
        }
    }
    // Tells whether the puzzle still hangs on the host layer. In this class the name hides the
    // fixture's member of the same name.
    bool hosted(const PuzzleOverlay* puzzle) const { return puzzle->getParent() == host.get(); }
};

TEST_F(OverlayFrameTest, PopsInItsPanelAndSpeaksAfterHalfASecond) {
    forEachPuzzle([this](const Kind& kind, PuzzleOverlay* puzzle) {
        EXPECT_EQ(puzzle->className(), kind.name);
        EXPECT_EQ(puzzle->panel()->getScale(), 0);
        EXPECT_EQ(bool(puzzle->backdrop()), kind.backdrop);
        EXPECT_EQ(puzzle->closeButton()->getPosition(), Vec2(49, 719));
        EXPECT_EQ(puzzle->closeButton()->getLocalZOrder(), 100);
        EXPECT_EQ(puzzle->particleLayer()->getParent(), puzzle);
        EXPECT_EQ(puzzle->particleLayer()->getLocalZOrder(), 100);
        // Halfway through the pop-in the scale is past 1. It settles at exactly 1 at 0.5 s, when
        // the voice starts.
        seconds(0.25f);
        EXPECT_GT(puzzle->panel()->getScale(), 1.0f) << "the pop-in overshoots";
        EXPECT_EQ(played(kind.voice), 0);
        seconds(0.25f);
        EXPECT_FLOAT_EQ(puzzle->panel()->getScale(), 1.0f);
        ASSERT_EQ(played(kind.voice), 1);
        EXPECT_NEAR(lastOf(kind.voice)->time - start, 0.5, 1e-3);
        EXPECT_TRUE(director().getEventDispatcher().isEnabled());
    });
}

TEST_F(OverlayFrameTest, TheCloseButtonShrinksThePanelAndHandsBackOnce) {
    forEachPuzzle([this](const Kind&, PuzzleOverlay* puzzle) {
        seconds(1);
        // The position is kept so that both taps hit the same point, whatever the closing does to
        // the button.
        const Vec2 button = at(puzzle->closeButton());
        tap(button);
        EXPECT_EQ(played("buttons.mp3"), 1);
        seconds(0.25f);
        tap(button);  // the background's 3-s delay is the tap lock
        EXPECT_EQ(played("buttons.mp3"), 1);
        // At 0.45 s the panel is shrinking but the puzzle is still attached, so the flags must not
        // have changed yet.
        seconds(0.2f);
        EXPECT_LT(puzzle->panel()->getScale(), 0.5f);
        EXPECT_TRUE(hosted(puzzle));
        EXPECT_TRUE(isPopup);
        seconds(0.15f);  // 0.6 s after the first tap
        EXPECT_FALSE(hosted(puzzle));
        EXPECT_FALSE(isPopup);
        EXPECT_TRUE(isActivityDone);
    });
}

TEST_F(OverlayFrameTest, TheBackKeySilencesAndHandsBackEvenBeforeTheVoice) {
    // First pass: the key comes at 0.2 s, before the voice is due at 0.5 s. The full second of
    // waiting shows that the voice does not come late either.
    forEachPuzzle([this](const Kind& kind, PuzzleOverlay* puzzle) {
        seconds(0.2f);
        engine::Scene* scene = director().getRunningScene();
        key(engine::kKeyBack);
        seconds(1);
        EXPECT_EQ(played(kind.voice), 0) << "the pending voice was cancelled";
        EXPECT_FALSE(hosted(puzzle));
        EXPECT_FALSE(isPopup);
        EXPECT_TRUE(isActivityDone);
        EXPECT_EQ(director().getRunningScene(), scene) << "the host stays: leaving is its own business";
    });
    // Second pass: at 0.6 s the voice is sounding, and the key has to cut it off at once and not
    // when the puzzle leaves.
    forEachPuzzle([this](const Kind& kind, PuzzleOverlay*) {
        seconds(0.6f);
        ASSERT_TRUE(sound->isPlaying(*lastOf(kind.voice)));
        key(engine::kKeyBack);
        EXPECT_FALSE(sound->isPlaying(*lastOf(kind.voice)));
        key(42);  // other keys do nothing
        seconds(0.6f);
        EXPECT_FALSE(isPopup);
    });
}

TEST_F(OverlayFrameTest, RedirectingBackMakesANewPuzzleRoomAtOnce) {
    standIn("Phase4_MainRoom");
    auto* puzzle = hostPuzzle<Phase2_SpotTheDiff>();
    puzzle->reditToBack();
    // One frame is enough for the change, so there is no closing animation on this path.
    frames(1);
    EXPECT_EQ(runningScene(), "Phase4_MainRoom");
    EXPECT_EQ(scenesBuilt["Phase4_MainRoom"], 1);
}

}  // namespace
}  // namespace puzzleroom_test
