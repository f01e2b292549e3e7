// The blackboard overlay on a headless GL context: chalk and duster on the canvas, the pictures
// the closing writes ("FullScreen1.png", "PaintedBoard.png"), the board hung in the room, and
// the closing's order, failures and second visits. Skipped without GL.
#include <filesystem>

#include "classroom_fixture.h"
#include "engine/render/async_image_writer.h"
#include "engine/render/clipping_node.h"
#include "levels/painting/BrushCanvas.h"
#include "shell/Particle.h"

namespace classroom_test {
namespace {

// RGBA (premultiplied) of a picture at a design point, origin bottom-left.
std::array<uint8_t, 4> rgbaAt(const engine::Image& image, Vec2 p) {
    const uint8_t* q = image.at(int(p.x), image.height - 1 - int(p.y));
    return {q[0], q[1], q[2], q[3]};
}

// Inside the board, below it, in its rounded corner (inside its box, outside its outline), and
// on the chalk panel.
constexpr Vec2 kOnBoard{550, 400};
constexpr Vec2 kBelowBoard{550, 100};
constexpr Vec2 kBoardCorner{210, 172};
constexpr Vec2 kOnPanel{70, 400};

class ClassroomBoardTest : public ClassroomTest {
protected:
    void SetUp() override {
        ClassroomTest::SetUp();
        std::string why;
        if (!useRenderer(why)) GTEST_SKIP() << "no GL context: " << why;
        startDecoration();
        frames(1);
    }

