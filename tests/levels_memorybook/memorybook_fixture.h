#pragma once
// Runs the memory book headless on the scene test base, with stand-ins for the title and the
// level map, a writable folder of its own, and the child's moves: opening a box, dragging the
// time table's pieces, taking a pet photo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/sprite.h"
#include "engine/input/events.h"
#include "engine/render/async_image_writer.h"
#include "engine/render/picture.h"
#include "levels/memorybook/Phase5_DrawingView.h"
#include "levels/memorybook/Phase5_SchoolMemoryBook.h"
#include "tests/support/scene_test.h"

namespace memorybook_test {

using engine::Vec2;
using Book = Phase5_SchoolMemoryBook;

inline constexpr Vec2 kBoxAt[] = {{}, {262, 551}, {751, 551}, {262, 235}, {751, 235}};
inline constexpr Vec2 kCameraAt{837, 170};
inline constexpr Vec2 kGearAt{60, 720};
inline constexpr float kIntroOver = 4.2f;

inline constexpr Vec2 kPadToolAt[] = {{}, {383, 712}, {544, 712}, {703, 712}, {}, {858, 712}};
inline constexpr Vec2 kPadBackAt{49, 719};
// The first brush of the panel's first page, once the panel has slid in.
inline constexpr Vec2 kFirstBrushAt{70, 594};

// Where the strokes go: left of the outline, inside the white mat's hole.
inline constexpr Vec2 kStrokeFrom{200, 200}, kStrokeTo{330, 200};

// A point of the pad's page as it lands in box 2: the capture is framed (the photo at
// (513, 414) at (0.83, 0.89) inside the frame at 0.9 around (512, 359)), and the framed page is
// pasted at 0.28 around box 2's middle, 2 points up.
inline Vec2 inBox2(Vec2 page) {
    const Vec2 framed{512 + 0.9f * (513 - 512) + 0.9f * 0.83f * (page.x - 512),
                      359 + 0.9f * (414 - 384) + 0.9f * 0.89f * (page.y - 384)};
    return {751 + 0.28f * (framed.x - 512), 553 + 0.28f * (framed.y - 384)};
}

class MemoryBookTest : public tandelo_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        standIn("LevelScreen");
        standIn("MainScreen");
        router::registerScene("Phase5_SchoolMemoryBook", &Book::createScene);
        whichLevel = 2;  // as the level map leaves it
        writable = std::filesystem::temp_directory_path() /
                   ("memorybook-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(writable);
        std::filesystem::create_directories(writable);
        engine::paths::setWritableFolder(writable.string());
    }

    void TearDown() override {
        book = {};
        SceneTest::TearDown();
        engine::paths::setWritableFolder("");
        std::error_code ec;
        std::filesystem::remove_all(writable, ec);
    }

    // Runs the book as the first scene and keeps its layer (alive even after it is left).
    void start() {
        director().runWithScene(Book::createScene());
        book = dynamic_cast<Book*>(director().getRunningScene()->mainLayer());
        ASSERT_TRUE(book);
        frames(1);
    }
    // Starts the book and lets the story intro end.
    void startAfterIntro() {
        start();
        until(kIntroOver + 0.05f);
    }

    // --- the child's moves ---

    // Box 3, then the page's growth and its deal (the pieces reach their homes 2 s after the tap).
    void openTimeTable() {
        tap(kBoxAt[3]);
        seconds(2.1f);
    }
    // Drags piece k from where it is onto the cell it belongs to.
    void placePiece(int k) {
        drag(at(book->piece(k)), at(book->cell(book->blankCell(k))), 6);
    }
    void solveTimeTable() {
        for (int k = 1; k <= Book::kPieces; ++k) placePiece(k);
    }

    // Box 4, then the camera once the page is open; returns when clickPhoto has run.
    void openPhotoPageAndPress() {
        tap(kBoxAt[4]);
        seconds(0.6f);
        tap(kCameraAt);
        seconds(1.1f);
    }
    // A whole photo: until it is pasted (or given up) and the page has closed.
    void takePhoto() {
        openPhotoPageAndPress();
        for (int i = 0; i < 600 && book->progress().photoPending; ++i) frames(1);
        seconds(0.6f);
    }

    // Box 2, then the colour panel's slide (0.5 s wait, 0.8 s move).
    Phase5_DrawingView* openPad() {
        tap(kBoxAt[2]);
        seconds(1.4f);
        return book->drawingPad();
    }
    // Brush tool, brush `colour` (1..4: the first page), and a zigzag of strokes along the line.
    void paint(int colour) {
        tap(kPadToolAt[Phase5_DrawingView::kBrush]);
        seconds(0.7f);
        tap(kFirstBrushAt - Vec2{0, 120.0f * float(colour - 1)});
        down(kStrokeFrom);
        for (int i = 1; i <= 12; ++i) move(kStrokeFrom + (kStrokeTo - kStrokeFrom) * (i / 12.0f) + Vec2{0, i % 2 ? 8.0f : -8.0f});
        up(kStrokeTo);
    }
    // Until the pad has closed and its drawing is read (or given up).
    void waitForTheBook() {
        for (int i = 0; i < 900 && (isPhase5DrawingViewOpen || book->drawingPad()); ++i) frames(1);
        seconds(0.6f);
    }
    std::string writtenFile(const char* name) const { return (writable / name).string(); }

    // A slow disk: the picture writer, made to deliver completions whenever they are ready,
    // first has a big picture of noise to write, so that the writes after it wait. `done` is
    // set when the big one is written.
    void holdTheWriter(bool& done) {
        engine::AsyncImageWriter& writer = engine::AsyncImageWriter::instance();
        writer.setDeterministic(false);
        engine::Image noise = writer.blankImage(3072, 3072);
        uint32_t state = 12345;
        for (uint8_t& byte : noise.pixels) {
            state = state * 1664525u + 1013904223u;
            byte = uint8_t(state >> 24);
        }
        for (size_t i = 3; i < noise.pixels.size(); i += 4) noise.pixels[i] = 255;
        writer.submit(std::move(noise), (writable / "slow.png").string(), [&done](bool, const std::string&) { done = true; });
    }
    // Back to completions at the start of the next frame, once every write has finished.
    void releaseTheWriter() {
        engine::AsyncImageWriter& writer = engine::AsyncImageWriter::instance();
        writer.waitIdle();
        frames(2);
        writer.setDeterministic(true);
    }

    engine::RefPtr<Book> book;
    std::filesystem::path writable;
};

}  // namespace memorybook_test
