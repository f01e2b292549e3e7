/*
 * Runs one visit to the counter: it draws a food and a dish, lets the food be dragged to the
 * plate, then hands over to the cooking station. init builds the scene and times the opening;
 * touches pass from onTouchesBegan through onTouchesMoved to serve, or to onTouchesEnded when the
 * food was not taken. Two flags from outside the class link the views: serve raises isCookView,
 * which blocks the counter's touches, and update waits for the station to raise isFoodCook. The
 * child's idle cycle runs on the background sprite's actions, so stopping those stops the cycle.
 */
#include "levels/canteen/Phase6_CanteenView.h"

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "engine/skeleton/skeleton.h"
#include "levels/canteen/Phase6_CookView.h"
#include "shell/Particle.h"
#include "shell/StoryView.h"
#include "shell/setting_penal.h"

// No `using namespace engine`: the emitter headers have an engine::Particle of their own.
using engine::Event;
using engine::Rect;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;

namespace {
constexpr Vec2 kFoodHome[] = {{56, 371}, {910, 224}, {972, 326}};
// Where the served food sits on the big plate, by food.
constexpr Vec2 kServedAt[] = {{587, 278}, {560, 244}, {586, 247}};
constexpr Rect kDropSquare{470, 259, 100, 100};
constexpr Vec2 kBigPlateAt{470, 235};
constexpr Vec2 kCookedDishAt{406, 248};

// The first of each idle round; the round goes on "idle", "idle-eb", then "idle" for ever.
const char* const kIdleOpening[] = {"idle-eb", "left-view", "left-view-Lipsing", "right-view", "right-view- Lipsing"};

std::string foodPicture(int k) { return "Phase6_CanteenFood" + std::to_string(k) + ".png"; }
std::string dishPicture(int k) { return "Phase6_FoodCook" + std::to_string(k) + ".png"; }
}  // namespace

const std::array<const char*, 5> Phase6_CanteenView::kSkeletonNames = {"", "boy-3", "boy-1", "girl-2", "boy-2"};

Phase6_CanteenView::~Phase6_CanteenView() = default;

bool Phase6_CanteenView::init() {
    if (!GameLayer::init()) return false;
    // No cooking station is open yet. A hand-back left over from a visit that was left in its
    // last frame would end this visit at once, so it goes too.
    isCookView = false;
    isFoodCook = false;

    particle_ = Particle::create();
    addChild(particle_, 100);
    settings_ = setting_penal::create();
    addChild(settings_, 100);
    registerKeyListener();
    computeScaleFactors();
    // The intro is shown on every entry, whichever scene the level was entered from.
    story_ = StoryView::create();
    addChild(story_, 100);

    buildLayout();
    genRandomNo();

    // The opening runs in order of delay, not of these lines: the story view goes at 5.7 s, the
    // question is spoken at 6.2 s and the child starts moving at 6.7 s.
    scheduleOnce(&Phase6_CanteenView::EntrySound, 6.2f);
    scheduleOnce(&Phase6_CanteenView::characterAnim, 6.7f);
    scheduleOnce(&Phase6_CanteenView::removeStoryView, 5.7f);

    registerTouchListener();
    scheduleUpdate();
    TouchOn();
    return true;
}

