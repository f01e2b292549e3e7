// The messy classroom: the opening, each stage's items under the finger, the broom, the hand-over
// to the decoration scene and the back key.
#include <functional>

#include "classroom_fixture.h"
#include "shell/Particle.h"

namespace classroom_test {
namespace {

constexpr const char* kEntryVoice = "lets cleanup the classroom first, before we start the classroom fun!.mp3";
constexpr const char* kInstructions[] = {
    "1_lets start by taking out the trash..mp3",
    "2_and now, sort the books into the book shelf..mp3",
    "3_lets put these chairs into the right place.mp3",
    "4_clean the dust from the chairs and wipe up the floor.mp3",
    "wow! looks clean! now lets make everything in the classroom look more colorful.mp3",
};

int visibleArrows(const Phase1_ClassCleanView& clean, Item kind, int n) {
    int shown = 0;
    for (int k = 1; k <= n; ++k) shown += clean.arrow(kind, k)->isVisible() && clean.arrow(kind, k)->getScaleX() > 0;
    return shown;
}

// The story leaves at 5.5 s, the entry voice comes at 5.8 s, the arrows at 6.3 s and the first
// instruction 5 s after the entry voice; each instruction cuts the one before it.
TEST_F(ClassroomTest, TheOpeningAndEveryStageWithItsVoiceArrowsAndBursts) {
    startCleaning();
    until(5.45f);
    EXPECT_TRUE(clean->storyView());
    until(6.25f);
    EXPECT_FALSE(clean->storyView());
    ASSERT_EQ(startTimes(kEntryVoice).size(), 1u);
    EXPECT_NEAR(startTimes(kEntryVoice)[0], 5.8, 0.02);
    EXPECT_EQ(visibleArrows(*clean, Item::Paper, 6), 0);
    until(6.35f);
    EXPECT_EQ(visibleArrows(*clean, Item::Paper, 6) + visibleArrows(*clean, Item::Food, 5), 11);
    until(10.85f);
    ASSERT_EQ(startTimes(kInstructions[0]).size(), 1u);
    EXPECT_NEAR(startTimes(kInstructions[0])[0], 10.8, 0.02);

    struct Stage {
        int number;
        std::function<void()> play;
        Item arrows;
        int arrowCount;
        std::function<Vec2()> lastBurst;
    } stages[] = {
        {1, [this] { binAll(Item::Paper); binAll(Item::Food); }, Item::Book, 4, [this] { return at(clean->foodBinBack()); }},
        {2, [this] { shelveAll(); }, Item::Chair, 3, [this] { return at(clean->shelfPlace(4)); }},
        {3, [this] { raiseAll(); }, Item::Patch, 6, [this] { return at(clean->standingChair(3)); }},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE("stage " + std::to_string(s.number));
        const int before = played("success_particle_4.mp3");
        const unsigned lastVoice = progress().instructionId;
        const Vec2 lastBurst = s.lastBurst();  // (the food bin leaves once full)
        s.play();
        EXPECT_EQ(stage(), s.number + 1);
        seconds(1.5f);
        EXPECT_EQ(played(kInstructions[s.number]), 1);
        EXPECT_FALSE(sound->isEffectPlaying(lastVoice));
        EXPECT_EQ(visibleArrows(*clean, s.arrows, s.arrowCount), s.arrowCount);
        // A burst at each item as it is done (two within 0.2 s make one, at the later place).
        EXPECT_GT(played("success_particle_4.mp3"), before);
        EXPECT_EQ(clean->particleLayer()->burstPosition(), lastBurst);
    }
    // The chairs stand, with their dust showing; the full bins have left the view.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(clean->standingChair(k)->isVisible());
        EXPECT_TRUE(clean->item(Item::Patch, k)->isVisible());
    }
    EXPECT_LT(at(clean->paperBinBack()).x, 0);
    EXPECT_GT(at(clean->foodBinFront()).x, 1024);
    EXPECT_EQ(at(clean->broom()), clean->broomHome());

