/*
 * Runs the play loop of a pet care scene: a tool is picked, dragged over targets and sent home,
 * until four steps are done and the scene leaves for the pet selection. Touches pass through the
 * virtual hooks touchDown, dragTo and letGo, where a pet's class can step in, and each move ends
 * with a look at the step counter. The methods share selectedTool_, dragging_, the opacity and
 * scale of the sprites, and the actions running on the background, which lock picking. The layout
 * has to create the background, back button, lips and tools before touches arrive, since the
 * handlers use these pointers directly.
 */
#include "levels/pets/Phase7_CareFrame.h"

#include "app/SceneRouter.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "shell/Particle.h"

// No `using namespace engine`: the emitter headers have an engine::Particle of their own.
using engine::Event;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;

namespace {
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kBackButtonAt{49, 719};
constexpr Vec2 kPanelAt{91, 400};
// Shared by letGo and sendHome. The literal delays before changeToolTexture (0.5 s in letGo, 1.5 s
// in blowDust) are matched to this flight, so they have to change with it.
constexpr float kToolFlight = 0.5f;
constexpr const char* kToolPick = "toolPick.mp3";
constexpr const char* kFlyBack = "tool_fly_back.mp3";
}  // namespace

// The order matters: the scale factors must exist before buildLayout, whose helpers multiply by
// them, and the touch listener comes after the layout because touchDown reads the back button and
// the tools.
bool Phase7_CareFrame::init() {
    if (!GameLayer::init()) return false;
    engine::audio().stopAllEffects();
    particle_ = Particle::create();
    addChild(particle_, 100);
    registerKeyListener();
    computeScaleFactors();
    buildLayout();
    if (pet_.entryVoice) scheduleOnce(&Phase7_CareFrame::EntrySound, 0.5f);
    registerTouchListener();
    scheduleUpdate();
    TouchOn();
    return true;
}

// --- building the layout ---

void Phase7_CareFrame::addSceneBase(const char* backgroundFile) {
    background_ = addSprite(backgroundFile, kCentre.x, kCentre.y);
    engine::Emitter* ambient = engine::Emitter::create("backgroundParticle.plist");
    ambient->setPosition(design(kCentre));
    setDesignScale(ambient);
    addChild(ambient, 0);
    backButton_ = addSprite("back.png", kBackButtonAt.x, kBackButtonAt.y, 100);
}

void Phase7_CareFrame::addPet(const char* bodyFile, Vec2 bodyAt, Vec2 lipsAt, const char* eyesFile, Vec2 eyesAt) {
    body_ = addSprite(bodyFile, bodyAt.x, bodyAt.y);
    lips_ = addSprite(pet_.lipsNormal, lipsAt.x, lipsAt.y);
    closedEyes_ = addSprite(eyesFile, eyesAt.x, eyesAt.y);
    closedEyes_->setVisible(false);
    // One blink cycle lasts 2.2 s: hidden for 2 s, shown for 0.2 s. The overlay starts hidden so
    // that the first 2 s match the later ones.
    closedEyes_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(2.0f), engine::Show::create(), engine::DelayTime::create(0.2f), engine::Hide::create()})));
}

// The arrow stays null until addHintArrow makes it. The steps shrink the arrow of a target they
// hit, so a target needs its arrow before it can be played.
Phase7_CareFrame::Target Phase7_CareFrame::addTarget(const std::string& file, Vec2 at) {
    return Target{addSprite(file, at.x, at.y), nullptr};
}

void Phase7_CareFrame::addToolPanel(const char* stem, const std::array<Vec2, kTools>& homes) {
    addSprite("P7_Pannel.png", kPanelAt.x, kPanelAt.y);
    for (int k = 1; k <= kTools; ++k) {
        // `homes` counts from 0 in design units, homes_ from 1 in window points, ready for MoveTo.
        // Slot 0 of homes_ and tools_ stays unused, so tool number 0 can mean that none is
        // selected.
        homes_[k] = design(homes[k - 1]);
        tools_[k] = addSprite(std::string(stem) + std::to_string(k) + ".png", homes[k - 1].x, homes[k - 1].y);
    }
}

