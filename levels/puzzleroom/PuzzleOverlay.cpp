/*
 * Gives a puzzle its frame, input and life span, and leaves the content to virtual hooks. init
 * runs the hooks in a fixed order, and the touch handlers pass the first touch on in layer
 * coordinates. The close button, the back key and viewComplete all end in closePanel, which
 * shrinks the panel and then calls removeItSelf. That last step hands control to the host through
 * two shared flags, isPopup and isActivityDone.
 */
#include "levels/puzzleroom/PuzzleOverlay.h"

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "shell/Particle.h"

using engine::Event;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;

namespace {
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kCloseButtonAt{49, 719};
constexpr float kPopIn = 0.5f;
constexpr float kShrink = 0.5f;
constexpr float kRemoveAfter = 0.6f;
constexpr float kVoiceAfter = 0.5f;
}  // namespace

// Covers an overlay that is destroyed without onExit having run; otherwise this is a second
// release.
PuzzleOverlay::~PuzzleOverlay() { game_state::releasePopup(this); }

bool PuzzleOverlay::init() {
    if (!GameLayer::init()) return false;
    // The host set isPopup for this overlay; the overlay takes the claim, so that leaving with
    // its host (the back key) does not leave the flag set for the next scene.
    game_state::claimPopup(this);
    particle_ = Particle::create();
    addChild(particle_, 100);
    registerKeyListener();
    computeScaleFactors();

    // The category comes first because the background name may depend on it, as in
    // Phase2_SpotTheDiff. buildPuzzle comes last because it adds its sprites to the panel made by
    // buildFrame.
    chooseCategory();
    buildFrame();
    buildPuzzle();
    scheduleOnce(&PuzzleOverlay::EntrySound, kVoiceAfter);

    registerTouchListener();
    scheduleUpdate();
    TouchOn();
    return true;
}

void PuzzleOverlay::buildFrame() {
    panel_ = engine::Layer::create();
    // Starting at zero lets the whole panel pop in as one, since everything added through
    // addToPanel scales with it.
    panel_->setScale(0);
    addChild(panel_, 0);
    panel_->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kPopIn, 1.0f)));

    if (hasBackdrop()) backdrop_ = addToPanel("CV_TransparentBG.png", kCentre);
    background_ = addToPanel(backgroundFile(), backgroundAt());
    engine::Emitter* ambient = engine::Emitter::create("backgroundParticle.plist");
    ambient->setPosition(designPoint(kCentre.x, kCentre.y));
    setDesignScale(ambient);
    panel_->addChild(ambient, 0);
    closeButton_ = addToPanel("back.png", kCloseButtonAt, 100);
}

Sprite* PuzzleOverlay::addToPanel(const std::string& file, Vec2 at, int z) { return addSprite(file, at.x, at.y, z, panel_); }

void PuzzleOverlay::smallBurst(Vec2 at, float delay) { particle_->showParticle(at, false, delay); }

void PuzzleOverlay::bigBurst(float delay) { particle_->showParticle(kCentre, true, delay); }

// Removal waits 0.6 s, 0.1 s longer than the shrink, so the panel has vanished before the node
// goes.
void PuzzleOverlay::closePanel() {
    panel_->runAction(engine::EaseBackIn::create(engine::ScaleTo::create(kShrink, 0)));
    scheduleOnce(&PuzzleOverlay::removeItSelf, kRemoveAfter);
}

void PuzzleOverlay::EntrySound(float) { engine::audio().playEffect(voiceFile()); }

void PuzzleOverlay::viewComplete(float) { closePanel(); }

void PuzzleOverlay::onExit() {
    GameLayer::onExit();
    game_state::releasePopup(this);
}

void PuzzleOverlay::removeItSelf(float) {
    // Detaching may destroy this object, so the lines after it touch only shared flags and no
    // members.
    removeFromParent();
    isPopup = false;
    // The host's update picks this up and goes on with its next offer.
    isActivityDone = true;
}

void PuzzleOverlay::reditToBack(float) { router::goTo("Phase4_MainRoom", 0.0f); }

// --- input ---

void PuzzleOverlay::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 at = firstTouchInLayer(touches);
    // A press on the button still reaches touchDown afterwards.
    pressCloseButton(at);
    touchDown(at);
}

void PuzzleOverlay::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (!touches.empty()) touchMove(firstTouchInLayer(touches));
}

void PuzzleOverlay::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (!touches.empty()) touchUp(firstTouchInLayer(touches));
}

// The background's running action is the tap lock: one press closes, later ones do nothing.
void PuzzleOverlay::pressCloseButton(Vec2 at) {
    if (!closeButton_->getBoundingBox().containsPoint(at) || background_->getNumberOfRunningActions() > 0) return;
    engine::audio().playEffect("buttons.mp3");
    closeButton_->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.2f, 0.8f * horizontalFactor, 0.8f * verticalFactor),
         engine::ScaleTo::create(0.2f, horizontalFactor, verticalFactor), engine::DelayTime::create(3.0f)}));
    // The 3 s lock outlasts the 0.6 s until removal, so a second press can't start another shrink.
    background_->runAction(engine::DelayTime::create(3.0f));
    closePanel();
}

void PuzzleOverlay::onKeyReleased(int keyCode, Event*) {
    if (keyCode != engine::kKeyBack) return;
    engine::audio().stopAllEffects();
    unscheduleUpdate();
    // Must precede closePanel: the other way round it would cancel the removeItSelf just
    // scheduled, and the shrunken overlay would stay. It also drops a pending voice or ending.
    unscheduleAllCallbacks();
    closePanel();
}
