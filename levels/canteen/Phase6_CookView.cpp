// The cooking station as a whole (creation, touches, voices, the hint arrow, the end) and its
// cooking stage: the stove knob, oil, salt, pepper, the flip and the switch to serving.
#include "levels/canteen/Phase6_CookView.h"

#include <string>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "shell/Particle.h"
#include "shell/setting_penal.h"

// No `using namespace engine`: the emitter headers have an engine::Particle of their own.
using engine::Action;
using engine::Event;
using engine::Rect;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;

namespace {
// Tools 1 to 3 are the oil, salt and pepper on the right; 4 and 5 are the sauce bottles on the
// left.
constexpr Vec2 kToolHome[] = {{825, 349}, {972, 312}, {925, 235}, {154, 279}, {92, 214}};
// hintIndex_ counts from 1 in this table: 1 lies over the pan, 2 by the stove knob, and 3, 4 and 5
// by the oil, salt and pepper.
constexpr Vec2 kHintPlace[] = {{524, 367}, {352, 232}, {858, 509}, {989, 431}, {950, 347}, {494, 299},
                               {882, 273}, {577, 728}, {825, 750}, {189, 373}, {106, 322}, {832, 512}};
static_assert(std::size(kHintPlace) == Phase6_CookView::kHintPlaces);
constexpr Vec2 kCompanionHome{824, 456};
constexpr Vec2 kCompanionAside{813, 195};
constexpr Vec2 kPattyInPan{504, 309};
constexpr Vec2 kOilInPan{503, 309};
// Where each shaker or bottle tips over the pan, and by how much.
constexpr Vec2 kOilPours{629, 441};
constexpr Vec2 kShakerPours{602, 457};
constexpr float kOffToTheRight = 1000;  // window points, not scaled
// The spatula's path over the pan: each leg's end and its seconds.
struct Leg {
    Vec2 to;
    float seconds;
};
// The legs add up to 2.4 s. tikkiFlipEffect and its 3.4 s callback are timed against that sum, so
// a changed leg means changing the toss as well.
constexpr Leg kSpatulaPath[] = {{{234, 259}, 0.5f}, {{315, 285}, 0.5f}, {{450, 237}, 0.2f}, {{548, 232}, 0.2f},
                                {{556, 287}, 0.3f}, {{386, 250}, 0.2f}, {{367, 400}, 0.2f}, {{415, 377}, 0.1f},
                                {{535, 350}, 0.1f}, {{515, 242}, 0.1f}};
constexpr Vec2 kSpatulaGone{1122, 287};

const char* const kVoice[] = {
    "",
    "Turn on the gas stove.mp3",
    "Start adding the ingredients into the pan.mp3",
    "lets mix this up.mp3",
    "ok, now lets add some toppings.mp3",
    "some cheese!.mp3",
    "get it ready to serve!.mp3",
};
constexpr const char* kToolPick = "toolPick.mp3";
constexpr const char* kFlyBack = "tool_fly_back.mp3";

// Goes to `to` and turns to `degrees` in the same time.
Action* moveTurning(float seconds, Vec2 to, float degrees) {
    return engine::Spawn::create({engine::MoveTo::create(seconds, to), engine::RotateTo::create(seconds, degrees)});
}
}  // namespace

Phase6_CookView::~Phase6_CookView() = default;

bool Phase6_CookView::init() {
    if (!GameLayer::init()) return false;
    particle_ = Particle::create();
    addChild(particle_, 100);
    settings_ = setting_penal::create();
    addChild(settings_, 100);
    step_ = 0;
    registerKeyListener();
    computeScaleFactors();

    buildCookingStage();
    buildServingLayer();
    buildDressingPanel();
    buildHintArrow();
    // buildHintArrow must come first, since showToolHint uses both the arrow and the converted
    // places it prepares.
    hintIndex_ = 2;
    showToolHint();

    // Slides in from the right over the counter.
    setPosition(kOffToTheRight, 0);
    runAction(engine::MoveTo::create(1.0f, Vec2{0, 0}));
    scheduleOnce(&Phase6_CookView::EntrySound, 1.0f);

    registerTouchListener();
    scheduleUpdate();
    TouchOn();
    return true;
}

