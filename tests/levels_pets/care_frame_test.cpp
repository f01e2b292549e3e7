// The rules the three care scenes share, each run against every pet: all three treat a wound
// with a cream tube, so that step carries the frame's rules (tap lock, release, one count per
// target); the back key and a second visit; the end of the care; the tools that wait for
// their turn.
#include "pets_fixture.h"
#include "shell/Particle.h"

namespace pets_test {
namespace {

// One pet as the frame's rules see it.
struct Pet {
    const char* scene;
    Vec2 onSelection;  // where the pet sits on the pet selection
    int creamTool;
    Vec2 creamPoint;  // the tube's working point, from the finger
    float lock;       // the tap lock of a treated wound
    int otherTool;    // a tool that has nothing to do with the wound
    std::function<Sprite*(Phase7_CareFrame*)> wound;
    std::function<Sprite*(Phase7_CareFrame*)> woundArrow;
    std::function<void(PetsTest*, Phase7_CareFrame*)> firstStep;
    std::function<void(PetsTest*, Phase7_CareFrame*)> playAll;
    const char* petSound;  // at the end, at once; null: none
    const char* praise;
    float finaleDelay;  // from the end to the praise and the big burst
};

template <class T>
T* as(Phase7_CareFrame* p) {
    return static_cast<T*>(p);
}

const Pet kPets[] = {
    {"Phase7_CatView", {149, 360}, Phase7_CatView::kCream, {-30, 30}, kCatCreamLock, Phase7_CatView::kScissors,
     [](Phase7_CareFrame* p) { return as<Phase7_CatView>(p)->wound(1); },
     [](Phase7_CareFrame* p) { return as<Phase7_CatView>(p)->woundArrow(1); },
     [](PetsTest* t, Phase7_CareFrame* p) { t->catCream(as<Phase7_CatView>(p)); },
     [](PetsTest* t, Phase7_CareFrame* p) { t->playCat(as<Phase7_CatView>(p)); },
     "meeow.mp3", "perfect! you took good care of the kitty cat!.mp3", 2.0f},
    {"Phase7_DogView", {839, 392}, Phase7_DogView::kCream, {-20, 30}, kDogCreamLock, Phase7_DogView::kFoodBag,
     [](Phase7_CareFrame* p) { return as<Phase7_DogView>(p)->wound(1); },
     [](Phase7_CareFrame* p) { return as<Phase7_DogView>(p)->woundArrow(1); },
     [](PetsTest* t, Phase7_CareFrame* p) { t->dogTissue(as<Phase7_DogView>(p)); },
     [](PetsTest* t, Phase7_CareFrame* p) { t->playDog(as<Phase7_DogView>(p)); },
     "dog_sound.mp3", "great job! you took good care of the doggy!.mp3", 1.0f},
    {"Phase7_TurtleView", {543, 413}, Phase7_TurtleView::kCream, {-30, 30}, kTurtleCreamLock, Phase7_TurtleView::kCloth,
     [](Phase7_CareFrame* p) { return as<Phase7_TurtleView>(p)->wound(); },
     [](Phase7_CareFrame* p) { return as<Phase7_TurtleView>(p)->woundArrow(); },
     [](PetsTest* t, Phase7_CareFrame* p) { t->openJigsaw(as<Phase7_TurtleView>(p)); },
     [](PetsTest* t, Phase7_CareFrame* p) { t->playTurtle(as<Phase7_TurtleView>(p)); },
     nullptr, "well done! you took good care of the turtle!.mp3", 1.0f},
};

class CareFrameTest : public PetsTest {
protected:
    Phase7_CareFrame* startPet(const Pet& pet) {
        TearDown();
        SetUp();
        return start<Phase7_CareFrame>(pet.scene);
    }
    // The tube from where it stands onto the first wound, the finger still down.
    void creamOnWound(Phase7_CareFrame* care, const Pet& pet) {
        pick(care, pet.creamTool);
        move(onto(pet.wound(care), pet.creamPoint));
    }
    static constexpr Vec2 kNowhere{900, 650};  // on no target of any pet
};

TEST_F(CareFrameTest, NoToolCanBePickedWhileAHitsAnimationHoldsTheTapLock) {
    for (const Pet& pet : kPets) {
        SCOPED_TRACE(pet.scene);
        Phase7_CareFrame* care = startPet(pet);
        creamOnWound(care, pet);
        EXPECT_FALSE(care->isDragging()) << "the hit ends the drag";
        EXPECT_FALSE(care->tapLockFree());
        up(at(care->tool(pet.creamTool)));
        seconds(pet.lock - 0.2f);
        pick(care, pet.otherTool);
        EXPECT_EQ(care->selectedTool(), pet.creamTool) << "picked during the lock";
        EXPECT_FALSE(care->isDragging());
        up(at(care->tool(pet.otherTool)));
        seconds(0.2f);
        ASSERT_TRUE(care->tapLockFree());
        pick(care, pet.otherTool);
        EXPECT_EQ(care->selectedTool(), pet.otherTool);
        EXPECT_TRUE(care->isDragging());
    }
}

TEST_F(CareFrameTest, AToolLetGoOffItsTargetsFliesHomeAndItsHintComesBackOnTheNextPick) {
    for (const Pet& pet : kPets) {
        SCOPED_TRACE(pet.scene);
        Phase7_CareFrame* care = startPet(pet);
        const Vec2 home = care->toolHome(pet.creamTool);
        Sprite* arrow = pet.woundArrow(care);
        const std::string normalLips = care->lips()->getPicture()->fileName();

        pick(care, pet.creamTool);
        EXPECT_TRUE(arrow->isVisible());
        EXPECT_NE(care->lips()->getPicture()->fileName(), normalLips) << "a held tool makes the pet sad";
        move(kNowhere);
        EXPECT_EQ(at(care->tool(pet.creamTool)), kNowhere);
        const int flights = played("tool_fly_back.mp3");
        up(kNowhere);
        EXPECT_EQ(played("tool_fly_back.mp3"), flights + 1);
        EXPECT_FALSE(arrow->isVisible());
        EXPECT_FALSE(care->isDragging());
        EXPECT_EQ(care->lips()->getPicture()->fileName(), normalLips);
        seconds(0.5f);
        EXPECT_EQ(at(care->tool(pet.creamTool)), home);
        EXPECT_EQ(pet.wound(care)->getOpacity(), 255) << "nothing was treated";

        pick(care, pet.creamTool);
        EXPECT_TRUE(arrow->isVisible());
        EXPECT_TRUE(care->isDragging());
    }
}

TEST_F(CareFrameTest, ATargetCountsOnce) {
    for (const Pet& pet : kPets) {
        SCOPED_TRACE(pet.scene);
        Phase7_CareFrame* care = startPet(pet);
        creamOnWound(care, pet);
        const Vec2 left = at(care->tool(pet.creamTool));
        up(left);
        EXPECT_EQ(pet.woundArrow(care)->getScaleX(), 0) << "the arrow of a done target stays unseen";
        const int steps = care->stepsCompleted();
        seconds(pet.lock + 0.6f);  // the wound has faded and its burst is over; the turtle's tube is home
        const int sounds = int(sound->effects().size());
        creamOnWound(care, pet);
        EXPECT_TRUE(care->isDragging()) << "no hit: the drag goes on";
        seconds(2.0f);
        EXPECT_EQ(care->stepsCompleted(), steps);
        EXPECT_TRUE(care->tapLockFree());
        EXPECT_EQ(int(sound->effects().size()), sounds + 1) << "only the pick sound";
    }
}

// The cat's spoon waits for the table and the turtle's mended shell for the jigsaw; the dog's
// tools are all free from the start.
TEST_F(CareFrameTest, AStepsLaterToolCannotBeUsedBeforeItsTurn) {
    Phase7_CatView* cat = startCat();
    tap({775, 250});  // where the spoon will stand once the table is in
    EXPECT_EQ(cat->selectedTool(), 0);
    EXPECT_FALSE(cat->isDragging());
    pick(cat, Phase7_CatView::kFood);  // calls the table, picks nothing
    EXPECT_FALSE(cat->isDragging());
    up(at(cat->tool(Phase7_CatView::kFood)));
    seconds(1.0f);
    down(cat->spoonOnScreen());
    EXPECT_EQ(cat->selectedTool(), Phase7_CatView::kFood);
    EXPECT_TRUE(cat->isDragging());

    Phase7_TurtleView* turtle = startTurtle();
    openJigsaw(turtle);
    for (int k = 1; k <= 4; ++k) placePiece(turtle, k);
    seconds(2.5f);  // the page stays open: one piece is missing
    down(at(turtle->looseShell()));
    EXPECT_FALSE(turtle->isDraggingShell());
    move(at(turtle->shellOnTurtle()));
    up(at(turtle->shellOnTurtle()));
    EXPECT_EQ(turtle->stepsCompleted(), 0);
    EXPECT_FALSE(turtle->shellOnTurtle()->isVisible());
}

// The back key in the middle of a pet's care fades back to the pets; the pet chosen again
// starts its care anew and it plays to its end.
TEST_F(CareFrameTest, TheBackKeyMidCareLeadsToThePetsAndASecondVisitPlaysFully) {
    for (const Pet& pet : kPets) {
        SCOPED_TRACE(pet.scene);
        TearDown();
        SetUp();
        start<Phase7_PetSelection>("Phase7_PetSelection");
        tap(pet.onSelection);
        seconds(0.6f);
        engine::RefPtr<Phase7_CareFrame> first(running<Phase7_CareFrame>());
        ASSERT_TRUE(first);
        pet.firstStep(this, first.get());
        pick(first.get(), pet.otherTool);  // something in the hand
        key(engine::kKeyBack);
        up(at(first->tool(pet.otherTool)));
        seconds(0.6f);
        ASSERT_EQ(runningScene(), "Phase7_PetSelection");
        const int pickSounds = played("toolPick.mp3");
        seconds(5.0f);
        EXPECT_EQ(played("toolPick.mp3"), pickSounds) << "nothing of the left scene goes on";

        tap(pet.onSelection);
        seconds(0.6f);
        Phase7_CareFrame* second = running<Phase7_CareFrame>();
        ASSERT_TRUE(second);
        EXPECT_NE(second, first.get());
        EXPECT_EQ(second->stepsCompleted(), 0);
        pet.playAll(this, second);
        EXPECT_EQ(second->stepsCompleted(), Phase7_CareFrame::kCompleting);
        untilBackAtTheSelection();
        EXPECT_EQ(runningScene(), "Phase7_PetSelection");
    }
}

// The fourth step ends the care once: the pet's sound at once, the praise and the big burst
// in the middle of the screen a little later, the pet selection 4 s after the end.
TEST_F(CareFrameTest, TheCareEndsOnceAndThePetSelectionFollows) {
    for (const Pet& pet : kPets) {
        SCOPED_TRACE(pet.scene);
        Phase7_CareFrame* care = startPet(pet);
        pet.playAll(this, care);
        EXPECT_EQ(care->stepsCompleted(), Phase7_CareFrame::kCompleting);
        const std::vector<double> praise = startTimes(pet.praise), burst = startTimes("success_particle_1.mp3");
        ASSERT_EQ(praise.size(), 1u);
        ASSERT_EQ(burst.size(), 1u);
        EXPECT_NEAR(burst[0], praise[0], 1e-6);
        EXPECT_EQ(care->particleLayer()->burstPosition(), Vec2(512, 384));
        const double end = praise[0] - pet.finaleDelay;
        for (const char* sound : {"meeow.mp3", "dog_sound.mp3"}) {
            const std::vector<double> times = startTimes(sound);
            if (pet.petSound && std::string(sound) == pet.petSound) {
                ASSERT_EQ(times.size(), 1u);
                EXPECT_NEAR(times[0], end, 1e-6);
            } else {
                EXPECT_TRUE(times.empty()) << sound;
            }
        }
        drag({500, 300}, {600, 400}, 10);  // more moves start nothing again
        EXPECT_EQ(startTimes(pet.praise).size(), 1u);
        until(float(end) + 3.9f);
        EXPECT_EQ(runningScene(), pet.scene);
        until(float(end) + 4.6f);
        EXPECT_EQ(runningScene(), "Phase7_PetSelection");
    }
}

}  // namespace
}  // namespace pets_test