void Phase7_CareFrame::addWorkingPoint(Vec2 at) {
    workingPoint_ = addSprite("dot.png", at.x, at.y, -1);
    // The scale sets the reach of a tool: hits are tested with this dot's bounding box, not with
    // the tool's picture. Being invisible does not matter for that test.
    workingPoint_->setScale(0.3f * horizontalFactor, 0.3f * verticalFactor);
    workingPoint_->setVisible(false);
}

void Phase7_CareFrame::addDryerAir() {
    dryerAir_ = engine::Emitter::create("Dryer.plist");
    dryerAir_->setScale(-horizontalFactor, verticalFactor);
    addChild(dryerAir_, 0);
    parkDryerAir();
}

// Each arrow is also kept in arrows_, which is how hideHint reaches arrows that belong to no
// tool's hint list.
Sprite* Phase7_CareFrame::addArrow(Vec2 at) {
    Sprite* arrow = GameLayer::addHintArrow(at, 11);
    arrows_.push_back(arrow);
    return arrow;
}

// The arrow is set before the push because hints_ keeps a copy of the target. Both copies point to
// the same sprites, so shrinking the arrow through one is seen through the other.
void Phase7_CareFrame::addHintArrow(int tool, Target& target) {
    target.arrow = addArrow(target.sprite->getPosition());
    hints_[tool].push_back(target);
}

// --- the scheduled callbacks ---

void Phase7_CareFrame::EntrySound(float) {
    if (pet_.entryVoice) engine::audio().playEffect(pet_.entryVoice);
}

// The index is read when this runs, not when it is scheduled, so a delayed call speaks whatever
// voiceIndex_ holds by then. An index outside 1 to 5 silences the effects and plays nothing.
void Phase7_CareFrame::AudioSound(float) {
    engine::audio().stopAllEffects();
    engine::audio().stopEffect(voiceId_);
    if (voiceIndex_ >= 1 && voiceIndex_ <= 5) voiceId_ = engine::audio().playEffect(pet_.prompts[size_t(voiceIndex_)]);
}

void Phase7_CareFrame::normalExpression(float) { lips_->setTexture(pet_.lipsNormal); }
void Phase7_CareFrame::sadExpression(float) { lips_->setTexture(pet_.lipsSad); }

void Phase7_CareFrame::happyExpression(float) {
    lips_->setTexture(pet_.lipsHappy);
    scheduleOnce(&Phase7_CareFrame::normalExpression, 3.0f);
}

void Phase7_CareFrame::showHint(float) {
    // A scheduled hint can run after the tool was released and selectedTool_ went back to 0; it
    // then shows nothing.
    if (selectedTool_ < 1 || selectedTool_ > kTools) return;
    for (const Target& target : hints_[size_t(selectedTool_)]) bounceArrow(target.arrow, target.sprite->getPosition());
}

void Phase7_CareFrame::bounceArrow(Sprite* arrow, Vec2 at, float delay) {
    // Clears the earlier bob so that repeated hints do not pile up. Both ends of the bob are
    // computed from `at`, not from the arrow's place, so a restart does not drift: with scale
    // factors of 1 and `at` (100, 100) it swings between (130, 150) and (120, 130).
    arrow->stopAllActions();
    engine::Action* bob = engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveTo::create(0.5f, at + design({30, 50})), engine::MoveTo::create(0.5f, at + design({20, 30}))}));
    if (delay <= 0) {
        arrow->setVisible(true);
        arrow->runAction(bob);
        return;
    }
    arrow->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::Show::create(), engine::Place::create(at), bob}));
}

void Phase7_CareFrame::hideHint(float) {
    for (Sprite* arrow : arrows_) {
        arrow->stopAllActions();
        arrow->setVisible(false);
    }
}

// Clearing soundOn_ is what lets the next rubbing or blowing move start a sound. It runs from a
// timer as well as on release, so a long drag gets its noise in bursts.
void Phase7_CareFrame::resetSFX(float) {
    soundOn_ = false;
    engine::audio().stopEffect(effectId_);
}