void Phase6_CookView::buildCookingStage() {
    addSprite("Phase6_CanteenView_BgCook.png", 512, 384);
    engine::Emitter* ambient = engine::Emitter::create("backgroundParticle.plist");
    ambient->setPosition(at({512, 384}));
    setDesignScale(ambient);
    addChild(ambient, 0);

    stoveLayer_ = engine::Layer::create();
    addChild(stoveLayer_, 0);
    addSprite("Phase6_Stove.png", 504, 233, 0, stoveLayer_);
    knob_ = addSprite("Phase6_StoveBtn1.png", 340, 172, 0, stoveLayer_);
    Sprite* dial = addSprite("Phase6_Temperature.png", 684, 149, 0, stoveLayer_);
    dial->setAnchorPoint({0.9f, 0});
    flame_ = engine::Emitter::create("fireWider.plist");
    flame_->setPosition(at({505, 220}));
    setDesignScale(flame_);
    flame_->stopSystem();
    stoveLayer_->addChild(flame_, 0);
    // Kept because its box is the pour target. The box is in the stove layer's space and the
    // tools' boxes are in the view's; they compare directly while that layer stands at the origin,
    // which lasts until showBakedTikki moves it.
    pan_ = addSprite("Phase6_Pan.png", 504, 233, 0, stoveLayer_);
    addSprite("Phase6_PanFront.png", 504, 233, 0, stoveLayer_);

    spatula_ = addSprite("Phase6_Chamcho.png", 0, 259, 2);
    // Parked 1000 points left of the path's first point, so the first leg brings it into view.
    spatula_->setPositionX(234 * horizontalFactor - kOffToTheRight);
    spatula_->setRotation(-40);
    spatula_->setVisible(false);
    patty_ = addSprite("Phase6_Tikki1.png", kPattyInPan.x, kPattyInPan.y, 2);
    patty_->setPositionY(kPattyInPan.y * verticalFactor + kOffToTheRight);  // above the view
    oilInPan_ = addSprite("Phase6_Oil1.png", kOilInPan.x, kOilInPan.y, 2);
    // The oil starts at no size and is grown by pourOil, which also lowers the patty from above
    // the view.
    oilInPan_->setScale(0);
    smoke_ = engine::Emitter::create("smokeBurn.plist");
    smoke_->setPosition(at({508, 306}));
    setDesignScale(smoke_);
    smoke_->setDuration(-1);
    smoke_->stopSystem();
    addChild(smoke_, 2);

    for (int k = 1; k <= kTools; ++k)
        tools_[k - 1] = addSprite("Phase6_Tool" + std::to_string(k) + ".png", kToolHome[k - 1].x, kToolHome[k - 1].y);
    oilCompanion_ = addSprite("Phase6_Tool1_1.png", kCompanionHome.x, kCompanionHome.y);

    // Oil drops, salt and pepper, each under the spout of its tool as it tips over the pan.
    struct Pour {
        const char* file;
        Vec2 at;
        bool mirrored;
    };
    const Pour pours[] = {{"oilDrops.plist", {520, 421}, false}, {"pourSalt.plist", {530, 428}, true},
                          {"pepper.plist", {533, 415}, true}};
    // Created in the order pepper, salt, oil drops, so that they draw in that order.
    for (int k = 3; k >= 1; --k) {
        const Pour& p = pours[k - 1];
        engine::Emitter* emitter = engine::Emitter::create(p.file);
        emitter->setPosition(at(p.at));
        // A negative horizontal scale flips the salt and pepper streams left to right.
        emitter->setScale(p.mirrored ? -horizontalFactor : horizontalFactor, verticalFactor);
        emitter->setDuration(-1);
        emitter->stopSystem();
        addChild(emitter, 2);
        // Stored by tool number, whatever the creation order, so showParticles can index with
        // draggedTool_ - 1.
        pourEmitters_[k - 1] = emitter;
    }
}

