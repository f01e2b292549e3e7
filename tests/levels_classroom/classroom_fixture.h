#pragma once
// Runs the classroom makeover headless on the scene test base, with stand-ins for the title and
// the level map, a writable folder of its own per test, and the child's moves: scraps into
// their bins, books onto their shelves, chairs raised, patches swept, choices in the
// decoration panels, letters into the grid, strokes on the blackboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/log.h"
#include "engine/core/sprite.h"
#include "engine/input/events.h"
#include "engine/render/async_image_writer.h"
#include "engine/render/picture.h"
#include "levels/classroom/Phase1_BoardPaint.h"
#include "levels/classroom/Phase1_ClassCleanView.h"
#include "levels/classroom/Phase1_ClassDecorView.h"
#include "tests/support/scene_test.h"

namespace classroom_test {

using Item = Phase1_ClassCleanView::Item;
using engine::Vec2;

// From the cleaning scene's start: the arrows are out, and the child can begin.
inline constexpr float kArrowsOut = 6.3f;
// A panel's slide: a wait, then 0.5 s (1.3 s in all for the one that comes in).
inline constexpr float kPanelIn = 1.35f;

class ClassroomTest : public tandelo_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        standIn("MainScreen");
        standIn("LevelScreen");
        whichLevel = 5;  // as the level map leaves it
        char pattern[] = "/tmp/tandelo-classroom-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        writable = pattern;
        engine::paths::setWritableFolder(writable);
        // Picture writes complete in the frame after they are asked for, as in headless runs,
        // whether or not a renderer is open.
        engine::AsyncImageWriter::instance().setDeterministic(true);
    }

    void TearDown() override {
        clean = {};
        room = {};
        SceneTest::TearDown();
        engine::paths::setWritableFolder("");
        std::error_code ec;
        std::filesystem::remove_all(writable, ec);
    }

    // --- the cleaning ---

    void startCleaning() {
        director().runWithScene(Phase1_ClassCleanView::createScene());
        clean = dynamic_cast<Phase1_ClassCleanView*>(director().getRunningScene()->mainLayer());
        ASSERT_TRUE(clean);
    }
    Phase1_ClassCleanView::Progress progress() const { return clean->progress(); }
    int stage() const { return clean->progress().stage; }
    Vec2 paperMouth() const { return {clean->paperBinMouth().midX(), clean->paperBinMouth().midY()}; }
    Vec2 foodMouth() const { return {clean->foodBinMouth().midX(), clean->foodBinMouth().midY()}; }

    void binAll(Item kind) {
        const int n = kind == Item::Paper ? Phase1_ClassCleanView::kPapers : Phase1_ClassCleanView::kFood;
        for (int k = 1; k <= n; ++k) drag(clean->home(kind, k), kind == Item::Paper ? paperMouth() : foodMouth());
    }
    void shelveAll() {
        for (int k = 1; k <= Phase1_ClassCleanView::kBooks; ++k) drag(clean->home(Item::Book, k), at(clean->shelfPlace(k)));
    }
    void raiseAll() {
        for (int k = 1; k <= Phase1_ClassCleanView::kChairs; ++k) tap(at(clean->item(Item::Chair, k)));
    }
    // Where the finger stands for the sweep point to lie on patch k.
    Vec2 fingerOver(int k) const { return at(clean->item(Item::Patch, k)) + Vec2{80, 100}; }
    // Takes the broom from where it stands and sweeps patch k with `moves` moves, wobbling a
    // little as a sweeping finger does.
    void sweep(int k, int moves, bool lift = true) {
        down(at(clean->broom()) - Vec2{20, 20});
        for (int i = 0; i < moves; ++i) move(fingerOver(k) + Vec2{i % 2 ? 3.0f : -3.0f, 0});
        if (lift) up(fingerOver(k));
    }
    // Plays the stages before `target`, each to its end and until the next one has begun.
    void playUntilStage(int target) {
        until(kArrowsOut);
        if (target > 1) {
            binAll(Item::Paper);
            binAll(Item::Food);
            seconds(1.2f);
        }
        if (target > 2) {
            shelveAll();
            seconds(0.3f);
        }
        if (target > 3) {
            raiseAll();
            seconds(0.9f);  // the broom slides in
        }
        if (target > 4)
            for (int k = 1; k <= Phase1_ClassCleanView::kPatches; ++k) {
                sweep(k, 128);
                seconds(0.35f);  // the broom is home again
            }
        ASSERT_EQ(stage(), std::min(target, 4)) << "the helpers did not reach the stage";
    }

    // --- the decoration ---

    // As the first scene, or in place of the running one (in the next frame).
    void startDecoration() {
        engine::Scene* scene = Phase1_ClassDecorView::createScene();
        director().runWithScene(scene);
        if (director().getRunningScene() != scene) frames(1);
        room = dynamic_cast<Phase1_ClassDecorView*>(director().getRunningScene()->mainLayer());
        ASSERT_TRUE(room);
    }
    Phase1_ClassDecorView::Progress decor() const { return room->progress(); }
    // Taps topic d (1 wall, 2 floor, 3 desk) and waits until its choices are in.
    void openTopic(int d) {
        tap(at(room->topicButton(d)));
        seconds(kPanelIn);
    }
    void choose(int j) { tap(at(room->choiceButton(j))); }
    void closeChoices() {
        tap(at(room->choiceCloseButton()));
        seconds(kPanelIn);
    }
    // Opens the alphabet and waits until the letters lie on the tray.
    void openPuzzle() {
        tap(at(room->topicButton(4)));
        seconds(2.4f);
    }
    // The grid letter puzzle letter k belongs on (the one whose tag is k).
    engine::Sprite* placeOf(int k) const {
        for (int g = 1; g <= Phase1_ClassDecorView::kGridLetters; ++g)
            if (room->gridLetter(g)->getTag() == k) return room->gridLetter(g);
        return nullptr;
    }
    void placeLetter(int k) { drag(room->letterHome(k), at(placeOf(k))); }
    void solvePuzzle() {
        openPuzzle();
        for (int k = 1; k <= Phase1_ClassDecorView::kPuzzleLetters; ++k) placeLetter(k);
        seconds(kPanelIn);
    }

    // --- the blackboard ---

    Phase1_BoardPaint* openBoard() {
        tap(at(room->blackboard()));
        return room->boardOverlay();
    }
    // Chalk i (1..10), paging first when it is on the other page.
    void pickChalk(Phase1_BoardPaint* board, int i) {
        const bool second = i > 5;
        if (second != (board->nextButton()->getOpacity() != 255)) {
            tap(at(second ? board->nextButton() : board->previousButton()));
            seconds(0.5f);
        }
        tap(at(board->chalkButton(i)));
    }
    // The close button, then until the board is hung (or the overlay is gone).
    void closeBoard(Phase1_BoardPaint* board) {
        tap(at(board->closeButton()));
        for (int i = 0; i < 120 && room->boardOverlay(); ++i) frames(1);
        frames(1);
    }
    std::string writtenPath(const std::string& name) const { return writable + "/" + name; }

    engine::RefPtr<Phase1_ClassCleanView> clean;
    engine::RefPtr<Phase1_ClassDecorView> room;
    std::string writable;
};

}  // namespace classroom_test
