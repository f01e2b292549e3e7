/*
 * Lays out the dog's care scene and runs its four steps on top of the frame's drag handling.
 * buildLayout fills the lists of tears, wounds and dust spots that the steps work through;
 * pickTool prepares the chosen tool, and dragTo passes each finger move to the step of
 * selectedTool_. Cream and dust are left to the frame's helpers, while wiping and pouring are
 * written here. Both of these clear dragging_ and call finishStep when their work is done, and the
 * tool then goes home by an action of its own.
 */
#include "levels/pets/Phase7_DogView.h"

#include <string>

#include "engine/actions/actions.h"
#include "engine/audio/audio_service.h"
#include "engine/fx/emitter.h"

using engine::Rect;
using engine::Sprite;
using engine::Vec2;

namespace {
const Phase7_CareFrame::Pet kDog{
    "ohh poor doggy! he needs your help!.mp3",
    {"", "1_let us wipe up his tears first..mp3", "2_apply some cream over his injuries.mp3",
     "3_lets clean him up now!.mp3", "4_the doggy is hungry! let us feed him some dog food..mp3",
     "great job! you took good care of the doggy!.mp3"},
    "Phase7_Dog_LipsNormal.png",
    "Phase7_Dog_LipsSad.png",
    "Phase7_Dog_LipsHappy.png",
    /*promptAfterPickSound=*/true,
    /*releaseKeepsTool=*/true,
    /*toolTurnsBackHome=*/true,
    "dog_sound.mp3",
    /*finaleDelay=*/1.0f,
    /*praiseFirst=*/false,
};

constexpr Vec2 kTearAt[] = {{427, 437}, {601, 444}};
constexpr Vec2 kWoundAt[] = {{422, 282}, {605, 285}};
constexpr Vec2 kDustAt[] = {{441, 565}, {611, 391}, {444, 288}, {564, 323}, {471, 173}};
// Entry d is the goal of dust spot d. All five lie outside the 1024 by 768 design area, so a blown
// spot leaves the picture: spot 1 goes from (441, 565) up to (214, 1064).
constexpr Vec2 kDustFliesTo[] = {{214, 1064}, {997, 1063}, {1216, 280}, {1206, -100}, {16, -100}};
constexpr std::array<Vec2, Phase7_CareFrame::kTools> kToolHomes = {{{89, 591}, {85, 459}, {89, 336}, {88, 219}}};
constexpr Vec2 kBowlAt{729, 160};
constexpr Vec2 kFoodAt{721, 178};
constexpr Vec2 kPouringAt{720, 250};
// The bag pours when its box meets this area over the bowl, tipped at this place.
constexpr Rect kBowlArea{722, 251, 100, 100};
constexpr Vec2 kBagPouringAt{771, 283};

}  // namespace

Phase7_DogView::Phase7_DogView() : Phase7_CareFrame(kDog) {}

void Phase7_DogView::buildLayout() {
    addSceneBase("Phase7_DogView_Bg.png");
    addPet("Phase7_Dog.png", {514, 424}, {508, 434}, "Phase7_Dog_EyeClose.png", {515, 506});
    // One loop serves both tears and wounds, which works only while kTears and kWounds are equal
    // (both are 2). If one of them changes, the wounds need a loop of their own.
    for (int i = 1; i <= kTears; ++i) {
        tears_.push_back(addTarget(numberedFile("Phase7_Dog_Tear", i), kTearAt[i - 1]));
        wounds_.wounds.push_back(addTarget("Phase7_DogInjury.png", kWoundAt[i - 1]));
        if (i == 2) wounds_.wounds.back().sprite->setFlippedX(true);
        Sprite* cream = addSprite("Phase7_CatCream.png", kWoundAt[i - 1].x, kWoundAt[i - 1].y);
        // Scale 0 keeps the cream out of sight on its wound until it is applied.
        cream->setScale(0);
        wounds_.creams.push_back(cream);
    }
    for (int d = 1; d <= kDust; ++d) {
        dust_.spots.push_back(addTarget(numberedFile("Phase7_DogDust", d), kDustAt[d - 1]));
        dust_.flyTo.push_back(kDustFliesTo[d - 1]);
    }
    addToolPanel("Phase7_DogTool", kToolHomes);
    addDryerAir();
    addWorkingPoint({kFarAway, kFarAway});

    // Bowl back, food, falling grains, bowl front: added in this order, the food appears to lie
    // inside the bowl.
    addSprite("Phase7_DogBowlBack.png", kBowlAt.x, kBowlAt.y);
    food_ = addTarget("Phase7_DogFood.png", kFoodAt);
    food_.sprite->setScale(0);  // the bowl is empty
    pouring_ = engine::Emitter::create("seedingParticles.plist");
    pouring_->setPosition(design(kPouringAt));
    setDesignScale(pouring_);
    pouring_->setDuration(1.0f);
    // Stopped at once so that nothing falls while the scene opens; pourFood restarts it, and each
    // run lasts one second.
    pouring_->stopSystem();
    addChild(pouring_, 0);
    addSprite("Phase7_DogBowlFront.png", kBowlAt.x, kBowlAt.y);

    for (int i = 1; i <= kTears; ++i) {
        addHintArrow(kTissue, tears_[size_t(i - 1)]);
        addHintArrow(kCream, wounds_.wounds[size_t(i - 1)]);
    }
    for (Target& spot : dust_.spots) addHintArrow(kDryer, spot);
    addHintArrow(kFoodBag, food_);
}

