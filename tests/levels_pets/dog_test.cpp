// The dog's own steps: the tears wiped little by little with a tissue that gets wet, the
// prompts of the first picks and the bowl filled once.
#include "pets_fixture.h"

namespace pets_test {
namespace {

using Dog = Phase7_DogView;

class DogTest : public PetsTest {
protected:
    // The base set-up comes first because it registers the scenes that startDog() creates by name.
    void SetUp() override {
        PetsTest::SetUp();
        dog = startDog();
        seconds(0.6f);  // past the entry voice
    }
    // Not owned: it is the running scene's layer, fetched anew for each test, and null if that
    // layer is not a Phase7_DogView.
    Dog* dog = nullptr;
};

TEST_F(DogTest, ATearTakes128RubbingMovesAndTheTissueStaysWetFromThen) {
    pick(dog, Dog::kTissue);
    EXPECT_EQ(dog->tool(Dog::kTissue)->getPicture()->fileName(), "Phase7_Tissue1.png");
    // onto() subtracts the offset, so the finger rubs 30 right of the tear and 30 below it.
    // rubUntil gives up at 300 moves, so a count of 128 also shows that the tear was really wiped.
    const int moves = rubUntil(onto(dog->tear(1), {-30, 30}), [this] { return dog->tearsWiped() == 1; });
    EXPECT_EQ(moves, 128);
    EXPECT_EQ(dog->tear(1)->getScaleX(), 0);
    EXPECT_EQ(dog->tearArrow(1)->getScaleX(), 0);
    EXPECT_EQ(dog->tool(Dog::kTissue)->getPicture()->fileName(), "Phase7_Tissue2.png");
    EXPECT_TRUE(dog->isDragging()) << "the tissue goes on to the other tear";
    // Each move lasts one frame: 128 / 60 is about 2.13 s, just long enough for a second burst to
    // start.
    EXPECT_EQ(played("1_tissue.mp3"), 2) << "one burst of 2 s per 2 s of rubbing";

    up({600, 650});
    seconds(0.6f);
    EXPECT_EQ(dog->tool(Dog::kTissue)->getPicture()->fileName(), "Phase7_DogTool1.png");
    EXPECT_EQ(at(dog->tool(Dog::kTissue)), dog->toolHome(Dog::kTissue));
    pick(dog, Dog::kTissue);
    EXPECT_EQ(dog->tool(Dog::kTissue)->getPicture()->fileName(), "Phase7_Tissue2.png") << "wet when picked again";
    rubUntil(onto(dog->tear(2), {-30, 30}), [this] { return dog->tearsWiped() == 2; });
    EXPECT_EQ(dog->stepsCompleted(), 1);
    // No up() was sent since the last pick: finishing the step ends the drag by itself.
    EXPECT_FALSE(dog->isDragging());
}

TEST_F(DogTest, EachToolsFirstPickSaysItsPromptOnceLaterPicksOnlyClick) {
    const char* prompts[] = {"1_let us wipe up his tears first..mp3", "2_apply some cream over his injuries.mp3",
                             "3_lets clean him up now!.mp3", "4_the doggy is hungry! let us feed him some dog food..mp3"};
    for (int k = 1; k <= Phase7_CareFrame::kTools; ++k) {
        SCOPED_TRACE(k);
        for (int pickNo = 1; pickNo <= 2; ++pickNo) {
            // Clicks add up over all the tools, so each pick is measured against the count just
            // before it.
            const int clicks = played("toolPick.mp3");
            pick(dog, k);
            EXPECT_EQ(played(prompts[k - 1]), 1);
            EXPECT_EQ(played("toolPick.mp3"), clicks + 1);
            // The prompt stops every effect, the click of its own pick too.
            EXPECT_EQ(lastOf("toolPick.mp3")->stopped, pickNo == 1);
            up({600, 650});
            seconds(0.6f);
        }
    }
}

TEST_F(DogTest, TheBowlIsFilledOnce) {
    dogFood(dog);
    EXPECT_EQ(dog->food()->getScaleX(), 1);
    EXPECT_EQ(dog->stepsCompleted(), 1);
    EXPECT_EQ(dog->tool(Dog::kFoodBag)->getRotation(), 0) << "tipped over the bowl, then upright at home";
    // The same drag again: the step count and the single pouring sound below cover both drags.
    dogFood(dog);
    EXPECT_EQ(dog->stepsCompleted(), 1);
    EXPECT_EQ(played("put_salt.mp3"), 1);
}

}  // namespace
}  // namespace pets_test