void Phase7_CareFrame::reditToBack(float) { router::goTo("Phase7_PetSelection", 0.5f); }

void Phase7_CareFrame::onKeyReleased(int keyCode, Event*) {
    if (keyCode != engine::kKeyBack) return;
    leaveFor("Phase7_PetSelection");
}

// --- touches ---

void Phase7_CareFrame::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    touchDown(firstTouchInLayer(touches));
}

void Phase7_CareFrame::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    if (dragging_) dragTo(firstTouchInLayer(touches));
    // Checked after dragTo, so the move that finishes the last step also starts the completion. It
    // runs even when nothing is dragged.
    checkCompletion();
}

void Phase7_CareFrame::onTouchesEnded(const std::vector<Touch*>&, Event*) { letGo(); }

void Phase7_CareFrame::touchDown(Vec2 at) {
    // The back button goes first: a press takes the tap lock, and pickToolAt then finds no tool
    // under the same touch.
    pressBackButton(at);
    pickToolAt(at);
}

bool Phase7_CareFrame::pressBackButton(Vec2 at) {
    if (!tapLockFree() || !backButton_->getBoundingBox().containsPoint(at)) return false;
    engine::audio().playEffect("buttons.mp3");
    const float h = horizontalFactor, v = verticalFactor;
    backButton_->runAction(engine::Sequence::create({engine::ScaleTo::create(0.2f, 0.8f * h, 0.8f * v),
                                                     engine::ScaleTo::create(0.2f, h, v), engine::DelayTime::create(3.0f)}));
    // The lock outlasts the 0.5 s before the scene leaves, so no second press or pick gets in
    // between.
    lockTaps(3.0f);
    scheduleOnce(&Phase7_CareFrame::reditToBack, 0.5f);
    return true;
}

// Where tools overlap, the lowest number wins. The result says which tool was handed to pickTool,
// not that it is now selected: an override may use the touch for something else.
int Phase7_CareFrame::pickToolAt(Vec2 at) {
    if (!tapLockFree()) return 0;
    for (int k = 1; k <= kTools; ++k) {
        if (!tools_[k]->getBoundingBox().containsPoint(at)) continue;
        pickTool(k);
        return k;
    }
    return 0;
}

void Phase7_CareFrame::pickTool(int k) {
    // The prompt stops all effects: said before the pick sound, the pick sound is still heard.
    sadExpression();
    if (!pet_.promptAfterPickSound) playFirstPickPrompt(k);
    engine::audio().playEffect(kToolPick);
    // Set before showHint, which chooses its arrows by this number.
    selectedTool_ = k;
    dragging_ = true;
    showHint();
    if (pet_.promptAfterPickSound) playFirstPickPrompt(k);
}

void Phase7_CareFrame::playFirstPickPrompt(int k) {
    const int index = firstPickPrompt(k);
    if (index == 0 || promptPlayed_[size_t(k)]) return;
    // Marked as played on the first pick, so picking the same tool again is silent. Tools without
    // a prompt return earlier and are not marked.
    promptPlayed_[size_t(k)] = true;
    playPrompt(index);
}

void Phase7_CareFrame::letGo() {
    // Comes before the check below, because a step may have ended the drag while its sound was
    // still running. After such a hit the release does nothing more, and the tool stays where the
    // hit left it until it is picked again or sendHome moves it.
    resetSFX();
    if (!dragging_ || selectedTool_ < 1 || selectedTool_ > kTools) return;
    engine::audio().playEffect(kFlyBack);
    hideHint();
    normalExpression();
    dragging_ = false;
    Sprite* tool = tools_[size_t(selectedTool_)];
    tool->stopAllActions();
    engine::Action* flight = engine::MoveTo::create(kToolFlight, homes_[size_t(selectedTool_)]);
    if (pet_.toolTurnsBackHome) flight = engine::Spawn::create({flight, engine::RotateTo::create(kToolFlight, 0)});
    tool->runAction(flight);
    // Timed to the landing, so the tool keeps its working picture during the flight.
    scheduleOnce(&Phase7_CareFrame::changeToolTexture, 0.5f);
    parkDryerAir();
    if (!pet_.releaseKeepsTool) selectedTool_ = 0;
}

