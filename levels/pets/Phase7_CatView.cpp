/*
 * Plays the cat's four steps on the shared frame: creaming wounds, blowing dust, cutting threads
 * and feeding. Cream and dryer use the frame's own steps; the scissors and the spoon are handled
 * here through dragTo. Feeding has its own path: the food tool first calls in a table layer, then
 * the spoon on it is dragged from plate to mouth until the pasta is gone. Progress is kept partly
 * in the sprites: the table's opacity says it was called, its height that it has arrived, and the
 * pasta's scale how much food is left.
 */
#include "levels/pets/Phase7_CatView.h"

#include <string>

#include "engine/actions/actions.h"
#include "engine/audio/audio_service.h"
#include "engine/core/layer.h"
#include "engine/fx/emitter.h"

using engine::Rect;
using engine::Sprite;
using engine::Vec2;

namespace {
// Prompts 1 and 2 belong to the first pick of dryer and scissors, 3 to calling the table, 4 to
// taking the spoon for the first time, and 5 to the finale, so their order cannot change freely.
const Phase7_CareFrame::Pet kCat{
    "ohh poor cat! she needs your help!.mp3",
    {"", "2_lets clean it up!.mp3", "3_now, lets remove these!.mp3",
     "4_the cat is hungry! feed her some healthy food!.mp3", "open your mouth kitty!.mp3",
     "perfect! you took good care of the kitty cat!.mp3"},
    "Phase7_Cat_LipsNormal.png",
    "Phase7_Cat_LipsSad.png",
    "Phase7_Cat_LipsHappy.png",
    /*promptAfterPickSound=*/false,
    /*releaseKeepsTool=*/false,
    /*toolTurnsBackHome=*/false,
    "meeow.mp3",
    /*finaleDelay=*/2.0f,
    /*praiseFirst=*/true,
};

constexpr Vec2 kThreadAt[] = {{415, 301}, {545, 179}};
constexpr Vec2 kWoundAt[] = {{483, 608}, {579, 415}, {496, 280}};
constexpr Vec2 kCreamAt[] = {{498, 587}, {586, 392}, {498, 271}};
constexpr Vec2 kDustAt[] = {{404, 608}, {405, 401}, {581, 317}, {477, 181}};
// Entry by entry the partner of kDustAt. Each point lies beyond an edge of the scene, so a blown
// spot leaves the view although its opacity stays at 250.
constexpr Vec2 kDustFliesTo[] = {{510, 1162}, {231, -100}, {1218, 207}, {669, -200}};
constexpr std::array<Vec2, Phase7_CareFrame::kTools> kToolHomes = {{{87, 583}, {86, 460}, {87, 341}, {84, 207}}};
// The scissors stand here while they cut each thread.
constexpr Vec2 kCuttingAt[] = {{371, 266}, {493, 135}};

// The table layer rests below the screen until the food is asked for. Inside it:
constexpr float kTableAway = -1000;
// These places are inside the table layer. They equal screen positions once the layer rests at (0,
// 0), which the spoon, plate and mouth checks rely on.
constexpr Vec2 kTableAt{799, 48};
constexpr Vec2 kPlateAt{775, 252};
constexpr Vec2 kPastaAt{775, 250};
constexpr Vec2 kSpoonHome{775, 250};
constexpr Vec2 kSpoonAfterBite{541, 358};
// Where the spoon scoops (inside the table layer) and where it feeds (the cat's mouth).
constexpr Rect kPlateArea{817, 243, 100, 100};
constexpr Rect kMouthArea{496, 401, 100, 100};
constexpr Vec2 kMouthArrowHigh{523, 424};
constexpr Vec2 kMouthArrowLow{513, 404};

}  // namespace

Phase7_CatView::Phase7_CatView() : Phase7_CareFrame(kCat) {}

