/*
 * Builds the turtle's scene and decides what each touch is holding: a tool, a jigsaw piece, the
 * loose shell or nothing. touchDown sets holding_, dragTo uses it to choose the step, and letGo
 * clears it and sends the held thing back. The thorn, dirt and cream steps are here; the jigsaw
 * and shell moves they share the touch with are in Phase7_TurtleShell.cpp. A step that completes
 * during a drag clears dragging_ itself, which tells letGo that nothing is left to return.
 */
#include "levels/pets/Phase7_TurtleView.h"

#include <string>

#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"

using engine::Sprite;
using engine::Vec2;

namespace {
const Phase7_CareFrame::Pet kTurtle{
    nullptr,
    {"", "1_fix the turtle's shell.mp3", "2_apply some cream on the injuries.mp3", "3_now, lets clean you up!.mp3",
     "good! the turtle looks clean now!.mp3", "well done! you took good care of the turtle!.mp3"},
    "Phase7_Turtle_LipsNormal.png",
    "Phase7_Turtle_LipsSad.png",
    "Phase7_Turtle_LipsHappy.png",
    /*promptAfterPickSound=*/true,
    /*releaseKeepsTool=*/true,
    /*toolTurnsBackHome=*/false,
    nullptr,
    /*finaleDelay=*/1.0f,
    /*praiseFirst=*/false,
};

constexpr Vec2 kShellOnTurtleAt{496, 334};
// Must stay equal to kLooseShellHome in Phase7_TurtleShell.cpp, the place a dropped shell flies
// back to.
constexpr Vec2 kLooseShellAt{797, 284};
constexpr Vec2 kShellDamageAt{818, 281};
constexpr float kLooseShellScale = 0.9f;
constexpr Vec2 kWoundAt{492, 298};
constexpr Vec2 kDirtAt[] = {{445, 415}, {609, 446}, {482, 641}, {667, 500}, {401, 313}, {586, 308}};
constexpr Vec2 kThornAt[] = {{329, 484}, {589, 684}, {661, 432}};
constexpr std::array<Vec2, Phase7_CareFrame::kTools> kToolHomes = {{{86, 582}, {85, 461}, {90, 341}, {88, 216}}};
// A pulled thorn falls to this height.
constexpr float kThornFallsTo = -100;

}  // namespace

Phase7_TurtleView::Phase7_TurtleView() : Phase7_CareFrame(kTurtle) {}

void Phase7_TurtleView::buildLayout() {
    addSceneBase("Phase7_TurtleView_Bg.png");
    shellOnTurtle_ = addSprite("Phase7_Cover.png", kShellOnTurtleAt.x, kShellOnTurtleAt.y);
    // Visibility doubles as state here: carryShell shows this sprite, and from then on
    // pickLooseShellAt refuses the loose shell.
    shellOnTurtle_->setVisible(false);
    addPet("Phase7_Turtle.png", {497, 432}, {498, 450}, "Phase7_Turle_EyeClose.png", {498, 559});
    looseShell_ = addSprite("Phase7_Cover_Open.png", kLooseShellAt.x, kLooseShellAt.y);
    looseShell_->setScale(kLooseShellScale * horizontalFactor, kLooseShellScale * verticalFactor);
    // The cracks are a separate sprite over the loose shell, at the same 0.9 scale. While they are
    // visible the shell cannot be picked up; placing the last jigsaw piece hides them.
    shellDamage_ = addSprite("Phase7_CoverDamage.png", kShellDamageAt.x, kShellDamageAt.y);
    shellDamage_->setScale(kLooseShellScale * horizontalFactor, kLooseShellScale * verticalFactor);
    wound_ = addTarget("Phase7_Turtle_Injury.png", kWoundAt);
    cream_ = addSprite("Phase7_CatCream.png", kWoundAt.x, kWoundAt.y);
    cream_->setScale(0);
    for (int d = 1; d <= kDirt; ++d) dirt_.push_back(addTarget(numberedFile("Phase7_TurtleDirt_", d), kDirtAt[d - 1]));
    for (int i = 1; i <= kThorns; ++i) {
        thorns_.push_back(addTarget("Phase7_Thorn.png", kThornAt[i - 1]));
        // Thorns 2 and 3 use the same picture as thorn 1, mirrored.
        if (i >= 2) thorns_.back().sprite->setFlippedX(true);
    }
    addToolPanel("Phase7_TurtleTool", kToolHomes);
    addWorkingPoint({kFarAway, kFarAway});
    buildJigsaw();

    // These two arrows belong to the shell rather than to a tool, so the shell code starts them
    // itself with bounceArrow.
    looseShellArrow_ = addArrow(looseShell_->getPosition());
    shellTargetArrow_ = addArrow(shellOnTurtle_->getPosition());
    addHintArrow(kCream, wound_);
    for (Target& spot : dirt_) addHintArrow(kCloth, spot);
    for (Target& thorn : thorns_) addHintArrow(kPlucker, thorn);
}

// Changes only the lips; the look lasts until letGo restores the normal face or the last thorn
// brings the happy one.
void Phase7_TurtleView::painExpression(float) { lips_->setTexture("Phase7_Turtle_LipsPain.png"); }

// --- picking ---

void Phase7_TurtleView::touchDown(Vec2 at) {
    // Cleared first, so a touch that hits nothing cannot go on dragging what the previous touch
    // held.
    holding_ = Holding::Nothing;
    // The open page lies above the scene, so its thumbs are asked before the loose shell and the
    // tools.
    if (jigsawOpen() && pickThumbAt(at)) return;
    pressBackButton(at);
    if (pickLooseShellAt(at)) return;
    pickToolAt(at);
}