    // A stroke of `steps` moves of more than a point each.
    void stroke(Vec2 from, Vec2 to, int steps = 12) { drag(from, to, steps); }
    engine::Image readBack(const std::string& name) const {
        engine::Image image;
        std::string error;
        EXPECT_TRUE(engine::png::decodeFile(writtenPath(name), image, error)) << name << ": " << error;
        return image;
    }
    engine::Image canvasPixels(Phase1_BoardPaint* board) { return board->canvas()->readPixels(); }
    static bool cropping(Phase1_BoardPaint* board) {
        for (const auto& child : board->getChildren())
            if (dynamic_cast<engine::ClippingNode*>(child.get())) return true;
        return false;
    }
    // Where a point of "PaintedBoard.png" shows once the board is hung.
    static Vec2 onHungBoard(Vec2 p) { return Vec2{575, 532} + Vec2{(p.x - 512) * 0.56f, (p.y - 384) * 0.55f}; }
};

TEST_F(ClassroomBoardTest, ThePaintedBoardHoldsThePaintInsideTheOutlineAndIsHungOverTheBlackboard) {
    Phase1_BoardPaint* board = openBoard();
    ASSERT_TRUE(board);
    EXPECT_TRUE(isPaintOpen);
    pickChalk(board, 2);
    stroke(kOnBoard - Vec2{150, 0}, kOnBoard + Vec2{150, 0});
    EXPECT_TRUE(isBoardPainted);
    stroke(kBelowBoard - Vec2{150, 0}, kBelowBoard + Vec2{150, 0});
    stroke(kBoardCorner - Vec2{8, 0}, kBoardCorner + Vec2{8, 0}, 4);
    stroke(kOnPanel - Vec2{0, 40}, kOnPanel + Vec2{0, 40}, 8);
    const int bursts = this->bursts();
    closeBoard(board);
    EXPECT_FALSE(room->boardOverlay());
    EXPECT_FALSE(isPaintOpen);
    EXPECT_FALSE(isBoardPainted);

    const engine::Image painted = readBack("PaintedBoard.png");
    ASSERT_EQ(painted.width, 1024);
    ASSERT_EQ(painted.height, 768);
    const auto red = rgbaAt(painted, kOnBoard);
    EXPECT_EQ(red[3], 255);
    EXPECT_NEAR(red[0], 185, 2);
    EXPECT_NEAR(red[1], 30, 2);
    EXPECT_NEAR(red[2], 42, 2);
    for (Vec2 p : {kBelowBoard, kBoardCorner, kOnPanel, Vec2{5, 5}, Vec2{1020, 760}})
        EXPECT_EQ(rgbaAt(painted, p)[3], 0) << p.x << ", " << p.y;
    const auto bare = rgbaAt(painted, {582, 600});  // board without paint
    EXPECT_EQ(bare[3], 255);
    EXPECT_GT(bare[1], bare[0]);  // green
    const engine::Image snapshot = readBack("FullScreen1.png");
    EXPECT_EQ(snapshot.width, 1024);
    EXPECT_EQ(snapshot.height, 768);

    engine::Sprite* hung = room->paintedBoard();
    ASSERT_TRUE(hung);
    EXPECT_EQ(at(hung), Vec2(575, 532));
    EXPECT_FLOAT_EQ(hung->getScaleX(), 0.56f);
    EXPECT_FLOAT_EQ(hung->getScaleY(), 0.55f);
    EXPECT_EQ(hung->getLocalZOrder(), 0);
    EXPECT_EQ(room->particleLayer()->burstPosition(), hung->getPosition());
    seconds(0.25f);
    EXPECT_EQ(this->bursts(), bursts + 1);
    const auto shown = pixelAt(onHungBoard(kOnBoard));
    EXPECT_GT(shown[0], 150);
    EXPECT_LT(shown[1], 80);
    // Hung once: the per-frame hook has stopped.
    isBoardPainted = true;
    frames(2);
    EXPECT_TRUE(isBoardPainted);
    if (haveContent) {
        EXPECT_EQ(problems(), "");
    }
}

// Moving before any chalk paints nothing (the duster does not start drawing either); closing
// still writes both pictures, and the room keeps its blackboard.
TEST_F(ClassroomBoardTest, MovesBeforeAChalkDrawNothingAndLeaveTheBlackboardAsItIs) {
    Phase1_BoardPaint* board = openBoard();
    ASSERT_TRUE(board);
    stroke(kOnBoard - Vec2{150, 0}, kOnBoard + Vec2{150, 0});
    tap(at(board->duster()));
    EXPECT_TRUE(board->progress().dusterOn);
    stroke(kOnBoard - Vec2{0, 100}, kOnBoard + Vec2{0, 100});
    EXPECT_FALSE(isBoardPainted);
    EXPECT_FALSE(board->progress().chalkChosen);
    const engine::Image canvas = canvasPixels(board);
    ASSERT_TRUE(canvas.valid());
    EXPECT_EQ(rgbaAt(canvas, kOnBoard)[3], 0);
    closeBoard(board);
    EXPECT_TRUE(std::filesystem::exists(writtenPath("FullScreen1.png")));
    EXPECT_TRUE(std::filesystem::exists(writtenPath("PaintedBoard.png")));
    EXPECT_FALSE(room->paintedBoard());
    EXPECT_FALSE(isPaintOpen);
    // The blackboard does not open twice in one visit.
    const int clicks = played("buttons.mp3");
    tap(at(room->blackboard()));
    EXPECT_EQ(played("buttons.mp3"), clicks);
    EXPECT_FALSE(room->boardOverlay());
}

// Once a chalk has been picked the duster wipes until a chalk is picked again; the page
// buttons work only from the page they leave; the close button works once.
TEST_F(ClassroomBoardTest, TheDusterWipesUntilAChalkIsPickedAgainAndButtonsWorkOnce) {
    Phase1_BoardPaint* board = openBoard();
    ASSERT_TRUE(board);
    pickChalk(board, 1);
    stroke({400, 400}, {700, 400});
    tap(at(board->duster()));
    stroke({450, 400}, {550, 400});
    pickChalk(board, 8);  // on the second page
    EXPECT_FALSE(board->progress().dusterOn);
    EXPECT_EQ(board->progress().chalk, 8);
    stroke({400, 500}, {700, 500});
    const engine::Image canvas = canvasPixels(board);
    EXPECT_EQ(rgbaAt(canvas, {500, 400})[3], 0);   // wiped
    EXPECT_EQ(rgbaAt(canvas, {650, 400})[3], 255);  // white chalk left
    const auto olive = rgbaAt(canvas, {550, 500});
    EXPECT_EQ(olive[3], 255);
    EXPECT_NEAR(olive[0], 180, 2);
    EXPECT_NEAR(olive[1], 186, 2);
    EXPECT_NEAR(olive[2], 32, 2);

    const int clicks = played("buttons.mp3");
    tap(at(board->nextButton()));  // already on the second page
    EXPECT_EQ(played("buttons.mp3"), clicks);
    tap(at(board->previousButton()));
    seconds(0.5f);
    tap(at(board->previousButton()));  // now on the first page
    EXPECT_EQ(played("buttons.mp3"), clicks + 1);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(board->chalkButton(i)->getScaleX() == 0, i > 5) << i;

    tap(at(board->closeButton()));
    EXPECT_EQ(board->closeButton()->getOpacity(), 250);
    tap(at(board->closeButton()));
    EXPECT_EQ(played("buttons.mp3"), clicks + 2);
    for (int i = 0; i < 60 && room->boardOverlay(); ++i) frames(1);
    frames(1);
    EXPECT_TRUE(room->paintedBoard());
}

// The crop reads the snapshot only once it has been written, and never before 0.1 s; the room
// hangs the board only once "PaintedBoard.png" has been written. A save queued ahead makes the
// snapshot late, as a slow disk would.
TEST_F(ClassroomBoardTest, TheCropWaitsForTheSnapshotAndTheRoomForTheCrop) {
    struct Case {
        const char* name;
        bool slowDisk;
    } cases[] = {{"prompt writes", false}, {"a slow disk", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (IsSkipped()) return;
        Phase1_BoardPaint* board = openBoard();
        ASSERT_TRUE(board);
        pickChalk(board, 2);
        stroke(kOnBoard - Vec2{150, 0}, kOnBoard + Vec2{150, 0});
        if (c.slowDisk) {
            engine::AsyncImageWriter::instance().setDeterministic(false);
            engine::Image big;
            big.width = big.height = 4096;
            big.pixels.resize(size_t(big.width) * big.height * 4);
            for (size_t i = 0; i < big.pixels.size(); ++i) big.pixels[i] = uint8_t((i * 2654435761u) >> 13);
            engine::AsyncImageWriter::instance().submit(std::move(big), writtenPath("ahead.png"), {});
        }
        down(at(board->closeButton()));
        const double closedAt = director().getTotalTime() - 1.0 / 60;  // the frame the touch came in
        up(at(board->closeButton()));
        bool cropSeen = false, lateSnapshot = false;
        for (int i = 0; i < 1200 && room->boardOverlay(); ++i) {
            const double since = director().getTotalTime() - closedAt;
            const bool written = !board->progress().snapshotPath.empty();
            if (since >= 0.1 + 1e-3 && !written) lateSnapshot = true;
            if (cropping(board)) {
                cropSeen = true;
                EXPECT_TRUE(written) << since;
                EXPECT_GE(since, 0.1 - 1e-3);
            } else {
                EXPECT_FALSE(std::filesystem::exists(writtenPath("PaintedBoard.png"))) << since;
            }
            if (!isPaintOpen) {
                engine::Image painted;
                std::string error;
                EXPECT_TRUE(engine::png::decodeFile(writtenPath("PaintedBoard.png"), painted, error)) << error;
            }
            frames(1);
        }
        frames(1);
        EXPECT_TRUE(cropSeen);
        if (c.slowDisk) {
            EXPECT_TRUE(lateSnapshot) << "the save ahead did not hold the snapshot back";
        }
        EXPECT_TRUE(room->paintedBoard());
        engine::AsyncImageWriter::instance().waitIdle();
    }
}

// A write that fails leaves the room's blackboard as it was, with one line in the log.
TEST_F(ClassroomBoardTest, AFailedWriteKeepsTheBlackboardAndIsLoggedOnce) {
    for (const char* blocked : {"FullScreen1.png", "PaintedBoard.png"}) {
        SCOPED_TRACE(blocked);
        TearDown();
        SetUp();
        if (IsSkipped()) return;
        // A folder under the picture's name: the write cannot replace it.
        std::filesystem::create_directory(writtenPath(blocked));
        engine::log::clearProblems();
        Phase1_BoardPaint* board = openBoard();
        ASSERT_TRUE(board);
        pickChalk(board, 2);
        stroke(kOnBoard - Vec2{150, 0}, kOnBoard + Vec2{150, 0});
        closeBoard(board);
        frames(2);
        EXPECT_FALSE(room->boardOverlay());
        EXPECT_FALSE(isPaintOpen);
        EXPECT_FALSE(isBoardPainted);
        EXPECT_FALSE(room->paintedBoard());
        ASSERT_EQ(engine::log::problems().size(), 1u) << problems();
        EXPECT_NE(engine::log::problems()[0].message.find(blocked), std::string::npos) << problems();
        EXPECT_TRUE(std::filesystem::is_directory(writtenPath(blocked)));
    }
}

// The picture is read from its file each time: a second visit hangs the new board, not the
// first one kept somewhere.
TEST_F(ClassroomBoardTest, ASecondVisitHangsTheNewBoard) {
    const std::pair<int, Vec2> visits[] = {{2, kOnBoard}, {1, kOnBoard}};
    for (const auto& [chalk, at_] : visits) {
        SCOPED_TRACE("chalk " + std::to_string(chalk));
        Phase1_BoardPaint* board = openBoard();
        ASSERT_TRUE(board);
        pickChalk(board, chalk);
        stroke(at_ - Vec2{150, 0}, at_ + Vec2{150, 0});
        closeBoard(board);
        ASSERT_TRUE(room->paintedBoard());
        const engine::Color3B colour = Phase1_BoardPaint::chalkColour(chalk);
        const auto shown = pixelAt(onHungBoard(at_));
        EXPECT_NEAR(shown[0], colour.r, 40);
        EXPECT_NEAR(shown[1], colour.g, 40);
        EXPECT_NEAR(shown[2], colour.b, 40);
        startDecoration();
        frames(1);
        EXPECT_FALSE(room->paintedBoard());
    }
}

// Leaving with the back key while the blackboard is open leaves both flags set; the next visit
// starts with them cleared, hangs nothing and opens its own blackboard.
TEST_F(ClassroomBoardTest, TheBackKeyWithTheBlackboardOpenLeavesTheNextVisitAfresh) {
    Phase1_BoardPaint* board = openBoard();
    ASSERT_TRUE(board);
    pickChalk(board, 2);
    stroke(kOnBoard - Vec2{150, 0}, kOnBoard + Vec2{150, 0});
    key(engine::kKeyBack);
    EXPECT_EQ(board->closeButton()->getOpacity(), 250);
    seconds(0.6f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_TRUE(isPaintOpen);
    EXPECT_TRUE(isBoardPainted);
    room = {};

    startDecoration();
    EXPECT_FALSE(isPaintOpen);
    EXPECT_FALSE(isBoardPainted);
    frames(3);
    EXPECT_FALSE(room->paintedBoard());
    ASSERT_TRUE(openBoard());
    EXPECT_TRUE(isPaintOpen);
}

// Closing drops only the pictures nothing shows: the room's stay cached and on screen.
TEST_F(ClassroomBoardTest, ClosingKeepsThePicturesOfTheRoom) {
    engine::Picture* wall = room->wall()->getPicture();
    const std::string wallPath = wall->path();
    Phase1_BoardPaint* board = openBoard();
    ASSERT_TRUE(board);
    closeBoard(board);
    EXPECT_EQ(room->wall()->getPicture(), wall);
    EXPECT_EQ(engine::PictureCache::instance().find(wallPath), wall);
}

}  // namespace
}  // namespace classroom_test