void Phase6_CookView::buildHintArrow() {
    hintArrow_ = addHintArrow({}, 10);
    for (int k = 1; k <= kHintPlaces; ++k) hintPlaces_[k - 1] = at(kHintPlace[k - 1]);
}

Vec2 Phase6_CookView::toolHome(int k) const { return at(kToolHome[k - 1]); }

// --- voices, the arrow, the step ---

void Phase6_CookView::EntrySound(float) {
    // The counter may still be speaking when the station arrives, so its effects are silenced
    // before the first instruction.
    engine::audio().stopAllEffects();
    voiceIndex_ = 1;
    AudioSound();
}

void Phase6_CookView::AudioSound(float) {
    // One instruction at a time: the previous one is stopped first. An index outside 1 to 6 starts
    // nothing new.
    engine::audio().stopEffect(voiceId_);
    if (voiceIndex_ >= 1 && voiceIndex_ <= 6) voiceId_ = engine::audio().playEffect(kVoice[voiceIndex_]);
}

void Phase6_CookView::showToolHint(float) {
    if (hintIndex_ < 1 || hintIndex_ > kHintPlaces) return;
    const Vec2 place = hintPlaces_[hintIndex_ - 1];
    // An earlier bob repeats for ever and would pull the arrow back to its old place if it were
    // not stopped.
    hintArrow_->stopAllActions();
    hintArrow_->setPosition(place);
    hintArrow_->setVisible(true);
    hintArrow_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveTo::create(0.5f, place + at({10, 20})), engine::MoveTo::create(0.5f, place)})));
}

void Phase6_CookView::hideToolHint(float) {
    hintArrow_->stopAllActions();
    hintArrow_->setVisible(false);
}

// Scheduled with a delay by the pours, so the next tool can't be taken until the current one has
// done its work.
void Phase6_CookView::changeSeqNo(float) { ++step_; }

void Phase6_CookView::showParticles(float) {
    // Runs 0.2 s after the pour has ended the drag, so it relies on draggedTool_ keeping its value
    // once dragging_ is false. The range check matters because the same field also holds the
    // serving items.
    if (draggedTool_ >= kOil && draggedTool_ <= kPepper) pourEmitters_[draggedTool_ - 1]->resetSystem();
}

void Phase6_CookView::hideParticles(float) {
    for (engine::Emitter* emitter : pourEmitters_) emitter->stopSystem();
}

void Phase6_CookView::smallBurst(Vec2 where, float delay) { particle_->showParticle(where, false, delay); }

// The hint passed in is where the carried thing should go, so the arrow jumps from the tool to its
// target. Without showHintNow the arrow waits for the scheduler instead of moving within this
// call.
void Phase6_CookView::pickUp(int carried, int hint, bool showHintNow) {
    engine::audio().playEffect(kToolPick);
    hintIndex_ = hint;
    if (showHintNow)
        showToolHint();
    else
        scheduleOnce(&Phase6_CookView::showToolHint, 0);
    draggedTool_ = carried;
    dragging_ = true;
}

// --- touches ---

void Phase6_CookView::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 point = firstTouchInLayer(touches);
    // Tried on each touch; step_ keeps it from answering once cooking is over, as the tools match
    // only steps 1 to 3 and the knob only step 0.
    pickCookingTool(point);
    if (!servingLayerInPlace()) return;
    // Once closed, the panel takes no more taps although it stays in place for 0.3 s: a dressing
    // chosen then would enable the close button again, and a second close would count the step
    // twice and skip the first sauce.
    if (panelInPlace() && closeButton_->getOpacity() != kCloseUsed) {
        pressPanelButton(point);
        chooseThumbnail(point);
    }
    pickServingItem(point);
}

