#pragma once
// The puzzle room and its puzzles driven headless on the scene test base: the hub as the first
// scene (or a puzzle over a plain host layer, as the memory book hosts them), stand-ins for the
// scenes it leaves for, a seed that makes the first offer a given child, and the child's moves
// that solve each puzzle with the finger.
#include <gtest/gtest.h>

#include <string>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/core/director.h"
#include "engine/core/random.h"
#include "engine/core/sprite.h"
#include "engine/input/events.h"
#include "engine/skeleton/skeleton.h"
#include "levels/puzzleroom/Phase2_CountNumber.h"
#include "levels/puzzleroom/Phase2_FindShadow.h"
#include "levels/puzzleroom/Phase2_Jigsaw.h"
#include "levels/puzzleroom/Phase2_SpotTheDiff.h"
#include "levels/puzzleroom/Phase4_MainRoom.h"
#include "tests/support/scene_test.h"

namespace puzzleroom_test {

using engine::Vec2;

// Seconds from the hub's creation to its first offer.
inline constexpr float kFirstOffer = 7.4f;

class PuzzleRoomTest : public tandelo_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        standIn("MainScreen");
        standIn("LevelScreen");
        standIn("ChoosePaintLevel");
        router::registerScene("Phase4_MainRoom", &Phase4_MainRoom::createScene);
        whichLevel = 4;
    }

    void TearDown() override {
        hub = {};
        host = {};
        hosted = {};
        SceneTest::TearDown();
    }

    // --- the hub ---

    // Runs a new hub (entered from the map: with the story intro) and keeps its layer: as the
    // first scene, or in place of the running one at the end of a frame. The hub's clock starts
    // with the next frame.
    void startHub(int level = 4, bool fromMap = false) {
        whichLevel = level;
        isfromLevelScreen = fromMap;
        const bool replacing = director().getRunningScene() != nullptr;
        director().runWithScene(Phase4_MainRoom::createScene());
        if (replacing) frames(1);
        hub = dynamic_cast<Phase4_MainRoom*>(director().getRunningScene()->mainLayer());
        ASSERT_TRUE(hub);
        start = director().getTotalTime();
    }
    // Seconds since the hub (or host) started.
    double age() const { return director().getTotalTime() - start; }
    void untilAge(double t) { until(float(start + t)); }

    // Seeds the shared random engine so that its next draw from lo..hi gives `k` (a puzzle's
    // category, the hub's child).
    static void seedNextDraw(int lo, int hi, int k) {
        for (uint32_t s = 1;; ++s) {
            engine::random::seed(s);
            if (engine::random::uniformInt(lo, hi) == k) return engine::random::seed(s);
        }
    }
    // A new hub whose first offer is child `k` (level 7: pair code k). The offer is made where
    // the hub would make it, but called directly right after seeding, so that no other draw
    // (the ambient particles draw every frame) comes between.
    void startHubOffering(int k, int level = 4) {
        startHub(level);
        untilAge(kFirstOffer - 0.02);
        hub->unschedule(&Phase4_MainRoom::rndmCloudShow);
        offer(k);
    }
    // The running hub offers child `k` now (level 7: pair code k) instead of a random one.
    void offer(int k) {
        hub->unschedule(&Phase4_MainRoom::rndmCloudShow);
        for (int i = 1; i <= Phase4_MainRoom::kChildren; ++i) hub->bubble(i)->setVisible(false);
        seedNextDraw(1, 4, k);
        hub->rndmCloudShow();
        ASSERT_EQ(hub->chosenChild(), k);
    }
    // The bubbles shown now.
    int visibleBubbles() const {
        int n = 0;
        for (int i = 1; i <= Phase4_MainRoom::kChildren; ++i) n += hub->bubble(i)->isVisible();
        return n;
    }
    // The puzzle the hub shows now, or null.
    PuzzleOverlay* openPuzzle() const {
        for (const auto& child : hub->getChildren())
            if (auto* puzzle = dynamic_cast<PuzzleOverlay*>(child.get())) return puzzle;
        return nullptr;
    }
    // What track 1 of a skeleton plays now ("" for nothing).
    static std::string playing(const engine::Skeleton* skeleton) {
        const engine::TrackEntry* entry = skeleton ? skeleton->state().current(1) : nullptr;
        return entry && entry->animation ? entry->animation->name : "";
    }
    // Touches the offered child's bubble and waits until its puzzle is open and popped in.
    PuzzleOverlay* openOfferedPuzzle() {
        tap(at(hub->bubble(hub->chosenChild())));
        seconds(0.4f + 0.5f);
        return openPuzzle();
    }

    // --- a puzzle over a plain layer (as another scene, the memory book, adds one) ---
    // The fixture keeps the puzzle, so that a test can read it after it has removed itself.

    // `category` (when not 0) is the category the puzzle draws at creation.
    template <class T>
    T* hostPuzzle(int category = 0, int categories = 0) {
        if (category) seedNextDraw(1, categories, category);
        director().runWithScene(engine::Scene::create());
        host = engine::Layer::create();
        director().getRunningScene()->addChild(host.get());
        isPopup = true;
        T* puzzle = T::create();
        host->addChild(puzzle, 100);
        hosted = puzzle;
        start = director().getTotalTime();
        return puzzle;
    }

    // --- the child's moves, one puzzle at a time (each waits until the puzzle is ready) ---

    static Vec2 centre(const engine::Sprite* sprite) { return at(sprite); }
    // The file a sprite shows ("" for none).
    static std::string pictureOf(const engine::Sprite* sprite) {
        return sprite->getPicture() ? sprite->getPicture()->fileName() : "";
    }

    void solve(Phase2_CountNumber* puzzle) {
        for (int k = 1; k <= Phase2_CountNumber::kGroups; ++k)
            for (int place = 1; place <= Phase2_CountNumber::kGroups; ++place)
                if (puzzle->number(place)->getTag() == k) drag(centre(puzzle->object(k)), centre(puzzle->number(place)));
    }
    void solve(Phase2_FindShadow* puzzle) {
        for (int k = 1; k <= Phase2_FindShadow::kObjects; ++k)
            drag(centre(puzzle->object(k)), centre(puzzle->shadow(k)));
    }
    // Places thumbnails until `last` (all by default), each once it has come to the top.
    void solve(Phase2_Jigsaw* puzzle, int last = Phase2_Jigsaw::kPieces) {
        waitUntilGrabbable(puzzle);
        while (puzzle->currentThumbnail() <= last) {
            const int i = puzzle->currentThumbnail();
            drag(puzzle->place(1), puzzle->target(puzzle->permutation(i)));
            ASSERT_EQ(puzzle->currentThumbnail(), i + 1) << "thumbnail " << i << " was not placed";
            waitUntilGrabbable(puzzle);
        }
    }
    void waitUntilGrabbable(Phase2_Jigsaw* puzzle) {
        for (int n = 0; n < 600 && puzzle->currentThumbnail() <= Phase2_Jigsaw::kPieces; ++n) {
            const engine::Sprite* head = puzzle->thumbnail(puzzle->currentThumbnail());
            if (head->getNumberOfRunningActions() == 0 && head->getScaleY() > 0) return;
            frames(1);
        }
    }
    void solve(Phase2_SpotTheDiff* puzzle) {
        for (int k = 1; k <= Phase2_SpotTheDiff::kDifferences; ++k) tap(centre(puzzle->rightMark(k)));
    }
    // Solves whichever puzzle it is.
    void solve(PuzzleOverlay* puzzle) {
        if (auto* p = dynamic_cast<Phase2_CountNumber*>(puzzle)) solve(p);
        else if (auto* p = dynamic_cast<Phase2_FindShadow*>(puzzle)) solve(p);
        else if (auto* p = dynamic_cast<Phase2_Jigsaw*>(puzzle)) solve(p);
        else if (auto* p = dynamic_cast<Phase2_SpotTheDiff*>(puzzle)) solve(p);
    }

    engine::RefPtr<Phase4_MainRoom> hub;
    engine::RefPtr<engine::Layer> host;
    engine::RefPtr<PuzzleOverlay> hosted;  // kept alive after it has removed itself
    double start = 0;
};

// The four puzzles by the child who offers them.
inline const char* puzzleOfChild(int k) {
    static const char* const names[] = {"", "Phase2_CountNumber", "Phase2_FindShadow", "Phase2_Jigsaw", "Phase2_SpotTheDiff"};
    return k >= 1 && k <= 4 ? names[k] : "";
}

}  // namespace puzzleroom_test
