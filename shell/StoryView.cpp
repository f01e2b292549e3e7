/*
 * Shows a story picture with a talking narrator, plays the level's voice and sends both picture
 * and narrator away on a timer. whichLevel selects the picture, the voice and the exit time, so it
 * must be set before creation. The popup claim taken while building is given up when the exit
 * starts, and also on leaving the scene and on destruction.
 */
#include "shell/StoryView.h"

#include <string>

#include "app/GameState.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/input/events.h"
#include "engine/skeleton/skeleton.h"

using namespace engine;

namespace {
// Seconds from creation to the narrator's exit, for levels 1..8.
constexpr float kExitDelay[8] = {4.3f, 3.2f, 4.7f, 4.4f, 4.5f, 3.2f, 3.55f, 5.23f};
constexpr float kVoiceDelay = 0.2f;
// The narrator's feet stand below the bottom edge.
constexpr Vec2 kCharacterStart{672, -200};
constexpr Vec2 kCharacterGone{1200, -200};  // window points, off the right edge
}  // namespace

StoryView* StoryView::create() { return Node::make<StoryView>(); }

StoryView::~StoryView() { game_state::releasePopup(this); }

// Level 1 gives 4.3 and level 8 gives 5.23; 0 or 9 gives -1, which init takes to mean that no exit
// is scheduled.
float StoryView::exitDelayForLevel(int level) { return level >= 1 && level <= 8 ? kExitDelay[level - 1] : -1.0f; }

bool StoryView::init() {
    if (!GameLayer::init()) return false;
    audio().stopAllEffects();
    game_state::claimPopup(this);

    registerKeyListener();
    computeScaleFactors();

    backdrop_ = addSprite("CV_TransparentBG.png", 512, 384, 0);
    storyPicture_ = addSprite("StoryPopup" + std::to_string(whichLevel) + ".png", 278, 555, 0);

    character_ = Skeleton::create("irl.json", "irl.atlas", 1.0f);
    character_->setScale(meanFactor);
    character_->setPosition(designPoint(kCharacterStart.x, kCharacterStart.y));
    character_->setToSetupPose();
    character_->clearTrack(0);
    addChild(character_, 5);
    character_->setAnimation(1, "Lipsing", true);

    registerTouchListener();
    scheduleUpdate();

    // The exit time is not counted from the voice: on level 1 the voice has 4.3 - 0.2 = 4.1 s
    // before the narrator stops talking.
    scheduleOnce(&StoryView::EntrySound, kVoiceDelay);
    if (const float delay = exitDelayForLevel(whichLevel); delay >= 0)
        scheduleOnce(&StoryView::characterExitEffect, delay);

    TouchOn();
    return true;
}

void StoryView::update(float) {}

void StoryView::EntrySound(float) { voiceId_ = audio().playEffect("StorySnd" + std::to_string(whichLevel) + ".mp3"); }

void StoryView::characterExitEffect(float) {
    // The popup is given up as the exit begins, 0.9 s before the narrator is gone (0.4 s of
    // waiting, 0.5 s of moving).
    isPopup = false;
    game_state::releasePopup(this);
    storyPicture_->runAction(EaseBackIn::create(ScaleTo::create(0.3f, 0)));
    character_->clearTracks();
    character_->setAnimation(1, "idle", true);
    character_->runAction(Sequence::create({DelayTime::create(0.4f), MoveTo::create(0.5f, kCharacterGone)}));
}

void StoryView::onExit() {
    GameLayer::onExit();
    game_state::releasePopup(this);
}

void StoryView::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void StoryView::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void StoryView::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

void StoryView::onKeyReleased(int keyCode, Event*) {
    if (keyCode != kKeyBack) return;
    audio().stopAllEffects();
    unscheduleUpdate();
    // This also drops a voice or an exit that has not run yet.
    unscheduleAllCallbacks();
}