void Phase6_CookView::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (!dragging_ || touches.empty()) return;
    const Vec2 point = firstTouchInLayer(touches);
    switch (draggedTool_) {
        case kOil: case kSalt: case kPepper: {
            Sprite* tool = tools_[draggedTool_ - 1];
            tool->setPosition(point);
            if (tool->getBoundingBox().intersectsRect(pan_->getBoundingBox())) pour();
            break;
        }
        case kPatty:
            platePatty_->setPosition(point);  // the serving layer sits at the origin now
            if (platePatty_->getBoundingBox().intersectsRect(servingDropSquare())) dropPatty();
            break;
        case kSauce1: case kSauce2: {
            // The array counts from 0, so the sauces, tools 4 and 5, are at 3 and 4.
            Sprite* bottle = tools_[draggedTool_ == kSauce1 ? 3 : 4];
            bottle->setPosition(point);
            bottle->setRotation(90);
            reorderChild(bottle, 11);
            if (bottle->getBoundingBox().intersectsRect(servingDropSquare())) dropSauce(draggedTool_);
            break;
        }
        case kGrater:
            grater_->setPosition(point);
            if (grater_->getBoundingBox().intersectsRect(servingDropSquare())) dropGrater();
            break;
        default: break;
    }
}

void Phase6_CookView::onTouchesEnded(const std::vector<Touch*>&, Event*) {
    hideToolHint();
    // pour clears dragging_ when a tool reaches the pan, so a release after that flies nothing
    // back.
    if (!dragging_) return;
    dragging_ = false;
    engine::audio().playEffect(kFlyBack);
    // Numbers up to kPepper are cooking tools; the rest belong to the serving stage.
    if (draggedTool_ <= kPepper)
        cookingToolMissed();
    else
        servingItemMissed();
}

void Phase6_CookView::onKeyReleased(int keyCode, Event*) {
    if (keyCode != engine::kKeyBack) return;
    // Over the counter both handlers hear the key and the counter leaves for the level map:
    // asking here as well would build the map twice.
    if (dynamic_cast<engine::Scene*>(getParent())) {
        leaveFor("LevelScreen");
        return;
    }
    // With the station's callbacks cancelled and update off, no scheduled voice, step or hand-back
    // falls due while the counter leaves.
    engine::audio().stopAllEffects();
    unscheduleUpdate();
    unscheduleAllCallbacks();
}

// --- cooking stage ---

void Phase6_CookView::pickCookingTool(Vec2 point) {
    if (step_ == 0 && knob_->getBoundingBox().containsPoint(point)) {
        engine::audio().playEffect("on-off-button.mp3");
        engine::audio().playEffect("stove_on.mp3");
        smallBurst(knob_->getPosition(), 0.2f);
        knob_->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.1f, 0.8f * horizontalFactor, 0.8f * verticalFactor),
             engine::ScaleTo::create(0.1f, horizontalFactor, verticalFactor)}));
        flame_->resetSystem();
        hintIndex_ = 3;
        scheduleOnce(&Phase6_CookView::showToolHint, 0.3f);
        // Moves on at once, unlike the pours, so a second tap on the knob is ignored.
        step_ = 1;
        voiceIndex_ = 2;
        AudioSound();
        return;
    }
    for (int k = kOil; k <= kPepper; ++k) {
        // Tool numbers double as step numbers: at step 2 only the salt, tool 2, can be picked up.
        if (step_ != k || !tools_[k - 1]->getBoundingBox().containsPoint(point)) continue;
        pickUp(k, 1, true);
        // The companion piece makes way for the bottle; pourOil or cookingToolMissed sends it
        // home.
        if (k == kOil) oilCompanion_->runAction(engine::MoveTo::create(0.3f, at(kCompanionAside)));
        return;
    }
}

void Phase6_CookView::pour() {
    // Ended first, so the next move of the same finger does not start a second pour.
    dragging_ = false;
    switch (draggedTool_) {
        case kOil: pourOil(); break;
        case kSalt: pourSalt(); break;
        case kPepper: pourPepper(); break;
        default: break;
    }
}