// Targets come before the arrows, since addHintArrow reads each sprite's position. The hint loops
// take references because the arrow is written back into the target that the steps use later.
void Phase7_CatView::buildLayout() {
    addSceneBase("Phase7_CatView_Bg.png");
    addPet("Phase7_Cat.png", {485, 407}, {508, 481}, "Phase7_Cat_CloseEye.png", {494, 493});
    for (int d = 1; d <= kThreads; ++d) threads_.push_back(addTarget(numberedFile("Phase7_CatThread", d), kThreadAt[d - 1]));
    for (int i = 1; i <= kWounds; ++i) {
        wounds_.wounds.push_back(addTarget("Phase7_CatInjury.png", kWoundAt[i - 1]));
        Sprite* cream = addSprite("Phase7_CatCream.png", kCreamAt[i - 1].x, kCreamAt[i - 1].y);
        // Invisible until treatWound scales it up to design size.
        cream->setScale(0);
        wounds_.creams.push_back(cream);
    }
    for (int d = 1; d <= kDust; ++d) {
        dust_.spots.push_back(addTarget(numberedFile("Phase7_CatDust", d), kDustAt[d - 1]));
        dust_.flyTo.push_back(kDustFliesTo[d - 1]);
    }

    tableLayer_ = engine::Layer::create();
    tableLayer_->setPosition(0, kTableAway * verticalFactor);
    addChild(tableLayer_, 0);
    addSprite("Phase7_CatTable.png", kTableAt.x, kTableAt.y, 0, tableLayer_);
    plate_ = addSprite("Phase7_CatPlate.png", kPlateAt.x, kPlateAt.y, 0, tableLayer_);
    pasta_ = addSprite("Phase7_CatPasta.png", kPastaAt.x, kPastaAt.y, 0, tableLayer_);
    spoon_ = addSprite("Phase7_CatSpoon1.png", kSpoonHome.x, kSpoonHome.y, 0, tableLayer_);

    addToolPanel("Phase7_CatTool", kToolHomes);
    addWorkingPoint({91, 400});
    addDryerAir();

    for (Target& wound : wounds_.wounds) addHintArrow(kCream, wound);
    for (Target& spot : dust_.spots) addHintArrow(kDryer, spot);
    for (Target& thread : threads_) addHintArrow(kScissors, thread);
    // Not tied to a tool's hint list, because it has to switch between plate and mouth; showHint
    // below steers it instead.
    spoonArrow_ = addArrow(spoon_->getPosition());
}

Vec2 Phase7_CatView::spoonOnScreen() const { return convertToNodeSpace(tableLayer_->convertToWorldSpace(spoon_->getPosition())); }

// --- picking ---

void Phase7_CatView::touchDown(Vec2 at) {
    // Cleared for each touch, so the touch that calls the table does not also take the spoon,
    // while the next one may.
    tableCalledInThisTouch_ = false;
    pressBackButton(at);
    pickToolAt(at);
    // The spoon needs no free tap lock: it can be taken while a hit's animation plays.
    if (!tableCalledInThisTouch_) pickSpoonAt(at);
}

void Phase7_CatView::pickTool(int k) {
    // The first touch on the food calls the table in; later touches pick the food as a tool.
    if (k == kFood && pasta_->getScaleX() == horizontalFactor && tableLayer_->getOpacity() == 255) {
        // Returns without setting selectedTool_ or dragging_, so this touch drags nothing while
        // the table slides in.
        callTable();
        return;
    }
    // Starts the air again, which parkDryerAir stopped after the last use; blowDust only moves it.
    if (k == kDryer) dryerAir_->resetSystem();
    Phase7_CareFrame::pickTool(k);
}

int Phase7_CatView::firstPickPrompt(int k) const {
    if (k == kDryer) return 1;
    if (k == kScissors) return 2;
    return 0;
}

void Phase7_CatView::callTable() {
    tableCalledInThisTouch_ = true;
    sadExpression();
    playPrompt(3);
    tableLayer_->setOpacity(250);  // marks the table as called
    tableLayer_->runAction(engine::MoveTo::create(1.0f, Vec2{0, 0}));
    // The delay equals the table's travel time, so the arrow appears over the plate when the plate
    // is in place.
    bounceArrow(spoonArrow_, plate_->getPosition(), 1.0f);
}