void Phase7_DogView::pickTool(int k) {
    Phase7_CareFrame::pickTool(k);
    if (k == kDryer) dryerAir_->resetSystem();
    // The tissue is wet once it has wiped a tear.
    if (k == kTissue) tools_[kTissue]->setTexture(tearsWiped_ == 0 ? "Phase7_Tissue1.png" : "Phase7_Tissue2.png");
}

// Gives both tools their panel pictures again. wipeTears schedules this for the moment the tissue
// reaches home, so it does not turn dry in mid-air.
void Phase7_DogView::changeToolTexture(float) {
    tools_[kTissue]->setTexture("Phase7_DogTool1.png");
    tools_[kDryer]->setTexture("Phase7_DogTool3.png");
}

void Phase7_DogView::dragTo(Vec2 finger) {
    switch (selectedTool_) {
        case kTissue: wipeTears(finger); break;
        case kCream: creamWounds(kCream, finger, {-20, 30}, "2_tube.mp3"); break;
        case kDryer: blowDust(kDryer, finger); break;
        case kFoodBag: pourFood(finger); break;
        default: break;
    }
}

// One move may wipe at both tears; a tear takes 128 moves from full to gone.
void Phase7_DogView::wipeTears(Vec2 finger) {
    Sprite* tissue = tools_[kTissue];
    tissue->setPosition(finger);
    placeWorkingPoint(finger, {-30, 30});
    rubTargets(tears_, 2, "1_tissue.mp3", 2.0f, [this, tissue](Target&) {
        ++tearsWiped_;
        tissue->setTexture("Phase7_Tissue2.png");  // wet from now on
        // With one tear left the drag simply goes on; only the second tear closes the step.
        if (tearsWiped_ < kTears) return false;
        finishStep();
        happyExpression();
        dragging_ = false;
        // An older action still running on the tissue could disturb the flight home, so it is
        // stopped first.
        tissue->stopAllActions();
        tissue->runAction(engine::MoveTo::create(0.5f, homes_[kTissue]));
        scheduleOnce(&Phase7_CareFrame::changeToolTexture, 0.5f);
        return true;
    });
}

void Phase7_DogView::pourFood(Vec2 finger) {
    Sprite* bag = tools_[kFoodBag];
    bag->setPosition(finger);
    placeWorkingPoint(finger, {0, 0});
    // A full bowl takes nothing more.
    if (!bag->getBoundingBox().intersectsRect(design(kBowlArea)) || food_.sprite->getScaleX() == horizontalFactor) return;
    // The bag stays tipped for 1.0 s and needs 0.5 s to fly home, 1.5 s together, so a lock of 1.6
    // s outlasts it. It also spans the second in which the food is still growing and the full-bowl
    // test above does not hold yet.
    lockTaps(1.6f);
    engine::audio().playEffect("put_salt.mp3");
    pouring_->resetSystem();
    food_.arrow->setScale(0);
    bag->setPosition(design(kBagPouringAt));
    bag->setRotation(-70);  // tipped over the bowl
    dragging_ = false;
    // The end scale must be exactly horizontalFactor, because that value is how the test above
    // recognises a full bowl.
    food_.sprite->runAction(engine::ScaleTo::create(1.0f, horizontalFactor, verticalFactor));
    bag->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f),
         engine::Spawn::create({engine::MoveTo::create(0.5f, homes_[kFoodBag]), engine::RotateTo::create(0.5f, 0)})}));
    smallBurst(food_.sprite->getPosition(), 1.5f);
    finishStep();
    // The step is already closed, but the smile waits until the food has finished growing.
    scheduleOnce(&Phase7_CareFrame::happyExpression, 1.0f);
}