// All the parts start now and are kept in step by their delays. The bottle tips for 0.2 s, holds
// for 2.0 s and returns in 0.5 s, so the companion follows at 2.7 s. The oil has spread by 2.2 s,
// when the patty begins its 1.0 s fall; the salt hint waits for it to land at 3.2 s.
void Phase6_CookView::pourOil() {
    smoke_->resetSystem();
    oilInPan_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.2f), engine::ScaleTo::create(2.0f, horizontalFactor, verticalFactor)}));
    tools_[0]->runAction(engine::Sequence::create({moveTurning(0.2f, at(kOilPours), -90), engine::DelayTime::create(2.0f),
                                                   moveTurning(0.5f, toolHome(1), 0)}));
    oilCompanion_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(2.7f), engine::MoveTo::create(0.3f, at(kCompanionHome))}));
    patty_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(2.2f), engine::MoveTo::create(1.0f, at(kPattyInPan))}));
    scheduleOnce(&Phase6_CookView::showParticles, 0.2f);
    scheduleOnce(&Phase6_CookView::hideParticles, 2.0f);
    scheduleOnce(&Phase6_CookView::changeSeqNo, 2.2f);
    smallBurst(oilInPan_->getPosition(), 2.2f);
    hideToolHint();
    hintIndex_ = 4;
    scheduleOnce(&Phase6_CookView::showToolHint, 3.2f);
}

void Phase6_CookView::pourSalt() {
    engine::audio().playEffect("put_salt.mp3");
    // The salt is home again at 0.2 + 2.0 + 0.5 = 2.7 s, which is when the pepper hint comes.
    tools_[1]->runAction(engine::Sequence::create({moveTurning(0.2f, at(kShakerPours), -120), engine::DelayTime::create(2.0f),
                                                   moveTurning(0.5f, toolHome(2), 0)}));
    scheduleOnce(&Phase6_CookView::showParticles, 0.2f);
    scheduleOnce(&Phase6_CookView::hideParticles, 2.2f);
    scheduleOnce(&Phase6_CookView::changeSeqNo, 2.2f);
    smallBurst(patty_->getPosition(), 2.2f);
    hideToolHint();
    hintIndex_ = 5;
    scheduleOnce(&Phase6_CookView::showToolHint, 2.7f);
}

void Phase6_CookView::pourPepper() {
    hideToolHint();
    engine::audio().playEffect("put_salt.mp3");
    tools_[2]->runAction(engine::Sequence::create({moveTurning(0.2f, at(kShakerPours), -120), engine::DelayTime::create(2.0f),
                                                   moveTurning(0.5f, toolHome(3), 0)}));
    smallBurst(patty_->getPosition(), 2.2f);
    scheduleOnce(&Phase6_CookView::showParticles, 0.2f);
    scheduleOnce(&Phase6_CookView::hideParticles, 2.2f);
    // The flip starts step 4 in the same moment.
    scheduleOnce(&Phase6_CookView::changeSeqNo, 5.0f);
    // By now a shaker left alone has been home for 2.3 s, and step 4 matches no cooking tool, so
    // none can be picked up during the flip.
    scheduleOnce(&Phase6_CookView::tikkiFlipEffect, 5.0f);
}

void Phase6_CookView::cookingToolMissed() {
    switch (draggedTool_) {
        case kOil:
            hintIndex_ = 3;
            // 0.8 s covers the bottle's 0.5 s return and the companion's 0.3 s after it.
            scheduleOnce(&Phase6_CookView::showToolHint, 0.8f);
            tools_[0]->runAction(engine::MoveTo::create(0.5f, toolHome(1)));
            oilCompanion_->runAction(engine::Sequence::create(
                {engine::DelayTime::create(0.5f), engine::MoveTo::create(0.3f, at(kCompanionHome))}));
            break;
        case kSalt: case kPepper:
            // Back to the tool's own place, since pickUp had moved the hint to the pan.
            hintIndex_ = draggedTool_ == kSalt ? 4 : 5;
            scheduleOnce(&Phase6_CookView::showToolHint, 0.5f);
            tools_[draggedTool_ - 1]->runAction(engine::MoveTo::create(0.5f, toolHome(draggedTool_)));
            break;
        default: break;
    }
}

