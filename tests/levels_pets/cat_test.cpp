// The cat's own steps: the food from the table that slides in, the dryer's noise and the
// scissors' sound.
#include "pets_fixture.h"
#include "engine/fx/emitter.h"

namespace pets_test {
namespace {

using Cat = Phase7_CatView;

class CatTest : public PetsTest {
protected:
    void SetUp() override {
        PetsTest::SetUp();
        cat = startCat();
        seconds(0.6f);  // past the entry voice
    }
    // Calls the table in and waits for it.
    void tableIn() {
        pick(cat, Cat::kFood);
        up(at(cat->tool(Cat::kFood)));
        seconds(1.0f);
    }
    Cat* cat = nullptr;
};

TEST_F(CatTest, TheSpoonScoopsFromThePlateFeedsTheMouthAndAFullSpoonLetGoStaysFull) {
    tableIn();
    EXPECT_EQ(played("4_the cat is hungry! feed her some healthy food!.mp3"), 1);
    EXPECT_TRUE(cat->spoonArrow()->isVisible());
    const Vec2 spoonHome = cat->spoonOnScreen();

    down(spoonHome);
    EXPECT_EQ(played("open your mouth kitty!.mp3"), 1) << "the first spoon pick";
    move(spoonHome + Vec2{1, 0});
    ASSERT_TRUE(cat->spoonLoaded());
    EXPECT_EQ(cat->spoon()->getPicture()->fileName(), "Phase7_CatSpoon2.png");
    EXPECT_FLOAT_EQ(cat->pasta()->getScaleX(), 0.5f);
    // Let go away from the mouth: back to the plate, still full.
    move({700, 600});
    up({700, 600});
    seconds(0.5f);
    EXPECT_EQ(cat->spoonOnScreen(), spoonHome);
    EXPECT_TRUE(cat->spoonLoaded());
    // The next drag over the plate takes no more; over the mouth it feeds.
    down(spoonHome);
    move(spoonHome + Vec2{1, 0});
    EXPECT_FLOAT_EQ(cat->pasta()->getScaleX(), 0.5f);
    EXPECT_EQ(played("open your mouth kitty!.mp3"), 1) << "only the first pick says it";
    move(kMouth);
    EXPECT_FALSE(cat->spoonLoaded());
    frames(1);  // the mouth opens from the next frame
    EXPECT_EQ(cat->lips()->getPicture()->fileName(), "Phase7_Cat_LipsOpen.png");
    EXPECT_EQ(played("cat_eat.mp3"), 1);
    EXPECT_FALSE(cat->isDragging());
    up(kMouth);
    seconds(2.0f);
    EXPECT_EQ(cat->lips()->getPicture()->fileName(), "Phase7_Cat_LipsNormal.png");

    feedSpoonful(cat);
    EXPECT_EQ(cat->pasta()->getScaleX(), 0);
    EXPECT_EQ(cat->stepsCompleted(), 1);
    EXPECT_EQ(cat->spoonArrow()->getScaleX(), 0);
    seconds(1.1f);
    EXPECT_FLOAT_EQ(cat->tableLayer()->getPositionY(), -1000) << "the table has gone";
}

TEST_F(CatTest, TheSpoonCanBeTakenWhileAHitHoldsTheTapLockAndTheFoodToolWhileTheTableSlidesIn) {
    pick(cat, Cat::kFood);  // calls the table
    up(at(cat->tool(Cat::kFood)));
    seconds(0.3f);
    pick(cat, Cat::kFood);  // the table is still on its way: the food tool is picked
    EXPECT_EQ(cat->selectedTool(), Cat::kFood);
    EXPECT_TRUE(cat->isDragging());
    move({300, 300});
    EXPECT_FLOAT_EQ(cat->spoonOnScreen().x, 300) << "the spoon follows the finger (the table still rises)";
    up({300, 300});
    seconds(1.0f);

    pick(cat, Cat::kCream);
    move(onto(cat->wound(1), {-30, 30}));
    up(at(cat->tool(Cat::kCream)));
    ASSERT_FALSE(cat->tapLockFree());
    down(cat->spoonOnScreen());
    EXPECT_EQ(cat->selectedTool(), Cat::kFood);
    EXPECT_TRUE(cat->isDragging());
}

TEST_F(CatTest, TheDryerBlowsEveryDustSpotInOneDragAndItsNoiseComesBackEverySevenSeconds) {
    pick(cat, Cat::kDryer);
    EXPECT_TRUE(cat->dryerAir()->isActive());
    const Vec2 nowhere{700, 650};
    move(nowhere);
    EXPECT_EQ(cat->tool(Cat::kDryer)->getPicture()->fileName(), "Phase7_Dryer.png");
    EXPECT_EQ(at(cat->tool(Cat::kDryer)), (nowhere + Vec2{150, -120}));
    // The noise: once at the first move, again 7 s later as the drag goes on.
    for (int i = 0; i <= 7 * 60; ++i) move(nowhere + Vec2{i % 2 ? 1.0f : -1.0f, 0});
    std::vector<double> noise = startTimes("2_blower.mp3");
    ASSERT_EQ(noise.size(), 2u);
    EXPECT_NEAR(noise[1] - noise[0], 7.0, 0.02);
    for (int i = 1; i <= Cat::kDust; ++i) move(onto(cat->dust(i), {100, 180}));
    EXPECT_EQ(cat->dustBlown(), Cat::kDust);
    EXPECT_EQ(cat->stepsCompleted(), 1);
    EXPECT_FALSE(cat->isDragging());
    EXPECT_FALSE(cat->dryerAir()->isActive());
    EXPECT_TRUE(sound->effect(cat->effectId())->stopped) << "the noise stops with the step";
    seconds(1.6f);
    EXPECT_EQ(at(cat->tool(Cat::kDryer)), cat->toolHome(Cat::kDryer));
    EXPECT_EQ(cat->tool(Cat::kDryer)->getPicture()->fileName(), "Phase7_CatTool2.png");
}

TEST_F(CatTest, TheScissorsSnipTwiceOnTheFirstCutOnly) {
    catScissors(cat);
    const std::vector<double> snips = startTimes("3_scissors.mp3");
    ASSERT_EQ(snips.size(), 2u);
    EXPECT_NEAR(snips[1] - snips[0], 0.2, 0.02);
    EXPECT_EQ(cat->threadsCut(), 2);
    EXPECT_EQ(cat->scissorSoundCount(), 2);
    EXPECT_EQ(played("3_now, lets remove these!.mp3"), 1);
}

}  // namespace
}  // namespace pets_test
