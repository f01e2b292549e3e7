/*
 * Builds the class room, then runs a loop of offers driven by timers, touches and shared flags.
 * init lays out the sprites and schedules the children, the voice and the first offer.
 * rndmCloudShow shows bubbles and raises hands, a touch on a visible bubble stores the choice, and
 * redirToSubLevel opens the puzzle or the chooser 0.4 s later. An overlay reports back through
 * isActivityDone, which update polls to clap and schedule the next offer. Beside this, each child
 * repeats its own idle cycle, which must be stopped before a hand goes up.
 */
#include "levels/puzzleroom/Phase4_MainRoom.h"

#include <string>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"
#include "engine/core/transition.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "engine/skeleton/skeleton.h"
#include "levels/puzzleroom/Phase2_CountNumber.h"
#include "levels/puzzleroom/Phase2_FindShadow.h"
#include "levels/puzzleroom/Phase2_Jigsaw.h"
#include "levels/puzzleroom/Phase2_SpotTheDiff.h"
#include "levels/puzzleroom/PictureName.h"
#include "shell/Particle.h"
#include "shell/StoryView.h"
#include "shell/setting_penal.h"

// No `using namespace engine`: the emitter headers have an engine::Particle of their own.
using engine::Event;
using engine::Skeleton;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;

namespace {
constexpr int kChildren = Phase4_MainRoom::kChildren;
using Seats = Vec2[kChildren];
// --- layout, design space, children 1 to 4 ---
constexpr Vec2 kCentre{512, 384};
constexpr Seats kChairAt = {{176, 328}, {403, 268}, {665, 267}, {871, 338}};
// Places for sprites that stay hidden; each one carries the delay action that times its child's
// idle cycle.
constexpr Seats kTimerAt = {{167, 333}, {397, 274}, {665, 274}, {871, 344}};
constexpr Seats kChildAt = {{170, 124}, {398, 75}, {666, 69}, {873, 142}};
constexpr Seats kDeskAt = {{170, 235}, {395, 173}, {681, 171}, {881, 230}};
constexpr Seats kBookAt = {{178, 299}, {437, 232}, {691, 230}, {905, 294}};
constexpr Seats kBubbleAt = {{243, 590}, {479, 525}, {724, 540}, {918, 630}};
constexpr Seats kPuzzlePictureAt = {{239, 625}, {477, 554}, {718, 573}, {919, 666}};
constexpr Vec2 kFigureAt{891, -200};
constexpr float kCharacterScale = 0.7f;  // × mean factor, children and the figure
constexpr float kCategoryRaise = 30;     // the level-7 pictures sit this far above their bubble's centre
// Level-7 pictures wait far outside the view, in layer coordinates, until the bubbles show.
constexpr Vec2 kParked{12345678848.0f, 12345678848.0f};

// Base names of the skeleton files: createCharacter appends .json and .atlas, so both files must
// share the name.
const char* const kSkeleton[kChildren] = {"boy-3", "boy-1", "girl-2", "boy-2"};

// The idle cycle: four animations per child and draw r (1..5); the last one loops.
constexpr const char* kEb = "idle-eb";
constexpr const char* kIdle = "idle";
constexpr const char* kLV = "left-view";
constexpr const char* kLVL = "left-view-Lipsing";
constexpr const char* kRV = "right-view";
// The space after the second hyphen is part of the name handed to the skeleton; changing it would
// ask for a different animation.
constexpr const char* kRVL = "right-view- Lipsing";
using Cycle = const char* const[4];
// Read as [r - 1][i - 1]. With r = 3, child 2 plays idle, idle-eb and left-view-Lipsing once each,
// then loops idle until its next step.
constexpr Cycle kIdleCycle[5][kChildren] = {
    {{kEb, kIdle, kEb, kIdle}, {kEb, kIdle, kEb, kIdle}, {kEb, kIdle, kEb, kIdle}, {kEb, kIdle, kEb, kIdle}},
    {{kLV, kIdle, kEb, kIdle}, {kLV, kIdle, kEb, kIdle}, {kLV, kIdle, kEb, kIdle}, {kIdle, kLV, kEb, kIdle}},
    {{kLVL, kIdle, kEb, kIdle}, {kIdle, kEb, kLVL, kIdle}, {kIdle, kLVL, kEb, kIdle}, {kLVL, kIdle, kEb, kIdle}},
    {{kRV, kIdle, kEb, kIdle}, {kRV, kIdle, kEb, kIdle}, {kRV, kIdle, kEb, kIdle}, {kIdle, kEb, kRV, kIdle}},
    {{kRVL, kIdle, kEb, kIdle}, {kRVL, kIdle, kEb, kIdle}, {kIdle, kRVL, kEb, kIdle}, {kIdle, kRVL, kEb, kIdle}},
};
// Seconds between two steps of each child's cycle, and the first step's delay after an offer.
constexpr float kCycleSeconds[kChildren] = {7.0f, 7.5f, 7.7f, 7.3f};
constexpr float kFirstStep[kChildren] = {1.0f, 0.5f, 1.0f, 0.5f};
// One callback per child, so that scheduleOnce and unschedule can address a single child's step.
// The order must follow the child numbers.
constexpr void (Phase4_MainRoom::*kIdleStep[kChildren])(float) = {
    &Phase4_MainRoom::character1Anim, &Phase4_MainRoom::character2Anim, &Phase4_MainRoom::character3Anim,
    &Phase4_MainRoom::character4Anim};

// Level 7: the pair of children each code picks (alphabet bubble, number bubble).
constexpr std::array<int, 2> kPairs[4] = {{1, 2}, {3, 4}, {2, 3}, {4, 1}};
// The tags double as the values touchBubble stores in whichPaintCategory, so they can't be
// renumbered on their own.
constexpr int kAlphabetTag = 1;
constexpr int kNumberTag = 2;

}  // namespace

