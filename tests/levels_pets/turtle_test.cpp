// The turtle's own steps: the shell jigsaw and the mended shell carried back, the pained face
// under the plucker and the dirt rubbed off.
#include "pets_fixture.h"

namespace pets_test {
namespace {

using Turtle = Phase7_TurtleView;

class TurtleTest : public PetsTest {
protected:
    // Touches on the panel's tools that miss the jigsaw page's thumbs over them.
    static constexpr Vec2 kShellToolBelowTheThumbs{86, 550}, kCreamBetweenTheThumbs{85, 461};
    void SetUp() override {
        PetsTest::SetUp();
        turtle = startTurtle();
    }
    const std::string lips() const { return turtle->lips()->getPicture()->fileName(); }
    Turtle* turtle = nullptr;
};

TEST_F(TurtleTest, TheFirstShellToolTouchOpensTheJigsawLaterOnesOnlyMakeTheTurtleSad) {
    pick(turtle, Turtle::kShellRepair);
    EXPECT_EQ(played("1_fix the turtle's shell.mp3"), 1);
    EXPECT_FALSE(turtle->isDragging()) << "nothing is dragged";
    up(at(turtle->tool(Turtle::kShellRepair)));
    seconds(0.5f);
    EXPECT_TRUE(turtle->jigsawOpen());
    EXPECT_FALSE(turtle->thumb(1)->isVisible());
    seconds(1.0f);
    for (int k = 1; k <= Turtle::kPieces; ++k) {
        EXPECT_TRUE(turtle->thumb(k)->isVisible()) << k;
        EXPECT_FALSE(turtle->piece(k)->isVisible()) << k;
        EXPECT_EQ(at(turtle->piece(k)), turtle->piecePlace(k)) << "back on its place, hidden";
    }
    placePiece(turtle, 3);
    EXPECT_EQ(turtle->piecesPlaced(), 1);
    seconds(0.6f);
    EXPECT_TRUE(turtle->piece(3)->isVisible());
    EXPECT_EQ(turtle->thumb(3)->getScaleX(), 0);

    // The shell tool again, below the first thumb (the page covers the panel).
    const int clicks = played("toolPick.mp3");
    down(kShellToolBelowTheThumbs);
    EXPECT_EQ(lips(), "Phase7_Turtle_LipsSad.png");
    EXPECT_EQ(played("toolPick.mp3"), clicks + 1);
    EXPECT_EQ(played("1_fix the turtle's shell.mp3"), 1);
    EXPECT_EQ(turtle->jigsaw()->getNumberOfRunningActions(), 0) << "the page does not open again";
    up(kShellToolBelowTheThumbs);
}

TEST_F(TurtleTest, APieceDroppedOnAnotherPlaceFliesBackOnlyItsOwnPlaceTakesIt) {
    openJigsaw(turtle);
    drag(turtle->thumbPlace(1), turtle->piecePlace(3), 10);
    EXPECT_EQ(turtle->piecesPlaced(), 0);
    EXPECT_EQ(played("tool_fly_back.mp3"), 2) << "the shell tool's flight and the piece's";
    seconds(0.3f);
    EXPECT_EQ(at(turtle->thumb(1)), turtle->thumbPlace(1));
    placePiece(turtle, 1);
    EXPECT_EQ(turtle->piecesPlaced(), 1);
}

// A piece placed in an earlier touch never counts again, whatever is dragged over its place
// later while the page is open: the page closes only when all five are in.
TEST_F(TurtleTest, APlacedPieceIsNeverCountedAgain) {
    openJigsaw(turtle);
    placePiece(turtle, 2);
    ASSERT_EQ(turtle->piecesPlaced(), 1);
    EXPECT_EQ(turtle->pieceInHand(), 0);
    // The cream tube (between two thumbs, so no thumb is taken) dragged over piece 2's place,
    // in the half second while its thumb still flies there, and again later.
    for (float wait : {0.0f, 1.0f}) {
        seconds(wait);
        down(kCreamBetweenTheThumbs);
        ASSERT_EQ(turtle->selectedTool(), Turtle::kCream);
        for (int i = 0; i < 20; ++i) move(turtle->piecePlace(2) + Vec2{float(i % 3), 0});
        up(turtle->piecePlace(2));
        EXPECT_EQ(turtle->piecesPlaced(), 1);
    }
    // A thumb picked, placed, then the finger wanders on over its place: one count.
    down(turtle->thumbPlace(4));
    move(turtle->piecePlace(4));
    move(turtle->piecePlace(4) + Vec2{2, 0});
    move(turtle->piecePlace(4));
    up(turtle->piecePlace(4));
    EXPECT_EQ(turtle->piecesPlaced(), 2);
    for (int k : {1, 3, 5}) placePiece(turtle, k);
    EXPECT_EQ(turtle->piecesPlaced(), 5);
    seconds(2.1f);
    EXPECT_FALSE(turtle->jigsawOpen());
    for (int k = 1; k <= Turtle::kPieces; ++k) EXPECT_TRUE(turtle->piece(k)->isVisible()) << k;
}

TEST_F(TurtleTest, WhileTheJigsawIsOpenTheBackButtonStillWorks) {
    openJigsaw(turtle);
    tap(at(turtle->backButton()));
    EXPECT_EQ(played("buttons.mp3"), 1);
    seconds(1.1f);
    EXPECT_EQ(runningScene(), "Phase7_PetSelection");
}

TEST_F(TurtleTest, TheMendedShellGoesOnTheTurtleOnlyLetGoElsewhereItFliesBackWithoutAnArrow) {
    openJigsaw(turtle);
    for (int k = 1; k <= Turtle::kPieces; ++k) placePiece(turtle, k);
    seconds(2.1f);
    EXPECT_TRUE(turtle->looseShellArrow()->isVisible());
    const Vec2 home = at(turtle->looseShell());

    down(home);
    EXPECT_TRUE(turtle->isDraggingShell());
    EXPECT_TRUE(turtle->shellTargetArrow()->isVisible());
    move({700, 600});
    up({700, 600});
    seconds(1.0f);
    EXPECT_EQ(at(turtle->looseShell()), home);
    for (Sprite* arrow : turtle->arrows()) EXPECT_FALSE(arrow->isVisible());

    drag(home, at(turtle->shellOnTurtle()), 10);
    EXPECT_EQ(turtle->stepsCompleted(), 1);
    tap(at(turtle->looseShell()));  // a second tap while the shell settles takes nothing
    EXPECT_FALSE(turtle->isDraggingShell());
    seconds(0.7f);
    EXPECT_FALSE(turtle->looseShell()->isVisible());
    EXPECT_TRUE(turtle->shellOnTurtle()->isVisible());
    EXPECT_EQ(turtle->shellOnTurtle()->getScaleX(), 1);
    EXPECT_EQ(turtle->stepsCompleted(), 1);
    EXPECT_EQ(lips(), "Phase7_Turtle_LipsHappy.png");
}

TEST_F(TurtleTest, ThePluckerPainsTheTurtleAndPullsEveryThornInOneDrag) {
    pick(turtle, Turtle::kPlucker);
    EXPECT_EQ(lips(), "Phase7_Turtle_LipsPain.png");
    for (int i = 1; i <= Turtle::kThorns; ++i) {
        move(onto(turtle->thorn(i), {0, 30}));
        EXPECT_EQ(turtle->thornsPulled(), i);
        EXPECT_EQ(turtle->isDragging(), i < Turtle::kThorns);
    }
    EXPECT_EQ(played("4_plucker.mp3"), 3);
    EXPECT_EQ(turtle->stepsCompleted(), 1);
    up({600, 650});
    seconds(1.1f);
    EXPECT_EQ(lips(), "Phase7_Turtle_LipsHappy.png");
    EXPECT_FLOAT_EQ(at(turtle->thorn(1)).y, -100);
}

TEST_F(TurtleTest, ADirtSpotTakes128RubbingMovesTheSixthSaysTheTurtleIsClean) {
    pick(turtle, Turtle::kCloth);
    EXPECT_EQ(played("3_now, lets clean you up!.mp3"), 1);
    const int moves = rubUntil(onto(turtle->dirt(1), {-30, 30}), [this] { return turtle->dirtCleaned() == 1; });
    EXPECT_EQ(moves, 128);
    for (int i = 2; i <= Turtle::kDirt; ++i)
        rubUntil(onto(turtle->dirt(i), {-30, 30}), [this, i] { return turtle->dirtCleaned() == i; });
    EXPECT_EQ(played("good! the turtle looks clean now!.mp3"), 1);
    EXPECT_EQ(turtle->stepsCompleted(), 1);
    EXPECT_FALSE(turtle->isDragging());
    frames(1);
    EXPECT_EQ(lips(), "Phase7_Turtle_LipsHappy.png");
}

}  // namespace
}  // namespace pets_test