// --- building blocks ---

bool Phase7_CareFrame::tapLockFree() const { return background_->getNumberOfRunningActions() == 0; }

// The lock is simply a running action, so another action put on the background blocks picking too.
// It does not stop a drag under way; steps that want that clear dragging_ themselves.
void Phase7_CareFrame::lockTaps(float seconds) { background_->runAction(engine::DelayTime::create(seconds)); }

void Phase7_CareFrame::placeWorkingPoint(Vec2 finger, Vec2 offset) { workingPoint_->setPosition(finger + design(offset)); }

// The test is for exactly 255, so any lower opacity takes a target out of play, even if it still
// looks solid.
bool Phase7_CareFrame::workingPointMeets(const Sprite* target) const {
    return target->getOpacity() == 255 && target->getBoundingBox().intersectsRect(workingPoint_->getBoundingBox());
}

int Phase7_CareFrame::firstMet(const std::vector<Target>& targets) const {
    for (size_t i = 0; i < targets.size(); ++i)
        if (workingPointMeets(targets[i].sprite)) return int(i) + 1;
    return 0;
}

void Phase7_CareFrame::playPrompt(int index) {
    voiceIndex_ = index;
    AudioSound();
}

void Phase7_CareFrame::checkCompletion() {
    if (stepsCompleted_ != kSteps) return;
    if (pet_.petSound) engine::audio().playEffect(pet_.petSound);
    voiceIndex_ = 5;
    auto praise = [this] { scheduleOnce(&Phase7_CareFrame::AudioSound, pet_.finaleDelay); };
    if (pet_.praiseFirst) praise();
    // Moves the counter off kSteps, so the check above fails on the following moves and the finale
    // starts once.
    stepsCompleted_ = kCompleting;
    particle_->showParticle(design(kCentre), true, pet_.finaleDelay);
    if (!pet_.praiseFirst) praise();
    // Fixed at 4 s whatever finaleDelay is. With a finaleDelay of 2 s, the praise comes at 2 s and
    // leaves 2 s to be heard.
    scheduleOnce(&Phase7_CareFrame::reditToBack, 4.0f);
}

void Phase7_CareFrame::smallBurst(Vec2 at, float delay) { particle_->showParticle(at, false, delay); }

void Phase7_CareFrame::sendHome(int k, float wait) {
    tools_[size_t(k)]->runAction(engine::Sequence::create(
        {engine::DelayTime::create(wait), engine::MoveTo::create(kToolFlight, homes_[size_t(k)])}));
}

void Phase7_CareFrame::parkDryerAir() {
    // Needed for layouts without a dryer, because letGo parks the air whichever tool was held.
    if (!dryerAir_) return;
    dryerAir_->setPosition(kFarAway, kFarAway);
    dryerAir_->stopSystem();
}

// --- cream and dryer, shared by the cat and the dog ---

void Phase7_CareFrame::treatWound(Sprite* wound, Sprite* cream) {
    cream->runAction(engine::Sequence::create({engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, horizontalFactor, verticalFactor)),
                                               engine::DelayTime::create(1.0f), engine::FadeOut::create(0.3f)}));
    // The 1.2 s match the cream's pop of 0.2 s plus its rest of 1 s, so both fade together and are
    // gone at 1.5 s, when creamWounds has its burst.
    wound->runAction(engine::Sequence::create({engine::DelayTime::create(1.2f), engine::FadeOut::create(0.3f)}));
}

