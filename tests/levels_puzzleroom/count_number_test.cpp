// The counting puzzle: connections from a group to the number that counts it.
#include "puzzleroom_fixture.h"
#include "engine/fx/emitter.h"
#include "shell/Particle.h"

namespace puzzleroom_test {
namespace {

class CountNumberTest : public PuzzleRoomTest {
protected:
    Phase2_CountNumber* open(int category = 1) {
        Phase2_CountNumber* puzzle = hostPuzzle<Phase2_CountNumber>(category, 2);
        seconds(0.6f);
        return puzzle;
    }
    // The place of the number that counts group k.
    static int placeOf(const Phase2_CountNumber* puzzle, int k) {
        for (int place = 1; place <= Phase2_CountNumber::kGroups; ++place)
            if (puzzle->number(place)->getTag() == k) return place;
        return 0;
    }
    void connect(Phase2_CountNumber* puzzle, int k, int place) {
        drag(centre(puzzle->object(k)), centre(puzzle->number(place)));
    }
};

TEST_F(CountNumberTest, EachCategoryLaysOutItsGroupsAndPairsThemWithTheirNumbers) {
    struct Case {
        int category;
        Vec2 firstGroupAt;
    } cases[] = {{1, {172, 667}}, {2, {246, 650}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("category " + std::to_string(c.category));
        TearDown();
        SetUp();
        Phase2_CountNumber* puzzle = open(c.category);
        EXPECT_EQ(whichCountNoCategory, c.category);
        EXPECT_EQ(puzzle->object(1)->getPosition(), c.firstGroupAt);
        EXPECT_EQ(puzzle->background()->getPosition(), Vec2(508, 438));
        const int expected[] = {4, 3, 1, 2};  // group k's number place
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(placeOf(puzzle, k), expected[k - 1]) << "group " << k;
        EXPECT_EQ(pictureOf(puzzle->object(3)), "P2_CountNo_Obj" + std::to_string(c.category) + "_3.png");
        EXPECT_EQ(pictureOf(puzzle->number(1)), "P2_CountNo_Numbers" + std::to_string(c.category) + "_1.png");
    }
}

TEST_F(CountNumberTest, ARightConnectionDrawsItsLineAndTheFourthClosesThePuzzle) {
    Phase2_CountNumber* puzzle = open();
    connect(puzzle, 2, placeOf(puzzle, 2));
    EXPECT_TRUE(puzzle->line(2)->isVisible());
    EXPECT_EQ(puzzle->connections(), 1);
    EXPECT_FALSE(puzzle->isDragging());
    EXPECT_GT(puzzle->trail()->getPositionX(), 1e6f) << "the trail is parked";
    EXPECT_GT(puzzle->probe()->getPositionX(), 1e6f) << "the probe is parked";
    EXPECT_EQ(played("toolPick.mp3"), 1);
    seconds(0.25f);
    EXPECT_EQ(bursts(), 1);
    EXPECT_EQ(puzzle->particleLayer()->burstPosition(), puzzle->number(placeOf(puzzle, 2))->getPosition());

    for (int k : {1, 3, 4}) connect(puzzle, k, placeOf(puzzle, k));
    EXPECT_EQ(puzzle->connections(), 4);
    seconds(0.55f);
    EXPECT_EQ(puzzle->panel()->getNumberOfRunningActions(), 0);
    seconds(0.1f);  // viewComplete 0.6 s after the fourth: the panel shrinks
    EXPECT_EQ(puzzle->panel()->getNumberOfRunningActions(), 1);
    seconds(0.6f);
    EXPECT_FALSE(puzzle->getParent());
    EXPECT_TRUE(isActivityDone);
}

// Joining the same right pair again counts nothing, so it can never complete the puzzle.
TEST_F(CountNumberTest, ARightPairDrawnAgainCountsOnce) {
    Phase2_CountNumber* puzzle = open();
    for (int n = 0; n < 4; ++n) connect(puzzle, 1, placeOf(puzzle, 1));
    EXPECT_EQ(puzzle->connections(), 1);
    seconds(0.5f);
    EXPECT_EQ(bursts(), 1);
    seconds(1.5f);
    EXPECT_TRUE(puzzle->getParent());
    EXPECT_FALSE(isActivityDone);
    for (int k : {2, 3, 4}) connect(puzzle, k, placeOf(puzzle, k));
    EXPECT_EQ(puzzle->connections(), 4);
}

// A dropped connection parks the probe, so a tap on a group cannot find the number where the
// last drag ended.
TEST_F(CountNumberTest, ATapAfterADroppedConnectionJoinsNothing) {
    Phase2_CountNumber* puzzle = open();
    const int place = placeOf(puzzle, 1);
    connect(puzzle, 2, place);  // group 2 onto group 1's number: dropped there
    EXPECT_EQ(puzzle->connections(), 0);
    tap(centre(puzzle->object(1)));
    EXPECT_EQ(puzzle->connections(), 0);
    EXPECT_FALSE(puzzle->line(1)->isVisible());
    EXPECT_FALSE(puzzle->isDragging());
    // The first tap of all tests the probe where it starts, on the book: nothing either.
    TearDown();
    SetUp();
    puzzle = open();
    tap(centre(puzzle->object(3)));
    EXPECT_EQ(puzzle->connections(), 0);
}

}  // namespace
}  // namespace puzzleroom_test