    for (int k = 1; k <= Phase1_ClassCleanView::kPatches; ++k) {
        sweep(k, 128, k < Phase1_ClassCleanView::kPatches);
        seconds(0.35f);
    }
    EXPECT_EQ(progress().patchesCleaned, 7);
    EXPECT_EQ(played(kInstructions[4]), 1);
    EXPECT_GT(at(clean->broom()).x, 1024);  // flown off to the right
    seconds(0.7f);
    EXPECT_EQ(runningScene(), "Phase1_ClassDecorView");
    if (haveContent) {
        EXPECT_EQ(problems(), "");
    }
}

TEST_F(ClassroomTest, AScrapLetGoOutsideItsBinFliesHomeAndItsArrowComesBack) {
    startCleaning();
    until(kArrowsOut + 0.1f);
    for (Item kind : {Item::Paper, Item::Food}) {
        SCOPED_TRACE(kind == Item::Paper ? "paper" : "food");
        engine::Sprite* scrap = clean->item(kind, 2);
        const int flights = played("tool_fly_back.mp3");
        down(clean->home(kind, 2));
        EXPECT_FALSE(clean->arrow(kind, 2)->isVisible());
        move({500, 600});
        EXPECT_EQ(scrap->getLocalZOrder(), 6);
        up({500, 600});
        EXPECT_EQ(played("tool_fly_back.mp3"), flights + 1);
        EXPECT_EQ(scrap->getLocalZOrder(), 4);
        seconds(0.25f);
        EXPECT_FALSE(clean->arrow(kind, 2)->isVisible());
        seconds(0.1f);
        EXPECT_EQ(at(scrap), clean->home(kind, 2));
        EXPECT_TRUE(clean->arrow(kind, 2)->isVisible());
    }
    EXPECT_EQ(progress().papersBinned + progress().foodBinned, 0);
}

// Only a paper and a food scrap under one finger: both are taken, the paper is carried and
// binned; the gesture then does nothing more and its touch up plays no sound.
TEST_F(ClassroomTest, OverlappingScrapsAreBothTakenAndThePaperIsCarriedFirst) {
    startCleaning();
    until(kArrowsOut);
    engine::Sprite* food = clean->item(Item::Food, 1);
    food->setPosition(clean->home(Item::Paper, 1));
    const int picks = played("toolPick.mp3");
    down(clean->home(Item::Paper, 1));
    EXPECT_EQ(played("toolPick.mp3"), picks + 2);
    EXPECT_EQ(progress().selectedPaper, 1);
    EXPECT_EQ(progress().selectedFood, 1);
    move({400, 500});
    EXPECT_EQ(at(clean->item(Item::Paper, 1)), Vec2(400, 500));
    EXPECT_EQ(at(food), clean->home(Item::Paper, 1));
    move(paperMouth());
    EXPECT_EQ(progress().papersBinned, 1);
    EXPECT_FALSE(progress().dragging);
    const size_t sounds = sound->effects().size();
    move(foodMouth());
    up(foodMouth());
    EXPECT_EQ(progress().foodBinned, 0);
    EXPECT_EQ(at(food), clean->home(Item::Paper, 1));
    seconds(0.25f);  // the burst of the binned paper comes 0.2 s after it
    EXPECT_EQ(sound->effects().size(), sounds + 1);
    EXPECT_EQ(played("tool_fly_back.mp3"), 0);
}

// Binning all the paper sends the paper bin away; the books wait for the food bin too.
TEST_F(ClassroomTest, TheBooksWaitForBothBinsToBeFull) {
    startCleaning();
    until(kArrowsOut);
    binAll(Item::Paper);
    seconds(1.3f);
    EXPECT_EQ(stage(), 1);
    EXPECT_LT(at(clean->paperBinFront()).x, 0);
    EXPECT_LT(at(clean->paperBinBack()).x, 0);
    EXPECT_EQ(at(clean->foodBinFront()), at(clean->foodBinBack()));
    EXPECT_GT(at(clean->foodBinFront()).x, 900);
    EXPECT_LT(at(clean->foodBinFront()).x, 1024);
    binAll(Item::Food);
    EXPECT_EQ(stage(), 2);
    EXPECT_EQ(played("2_and now, sort the books into the book shelf..mp3"), 0);
    seconds(1.25f);
    EXPECT_EQ(played("2_and now, sort the books into the book shelf..mp3"), 1);
}

// A book over another book's place is not taken; on release its own place's ghost goes again
// and the book flies home. On its own place it stays.
TEST_F(ClassroomTest, ABookGoesOnlyIntoItsOwnPlace) {
    startCleaning();
    playUntilStage(2);
    down(clean->home(Item::Book, 1));
    EXPECT_EQ(clean->shelfPlace(1)->getOpacity(), 150);
    EXPECT_EQ(clean->shelfPlace(4)->getOpacity(), 0);
    move(at(clean->shelfPlace(4)));
    ASSERT_TRUE(clean->item(Item::Book, 1)->getBoundingBox().intersectsRect(clean->shelfPlace(4)->getBoundingBox()));
    EXPECT_EQ(progress().booksShelved, 0);
    up(at(clean->shelfPlace(4)));
    EXPECT_EQ(clean->shelfPlace(1)->getOpacity(), 0);
    seconds(0.35f);
    EXPECT_EQ(at(clean->item(Item::Book, 1)), clean->home(Item::Book, 1));

    drag(clean->home(Item::Book, 1), at(clean->shelfPlace(1)));
    EXPECT_EQ(progress().booksShelved, 1);
    EXPECT_EQ(clean->shelfPlace(1)->getOpacity(), 255);
    EXPECT_FALSE(clean->item(Item::Book, 1)->isVisible());
    EXPECT_EQ(clean->arrow(Item::Book, 1)->getScaleX(), 0);
    // A shelved book is not hidden again by the release of another one.
    drag(clean->home(Item::Book, 2), {500, 600});
    EXPECT_EQ(clean->shelfPlace(1)->getOpacity(), 255);
    EXPECT_EQ(clean->shelfPlace(2)->getOpacity(), 0);
}

TEST_F(ClassroomTest, AChairStandsUpOnceAndTheBroomComesAfterTheThird) {
    startCleaning();
    playUntilStage(3);
    tap(at(clean->item(Item::Chair, 2)));
    EXPECT_EQ(progress().chairsRaised, 1);
    EXPECT_TRUE(clean->standingChair(2)->isVisible());
    EXPECT_FALSE(clean->item(Item::Chair, 2)->isVisible());
    tap(at(clean->item(Item::Chair, 2)));  // now hidden: not hit again
    EXPECT_EQ(progress().chairsRaised, 1);

    // Before the broom has arrived it cannot be taken where it will stand.
    tap(at(clean->item(Item::Chair, 1)));
    tap(at(clean->item(Item::Chair, 3)));
    EXPECT_EQ(stage(), 4);
    const int picks = played("toolPick.mp3");
    tap(clean->broomHome() - Vec2{20, 20});
    EXPECT_EQ(played("toolPick.mp3"), picks);
    seconds(0.8f);
    EXPECT_EQ(at(clean->broom()), clean->broomHome());
    tap(clean->broomHome() - Vec2{20, 20});
    EXPECT_EQ(played("toolPick.mp3"), picks + 1);
}

// 127 moves take a patch from 255 to 1; the 128th clears it. The broom sound plays at most
// once per 0.2 s and is cut after 0.2 s; let go, the broom flies home straight.
TEST_F(ClassroomTest, SweepingFadesAPatchStepByStepAndTheBroomFliesHome) {
    startCleaning();
    playUntilStage(4);
    engine::Sprite* patch = clean->item(Item::Patch, 4);
    sweep(4, 127, false);
    EXPECT_EQ(patch->getOpacity(), 1);
    EXPECT_EQ(progress().patchesCleaned, 0);
    EXPECT_NE(clean->broom()->getRotation(), 0);  // wiggling
    const std::vector<double> starts = startTimes("broom_stick.mp3");
    ASSERT_GE(starts.size(), 2u);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 0.2 - 1e-3);
    EXPECT_LE(starts.size(), size_t(127.0 / 60 / 0.2) + 1);
    int cut = 0;
    for (const auto& effect : sound->effects()) cut += effect.file == "broom_stick.mp3" && effect.stopped;
    EXPECT_GE(cut, int(starts.size()) - 1);