void Phase6_CanteenView::buildLayout() {
    background_ = addSprite("Phase6_CanteenView_Bg.png", 512, 384);
    engine::Emitter* ambient = engine::Emitter::create("backgroundParticle.plist");
    ambient->setPosition(designPoint(512, 384));
    setDesignScale(ambient);
    addChild(ambient, 0);
    addSprite("Phase6_Roof.png", 511, 692);

    childName_ = kSkeletonNames[engine::random::uniformInt(1, 4)];
    child_ = engine::Skeleton::create(childName_ + ".json", childName_ + ".atlas");
    child_->setPosition(designPoint(505, 63));
    child_->setScale(meanFactor);
    child_->setToSetupPose();
    child_->clearTrack(0);
    addChild(child_, 0);

    addSprite("Phase6_Table.png", 512, 385);
    addSprite("Phase6_Plate.png", 899, 185);
    for (int k = 1; k <= kFoods; ++k) {
        const Vec2 at = kFoodHome[k - 1];
        foods_[k - 1] = addSprite(foodPicture(k), at.x, at.y);
        // Kept in layer space, because the sprite's own position is overwritten while it is
        // dragged and serve and onTouchesEnded need the way back.
        homes_[k - 1] = designPoint(at.x, at.y);
    }
    bigPlate_ = addSprite("Phase6_BigPlate.png", kBigPlateAt.x, kBigPlateAt.y);
    servedFood_ = addSprite("Phase6_CanteenFood2.png", kBigPlateAt.x, kBigPlateAt.y);
    servedFood_->setVisible(false);
    cookedDish_ = addSprite("Phase6_FoodCook1.png", kCookedDishAt.x, kCookedDishAt.y);
    cookedDish_->setScale(1.5f * horizontalFactor, 1.5f * verticalFactor);
    cookedDish_->setVisible(false);
    bubble_ = addSprite("P4_thinking-popup.png", 643, 655);
    bubblePicture_ = Sprite::create("Phase6_FoodCook2.png");
    bubblePicture_->setPosition(103, 123);  // in the bubble's own space
    bubblePicture_->setScale(0.6f);
    bubblePicture_->setVisible(false);
    bubble_->addChild(bubblePicture_, 0);
}

void Phase6_CanteenView::genRandomNo() {
    // Six equally likely draws pair each of the three foods with each of the two dishes.
    const int r = engine::random::uniformInt(1, 6);
    // A draw of 5 gives food (5 - 1) % 3 + 1 = 2 and, being above 3, dish 2.
    requestedFood_ = (r - 1) % 3 + 1;
    whichFoodCook = r <= 3 ? 1 : 2;
    bubblePicture_->setTexture(foodPicture(requestedFood_));
    bubblePicture_->setVisible(true);
    cookedDish_->setTexture(dishPicture(whichFoodCook));
}

void Phase6_CanteenView::characterAnim(float) {
    childRound(kIdleOpening[engine::random::uniformInt(1, 5) - 1], "idle");
    // The next round comes from this action rather than a scheduled callback, so unscheduling
    // characterAnim alone does not end the cycle; update also stops the background's actions.
    background_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(7.0f), engine::CallFunc::create([this] { characterAnim(); })}));
}

void Phase6_CanteenView::childRound(const char* first, const char* second) {
    child_->clearTracks();
    // A child whose skeleton could not be read was logged once when it was made.
    if (!child_->isLoaded()) return;
    child_->setAnimation(1, first, false);
    child_->addAnimation(1, second, false, 0);
    child_->addAnimation(1, "idle-eb", false, 0);
    // Only this last entry loops, so the child keeps moving until the next round clears the
    // tracks.
    child_->addAnimation(1, "idle", true, 0);
}

void Phase6_CanteenView::EntrySound(float) {
    engine::audio().playEffect(engine::random::uniformInt(1, 2) == 1 ? "0_so what would you like to eat today?.mp3"
                                                                     : "0_the kids are hungry! its lunch time!.mp3");
}

void Phase6_CanteenView::removeStoryView(float) {
    if (story_) story_->removeFromParent();
    story_ = nullptr;
}

void Phase6_CanteenView::openCookView(float) {
    bubblePicture_->setVisible(false);
    bubble_->setVisible(false);
    // The station is a child of this layer, so it leaves together with the counter and can hand
    // back while update is still running here.
    if (Phase6_CookView* station = Phase6_CookView::create()) addChild(station, 100);
}

void Phase6_CanteenView::redirToLvl(float) { router::goTo("LevelScreen", 0.5f); }

void Phase6_CanteenView::update(float) {
    if (!isFoodCook) return;
    // The dish appears after 0.5 s, the same delay as the burst at its position.
    cookedDish_->runAction(engine::Sequence::create({engine::DelayTime::create(0.5f), engine::Show::create()}));
    particle_->showParticle(cookedDish_->getPosition(), false, 0.5f);
    // Both sources of idle rounds are cut off, the scheduled first one and the repeating
    // background action; otherwise a round falling due would clear the clapping from the tracks.
    unschedule(&Phase6_CanteenView::characterAnim);
    background_->stopAllActions();
    childRound("idle", "clap2");
    // Taking the flag back and unscheduling the poll make this ending run once; the map change is
    // already scheduled and does not depend on update.
    isFoodCook = false;
    scheduleOnce(&Phase6_CanteenView::redirToLvl, 3.5f);
    unscheduleUpdate();
}

