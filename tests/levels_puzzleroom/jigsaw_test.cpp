// The jigsaw: the thumbnail order, the opening, placing pieces and the solved picture.
#include <algorithm>
#include <set>

#include "puzzleroom_fixture.h"
#include "engine/ui/label.h"
#include "shell/Particle.h"

namespace puzzleroom_test {
namespace {

// Check the jigsaw from its random thumbnail order through the timed opening to the solved
// picture. The order test creates bare puzzles from many seeds, while the others host one and
// follow its age. Thumbnails form a queue whose head sits at place 1, and permutation translates a
// thumbnail's number into its piece. Dragging the head to that piece's target moves the queue on,
// so a test must wait until the new head has settled, which solve does.
class JigsawTest : public PuzzleRoomTest {
protected:
    // The category is one of three and drawn at creation, so hostPuzzle seeds the random engine
    // first to get the wanted one.
    Phase2_Jigsaw* open(int category = 1) { return hostPuzzle<Phase2_Jigsaw>(category, 3); }
    // Where the thumbnails can first be taken: grown at 5.5 s + 0.6 s.
    static constexpr double kThumbnailsUp = 6.1;
};

// The draws repeat until no two thumbnails show the same piece: whatever the seed, the order is
// a permutation of the sixteen pieces, and each thumbnail shows the piece it stands for.
TEST_F(JigsawTest, TheThumbnailOrderIsAPermutationOfTheSixteenPiecesForEverySeed) {
    std::set<std::vector<int>> orders;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // The order is drawn inside create, so the seed has to be set before it.
        engine::random::seed(seed);
        engine::RefPtr<Phase2_Jigsaw> puzzle = Phase2_Jigsaw::create();
        std::vector<int> order;
        for (int i = 1; i <= Phase2_Jigsaw::kPieces; ++i) {
            order.push_back(puzzle->permutation(i));
            ASSERT_EQ(puzzle->thumbnail(i)->getTag(), puzzle->permutation(i)) << "seed " << seed;
            ASSERT_EQ(pictureOf(puzzle->thumbnail(i)), "P2_JigsawThumb" + std::to_string(whichJigsawCategory) + "_" +
                                                           std::to_string(puzzle->permutation(i)) + ".png");
        }
        // Sixteen sorted values must read 1 to 16, which rules out a repeated, missing or
        // out-of-range piece in one pass.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 1; i <= Phase2_Jigsaw::kPieces; ++i) ASSERT_EQ(sorted[i - 1], i) << "seed " << seed;
        orders.insert(order);
    }
    // A constant order would also be a valid permutation. Requiring more than 250 different ones
    // from 300 seeds rules that out.
    EXPECT_GT(orders.size(), 250u) << "openings show different orders";
}

TEST_F(JigsawTest, TheFinishedPictureFliesIntoTheBasketAndTheThumbnailsPopUpAt5_5Seconds) {
    Phase2_Jigsaw* puzzle = open(2);
    EXPECT_EQ(pictureOf(puzzle->picture()), "P2_JigsawFullImage2.png");
    EXPECT_EQ(puzzle->picture()->getOpacity(), 100);
    EXPECT_EQ(pictureOf(puzzle->piece(7)), "P2_JigsawUse2_7.png");
    EXPECT_EQ(puzzle->piece(7)->getPosition(), Vec2(685, 499));
    EXPECT_EQ(puzzle->piece(7)->getOpacity(), 255);
    EXPECT_LT(puzzle->basket()->getPositionX(), 0);
    EXPECT_EQ(puzzle->counterLabel()->getString(), "0");
    EXPECT_EQ(puzzle->totalLabel()->getString(), "/16");
    untilAge(2.7);
    EXPECT_EQ(puzzle->basket()->getPosition(), Vec2(140, 202));
    // This is 2.75 s. Piece 7 left at 2.5 s and is already shrinking, while piece 10 leaves at 2.8
    // s and still has its full size.
    untilAge(1.8 + 0.1 * 7 + 0.25);  // piece k leaves 1.8 + 0.1 k s after the opening
    EXPECT_LT(puzzle->piece(7)->getScaleX(), 1.0f);
    EXPECT_EQ(puzzle->piece(10)->getScaleX(), 1.0f);
    // Piece 16 leaves at 3.4 s and flies for 0.5 s, so at 3.92 s the basket has them all.
    untilAge(1.8 + 1.6 + 0.5 + 0.02);  // the last one is in the basket
    for (int k = 1; k <= Phase2_Jigsaw::kPieces; ++k) {
        EXPECT_EQ(puzzle->piece(k)->getOpacity(), 0) << "piece " << k;
        // The hidden pieces are back on their targets, unrotated, ready to serve as the hint and
        // later as the placed piece.
        EXPECT_EQ(puzzle->piece(k)->getPosition(), puzzle->target(k));
        EXPECT_EQ(puzzle->piece(k)->getRotation(), 0);
    }
    untilAge(5.5 - 0.02);
    EXPECT_EQ(puzzle->thumbnail(1)->getScaleY(), 0);
    tap(puzzle->place(1));  // flat: nothing to take
    EXPECT_EQ(played("toolPick.mp3"), 0);
    EXPECT_LT(puzzle->basket()->getPositionX(), 0) << "the basket has left";
    untilAge(kThumbnailsUp + 0.02);
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(puzzle->thumbnail(i)->getScaleY(), 1.0f);
    // Four places are shown at a time, so the fifth thumbnail is parked far away until a place
    // comes free.
    EXPECT_GT(puzzle->thumbnail(5)->getPositionX(), 1e6f) << "thumbnail 5 waits outside the view";
}

TEST_F(JigsawTest, OnlyTheTopThumbnailCanBeTakenAndShowsWhereItsPieceGoes) {
    Phase2_Jigsaw* puzzle = open();
    untilAge(kThumbnailsUp);
    tap(puzzle->place(2));
    EXPECT_EQ(played("toolPick.mp3"), 0);
    const int piece = puzzle->permutation(1);
    down(puzzle->place(1));
    EXPECT_EQ(played("toolPick.mp3"), 1);
    EXPECT_TRUE(puzzle->isDragging());
    // While the head is held, its piece shows half transparent at its target. Letting go without
    // placing it hides the hint again.
    EXPECT_EQ(puzzle->piece(piece)->getOpacity(), 150);
    up(puzzle->place(1));
    EXPECT_EQ(puzzle->piece(piece)->getOpacity(), 0);
}

TEST_F(JigsawTest, EachPlacedPieceCountsAndTheSixteenthShowsTheWholePicture) {
    Phase2_Jigsaw* puzzle = open();
    untilAge(kThumbnailsUp);
    // Places just the first thumbnail, so the step of the queue can be looked at before the rest
    // follow.
    solve(puzzle, 1);
    const int first = puzzle->permutation(1);
    EXPECT_EQ(puzzle->counterLabel()->getString(), "1");
    EXPECT_FALSE(puzzle->thumbnail(1)->isVisible());
    EXPECT_EQ(puzzle->piece(first)->getOpacity(), 255);
    EXPECT_EQ(played("put sound.mp3"), 1);
    EXPECT_EQ(puzzle->thumbnail(2)->getOpacity(), 255) << "the next one is the head now";
    EXPECT_EQ(puzzle->thumbnail(3)->getOpacity(), 170);
    // Time for the queue to move up by one: thumbnail 2 reaches place 1 and thumbnail 5 comes in
    // at place 4.
    seconds(0.5f);
    EXPECT_EQ(puzzle->thumbnail(2)->getPosition(), puzzle->place(1));
    EXPECT_EQ(puzzle->thumbnail(5)->getPosition(), puzzle->place(4));
    EXPECT_FLOAT_EQ(puzzle->thumbnail(5)->getScaleY(), 1.0f);
    EXPECT_EQ(bursts(), 1);
    EXPECT_EQ(puzzle->particleLayer()->burstPosition(), puzzle->target(first));

    // Carries on from thumbnail 2, since solve starts at the current one.
    solve(puzzle);
    EXPECT_EQ(puzzle->currentThumbnail(), Phase2_Jigsaw::kSolved);
    EXPECT_EQ(puzzle->counterLabel()->getString(), "16");
    EXPECT_EQ(puzzle->picture()->getOpacity(), 255);
    // The complete picture has replaced the single pieces, so they are switched off and not merely
    // transparent.
    for (int k = 1; k <= Phase2_Jigsaw::kPieces; ++k) EXPECT_FALSE(puzzle->piece(k)->isVisible());
    const double last = lastOf("put sound.mp3")->time;
    while (played("success_particle_1.mp3") == 0 && director().getTotalTime() < last + 2) frames(1);
    EXPECT_NEAR(director().getTotalTime() - last, 1.0, 0.03);
    EXPECT_EQ(puzzle->particleLayer()->burstPosition(), Vec2(512, 384));
    // The burst came 1.0 s after the last piece, so this is about 1.45 s, just past the start of
    // the shrinking.
    seconds(0.45f);
    EXPECT_EQ(puzzle->panel()->getNumberOfRunningActions(), 1) << "the panel shrinks 1.4 s after the last piece";
    seconds(0.6f);
    EXPECT_FALSE(puzzle->getParent());
    EXPECT_TRUE(isActivityDone);
}

}  // namespace
}  // namespace puzzleroom_test
