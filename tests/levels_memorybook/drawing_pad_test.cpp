// Box 2, the drawing pad: its layout over the book, the gear under its back button, the three
// ways out (back button, camera, back key) that all write the framed "P5Photo.png", the drawing
// pasted into box 2 (by pixels: a second drawing in another colour replaces the first), a
// failed write, a slow write, and writes that complete after the book is gone.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "levels/memorybook/Phase5_DrawingView.h"
#include "levels/painting/BrushCanvas.h"
#include "levels/painting/ColourPanel.h"
#include "memorybook_fixture.h"
#include "shell/setting_penal.h"

namespace memorybook_test {
namespace {

namespace fs = std::filesystem;
using Pad = Phase5_DrawingView;

class DrawingPadTest : public MemoryBookTest {
protected:
    void SetUp() override {
        MemoryBookTest::SetUp();
        std::string why;
        if (!useRenderer(why)) GTEST_SKIP() << "no GL context: " << why;
    }

    // Pixels of the last frame around a point that are near a colour.
    int pixelsNear(Vec2 at, engine::Color3B colour, int radius = 6) {
        const engine::Image shot = screenshot();
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const int x = int(at.x) + dx, y = shot.height - 1 - (int(at.y) + dy);
                const uint8_t* p = shot.at(x, y);
                n += std::abs(p[0] - colour.r) < 40 && std::abs(p[1] - colour.g) < 40 && std::abs(p[2] - colour.b) < 40;
            }
        return n;
    }
};

TEST_F(DrawingPadTest, PadOpensOverTheBookReducedFromTheColouringCanvas) {
    startAfterIntro();
    Pad* pad = openPad();
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->getLocalZOrder(), 20);
    EXPECT_TRUE(isPhase5DrawingViewOpen);
    EXPECT_TRUE(isPopup);
    for (int d = 1; d <= Book::kTiles; ++d) EXPECT_FALSE(book->tile(d)->isVisible());
    // The page under the pad's paper is not drawn meanwhile.
    EXPECT_FALSE(book->box(1)->isVisible());
    EXPECT_FALSE(book->settingsPanel()->isVisible());
    for (int k : {1, 2, 3, 5}) EXPECT_EQ(at(pad->tool(k)), kPadToolAt[k]) << k;
    EXPECT_GT(at(pad->tool(4)).x, 1e6f) << "the save tool is within reach";
    const std::string outline = pad->outline()->getPicture()->fileName();
    EXPECT_TRUE(outline.rfind("P4_Alphabet_", 0) == 0 || outline.rfind("P4_Number_", 0) == 0) << outline;
    EXPECT_EQ(at(pad->outline()), (Vec2{515, 394}));
    // No voice, no ambient particles until the photo.
    EXPECT_EQ(sound->effects().back().file, "general_click.mp3");
    int emitters = 0;
    for (const auto& child : pad->getChildren()) emitters += std::string(child->typeName()) == "Emitter";
    EXPECT_EQ(emitters, 0);
    EXPECT_EQ(pad->panel()->getPositionX(), 0);
    // A move before any brush paints nothing.
    drag({300, 300}, {400, 300});
    EXPECT_EQ(pad->canvas()->lastStroke().size(), 0u);
}

// The pad's tools and colour pages: a tool pressed twice within its 3.2-s lock acts once, the
// page buttons stop at the first and the last page, and a paper colour turns painting off
// until a brush is picked again.
TEST_F(DrawingPadTest, ToolsPagesAndPaperColours) {
    startAfterIntro();
    Pad* pad = openPad();
    ASSERT_TRUE(pad);
    ColourPanel* panel = pad->panel();

    tap(kPadToolAt[Pad::kBackground]);
    seconds(0.7f);
    const int clicks = played("general_click.mp3");
    tap(kPadToolAt[Pad::kBackground]);
    EXPECT_EQ(played("general_click.mp3"), clicks) << "the tool acted twice within its lock";
    EXPECT_EQ(pad->progress().mode, Pad::kBackground);

    // The previous button's top lies under the back button: it is touched at its foot.
    const engine::Rect prev = panel->prevButton()->getBoundingBox();
    ASSERT_FALSE(pad->backButton()->getBoundingBox().containsPoint({prev.midX(), prev.minY() + 4}));
    tap({prev.midX(), prev.minY() + 4});
    EXPECT_EQ(pad->progress().colourPage, 0);
    EXPECT_FALSE(pad->progress().cameraOpen);
    for (int page = 1; page <= 5; ++page) {
        tap(at(panel->nextButton()));
        seconds(3.3f);
        EXPECT_EQ(pad->progress().colourPage, std::min(page, ColourPanel::kPages - 1)) << page;
    }

    // A tube of the last page tints the paper; moves paint nothing.
    tap(at(panel->chooser(ColourPanel::Choosers::Tubes, ColourPanel::kColours)));
    EXPECT_EQ(pad->paper()->getColor(), ColourPanel::colour(ColourPanel::kColours));
    EXPECT_FALSE(pad->progress().paintingOn);
    drag({300, 300}, {400, 300});
    EXPECT_EQ(pad->canvas()->lastStroke().size(), 0u);

    // A brush again, and the finger paints.
    tap(kPadToolAt[Pad::kBrush]);
    seconds(0.7f);
    tap(kFirstBrushAt);
    EXPECT_TRUE(pad->progress().paintingOn);
    drag({300, 300}, {400, 300});
    EXPECT_GT(pad->canvas()->lastStroke().size(), 0u);
}