Phase4_MainRoom::~Phase4_MainRoom() = default;

// A code outside 1 to 4, such as the initial 0 of chosenChild_, gives {0, 0}, and clap ignores
// child 0.
std::array<int, 2> Phase4_MainRoom::pairOf(int code) { return code >= 1 && code <= 4 ? kPairs[code - 1] : std::array<int, 2>{}; }

bool Phase4_MainRoom::init() {
    if (!GameLayer::init()) return false;
    engine::audio().stopAllEffects();
    particle_ = Particle::create();
    addChild(particle_, 100);
    settings_ = setting_penal::create();
    addChild(settings_, 100);
    if (isfromLevelScreen) {
        story_ = StoryView::create();
        addChild(story_, 100);
    }
    // The room takes touches from the start (the intro's flag is dropped here), and a hand-back
    // left by a puzzle opened elsewhere (the memory book) is no offer of this room's.
    isPopup = false;
    isActivityDone = false;
    registerKeyListener();
    // Must come before the build steps, which scale and place their nodes with these factors.
    computeScaleFactors();

    buildRoom();
    addFigure();
    addCategoryPictures();

    // The timers form one timeline: children at 0.1 s, story view gone at 5.4 s, voice at 5.9 s,
    // first offer at 7.4 s. The children must exist before the offer, as raiseHand skips a missing
    // one.
    scheduleOnce(&Phase4_MainRoom::createCharacter, 0.1f);
    scheduleOnce(&Phase4_MainRoom::rndmCloudShow, 7.4f);
    scheduleOnce(&Phase4_MainRoom::EntrySound, 5.9f);
    if (isfromLevelScreen) {
        // Cleared only after both checks have read it, so a room created later without coming from
        // the map shows no story view.
        isfromLevelScreen = false;
        scheduleOnce(&Phase4_MainRoom::removeStoryView, 5.4f);
    }
    registerTouchListener();
    scheduleUpdate();
    TouchOn();
    return true;
}