void Phase6_CookView::tikkiFlipEffect(float) {
    voiceIndex_ = 3;
    AudioSound();

    spatula_->setVisible(true);
    std::vector<Action*> path{engine::DelayTime::create(1.0f)};
    // After the 1.0 s wait the legs end at 3.4 s; the spatula then rests for 1.0 s and is gone at
    // 4.9 s.
    for (const Leg& leg : kSpatulaPath) path.push_back(engine::MoveTo::create(leg.seconds, at(leg.to)));
    path.push_back(engine::DelayTime::create(1.0f));
    path.push_back(engine::MoveTo::create(0.5f, at(kSpatulaGone)));
    path.push_back(engine::Hide::create());
    spatula_->runAction(engine::Sequence::create(path));

    // Tossed up, turned over and back down in the pan.
    Sprite* patty = patty_;
    // The toss at 2.9 s meets the spatula as it starts its upward leg to (367, 400): 1.0 s of
    // waiting plus 1.9 s for the six legs before it. The patty lands at 3.5 s, and the half turn
    // is then set back to 0 so that the picture stands upright.
    patty_->runAction(engine::Sequence::create({
        engine::DelayTime::create(2.9f),
        engine::Spawn::create({engine::RotateTo::create(0.3f, 80),
                               engine::ScaleTo::create(0.3f, 0.6f * horizontalFactor, 0.5f * verticalFactor),
                               engine::MoveTo::create(0.3f, at({479, 485}))}),
        engine::Spawn::create({engine::RotateTo::create(0.3f, 180),
                               engine::ScaleTo::create(0.3f, horizontalFactor, verticalFactor),
                               engine::MoveTo::create(0.3f, at(kPattyInPan))}),
        engine::CallFunc::create([patty] { patty->setRotation(0); }),
    }));
    // 0.1 s before landing, so the picture changes while the patty is still turning.
    scheduleOnce(&Phase6_CookView::showBakedTikki, 3.4f);
}

void Phase6_CookView::showBakedTikki(float) {
    smoke_->stopSystem();
    flame_->stopSystem();
    patty_->setTexture("Phase6_Tikki2.png");
    reorderChild(spatula_, 3);

    // The cooking stage leaves the view to the right; the serving tray comes in after it.
    auto leave = [] {
        // A new sequence for each sprite, because a running action belongs to one target. MoveBy
        // keeps their different places relative to each other; the 2.0 s wait also lets the toss
        // and the spatula finish first.
        return engine::Sequence::create(
            {engine::DelayTime::create(2.0f), engine::MoveBy::create(0.5f, Vec2{kOffToTheRight, 0})});
    };
    for (Sprite* sprite : {oilCompanion_, patty_, oilInPan_, tools_[0], tools_[1], tools_[2]}) sprite->runAction(leave());
    stoveLayer_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(2.0f), engine::MoveTo::create(0.5f, Vec2{kOffToTheRight, 0})}));
    // The tray starts 0.5 s after the stage has gone and settles at 3.5 s, easing slightly past
    // its place; the voice and hint follow at 4.0 s.
    servingLayer_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(3.0f), engine::EaseBackOut::create(engine::MoveTo::create(0.5f, Vec2{0, 0}))}));

    voiceIndex_ = 4;
    scheduleOnce(&Phase6_CookView::AudioSound, 4.0f);
    hideToolHint();
    hintIndex_ = 7;
    scheduleOnce(&Phase6_CookView::showToolHint, 4.0f);
}

// --- the end ---

void Phase6_CookView::cookViewGoEffect(float) {
    // Reverses the opening slide; the view is removed 1.0 s after the slide ends.
    runAction(engine::MoveTo::create(1.0f, Vec2{kOffToTheRight, 0}));
    scheduleOnce(&Phase6_CookView::removeCookView, 2.0f);
}

void Phase6_CookView::removeCookView(float) {
    voiceIndex_ = 6;
    AudioSound();
    // Both flags are set before the view is taken out, so that removal, which may destroy this
    // object, is the last thing done. The counter's update sees isFoodCook and shows the dish.
    isFoodCook = true;
    isCookView = false;
    removeFromParent();
}
