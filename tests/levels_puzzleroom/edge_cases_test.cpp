// What the puzzles share at their edges: a drop on the wrong target, a touch on a piece in
// flight, and leaving a puzzle half done with its close button or the back key.
#include <functional>

#include "puzzleroom_fixture.h"
#include "engine/fx/emitter.h"
#include "engine/ui/label.h"

namespace puzzleroom_test {
namespace {

using EdgeCaseTest = PuzzleRoomTest;

// Each case drops a piece where it does not belong and reads the puzzle's progress before and
// after; the piece must be back where it was taken from.
TEST_F(EdgeCaseTest, ADropOnTheWrongTargetReturnsAndChangesNothing) {
    struct Case {
        const char* puzzle;
        std::function<void()> run;
    } cases[] = {
        {"counting: group 1 to group 2's number",
         [this] {
             auto* p = hostPuzzle<Phase2_CountNumber>(1, 2);
             seconds(0.6f);
             int wrong = 0;
             for (int place = 1; place <= 4; ++place)
                 if (p->number(place)->getTag() == 2) wrong = place;
             drag(centre(p->object(1)), centre(p->number(wrong)));
             seconds(0.5f);
             EXPECT_EQ(p->connections(), 0);
             for (int k = 1; k <= 4; ++k) EXPECT_FALSE(p->line(k)->isVisible());
             EXPECT_FALSE(p->isDragging());
             EXPECT_GT(p->trail()->getPositionX(), 1e6f);
             EXPECT_EQ(bursts(), 0);
             EXPECT_EQ(played("toolPick.mp3"), 1);
         }},
        {"shadows: the star onto the ball's shadow",
         [this] {
             auto* p = hostPuzzle<Phase2_FindShadow>();
             seconds(0.6f);
             drag(centre(p->object(1)), centre(p->shadow(2)));
             EXPECT_EQ(played("tool_fly_back.mp3"), 1);
             seconds(0.3f);
             EXPECT_EQ(p->object(1)->getPosition(), p->home(1));
             EXPECT_EQ(p->object(1)->getOpacity(), 255);
             EXPECT_EQ(p->object(1)->getLocalZOrder(), 2);
             EXPECT_EQ(p->matched(), 0);
             EXPECT_EQ(played("put sound.mp3"), 0);
         }},
        {"jigsaw: the top thumbnail onto another piece's place",
         [this] {
             auto* p = hostPuzzle<Phase2_Jigsaw>(1, 3);
             untilAge(6.1);
             drag(p->place(1), p->target(p->permutation(2)));
             EXPECT_EQ(played("tool_fly_back.mp3"), 1);
             seconds(0.3f);
             EXPECT_EQ(p->thumbnail(1)->getPosition(), p->place(1));
             EXPECT_EQ(p->piece(p->permutation(1))->getOpacity(), 0) << "the hint is gone";
             EXPECT_EQ(p->piece(p->permutation(2))->getOpacity(), 0);
             EXPECT_EQ(p->currentThumbnail(), 1);
             EXPECT_EQ(p->counterLabel()->getString(), "0");
             EXPECT_EQ(played("put sound.mp3"), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.puzzle);
        TearDown();
        SetUp();
        c.run();
    }
}

// A piece on its way (home, or up the column) is not caught by a touch: its move would fight
// the finger, and a match made meanwhile would be undone where the move ends.
TEST_F(EdgeCaseTest, ASecondTouchWhileAPieceFliesIsIgnored) {
    {
        SCOPED_TRACE("shadows");
        auto* p = hostPuzzle<Phase2_FindShadow>();
        seconds(0.6f);
        engine::Sprite* star = p->object(1);
        drag(centre(star), {500, 120});
        frames(3);
        ASSERT_GT(star->getNumberOfRunningActions(), 0);
        down(centre(star));
        EXPECT_FALSE(p->isDragging());
        move(centre(p->shadow(1)));
        up(centre(p->shadow(1)));
        EXPECT_EQ(p->matched(), 0);
        EXPECT_EQ(played("toolPick.mp3"), 1);
        seconds(0.3f);
        EXPECT_EQ(star->getPosition(), p->home(1));
        drag(centre(star), centre(p->shadow(1)));
        EXPECT_EQ(p->matched(), 1);
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("jigsaw");
        auto* p = hostPuzzle<Phase2_Jigsaw>(1, 3);
        untilAge(6.1);
        drag(p->place(1), {600, 100});  // dropped off the picture: it flies back
        frames(3);
        engine::Sprite* head = p->thumbnail(1);
        ASSERT_GT(head->getNumberOfRunningActions(), 0);
        down(centre(head));
        EXPECT_FALSE(p->isDragging());
        move(p->target(p->permutation(1)));
        up(p->target(p->permutation(1)));
        EXPECT_EQ(p->currentThumbnail(), 1);
        seconds(0.3f);
        drag(p->place(1), p->target(p->permutation(1)));
        EXPECT_EQ(p->currentThumbnail(), 2);
        // The next one slides up for 0.5 s and cannot be caught on its way either.
        frames(5);
        down(centre(p->thumbnail(2)));
        EXPECT_FALSE(p->isDragging());
        up(centre(p->thumbnail(2)));
        seconds(0.5f);
        down(p->place(1));
        EXPECT_TRUE(p->isDragging());
    }
}

// Half a puzzle, then the close button or the back key: the close button hands back, so the
// child claps and the next child comes; the back key leaves for the map, and the room entered
// again from there takes touches and offers as before; the map is not left with isPopup set.
TEST_F(EdgeCaseTest, LeavingAPuzzleHalfDoneLeavesTheRoomReadyForTheNextChild) {
    auto partlySolve = [this](PuzzleOverlay* puzzle) {
        if (auto* p = dynamic_cast<Phase2_CountNumber*>(puzzle)) {
            for (int place = 1; place <= 4; ++place)
                if (p->number(place)->getTag() == 1) drag(centre(p->object(1)), centre(p->number(place)));
            EXPECT_EQ(p->connections(), 1);
        } else if (auto* p = dynamic_cast<Phase2_FindShadow*>(puzzle)) {
            drag(centre(p->object(2)), centre(p->shadow(2)));
            EXPECT_EQ(p->matched(), 1);
        } else if (auto* p = dynamic_cast<Phase2_Jigsaw*>(puzzle)) {
            solve(p, 3);
            EXPECT_EQ(p->currentThumbnail(), 4);
        } else if (auto* p = dynamic_cast<Phase2_SpotTheDiff*>(puzzle)) {
            tap(centre(p->leftMark(4)));
            EXPECT_EQ(p->found(), 1);
        }
    };
    for (int k = 1; k <= 4; ++k) {
        for (bool back : {false, true}) {
            SCOPED_TRACE(std::string(puzzleOfChild(k)) + (back ? ", back key" : ", close button"));
            TearDown();
            SetUp();
            startHubOffering(k);
            PuzzleOverlay* puzzle = openOfferedPuzzle();
            ASSERT_TRUE(puzzle);
            partlySolve(puzzle);
            if (back) {
                key(engine::kKeyBack);
                seconds(0.6f);
                EXPECT_EQ(runningScene(), "LevelScreen");
                EXPECT_FALSE(isPopup) << "the puzzle went away with the room: no overlay is up on the map";
                startHub();  // as the map makes it
                EXPECT_FALSE(isPopup);
                untilAge(kFirstOffer + 0.02);
            } else {
                tap(centre(puzzle->closeButton()));
                seconds(0.6f);
                EXPECT_FALSE(openPuzzle());
                frames(1);
                EXPECT_EQ(playing(hub->child(k)), "clap2");
                seconds(2.0f);
            }
            ASSERT_EQ(visibleBubbles(), 1);
            PuzzleOverlay* next = openOfferedPuzzle();
            ASSERT_TRUE(next);
            EXPECT_EQ(next->className(), puzzleOfChild(hub->chosenChild()));
        }
    }
}

}  // namespace
}  // namespace puzzleroom_test