    move(fingerOver(4));
    EXPECT_EQ(patch->getScaleX(), 0);
    EXPECT_EQ(progress().patchesCleaned, 1);
    EXPECT_EQ(clean->arrow(Item::Patch, 4)->getScaleX(), 0);
    move(fingerOver(4));  // counted once
    EXPECT_EQ(progress().patchesCleaned, 1);
    up(fingerOver(4));
    EXPECT_EQ(clean->broom()->getRotation(), 0);
    EXPECT_EQ(played("tool_fly_back.mp3"), 1);
    seconds(0.35f);
    EXPECT_EQ(at(clean->broom()), clean->broomHome());
}

// After the sixth patch nothing answers: moves, the touch up, the broom; the decoration scene
// comes 1 s later through a fade of 0.5 s.
TEST_F(ClassroomTest, AfterTheLastPatchTheRoomGoesToTheDecoration) {
    startCleaning();
    playUntilStage(4);
    for (int k = 1; k <= 5; ++k) {
        sweep(k, 128);
        seconds(0.35f);
    }
    sweep(6, 128, false);
    EXPECT_EQ(progress().patchesCleaned, 7);
    const size_t sounds = sound->effects().size();
    move(fingerOver(6) + Vec2{10, 0});
    up(fingerOver(6));
    seconds(0.3f);
    EXPECT_EQ(played(kInstructions[4]), 1);
    tap(clean->broomHome() - Vec2{20, 20});  // the broom has gone
    for (size_t i = sounds; i < sound->effects().size(); ++i)
        if (sound->effects()[i].file != kInstructions[4] && sound->effects()[i].file != "success_particle_4.mp3")
            ADD_FAILURE() << sound->effects()[i].file;
    seconds(0.55f);
    EXPECT_EQ(runningScene(), "Phase1_ClassCleanView");
    seconds(0.2f);
    EXPECT_EQ(runningScene(), "Phase1_ClassDecorView");
}

TEST_F(ClassroomTest, TheBackKeyLeavesForTheMapAndNothingOfTheLevelFollows) {
    startCleaning();
    until(3);
    key(engine::kKeyBack);
    seconds(0.6f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    seconds(10);
    EXPECT_EQ(played(kEntryVoice), 0);
    EXPECT_EQ(played(kInstructions[0]), 0);
}

}  // namespace
}  // namespace classroom_test