void Phase4_MainRoom::buildRoom() {
    background_ = addSprite("Phase4_MainRoom_Bg.png", kCentre.x, kCentre.y);
    engine::Emitter* ambient = engine::Emitter::create("backgroundParticle.plist");
    ambient->setPosition(designPoint(kCentre.x, kCentre.y));
    setDesignScale(ambient);
    addChild(ambient, 0);

    // Depth makes the children look seated: chair at 1, child at 2, desk at 3, book and bubble at
    // 4. Everything is created at the origin and gets its seat in the second loop.
    for (int i = 1; i <= kChildren; ++i) {
        chairs_[i - 1] = addSprite("P4_Chair.png", 0, 0, 1);
        timers_[i - 1] = addSprite("P4_Character.png", 0, 0, 2);
        timers_[i - 1]->setVisible(false);
        desks_[i - 1] = addSprite(pictureName("P4_Mainroom_table_%d.png", i), 0, 0, 3);
        books_[i - 1] = addSprite(pictureName("P4_Table%dBook.png", i), 0, 0, 4);
        bubbles_[i - 1] = addSprite("P4_thinking-popup.png", 0, 0, 4);
        bubbles_[i - 1]->setVisible(false);
    }
    auto place = [this](Sprite* sprite, Vec2 at) { sprite->setPosition(designPoint(at.x, at.y)); };
    for (int i = 1; i <= kChildren; ++i) {
        place(chairs_[i - 1], kChairAt[i - 1]);
        place(timers_[i - 1], kTimerAt[i - 1]);
        place(desks_[i - 1], kDeskAt[i - 1]);
        place(books_[i - 1], kBookAt[i - 1]);
        place(bubbles_[i - 1], kBubbleAt[i - 1]);
    }
    // Lifts the third desk from depth 3 to 4, the depth of the books and bubbles.
    reorderChild(desks_[2], 4);
}

void Phase4_MainRoom::addFigure() {
    figure_ = Skeleton::create("irl.json", "irl.atlas", 1);
    figure_->setScale(meanFactor * kCharacterScale);
    figure_->setPosition(designPoint(kFigureAt.x, kFigureAt.y));
    figure_->setToSetupPose();
    // The animations of this room run on track 1 through setAnimation and addAnimation; track 0 is
    // left empty.
    figure_->clearTrack(0);
    addChild(figure_, 5);
    setAnimation(figure_, kIdle, true);
}

// In level 4, picture i belongs to child i and already sits in its bubble, so an offer just shows
// it. In level 7 the two pictures belong to no fixed child, so they are moved to the drawn bubbles
// instead. Other levels leave the vector empty, and it must not be indexed there.
void Phase4_MainRoom::addCategoryPictures() {
    if (whichLevel == 4) {
        for (int i = 1; i <= kChildren; ++i) {
            Sprite* picture = addSprite(pictureName("P4_ActivityCategory%d.png", i), kPuzzlePictureAt[i - 1].x,
                                        kPuzzlePictureAt[i - 1].y, 4);
            picture->setVisible(false);
            categoryPictures_.push_back(picture);
        }
    } else if (whichLevel == 7) {
        for (const char* file : {"P4_Category1.png", "P4_Category2.png"}) {
            Sprite* picture = addSprite(file, 0, 0, 4);
            picture->setPosition(kParked);
            categoryPictures_.push_back(picture);
        }
    }
}

// --- the children ---

void Phase4_MainRoom::setAnimation(Skeleton* skeleton, const char* name, bool loop) {
    // Replaces what plays on track 1, while addAnimation below queues behind it. A null skeleton
    // is accepted, so callers may run before createCharacter.
    if (skeleton && skeleton->isLoaded()) skeleton->setAnimation(1, name, loop);
}

void Phase4_MainRoom::addAnimation(Skeleton* skeleton, const char* name, bool loop) {
    if (skeleton && skeleton->isLoaded()) skeleton->addAnimation(1, name, loop);
}

void Phase4_MainRoom::createCharacter(float) {
    for (int i = 1; i <= kChildren; ++i) {
        Skeleton* child = Skeleton::create(std::string(kSkeleton[i - 1]) + ".json", std::string(kSkeleton[i - 1]) + ".atlas", 1);
        child->setScale(meanFactor * kCharacterScale);
        child->setToSetupPose();
        child->clearTrack(0);
        const bool blinkFirst = i % 2 == 1;  // children 1 and 3 blink first, 2 and 4 breathe first
        // Child 1 starts with idle-eb, idle, then idle-eb looped; child 2 with idle, idle-eb, then
        // idle looped. This covers the time until the first idle step 0.5 or 1 s later.
        setAnimation(child, blinkFirst ? kEb : kIdle, false);
        addAnimation(child, blinkFirst ? kIdle : kEb, false);
        addAnimation(child, blinkFirst ? kEb : kIdle, true);
        addChild(child, 2);
        children_[i - 1] = child;
    }
    scheduleIdleCycles();
    for (int i = 1; i <= kChildren; ++i) children_[i - 1]->setPosition(designPoint(kChildAt[i - 1].x, kChildAt[i - 1].y));
}

