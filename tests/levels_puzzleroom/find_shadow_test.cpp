// Shadow matching: things dragged onto their own silhouettes.
#include "puzzleroom_fixture.h"
#include "shell/Particle.h"

namespace puzzleroom_test {
namespace {

class FindShadowTest : public PuzzleRoomTest {
protected:
    Phase2_FindShadow* open() {
        Phase2_FindShadow* puzzle = hostPuzzle<Phase2_FindShadow>();
        seconds(0.6f);
        return puzzle;
    }
};

// Object 1 goes from its home past shadow 4 to its own shadow: only its own one takes it, as
// soon as the finger is on it, without a release.
TEST_F(FindShadowTest, AThingSnapsOntoItsOwnShadowOnlyAndStaysThere) {
    Phase2_FindShadow* puzzle = open();
    engine::Sprite* star = puzzle->object(1);
    down(centre(star));
    EXPECT_EQ(played("toolPick.mp3"), 1);
    move(centre(puzzle->shadow(4)));
    EXPECT_TRUE(puzzle->isDragging());
    EXPECT_EQ(star->getLocalZOrder(), 5) << "carried above the others";
    EXPECT_EQ(puzzle->matched(), 0);
    move(centre(puzzle->shadow(1)) + Vec2(40, 40));  // the finger just on the shadow's corner
    EXPECT_EQ(puzzle->matched(), 1);
    EXPECT_FALSE(puzzle->isDragging());
    EXPECT_EQ(star->getOpacity(), Phase2_FindShadow::kPlacedOpacity);
    EXPECT_EQ(star->getLocalZOrder(), 2);
    EXPECT_EQ(played("put sound.mp3"), 1);
    seconds(0.25f);
    EXPECT_EQ(star->getPosition(), puzzle->shadow(1)->getPosition());
    EXPECT_EQ(bursts(), 1);
    EXPECT_EQ(puzzle->particleLayer()->burstPosition(), puzzle->shadow(1)->getPosition());
    up(centre(star));
    EXPECT_EQ(played("tool_fly_back.mp3"), 0);

    // A placed thing cannot be picked up again.
    drag(centre(star), {500, 700});
    EXPECT_EQ(played("toolPick.mp3"), 1);
    EXPECT_EQ(star->getPosition(), puzzle->shadow(1)->getPosition());
}

TEST_F(FindShadowTest, TheFifthMatchBurstsAfter1_2SecondsAndCloses0_4SecondsLater) {
    Phase2_FindShadow* puzzle = open();
    solve(puzzle);
    ASSERT_EQ(puzzle->matched(), 5);
    const double fifth = lastOf("put sound.mp3")->time;
    while (played("success_particle_1.mp3") == 0 && director().getTotalTime() < fifth + 2) frames(1);
    EXPECT_NEAR(director().getTotalTime() - fifth, 1.2, 0.03);
    EXPECT_EQ(puzzle->particleLayer()->burstPosition(), Vec2(512, 384));
    EXPECT_EQ(puzzle->panel()->getNumberOfRunningActions(), 0);
    seconds(0.4f);
    EXPECT_EQ(puzzle->panel()->getNumberOfRunningActions(), 1) << "the panel shrinks 1.6 s after the fifth";
    seconds(0.6f);
    EXPECT_FALSE(puzzle->getParent());
    EXPECT_TRUE(isActivityDone);
}

}  // namespace
}  // namespace puzzleroom_test