// The pad's back button lies on the settings gear: one tap takes the photo and nothing else.
TEST_F(DrawingPadTest, TheGearUnderThePadsBackButtonDoesNotReact) {
    startAfterIntro();
    seconds(1.5f);  // the panel's own start-up lock is long over
    openPad();
    tap(kPadBackAt);
    seconds(0.9f);
    EXPECT_FALSE(book->settingsPanel()->isOpen());
    EXPECT_EQ(played("btn_camera.mp3"), 1);
    waitForTheBook();
    EXPECT_FALSE(isPopup);
    EXPECT_TRUE(book->box(1)->isVisible());
    EXPECT_TRUE(book->settingsPanel()->isVisible());
    // With the pad gone the gear works again.
    tap(kGearAt);
    seconds(0.9f);
    EXPECT_TRUE(book->settingsPanel()->isOpen());
}

// The back button, the camera and the back key all take the framed photo; the first two close
// the pad about 2 s after the capture is written and the book pastes the drawing into box 2.
TEST_F(DrawingPadTest, EveryWayOutWritesTheFramedDrawing) {
    struct Case {
        const char* name;
        Vec2 tap;
        bool backKey;
    } cases[] = {{"back button", kPadBackAt, false}, {"camera", kPadToolAt[Pad::kCamera], false}, {"back key", {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        startAfterIntro();
        Pad* pad = openPad();
        ASSERT_TRUE(pad);
        const engine::RefPtr<Pad> kept = pad;
        paint(1);
        if (c.backKey) {
            key(engine::kKeyBack);
            seconds(0.6f);
            EXPECT_EQ(runningScene(), "LevelScreen");
            EXPECT_FALSE(isPhase5DrawingViewOpen);
            EXPECT_FALSE(isPopup);
            EXPECT_TRUE(fs::exists(writtenFile(Pad::kCaptureFile)));
            continue;
        }
        tap(c.tap);
        const double pressed = director().getTotalTime();
        EXPECT_TRUE(pad->progress().cameraOpen);
        // Touches while the camera is open do nothing.
        const int clicks = played("general_click.mp3");
        tap(kPadToolAt[Pad::kClear]);
        EXPECT_EQ(played("general_click.mp3"), clicks);
        seconds(1.5f);
        EXPECT_TRUE(isPhase5DrawingViewOpen);
        waitForTheBook();
        // The capture is written in the next frame, framed 1 s later, closed 1 s after that.
        const double closedAfter = director().getTotalTime() - pressed;
        EXPECT_GT(closedAfter, 2.0);
        EXPECT_EQ(kept->getParent(), nullptr);
        EXPECT_EQ(kept->framedPhotoPath(), writtenFile(Pad::kFramedFile));
        engine::Image file;
        std::string error;
        ASSERT_TRUE(engine::png::decodeFile(writtenFile(Pad::kFramedFile), file, error)) << error;
        EXPECT_EQ(file.width, 1024);
        ASSERT_TRUE(book->pastedDrawing());
        EXPECT_EQ(at(book->pastedDrawing()), (Vec2{751, 553}));
        EXPECT_NEAR(book->pastedDrawing()->getScaleX(), 0.28f, 1e-4f);
        for (int d = 1; d <= Book::kTiles; ++d) EXPECT_FALSE(book->tile(d)->isVisible());
        frames(1);
        EXPECT_GT(pixelsNear(inBox2({265, 200}), ColourPanel::colour(1)), 10) << "the stroke is not in box 2";
        if (haveContent) {
            EXPECT_EQ(problems(), "");
        }
    }
}

// A second drawing, in another colour, replaces the first in box 2.
TEST_F(DrawingPadTest, ASecondDrawingReplacesTheFirst) {
    startAfterIntro();
    for (int colour : {1, 3}) {
        SCOPED_TRACE(colour);
        openPad();
        paint(colour);
        tap(kPadBackAt);
        waitForTheBook();
        frames(1);
        const Vec2 stroke = inBox2({265, 200});
        EXPECT_GT(pixelsNear(stroke, ColourPanel::colour(colour)), 10);
        EXPECT_EQ(pixelsNear(stroke, ColourPanel::colour(colour == 1 ? 3 : 1)), 0) << "the old drawing shows";
        EXPECT_EQ(book->pastedDrawing()->getParent()->getChildrenCount(), 1u);
    }
}

// A framed drawing that cannot be written leaves box 2 as it was (its letters, or the last
// drawing), logged once.
TEST_F(DrawingPadTest, AFailedWriteKeepsWhatBox2Showed) {
    startAfterIntro();
    const fs::path blocker = writtenFile(Pad::kFramedFile);
    auto block = [&] {
        fs::remove_all(blocker);
        fs::create_directories(blocker);
        std::ofstream(blocker / "keep") << "x";
    };
    block();
    openPad();
    paint(1);
    engine::log::clearProblems();
    tap(kPadBackAt);
    waitForTheBook();
    EXPECT_EQ(book->pastedDrawing(), nullptr);
    for (int d = 1; d <= Book::kTiles; ++d) EXPECT_TRUE(book->tile(d)->isVisible()) << d;
    EXPECT_EQ(engine::log::problems().size(), 1u) << problems();
    EXPECT_FALSE(isPhase5DrawingViewOpen);

    fs::remove_all(blocker);
    openPad();
    paint(1);
    tap(kPadBackAt);
    waitForTheBook();
    engine::Sprite* good = book->pastedDrawing();
    ASSERT_TRUE(good);

    block();
    openPad();
    paint(3);
    tap(kPadBackAt);
    waitForTheBook();
    EXPECT_EQ(book->pastedDrawing(), good);
    frames(1);
    EXPECT_GT(pixelsNear(inBox2({265, 200}), ColourPanel::colour(1)), 10);
}

// On a slow disk the pad stays until its framed drawing is written, and the book reads it after.
TEST_F(DrawingPadTest, ThePadWaitsForItsWrite) {
    startAfterIntro();
    const engine::RefPtr<Pad> pad = openPad();
    paint(1);
    tap(kPadBackAt);
    const double pressed = director().getTotalTime();
    seconds(0.5f);  // the capture is written; the framing comes 1 s after it, the closing 1 s later
    bool slowDone = false;
    holdTheWriter(slowDone);
    until(float(pressed) + 2.2f);
    const bool held = !slowDone;
    if (held) {
        EXPECT_TRUE(isPhase5DrawingViewOpen) << "closed before the drawing was written";
        EXPECT_TRUE(pad->getParent());
    }
    for (int i = 0; i < 3000 && (isPhase5DrawingViewOpen || book->drawingPad()); ++i) {
        frames(1);
        if (!isPhase5DrawingViewOpen) {
            EXPECT_TRUE(slowDone) << "closed before the write ahead of it had finished";
        }
    }
    releaseTheWriter();
    waitForTheBook();
    EXPECT_TRUE(book->pastedDrawing());
    if (!held) GTEST_SKIP() << "the writer finished in time: the hold was not shown";
}

// The back key with the pad open: the pad's photo is taken as the book leaves; its writes
// complete after both are gone and touch nothing.
TEST_F(DrawingPadTest, ThePadsWritesAfterTheBookIsGoneTouchNothing) {
    startAfterIntro();
    openPad();
    paint(1);
    bool slowDone = false;
    holdTheWriter(slowDone);
    key(engine::kKeyBack);
    seconds(0.6f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    book = {};
    releaseTheWriter();
    frames(5);
    EXPECT_TRUE(fs::exists(writtenFile(Pad::kCaptureFile)));
    EXPECT_FALSE(isPhase5DrawingViewOpen);
}

}  // namespace
}  // namespace memorybook_test