// Starts only the first step of each child; after that idleCycle keeps itself going. A caller that
// wants a raised hand must call raiseHand afterwards.
void Phase4_MainRoom::scheduleIdleCycles() {
    for (int i = 1; i <= kChildren; ++i) scheduleOnce(kIdleStep[i - 1], kFirstStep[i - 1]);
}

void Phase4_MainRoom::character1Anim(float) { idleCycle(1); }
void Phase4_MainRoom::character2Anim(float) { idleCycle(2); }
void Phase4_MainRoom::character3Anim(float) { idleCycle(3); }
void Phase4_MainRoom::character4Anim(float) { idleCycle(4); }

// Draws one of five rows and plays this child's four entries: three once, the last looped so that
// the child keeps moving until the next step.
void Phase4_MainRoom::idleCycle(int i) {
    const int r = engine::random::uniformInt(1, 5);
    Skeleton* child = children_[i - 1];
    if (child) child->clearTracks();
    const Cycle& steps = kIdleCycle[r - 1][i - 1];
    setAnimation(child, steps[0], false);
    addAnimation(child, steps[1], false);
    addAnimation(child, steps[2], false);
    addAnimation(child, steps[3], true);
    // One cycle per child: each offer starts the cycle again, and the previous one must not go on
    // beside it.
    Sprite* timer = timers_[i - 1];
    timer->stopAllActions();
    auto step = kIdleStep[i - 1];
    // The delay calls the same step again, so child 1 draws a new row every 7 s and child 2 every
    // 7.5 s. The timer sprite holds the action, which lets raiseHand end the cycle without
    // touching the other children.
    timer->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kCycleSeconds[i - 1]), engine::CallFunc::create([this, step] { (this->*step)(0); })}));
}

// The idle cycle can be waiting in two places, as a delay on the timer sprite or as a first step
// scheduled by scheduleIdleCycles. Both have to be cancelled, or the pending step would replace
// the raised hand.
void Phase4_MainRoom::raiseHand(int i) {
    timers_[i - 1]->stopAllActions();
    unschedule(kIdleStep[i - 1]);
    Skeleton* child = children_[i - 1];
    if (!child) return;
    child->clearTracks();
    child->setToSetupPose();
    setAnimation(child, "rising", true);
}

// Loops until another animation is set. raiseHand has already stopped this child's cycle, so in
// level 4 the clapping lasts until the next offer puts the children back to idle.
void Phase4_MainRoom::clap(int i) {
    Skeleton* child = i >= 1 && i <= kChildren ? children_[i - 1] : nullptr;
    if (!child) return;
    child->clearTracks();
    setAnimation(child, "clap2", true);
}

// --- offers ---

void Phase4_MainRoom::rndmCloudShow(float) {
    if (whichLevel == 4) offerLevel4();
    else if (whichLevel == 7) offerLevel7();
}

// The order matters: first the four children go idle and get a first step, then raiseHand takes
// the chosen one out again. Called earlier, its cancelling would be undone by scheduleIdleCycles.
// With k = 2, children 1 and 3 step after 1 s, child 4 after 0.5 s, and child 2 keeps its hand up.
void Phase4_MainRoom::offerLevel4() {
    const int k = engine::random::uniformInt(1, kChildren);
    chosenChild_ = k;
    bubbles_[k - 1]->setVisible(true);
    for (Skeleton* child : children_) setAnimation(child, kIdle, false);
    scheduleIdleCycles();
    categoryPictures_[k - 1]->setVisible(true);
    raiseHand(k);
}

// chosenChild_ holds a pair code here, not a child number, and update reads it back through
// pairOf. Code 3 is the pair {2, 3}: child 2 gets the alphabet tag and picture, child 3 the number
// ones.
void Phase4_MainRoom::offerLevel7() {
    chosenChild_ = engine::random::uniformInt(1, 4);
    const std::array<int, 2> pair = pairOf(chosenChild_);
    const int tags[2] = {kAlphabetTag, kNumberTag};
    for (int n = 0; n < 2; ++n) {
        Sprite* bubble = bubbles_[pair[n] - 1];
        bubble->setVisible(true);
        bubble->setTag(tags[n]);
        categoryPictures_[n]->setPosition(bubble->getPosition() + Vec2{0, kCategoryRaise * verticalFactor});
    }
    for (int i : pair) raiseHand(i);
}