void Phase6_CanteenView::onKeyReleased(int keyCode, Event*) {
    if (keyCode != engine::kKeyBack) return;
    leaveFor("LevelScreen");
}

Rect Phase6_CanteenView::dropSquare() const {
    // The corner is converted as a position, while the size is only scaled.
    const Vec2 corner = designPoint(kDropSquare.minX(), kDropSquare.minY());
    return {corner.x, corner.y, kDropSquare.size.width * horizontalFactor, kDropSquare.size.height * verticalFactor};
}

// --- touches: the food from the display onto the big plate ---

void Phase6_CanteenView::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    // One food is served per visit: once it is on the plate the display takes no more.
    if (isCookView || touches.empty() || servedFood_->isVisible()) return;
    const Vec2 at = firstTouchInLayer(touches);
    for (int k = 1; k <= kFoods; ++k) {
        if (!foods_[k - 1]->getBoundingBox().containsPoint(at)) continue;
        // The first food hit wins where boxes overlap, and its number stays in draggedFood_ for
        // the whole drag.
        draggedFood_ = k;
        dragging_ = true;
        bigPlate_->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(0.2f, 0.8f * horizontalFactor, 0.8f * verticalFactor),
             engine::ScaleTo::create(0.2f, horizontalFactor, verticalFactor)})));
        return;
    }
}

void Phase6_CanteenView::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (isCookView || !dragging_ || touches.empty()) return;
    Sprite* food = foods_[draggedFood_ - 1];
    food->setPosition(firstTouchInLayer(touches));
    // Carried at order 2; serve and onTouchesEnded put it back to 1.
    reorderChild(food, 2);
    // A wrong food over the square is not taken: it keeps following the finger.
    if (draggedFood_ == requestedFood_ && food->getBoundingBox().intersectsRect(dropSquare())) serve();
}

void Phase6_CanteenView::serve() {
    // The pulse has to end here, because isCookView, raised below, makes onTouchesEnded return
    // before it would stop it.
    stopPlatePulse();
    dragging_ = false;
    const Vec2 at = kServedAt[draggedFood_ - 1];
    servedFood_->setPosition(designPoint(at.x, at.y));
    Sprite* food = foods_[draggedFood_ - 1];
    // The display sprite goes straight home; servedFood_ takes on its picture and is what lies on
    // the plate.
    food->setPosition(homes_[draggedFood_ - 1]);
    reorderChild(food, 1);
    servedFood_->setTexture(foodPicture(draggedFood_));
    servedFood_->setVisible(true);

    bubblePicture_->setTexture(dishPicture(whichFoodCook));
    bubblePicture_->setVisible(true);
    bubblePicture_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(0.2f, 0.8f * horizontalFactor, 0.8f * verticalFactor),
         engine::ScaleTo::create(0.2f, horizontalFactor, verticalFactor)})));
    engine::audio().playEffect(whichFoodCook == 2 ? "lets make cheesy sandwitch.mp3" : "lets cook some yummy burger!.mp3");
    particle_->showParticle(servedFood_->getPosition(), false, 0.1f);
    // Raised now and not when the station opens, so that the counter ignores touches during the 3
    // s wait.
    isCookView = true;
    scheduleOnce(&Phase6_CanteenView::openCookView, 3.0f);
}

void Phase6_CanteenView::onTouchesEnded(const std::vector<Touch*>&, Event*) {
    if (isCookView) return;
    stopPlatePulse();
    if (!dragging_) return;
    dragging_ = false;
    Sprite* food = foods_[draggedFood_ - 1];
    reorderChild(food, 1);
    // A food let go anywhere else glides back in 0.3 s; the request is unchanged, so the player
    // can try again.
    food->runAction(engine::MoveTo::create(0.3f, homes_[draggedFood_ - 1]));
}

void Phase6_CanteenView::stopPlatePulse() {
    bigPlate_->stopAllActions();
    // Stopping in mid-pulse can leave the plate anywhere between 0.8 and full size, so its scale
    // is set again.
    setDesignScale(bigPlate_);
}