// Takes the spoon only while the table layer stands at height 0, which rules out the slide in and
// the time after it has left. The touch is converted into the layer's coordinates, where the
// spoon's box is measured.
bool Phase7_CatView::pickSpoonAt(Vec2 at) {
    if (tableLayer_->getPositionY() != 0) return false;
    if (!spoon_->getBoundingBox().containsPoint(tableLayer_->convertToNodeSpace(convertToWorldSpace(at)))) return false;
    engine::audio().playEffect("toolPick.mp3");
    selectedTool_ = kFood;
    dragging_ = true;
    // Opacity 254 marks that the spoon has been picked once.
    if (spoon_->getOpacity() == 255) {
        spoon_->setOpacity(254);
        playPrompt(4);
    }
    return true;
}


void Phase7_CatView::showHint(float dt) {
    if (selectedTool_ != kFood) {
        Phase7_CareFrame::showHint(dt);
        return;
    }
    // The plate's place is the same on the screen once the table is in.
    if (!spoonLoaded_) {
        // An empty spoon is sent to the plate, a loaded one to the mouth. carrySpoon calls this
        // right after loading, so the arrow changes over in the middle of the drag.
        bounceArrow(spoonArrow_, plate_->getPosition());
        return;
    }
    const Vec2 high = design(kMouthArrowHigh), low = design(kMouthArrowLow);
    spoonArrow_->stopAllActions();
    spoonArrow_->setVisible(true);
    spoonArrow_->setPosition(high);
    spoonArrow_->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveTo::create(0.5f, high), engine::MoveTo::create(0.5f, low)})));
}

// Resets both tools whose picture changes in use, without asking which one was held; setting a
// picture that is already there does no harm.
void Phase7_CatView::changeToolTexture(float) {
    tools_[kDryer]->setTexture("Phase7_CatTool2.png");
    tools_[kScissors]->setTexture("Phase7_CatTool3.png");
}

// Repeats itself through an action on the background. From a count of 0 it sounds at once and at
// 0.2 s, and the call at 0.4 s ends the chain. These actions count as tap lock too, but stay
// within the 1.2 s that cutThreads takes.
void Phase7_CatView::scissorSnd(float) {
    if (scissorSoundCount_ >= 2) return;
    ++scissorSoundCount_;
    engine::audio().stopEffect(effectId_);
    effectId_ = engine::audio().playEffect("3_scissors.mp3");
    background_->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.2f), engine::CallFunc::create([this] { scissorSnd(); })}));
}

// --- dragging ---

void Phase7_CatView::dragTo(Vec2 finger) {
    switch (selectedTool_) {
        case kCream: creamWounds(kCream, finger, {-30, 30}, "cream.mp3"); break;
        case kDryer: blowDust(kDryer, finger); break;
        case kScissors: cutThreads(finger); break;
        case kFood: carrySpoon(finger); break;
        default: break;
    }
}

void Phase7_CatView::cutThreads(Vec2 finger) {
    Sprite* scissors = tools_[kScissors];
    placeWorkingPoint(finger, {0, 0});
    scissors->setPosition(finger);
    scissors->setTexture("Phase7_scissorsOpen.png");
    const int i = firstMet(threads_);
    if (i == 0) return;
    const Target& thread = threads_[size_t(i - 1)];
    thread.arrow->setScale(0);
    ++threadsCut_;
    scissors->runAction(engine::Animate::create({"Phase7_scissorsClosed.png", "Phase7_scissorsOpen.png"}, 0.2f, 2));
    lockTaps(1.2f);
    smallBurst(thread.sprite->getPosition(), 1.0f);
    // Ends the drag at the cut, so further moves neither pull the scissors from the cutting place
    // set below nor cut a second thread.
    dragging_ = false;
    thread.sprite->runAction(engine::FadeOut::create(1.0f));
    scissorSnd();
    scissors->setPosition(design(kCuttingAt[i - 1]));
    if (threadsCut_ == kThreads) {
        finishStep();
        happyExpression();
        sendHome(kScissors, 1.0f);
        // The scissors wait 1 s and fly 0.5 s, so they get their panel picture back on landing.
        scheduleOnce(&Phase7_CareFrame::changeToolTexture, 1.5f);
    }
}