void Phase4_MainRoom::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    // While an overlay or another popup holds the flag, the room ignores touches, so a bubble
    // can't be hit through the puzzle.
    if (isPopup || touches.empty()) return;
    const Vec2 at = firstTouchInLayer(touches);
    for (int i = 1; i <= kChildren; ++i) {
        Sprite* bubble = bubbles_[i - 1];
        if (!bubble->isVisible() || !bubble->getBoundingBox().containsPoint(at) || background_->getNumberOfRunningActions() > 0)
            continue;
        touchBubble(i);
        // The tap lock: no bubble reacts for 2 s.
        background_->runAction(engine::DelayTime::create(2.0f));
        return;
    }
}

// Level 4 hides the bubble and pictures at once, so nothing is left to touch when the puzzle
// closes until the next offer. Level 7 leaves them up, because the room is about to be replaced,
// and accepts only a bubble tagged by offerLevel7.
void Phase4_MainRoom::touchBubble(int i) {
    Sprite* bubble = bubbles_[i - 1];
    if (whichLevel == 4) {
        bubble->setVisible(false);
        for (Sprite* picture : categoryPictures_) picture->setVisible(false);
        selectedPuzzle_ = i;
        scheduleOnce(&Phase4_MainRoom::redirToSubLevel, 0.4f);
    } else if (whichLevel == 7 && (bubble->getTag() == kAlphabetTag || bubble->getTag() == kNumberTag)) {
        particle_->showParticle(bubble->getPosition(), false, 0.2f);
        engine::audio().playEffect("general_click.mp3");
        whichPaintCategory = bubble->getTag();
        router::preloadScene("ChoosePaintLevel");
        scheduleOnce(&Phase4_MainRoom::redirToSubLevel, 0.4f);
    }
}

void Phase4_MainRoom::redirToSubLevel(float) {
    if (whichLevel == 7) {
        // If the router returns no scene, the room simply stays.
        if (engine::Scene* chooser = router::create("ChoosePaintLevel"))
            engine::Director::instance().replaceScene(engine::TransitionCrossFade::create(0.5f, chooser));
        return;
    }
    if (whichLevel != 4) return;
    PuzzleOverlay* puzzle = nullptr;
    switch (selectedPuzzle_) {
        case 1: puzzle = Phase2_CountNumber::create(); break;
        case 2: puzzle = Phase2_FindShadow::create(); break;
        case 3: puzzle = Phase2_Jigsaw::create(); break;
        case 4: puzzle = Phase2_SpotTheDiff::create(); break;
        // Leaves before isPopup is set, so an unknown selection can't block the room's touches.
        default: return;
    }
    // Keeps touches from the bubbles while the puzzle is open; PuzzleOverlay::removeItSelf clears
    // it again.
    isPopup = true;
    addChild(puzzle, 100);
}

void Phase4_MainRoom::update(float) {
    if (!isActivityDone) return;
    // Dropped before anything else, so one closed overlay gives one clap and one new offer instead
    // of one per frame. The flag also arrives when the puzzle was closed with its button, so
    // clapping does not depend on solving it.
    isActivityDone = false;
    if (whichLevel == 4) {
        clap(chosenChild_);
    } else if (whichLevel == 7) {
        for (int i : pairOf(chosenChild_)) clap(i);
    }
    scheduleOnce(&Phase4_MainRoom::rndmCloudShow, 2.0f);
}

// --- the scene skeleton ---

void Phase4_MainRoom::redirToSelf(float) { router::goTo("Phase4_MainRoom", 0.0f); }

void Phase4_MainRoom::EntrySound(float) {
    // At 5.9 s this comes half a second after the story view is removed.
    if (whichLevel != 7) return;
    engine::audio().playEffect(engine::random::uniformInt(1, 2) == 1 ? "2_Select alphabets or numbers to color them.mp3"
                                                                     : "1_Welcome to the art class!.mp3");
}

void Phase4_MainRoom::removeStoryView(float) {
    isPopup = false;
    if (story_) story_->removeFromParent();
    // Cleared so that storyView() does not return a removed node. The check above covers a room
    // that never made one.
    story_ = nullptr;
}

void Phase4_MainRoom::onKeyReleased(int keyCode, Event*) {
    if (keyCode != engine::kKeyBack) return;
    leaveFor("LevelScreen");
}