void Phase7_CareFrame::creamWounds(int k, Vec2 finger, Vec2 offset, const char* sound) {
    tools_[size_t(k)]->setPosition(finger);
    placeWorkingPoint(finger, offset);
    const int i = firstMet(wounds_.wounds);
    if (i == 0) return;
    const Target& wound = wounds_.wounds[size_t(i - 1)];
    // The wound keeps opacity 255 for 1.2 s and would still count as untreated. The 1.6 s lock and
    // the cleared dragging_ prevent a second hit until it has faded.
    lockTaps(1.6f);
    engine::audio().playEffect(sound);
    wound.arrow->setScale(0);
    dragging_ = false;
    treatWound(wound.sprite, wounds_.creams[size_t(i - 1)]);
    ++wounds_.applied;
    smallBurst(wound.sprite->getPosition(), 1.5f);
    if (wounds_.applied == int(wounds_.wounds.size())) {
        finishStep();
        happyExpression();
        sendHome(k, 1.5f);
    }
}

// The caller places the working point first, since its box is read once at the start.
// wearsDownFrom has to be at least 2: at opacity 1 the subtraction would wrap round to 255. With
// 100, a target at 255 drops to 99 after 78 moves, and the 79th removes it.
void Phase7_CareFrame::rubTargets(std::vector<Target>& targets, uint8_t wearsDownFrom, const char* sound,
                                  float soundBurst, const std::function<bool(Target&)>& gone) {
    const engine::Rect point = workingPoint_->getBoundingBox();
    for (Target& target : targets) {
        Sprite* sprite = target.sprite;
        // Tests the box directly instead of using workingPointMeets, which would reject a target
        // after its first rub because its opacity is below 255.
        if (!sprite->getBoundingBox().intersectsRect(point)) continue;
        if (sprite->getOpacity() >= wearsDownFrom) {
            sprite->setOpacity(uint8_t(sprite->getOpacity() - 2));
            if (!soundOn_) {
                soundOn_ = true;
                effectId_ = engine::audio().playEffect(sound);
                scheduleOnce(&Phase7_CareFrame::resetSFX, soundBurst);
            }
            continue;
        }
        sprite->setOpacity(0);
        // An untouched target carries exactly the design scale, and the step below sets it to 0,
        // so burst and callback come once per target.
        if (sprite->getScaleX() != horizontalFactor) continue;  // gone already
        target.arrow->setScale(0);
        smallBurst(sprite->getPosition(), 0.1f);
        sprite->setScale(0);
        if (gone(target)) return;
    }
}

void Phase7_CareFrame::blowDust(int k, Vec2 finger) {
    Sprite* dryer = tools_[size_t(k)];
    placeWorkingPoint(finger, {100, 180});
    dryer->setTexture("Phase7_Dryer.png");
    // The dryer hangs to the lower right of the finger, while the working point and the air sit
    // above it, so dust is hit ahead of the dryer's picture.
    dryer->setPosition(finger + design({150, -120}));
    dryerAir_->setPosition(finger + design({150, 190}));
    if (!soundOn_) {
        soundOn_ = true;
        effectId_ = engine::audio().playEffect("2_blower.mp3");
        scheduleOnce(&Phase7_CareFrame::resetSFX, 7.0f);
    }
    const int i = firstMet(dust_.spots);
    if (i == 0) return;
    const Target& spot = dust_.spots[size_t(i - 1)];
    spot.arrow->setScale(0);
    ++dust_.blown;
    spot.sprite->setOpacity(250);  // done at once, though it is still flying
    spot.sprite->runAction(engine::Spawn::create(
        {engine::MoveTo::create(1.0f, design(dust_.flyTo[size_t(i - 1)])), engine::RotateTo::create(0.5f, 720)}));
    // This blocks new picks but leaves dragging_ set, so the same drag can reach the next spot
    // during the lock.
    lockTaps(1.6f);
    if (dust_.blown == int(dust_.spots.size())) {
        resetSFX();
        finishStep();
        smallBurst(body_->getPosition(), 1.5f);
        parkDryerAir();
        dragging_ = false;
        happyExpression();
        // Waiting 1 s and flying 0.5 s brings the dryer home at 1.5 s, just when its panel picture
        // returns.
        sendHome(k, 1.0f);
        scheduleOnce(&Phase7_CareFrame::changeToolTexture, 1.5f);
    }
}