void Phase7_TurtleView::pickTool(int k) {
    // Until a piece has been placed, this tool opens the page instead of being carried. holding_
    // stays Nothing, so moving the finger in the same touch drags nothing.
    if (k == kShellRepair && piecesPlaced_ == 0) {
        selectedTool_ = kShellRepair;
        openJigsaw();
        playFirstPickPrompt(k);
        return;
    }
    Phase7_CareFrame::pickTool(k);
    holding_ = Holding::Tool;
    if (k == kPlucker) painExpression();
}

// --- dragging ---

void Phase7_TurtleView::dragTo(Vec2 finger) {
    switch (holding_) {
        case Holding::Tool:
            if (selectedTool_ == kPlucker) pluckThorns(finger);
            else if (selectedTool_ == kCloth) cleanDirt(finger);
            else if (selectedTool_ == kCream) creamWound(finger);
            break;
        case Holding::Piece:
            // carryPiece converts the finger into the page's own coordinates, which needs the page
            // at its full scale; while it grows or shrinks the piece stays put.
            if (jigsawOpen()) carryPiece(finger);
            break;
        case Holding::Shell: carryShell(finger); break;
        case Holding::Nothing: break;
    }
}

void Phase7_TurtleView::pluckThorns(Vec2 finger) {
    Sprite* plucker = tools_[kPlucker];
    plucker->setPosition(finger);
    placeWorkingPoint(finger, {0, 30});
    // The result counts from 1, with 0 for no thorn met, hence the i - 1 below.
    const int i = firstMet(thorns_);
    if (i == 0) return;
    const Target& thorn = thorns_[size_t(i - 1)];
    lockTaps(1.0f);
    engine::audio().playEffect("4_plucker.mp3");
    ++thornsPulled_;
    thorn.sprite->setOpacity(250);
    // The thorn keeps its x and ends below the screen. The back easing first moves it a little the
    // opposite way, so it seems to be tugged out before it drops.
    thorn.sprite->runAction(engine::EaseBackIn::create(
        engine::MoveTo::create(1.0f, Vec2{thorn.sprite->getPositionX(), kThornFallsTo * verticalFactor})));
    smallBurst(body_->getPosition(), 1.0f);
    thorn.arrow->setScale(0);
    // The plucker goes on to the next thorn in the same drag.
    if (thornsPulled_ == kThorns) {
        finishStep();
        // One second is the length of the fall, so the smile comes when the last thorn is gone.
        scheduleOnce(&Phase7_CareFrame::happyExpression, 1.0f);
        dragging_ = false;
        plucker->runAction(engine::MoveTo::create(0.5f, homes_[kPlucker]));
    }
}

// One move may wear down several spots; a spot takes 128 moves from full to gone.
void Phase7_TurtleView::cleanDirt(Vec2 finger) {
    Sprite* cloth = tools_[kCloth];
    cloth->setPosition(finger);
    placeWorkingPoint(finger, {-30, 30});
    rubTargets(dirt_, 3, "3_cloth.mp3", 0.5f, [this, cloth](Target&) {
        // Counts finished spots, not moves: the first five leave the drag running and the sixth
        // closes the step.
        if (++dirtCleaned_ < kDirt) return false;
        playPrompt(4);
        finishStep();
        scheduleOnce(&Phase7_CareFrame::happyExpression, 0);  // at the next frame
        dragging_ = false;
        // Clears older actions on the cloth so that only the flight home moves it.
        cloth->stopAllActions();
        cloth->runAction(engine::MoveTo::create(0.5f, homes_[kCloth]));
        return true;
    });
}

void Phase7_TurtleView::creamWound(Vec2 finger) {
    Sprite* tube = tools_[kCream];
    tube->setPosition(finger);
    placeWorkingPoint(finger, {-30, 30});
    if (!workingPointMeets(wound_.sprite)) return;
    lockTaps(1.5f);
    engine::audio().playEffect("2_cream.mp3");
    // Ends the drag before the finger is lifted. letGo then returns early and does not start its
    // own flight home on top of sendHome below.
    dragging_ = false;
    treatWound(wound_.sprite, cream_);
    smallBurst(wound_.sprite->getPosition(), 1.5f);
    finishStep();
    // The same 1.5 s as the tap lock, so the smile appears as taps are accepted again.
    scheduleOnce(&Phase7_CareFrame::happyExpression, 1.5f);
    wound_.arrow->setScale(0);
    tube->stopAllActions();
    sendHome(kCream, 1.2f);
}

// --- release ---

void Phase7_TurtleView::letGo() {
    // Kept in a local because holding_ is cleared before the early return, while the code below
    // still needs to know what was dropped.
    const Holding held = holding_;
    holding_ = Holding::Nothing;
    // Reached with dragging_ false when a step or a placed piece has already ended the drag;
    // flying anything back then would undo its closing animation.
    if (!dragging_) return;
    normalExpression();
    if (held == Holding::Shell) releaseShell();
    dragging_ = false;
    // The last tool picked flies home (hideHint also takes the loose shell's arrow away).
    if (selectedTool_ != 0) {
        hideHint();
        engine::audio().playEffect("tool_fly_back.mp3");
        // With a piece or the shell in hand this is still the last tool picked, for example
        // kShellRepair after the page was opened; its move then just ends at its own home.
        Sprite* tool = tools_[size_t(selectedTool_)];
        tool->stopAllActions();
        tool->runAction(engine::MoveTo::create(0.5f, homes_[size_t(selectedTool_)]));
    }
    // Only a piece that missed its place gets here, since carryPiece clears dragging_ on a fit.
    // Its thumb goes back to the panel and can be taken again.
    if (held == Holding::Piece && jigsawOpen()) releasePiece();
}