void Phase7_CatView::carrySpoon(Vec2 finger) {
    spoon_->setPosition(tableLayer_->convertToNodeSpace(convertToWorldSpace(finger)));
    const Rect box = spoon_->getBoundingBox();
    // An empty plate gives nothing more (its pasta would turn inside out).
    if (!spoonLoaded_ && pasta_->getScaleX() > 0 && box.intersectsRect(design(kPlateArea))) {
        spoonLoaded_ = true;
        spoon_->setTexture("Phase7_CatSpoon2.png");
        // Each spoonful takes half of the full size: the scale goes from h to 0.5h to exactly 0,
        // because halving a float and subtracting the half loses nothing. feed depends on that
        // exact 0, so three portions of a third would not be a safe replacement.
        pasta_->setScale(pasta_->getScaleX() - 0.5f * horizontalFactor, pasta_->getScaleY() - 0.5f * verticalFactor);
        showHint();
    }
    if (spoonLoaded_ && box.intersectsRect(design(kMouthArea))) feed();
}

void Phase7_CatView::feed() {
    // Two pictures of 0.3 s, three times over, make 1.8 s of chewing. The waits of 1.8 s below
    // follow from that, so lips, hint and spoon move on when the cat has finished.
    lips_->runAction(engine::Animate::create({"Phase7_Cat_LipsOpen.png", "Phase7_Cat_LipsClose.png"}, 0.3f, 3));
    engine::audio().playEffect("cat_eat.mp3");
    spoon_->setTexture("Phase7_CatSpoon1.png");
    spoon_->setPosition(design(kSpoonAfterBite));
    spoonLoaded_ = false;
    hideHint();
    scheduleOnce(&Phase7_CareFrame::normalExpression, 1.8f);
    // showHint is virtual, so this reaches the cat's version. If the spoon was released meanwhile,
    // selectedTool_ is 0 and no arrow appears.
    scheduleOnce(&Phase7_CareFrame::showHint, 1.8f);
    dragging_ = false;
    spoon_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.8f), engine::MoveTo::create(0.3f, design(kSpoonHome))}));
    if (pasta_->getScaleX() != 0) return;
    // Two spoonfuls: the plate is empty.
    finishStep();
    smallBurst(lips_->getPosition(), 1.0f);
    // Hiding alone would not last, since showHint and letGo can make the arrow visible again; at
    // scale 0 it stays unseen.
    spoonArrow_->setScale(0);
    hideHint();
    scheduleOnce(&Phase7_CareFrame::happyExpression, 1.8f);
    // Once the layer starts to move, its height is no longer 0 and pickSpoonAt refuses the spoon.
    tableLayer_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(2.0f), engine::MoveTo::create(1.0f, Vec2{0, kTableAway * verticalFactor})}));
}

// --- release ---

void Phase7_CatView::letGo() {
    // The frame's release would fly the food tool in the panel home, but here the spoon is what
    // moves, so food is handled separately.
    if (selectedTool_ != kFood) {
        Phase7_CareFrame::letGo();
        return;
    }
    // The spoon goes back to the plate, a full one stays full.
    resetSFX();
    // Waits as long as the spoon's flight, so the arrow starts bobbing when the spoon is back on
    // the plate.
    bounceArrow(spoonArrow_, plate_->getPosition(), 0.5f);
    engine::audio().playEffect("tool_fly_back.mp3");
    spoon_->runAction(engine::MoveTo::create(0.5f, design(kSpoonHome)));
    selectedTool_ = 0;
    // The finger is off: nothing is dragged any more (a later release would look for tool 0).
    dragging_ = false;
}
