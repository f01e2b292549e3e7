// Spot the difference: seven differences, each circled in both halves.
#include "puzzleroom_fixture.h"
#include "shell/Particle.h"

namespace puzzleroom_test {
namespace {

// Drives the spot-the-difference puzzle through simulated taps and clock time, and checks what the
// player would see and hear. Each test hosts a fresh puzzle through open(), which lets 0.6 s pass
// before anything is touched, then reads the marks, the found count and the sounds played. A
// difference has one mark in each half under the same number, so leftMark(3) and rightMark(3) must
// appear together.
class SpotTheDiffTest : public PuzzleRoomTest {
protected:
    Phase2_SpotTheDiff* open(int category = 1) {
        Phase2_SpotTheDiff* puzzle = hostPuzzle<Phase2_SpotTheDiff>(category, 3);
        seconds(0.6f);
        return puzzle;
    }
};

TEST_F(SpotTheDiffTest, EachCategoryShowsItsPictureWithTheMarksOverItsDifferences) {
    struct Case {
        int category;
        Vec2 right1, left7;
    } cases[] = {{1, {979, 663}, {92, 309}}, {2, {988, 679}, {452, 418}}, {3, {775, 696}, {185, 148}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("category " + std::to_string(c.category));
        // The fixture is rebuilt by hand in each pass, so one category's puzzle does not carry
        // over into the next.
        TearDown();
        SetUp();
        Phase2_SpotTheDiff* puzzle = open(c.category);
        EXPECT_EQ(pictureOf(puzzle->background()), "P2_SpotDiff_" + std::to_string(c.category) + ".png");
        EXPECT_EQ(puzzle->background()->getPosition(), Vec2(512, 384));
        EXPECT_EQ(puzzle->rightMark(1)->getPosition(), c.right1);
        EXPECT_EQ(puzzle->leftMark(7)->getPosition(), c.left7);
        EXPECT_FALSE(puzzle->rightMark(1)->isVisible());
        EXPECT_FLOAT_EQ(puzzle->rightMark(1)->getScaleX(), 0.8f);
    }
}

TEST_F(SpotTheDiffTest, ADifferenceTouchedInEitherHalfIsCircledInBothAndCountsOnce) {
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left half" : "right half");
        TearDown();
        SetUp();
        Phase2_SpotTheDiff* puzzle = open();
        engine::Sprite* touched = left ? puzzle->leftMark(3) : puzzle->rightMark(3);
        tap({600, 40});  // no difference there: nothing, not even a sound
        EXPECT_EQ(played("toolPick.mp3"), 0);
        EXPECT_EQ(puzzle->found(), 0);
        tap(centre(touched));
        EXPECT_EQ(puzzle->found(), 1);
        EXPECT_EQ(played("toolPick.mp3"), 1);
        EXPECT_TRUE(puzzle->leftMark(3)->isVisible() && puzzle->rightMark(3)->isVisible());
        // Marks start at scale 0.8, as the first test checks, and must have grown to 1.0 by now.
        seconds(0.3f);
        EXPECT_FLOAT_EQ(puzzle->leftMark(3)->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(puzzle->rightMark(3)->getScaleX(), 1.0f);
        EXPECT_EQ(bursts(), 1);
        EXPECT_EQ(puzzle->particleLayer()->burstPosition(), touched->getPosition());
        // Touching either mark of a found pair again must change neither the count nor the number
        // of sounds.
        tap(centre(puzzle->leftMark(3)));
        tap(centre(puzzle->rightMark(3)));
        EXPECT_EQ(puzzle->found(), 1);
        EXPECT_EQ(played("toolPick.mp3"), 1);
    }
}

// Where two differences not found yet lie under the finger, the lower number is found.
TEST_F(SpotTheDiffTest, OverlappingDifferencesGiveTheLowerNumber) {
    Phase2_SpotTheDiff* puzzle = open();
    const Vec2 spot = puzzle->rightMark(5)->getPosition();
    // Mark 2 is moved 10 to the right of mark 5, so a tap 5 to the right lies halfway between
    // their centres.
    puzzle->leftMark(2)->setPosition(spot + Vec2(10, 0));
    tap(spot + Vec2(5, 0));
    EXPECT_TRUE(puzzle->leftMark(2)->isVisible());
    EXPECT_FALSE(puzzle->rightMark(5)->isVisible());
    // The same spot now gives 5, because 2 is already found and no longer takes the touch.
    tap(spot + Vec2(5, 0));
    EXPECT_TRUE(puzzle->rightMark(5)->isVisible());
    EXPECT_EQ(puzzle->found(), 2);
}

TEST_F(SpotTheDiffTest, TheSeventhBurstsAfter1_1SecondsAndClosesAt1_6Seconds) {
    Phase2_SpotTheDiff* puzzle = open();
    solve(puzzle);
    ASSERT_EQ(puzzle->found(), 7);
    // Times below are measured from the last pick sound. The loop steps single frames to catch the
    // burst closely, and gives up after 2 s if it never comes.
    const double seventh = lastOf("toolPick.mp3")->time;
    while (played("success_particle_1.mp3") == 0 && director().getTotalTime() < seventh + 2) frames(1);
    EXPECT_NEAR(director().getTotalTime() - seventh, 1.1, 0.03);
    // About 1.1 + 0.45 = 1.55 s after the seventh, just short of the close; the next 0.1 s crosses
    // 1.6 s.
    seconds(0.45f);
    EXPECT_EQ(puzzle->panel()->getNumberOfRunningActions(), 0);
    seconds(0.1f);
    EXPECT_EQ(puzzle->panel()->getNumberOfRunningActions(), 1) << "the panel shrinks 1.6 s after the seventh";
    seconds(0.6f);
    EXPECT_FALSE(puzzle->getParent());
    EXPECT_TRUE(isActivityDone);
}

}  // namespace
}  // namespace puzzleroom_test
