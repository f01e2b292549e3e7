/*
 * Runs a touch-driven tidying game in which `stage` selects the handler for touch downs and moves.
 * A touch down takes an item and raises `dragging`, moves carry it and test it against its goal,
 * and reaching the goal clears `dragging`, so the release handler sends home just what is still
 * held. Chairs skip the carrying: the touch down alone rights them. Completing stages 1 to 3
 * advances `stage` and schedules showToolHint and AudioSound, which read `stage` and
 * `instructionStep` when they fire. buildLayout has to run first, because the handlers index the
 * sprites it creates.
 */
#include "levels/classroom/Phase1_ClassCleanView.h"

#include <string>

#include "app/SceneRouter.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/core/transition.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "levels/classroom/Phase1_ClassDecorView.h"
#include "shell/Particle.h"
#include "shell/StoryView.h"
#include "shell/setting_penal.h"

// No `using namespace engine`: the emitter headers have an engine::Particle of their own.
using engine::Event;
using engine::Rect;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;
using Item = Phase1_ClassCleanView::Item;

namespace {
// --- layout, design space ---
constexpr Vec2 kCentre{512, 384};
// Entry k-1 here and entry k-1 of kTableBookAt belong to the same book k. carryBook compares a
// book with the place of its own index, so the two tables must be reordered together.
constexpr Vec2 kShelfAt[] = {{940, 566}, {946, 675}, {931, 674}, {906, 621}};
constexpr Vec2 kTableBookAt[] = {{596, 280}, {923, 300}, {240, 296}, {461, 281}};
// This table, kFallenChairAt and kChairDirtAt share one index per chair: raiseChair hides the
// fallen one and shows the standing one and its dust by the same k. These points are where the
// chair's foot stands, given the anchor set in buildLayout.
constexpr Vec2 kStandingChairAt[] = {{143, 124}, {531, 98}, {887, 131}};
constexpr Vec2 kFallenChairAt[] = {{155, 168}, {520, 170}, {884, 179}};
constexpr Vec2 kChairDirtAt[] = {{141, 281}, {527, 252}, {887, 288}};
constexpr Vec2 kFloorDirtAt[] = {{317, 192}, {970, 164}};
constexpr Vec2 kTableDirtAt{610, 392};
constexpr Vec2 kPaperAt[] = {{328, 198}, {349, 253}, {334, 125}, {654, 119}, {701, 176}, {75, 323}};
constexpr Vec2 kFoodAt[] = {{781, 144}, {143, 285}, {684, 241}, {519, 262}, {797, 316}};
constexpr Vec2 kFoodBinAt{959, 167};
constexpr Vec2 kPaperBinBackAt{60, 205};
constexpr Vec2 kPaperBinFrontAt{60, 164};
constexpr Vec2 kBroomAt{983, 234};
constexpr Vec2 kBroomGone{942, 164};
constexpr float kOffView = 1000;               // window points the broom and the full bins stand aside
constexpr Vec2 kParking{-5000, -5000};         // window points, far outside the view
constexpr Vec2 kArrowHigh{30, 50}, kArrowLow{20, 30};
constexpr Vec2 kSweepOffset{-80, -100};        // the sweep point from the finger
constexpr Vec2 kDustOffset{-40, -180};         // the broom dust from the finger
// One more than the number of patches, so 7. finishSweeping stores it in patchesCleaned to make
// the test against kPatches fail from then on; a later touch on the broom therefore cannot
// schedule the scene change again.
constexpr int kFinished = Phase1_ClassCleanView::kPatches + 1;

// Indexed by instructionStep. Entries 1 to 4 go with the stages of the same number and 5 is the
// closing line after the sweeping. Entry 0 only fills the place, as AudioSound plays nothing below
// step 1.
const char* const kInstruction[] = {
    "",
    "1_lets start by taking out the trash..mp3",
    "2_and now, sort the books into the book shelf..mp3",
    "3_lets put these chairs into the right place.mp3",
    "4_clean the dust from the chairs and wipe up the floor.mp3",
    "wow! looks clean! now lets make everything in the classroom look more colorful.mp3",
};
constexpr const char* kToolPick = "toolPick.mp3";
constexpr const char* kFlyBack = "tool_fly_back.mp3";

}  // namespace

// The member pointers let pickScraps, carryScrap and dropScrap serve both kinds of trash with one
// body. The mouth is given by its lower corner and size, here x 55 to 155 and y 174 to 274 in
// design units. The negative leaveBy sends this bin out to the left, the positive one of kFoodBin
// to the right.
const Phase1_ClassCleanView::Bin Phase1_ClassCleanView::kPaperBin{
    Item::Paper, &Phase1_ClassCleanView::selectedPaper, &Phase1_ClassCleanView::papersBinned, kPapers,
    &Phase1_ClassCleanView::paperBinBack_, &Phase1_ClassCleanView::paperBinFront_,
    Rect{55, 174, 100, 100}, {65, 267}, {57, 117}, -kOffView};
const Phase1_ClassCleanView::Bin Phase1_ClassCleanView::kFoodBin{
    Item::Food, &Phase1_ClassCleanView::selectedFood, &Phase1_ClassCleanView::foodBinned, kFood,
    &Phase1_ClassCleanView::foodBinBack_, &Phase1_ClassCleanView::foodBinFront_,
    Rect{963, 182, 100, 100}, {952, 292}, {966, 124}, kOffView};

Phase1_ClassCleanView::~Phase1_ClassCleanView() = default;

// computeScaleFactors comes before buildLayout, which places and scales its sprites by those
// factors. The timers run in sequence: the story view goes at 5.5 s, the opening voice starts at
// 5.8 s, the arrows appear at 6.3 s, and EntrySound's own 5 s delay brings the first instruction
// at 10.8 s.
bool Phase1_ClassCleanView::init() {
    if (!GameLayer::init()) return false;
    registerKeyListener();
    computeScaleFactors();

    particle_ = Particle::create();
    addChild(particle_, 100);
    settings_ = setting_penal::create();
    addChild(settings_, 100);
    story_ = StoryView::create();
    addChild(story_, 100);

    buildLayout();

    scheduleOnce(&Phase1_ClassCleanView::removeStoryView, 5.5f);
    scheduleOnce(&Phase1_ClassCleanView::EntrySound, 5.8f);
    scheduleOnce(&Phase1_ClassCleanView::showToolHint, 6.3f);
    registerTouchListener();
    TouchOn();
    return true;
}

void Phase1_ClassCleanView::buildLayout() {
    addSprite("Phase1_ClassCleanView_Bg.png", kCentre.x, kCentre.y);
    engine::Emitter* ambient = engine::Emitter::create("backgroundParticle.plist");
    ambient->setPosition(designPoint(kCentre.x, kCentre.y));
    setDesignScale(ambient);
    addChild(ambient, 0);
    addSprite("Phase1_cupbord.png", 946, 602);
    addSprite("Phase1_cupboardBasket.png", 934, 507);
    // The places in the cupboard are hidden by opacity, not visibility, because their opacity
    // carries the state: 0 for empty, 150 while a book is being carried, 255 once the book is in.
    for (int k = 1; k <= kBooks; ++k) {
        shelfPlaces_[k - 1] = addSprite(numberedFile("Phase1_CupboardBook", k), kShelfAt[k - 1].x, kShelfAt[k - 1].y);
        shelfPlaces_[k - 1]->setOpacity(0);
    }
    // Builds a target with a null arrow; the loops at the end of buildLayout fill the arrows in.
    // `home` is kept apart from the sprite's position because dragging overwrites the latter.
    auto item = [this](const std::string& file, Vec2 at, int z) {
        return Target{addSprite(file, at.x, at.y, z), nullptr, designPoint(at.x, at.y)};
    };
    for (int k = 1; k <= kBooks; ++k) books_.push_back(item(numberedFile("Phase1_TableBook", k), kTableBookAt[k - 1], 5));
    addSprite("Phase1_MainTable.png", 579, 336);
    addSprite("Phase1_Bench.png", 518, 226);
    for (int k = 1; k <= kChairs; ++k) {
        Sprite* chair = addSprite("Phase1_ChairStand.png", kStandingChairAt[k - 1].x, kStandingChairAt[k - 1].y, 5);
        // Puts the sprite's position at its foot, 40% along its width. The burst in raiseChair and
        // the hint arrow both take this position as their reference, so moving the anchor moves
        // them too.
        chair->setAnchorPoint({0.4f, 0});
        chair->setVisible(false);
        standingChairs_[k - 1] = chair;
    }
    for (int k = 1; k <= kChairs; ++k)
        chairs_.push_back(item(k == 3 ? "Phase1_ChairFall2.png" : "Phase1_ChairFall1.png", kFallenChairAt[k - 1], 5));
    // The chair patches must go in first: raiseChair reveals patches_[k - 1] for chair k. The two
    // floor patches and the table patch follow, making 3 + 2 + 1 = 6, which has to equal kPatches
    // or the sweeping would not end on the last patch.
    for (int k = 1; k <= kChairs; ++k) {
        patches_.push_back(item("Phase1_ChairDirt.png", kChairDirtAt[k - 1], 5));
        patches_.back().sprite->setVisible(false);  // the dust on the chairs shows once they stand
    }
    for (Vec2 at : kFloorDirtAt) patches_.push_back(item("Phase1_FloorDirt.png", at, 0));
    patches_.push_back(item("Phase1_TableDirt.png", kTableDirtAt, 0));
    for (int k = 1; k <= kPapers; ++k) papers_.push_back(item(numberedFile("Phase1_PapperDust_", k), kPaperAt[k - 1], 4));
    for (int k = 1; k <= kFood; ++k) food_.push_back(item(numberedFile("Phase1_FoodDust", k), kFoodAt[k - 1], 4));
    // The bins' front halves are added after the scraps, so a scrap dropped in (z 4, or 6
    // while it is held) vanishes behind the front.
    foodBinBack_ = addSprite("Phase1_FoodDustbin1.png", kFoodBinAt.x, kFoodBinAt.y, 5);
    foodBinFront_ = addSprite("Phase1_FoodDustbin2.png", kFoodBinAt.x, kFoodBinAt.y, 6);
    paperBinBack_ = addSprite("Phase1_PapperDustbin1.png", kPaperBinBackAt.x, kPaperBinBackAt.y, 5);
    paperBinFront_ = addSprite("Phase1_PapperDustbin2.png", kPaperBinFrontAt.x, kPaperBinFrontAt.y, 6);

    // Its top-right corner follows the finger; it waits off to the right until stage 4.
    broom_ = addSprite("Phase1_Broom.png", kBroomAt.x, kBroomAt.y, 6);
    broom_->setAnchorPoint({1, 1});
    // The 1000 is added after the conversion to layer space, so the broom stands aside by the same
    // distance whatever the scale factors are. raiseChair later slides it to broomHome.
    broom_->setPosition(broomHome() + Vec2{kOffView, 0});
    // Only its box is used: a thin strip under the broom's bristles. It sits behind the
    // background, so it is never seen.
    sweepPoint_ = addSprite("dot.png", kPaperBinFrontAt.x, kPaperBinFrontAt.y, -1);
    sweepPoint_->setScale(horizontalFactor, 0.3f * verticalFactor);
    broomDust_ = engine::Emitter::create("broomDust (6).plist");
    broomDust_->setDuration(-1);
    // The dust is hidden by position: it waits at kParking, sweep brings it to the broom, and both
    // the release and finishSweeping send it back.
    broomDust_->setPosition(kParking);
    setDesignScale(broomDust_);
    addChild(broomDust_, 6);

    for (Target& paper : papers_) paper.arrow = addArrow(paper.home);
    for (Target& scrap : food_) scrap.arrow = addArrow(scrap.home);
    for (Target& book : books_) book.arrow = addArrow(book.home);
    // A chair's arrow points at where the chair will stand, not at the fallen sprite. showToolHint
    // uses the same position, so the two must stay in step.
    for (int k = 1; k <= kChairs; ++k) chairs_[k - 1].arrow = addArrow(standingChairs_[k - 1]->getPosition());
    for (Target& patch : patches_) patch.arrow = addArrow(patch.sprite->getPosition());
}

Sprite* Phase1_ClassCleanView::addArrow(Vec2 target) {
    return addHintArrow(target + designPoint(kArrowHigh.x, kArrowHigh.y), 10);
}

// Patch leaves the switch and reaches the final return, so that the function returns a list on
// every path. The references point into the member vectors, which buildLayout fills and nothing
// resizes afterwards.
std::vector<Phase1_ClassCleanView::Target>& Phase1_ClassCleanView::group(Item kind) {
    switch (kind) {
        case Item::Paper: return papers_;
        case Item::Food: return food_;
        case Item::Book: return books_;
        case Item::Chair: return chairs_;
        case Item::Patch: break;
    }
    return patches_;
}

const std::vector<Phase1_ClassCleanView::Target>& Phase1_ClassCleanView::group(Item kind) const {
    // Casting const away is harmless to the object here because the other overload only chooses a
    // member and returns a reference to it; the result is const again for the caller.
    return const_cast<Phase1_ClassCleanView*>(this)->group(kind);
}

// Converts the corner as a point and the size by the two factors, since the axes can scale
// differently. With factors of 2 and 1.5, a mouth of 100 by 100 becomes 200 by 150.
Rect Phase1_ClassCleanView::mouthOf(const Bin& bin) const {
    const Vec2 corner = designPoint(bin.mouth.minX(), bin.mouth.minY());
    return {corner.x, corner.y, bin.mouth.size.width * horizontalFactor, bin.mouth.size.height * verticalFactor};
}
Rect Phase1_ClassCleanView::paperBinMouth() const { return mouthOf(kPaperBin); }
Rect Phase1_ClassCleanView::foodBinMouth() const { return mouthOf(kFoodBin); }
Vec2 Phase1_ClassCleanView::broomHome() const { return designPoint(kBroomAt.x, kBroomAt.y); }

Phase1_ClassCleanView::Progress Phase1_ClassCleanView::progress() const {
    // Positional initialisation: the order must follow the fields of Progress. Several neighbours
    // are ints, so a swapped pair would still compile.
    return {stage,        instructionStep, instructionId, dragging,     selectedPaper,  selectedFood, selectedBook,
            papersBinned, foodBinned,      booksShelved,  chairsRaised, patchesCleaned, sweepSoundOn};
}

// --- the timeline ---

void Phase1_ClassCleanView::EntrySound(float) {
    engine::audio().playEffect("lets cleanup the classroom first, before we start the classroom fun!.mp3");
    instructionStep = 1;
    scheduleOnce(&Phase1_ClassCleanView::AudioSound, 5.0f);
}

// Stops the previous instruction by its stored id before starting another, so two voices do not
// overlap. The step is read when the timer fires, not when it was scheduled, which is why callers
// set instructionStep along with the timer.
void Phase1_ClassCleanView::AudioSound(float) {
    engine::audio().stopEffect(instructionId);
    if (instructionStep >= 1 && instructionStep <= 5) instructionId = engine::audio().playEffect(kInstruction[instructionStep]);
}

// Gathers the targets of the current stage with the points their arrows bob around, then restarts
// the arrows. It also brings back the arrow that picking an item hid. Finished items need no
// filter: their arrows have scale 0 and stay unseen even when made visible.
void Phase1_ClassCleanView::showToolHint(float) {
    std::vector<std::pair<Target*, Vec2>> shown;
    switch (stage) {
        case 1:
            for (Target& paper : papers_) shown.push_back({&paper, paper.home});
            for (Target& scrap : food_) shown.push_back({&scrap, scrap.home});
            break;
        case 2:
            for (Target& book : books_) shown.push_back({&book, book.home});
            break;
        case 3:
            for (int k = 1; k <= kChairs; ++k) shown.push_back({&chairs_[k - 1], standingChairs_[k - 1]->getPosition()});
            break;
        case 4:
            for (Target& patch : patches_) shown.push_back({&patch, patch.sprite->getPosition()});
            break;
        default: return;
    }
    const Vec2 high = designPoint(kArrowHigh.x, kArrowHigh.y), low = designPoint(kArrowLow.x, kArrowLow.y);
    for (auto& [target, at] : shown) {
        Sprite* arrow = target->arrow;
        // This method runs again after a release, while arrows may still be bobbing. Without the
        // stop, a second endless loop would be added and both would move the same arrow.
        arrow->stopAllActions();
        arrow->setVisible(true);
        arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveTo::create(0.5f, at + high), engine::MoveTo::create(0.5f, at + low)})));
    }
}

void Phase1_ClassCleanView::resetSFX(float) {
    sweepSoundOn = false;
    engine::audio().stopEffect(sweepSoundId);
}

void Phase1_ClassCleanView::redirToDecorView(float) {
    engine::Director::instance().replaceScene(engine::TransitionFade::create(0.5f, Phase1_ClassDecorView::createScene()));
}

// Clears the pointer after the removal, so storyView() reports null and a second call does
// nothing.
void Phase1_ClassCleanView::removeStoryView(float) {
    if (story_) story_->removeFromParent();
    story_ = nullptr;
}

void Phase1_ClassCleanView::onKeyReleased(int keyCode, Event*) {
    if (keyCode != engine::kKeyBack) return;
    leaveFor("LevelScreen");
}

void Phase1_ClassCleanView::smallBurst(Vec2 at) { particle_->showParticle(at, false, 0.2f); }

// --- touch down: what the finger takes ---

void Phase1_ClassCleanView::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 at = firstTouchInLayer(touches);
    switch (stage) {
        case 1: pickScraps(at); break;
        case 2: pickBook(at); break;
        case 3: raiseChair(at); break;
        case 4:
            // The broom must be touched on its own box to be taken. Until raiseChair has brought
            // it in it stands far to the side, so stage 4 effectively opens as it slides into
            // view.
            if (broom_->getBoundingBox().containsPoint(at)) {
                engine::audio().playEffect(kToolPick);
                dragging = true;
            }
            break;
        default: break;
    }
}

// The first paper scrap and, independently, the first food scrap under the finger are both
// taken; a paper scrap is the one carried while both are held.
void Phase1_ClassCleanView::pickScraps(Vec2 at) {
    for (const Bin* bin : {&kPaperBin, &kFoodBin}) {
        std::vector<Target>& scraps = group(bin->kind);
        for (int k = 1; k <= int(scraps.size()); ++k) {
            Target& scrap = scraps[k - 1];
            if (!scrap.sprite->getBoundingBox().containsPoint(at)) continue;
            engine::audio().playEffect(kToolPick);
            scrap.arrow->setVisible(false);
            reorderChild(scrap.sprite, 6);
            // Selections count from 1, so 0 can mean that nothing is held; users of the value
            // subtract 1 to index the list.
            this->*bin->selected = k;
            dragging = true;
            break;
        }
    }
}

void Phase1_ClassCleanView::pickBook(Vec2 at) {
    for (int k = 1; k <= kBooks; ++k) {
        Target& book = books_[k - 1];
        // A shelved book is hidden but its sprite stays where it was dropped. Without the
        // visibility test it could be taken again and booksShelved would count it twice.
        if (!book.sprite->isVisible() || !book.sprite->getBoundingBox().containsPoint(at)) continue;
        engine::audio().playEffect(kToolPick);
        book.arrow->setVisible(false);
        shelfPlaces_[k - 1]->setOpacity(150);  // a ghost of the book's place
        dragging = true;
        selectedBook = k;
        return;
    }
}

// The fallen sprite's visibility marks a chair as not yet raised, so a second tap on the same spot
// is not counted. `dragging` stays false, so the finger that rights the last chair cannot go on to
// sweep with the same touch.
void Phase1_ClassCleanView::raiseChair(Vec2 at) {
    for (int k = 1; k <= kChairs; ++k) {
        Target& chair = chairs_[k - 1];
        if (!chair.sprite->isVisible() || !chair.sprite->getBoundingBox().containsPoint(at)) continue;
        engine::audio().playEffect(kToolPick);
        chair.sprite->setVisible(false);
        standingChairs_[k - 1]->setVisible(true);
        patches_[k - 1].sprite->setVisible(true);
        chair.arrow->setScale(0);
        ++chairsRaised;
        smallBurst(standingChairs_[k - 1]->getPosition());
        if (chairsRaised == kChairs) {
            stage = 4;
            // The broom waits 0.3 s and travels for 0.5 s, so it arrives at 0.8 s, just when the
            // arrows and the voice of stage 4 are due.
            broom_->runAction(engine::Sequence::create(
                {engine::DelayTime::create(0.3f), engine::EaseBackIn::create(engine::MoveTo::create(0.5f, broomHome()))}));
            // Requested at the start of the sweeping, ahead of the moment redirToDecorView asks
            // for that scene.
            router::preloadScene("Phase1_ClassDecorView");
            scheduleOnce(&Phase1_ClassCleanView::showToolHint, 0.8f);
            instructionStep = 4;
            scheduleOnce(&Phase1_ClassCleanView::AudioSound, 0.8f);
        }
        return;
    }
}

// --- touch move: carrying and sweeping ---

void Phase1_ClassCleanView::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (!dragging || touches.empty()) return;
    const Vec2 at = firstTouchInLayer(touches);
    switch (stage) {
        case 1:
            if (selectedPaper >= 1) carryScrap(kPaperBin, at);
            else if (selectedFood >= 1) carryScrap(kFoodBin, at);
            // Tested right after carryScrap, so the move that drops the eleventh scrap also opens
            // stage 2. The two bins may fill in either order. The voice waits 1.2 s, which is the
            // last bin's 0.4 s pause plus its 0.8 s exit.
            if (papersBinned == kPapers && foodBinned == kFood) {
                stage = 2;
                scheduleOnce(&Phase1_ClassCleanView::showToolHint, 0.8f);
                instructionStep = 2;
                scheduleOnce(&Phase1_ClassCleanView::AudioSound, 1.2f);
            }
            break;
        case 2:
            if (selectedBook >= 1) carryBook(at);
            break;
        case 4: sweep(at); break;
        default: break;  // chairs are tapped, not dragged
    }
}

// Expects a selection of at least 1, which onTouchesMoved checks. The scrap follows the finger
// until its box, not the finger itself, meets the mouth; it then jumps to dropAt and shrinks while
// falling to dropEnd. Clearing `dragging` keeps the release from flying it home.
void Phase1_ClassCleanView::carryScrap(const Bin& bin, Vec2 at) {
    int& selected = this->*bin.selected;
    Target& scrap = group(bin.kind)[selected - 1];
    scrap.sprite->setPosition(at);
    if (!scrap.sprite->getBoundingBox().intersectsRect(mouthOf(bin))) return;

    Sprite* back = this->*bin.back;
    Sprite* front = this->*bin.front;
    smallBurst(back->getPosition());
    scrap.arrow->stopAllActions();
    scrap.arrow->setScale(0);
    int& binned = this->*bin.binned;
    ++binned;
    scrap.sprite->setPosition(designPoint(bin.dropAt.x, bin.dropAt.y));
    scrap.sprite->runAction(engine::Spawn::create(
        {engine::ScaleTo::create(0.3f, 0), engine::MoveTo::create(0.3f, designPoint(bin.dropEnd.x, bin.dropEnd.y))}));
    dragging = false;
    selected = 0;
    // The halves wait 0.4 s so that the last scrap's 0.3 s fall ends before they move. Both shift
    // by the same amount and stay together: at scale 1 the paper bin's halves go from x 60 to x
    // -940.
    if (binned == bin.all) {
        // The full bin leaves sideways, off the view.
        for (Sprite* half : {back, front}) {
            const Vec2 gone{half->getPositionX() + bin.leaveBy, half->getPositionY()};
            half->runAction(engine::Sequence::create(
                {engine::DelayTime::create(0.4f), engine::EaseBackIn::create(engine::MoveTo::create(0.8f, gone))}));
        }
    }
}

// Only the book's own place in the cupboard takes it.
void Phase1_ClassCleanView::carryBook(Vec2 at) {
    // Both the book and its place are looked up before selectedBook is cleared further down, and
    // stay valid after that.
    Target& book = books_[selectedBook - 1];
    Sprite* place = shelfPlaces_[selectedBook - 1];
    book.sprite->setPosition(at);
    if (!book.sprite->getBoundingBox().intersectsRect(place->getBoundingBox())) return;

    smallBurst(place->getPosition());
    book.arrow->setScale(0);
    dragging = false;
    book.sprite->setVisible(false);
    place->setOpacity(255);
    selectedBook = 0;
    ++booksShelved;
    if (booksShelved == kBooks) {
        stage = 3;
        scheduleOnce(&Phase1_ClassCleanView::showToolHint, 0.3f);
        instructionStep = 3;
        scheduleOnce(&Phase1_ClassCleanView::AudioSound, 0.3f);
    }
}

// Each move over a patch fades it by 2 of its 255 opacity steps: 128 moves clear it.
void Phase1_ClassCleanView::sweep(Vec2 at) {
    broom_->setPosition(at);
    // Starts the swing once and leaves it running; without the test each move would add another
    // endless loop. onTouchesEnded stops it, so the next sweep starts it afresh.
    if (broom_->getNumberOfRunningActions() == 0)
        broom_->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::RotateTo::create(0.2f, 5), engine::RotateTo::create(0.2f, -25)})));
    // The broom hangs by its top-right corner, so its working end lies below and to the left of
    // the finger. At scale 1, a finger at (600, 500) puts the strip at (520, 400) and the dust at
    // (560, 320). The strip must be moved before its box is read below.
    sweepPoint_->setPosition(at + designPoint(kSweepOffset.x, kSweepOffset.y));
    broomDust_->setPosition(at + designPoint(kDustOffset.x, kDustOffset.y));

    const Rect sweepBox = sweepPoint_->getBoundingBox();
    // One move fades all the patches the strip touches, not just the first.
    for (Target& patch : patches_) {
        Sprite* dirt = patch.sprite;
        if (!dirt->getBoundingBox().intersectsRect(sweepBox)) continue;
        // From 255 the steps run 253, 251 and so on to 3 and 1, and the next move lands here. The
        // limit also keeps the subtraction below from wrapping: 1 - 2 stored in a uint8_t would
        // give 255, a patch at full strength again.
        if (dirt->getOpacity() < 3) {
            // The scale doubles as the counted mark: an uncounted patch still has its layout
            // scale, and setScale(0) below makes this test fail. The comparison is exact, so
            // scaling a patch in any other way would stop it from being counted.
            if (dirt->getScaleX() == horizontalFactor) {  // not counted yet
                smallBurst(dirt->getPosition());
                ++patchesCleaned;
                dirt->setOpacity(0);
                dirt->setScale(0);
                patch.arrow->setScale(0);
            }
            if (patchesCleaned == kPatches) {
                finishSweeping();
                return;
            }
            continue;
        }
        dirt->setOpacity(uint8_t(dirt->getOpacity() - 2));
        // The flag limits the sound to one start per 0.2 s, however many patches and moves fall in
        // that time. resetSFX then stops the clip and clears the flag.
        if (!sweepSoundOn) {
            sweepSoundOn = true;
            sweepSoundId = engine::audio().playEffect("broom_stick.mp3");
            scheduleOnce(&Phase1_ClassCleanView::resetSFX, 0.2f);
        }
    }
}

// Called from sweep when the count reaches kPatches. Clearing `dragging` makes the release return
// early, so the broom is not called back home while it slides off to the right. The scene changes
// 1 s later, after the 0.3 s slide has ended.
void Phase1_ClassCleanView::finishSweeping() {
    scheduleOnce(&Phase1_ClassCleanView::redirToDecorView, 1.0f);
    dragging = false;
    patchesCleaned = kFinished;
    broom_->runAction(engine::MoveTo::create(0.3f, designPoint(kBroomGone.x, kBroomGone.y) + Vec2{kOffView, 0}));
    broomDust_->setPosition(kParking);
    instructionStep = 5;
    scheduleOnce(&Phase1_ClassCleanView::AudioSound, 0.3f);
}

// --- touch up: whatever is still held flies home ---

void Phase1_ClassCleanView::onTouchesEnded(const std::vector<Touch*>&, Event*) {
    if (!dragging) return;
    dragging = false;
    scheduleOnce(&Phase1_ClassCleanView::showToolHint, 0.3f);
    if (stage == 4) {
        engine::audio().playEffect(kFlyBack);
        // The stop has to come before the new MoveTo, which it would cancel as well. The swing can
        // be halted at any angle between 5 and -25, hence the reset of the rotation.
        broom_->stopAllActions();
        broom_->setRotation(0);
        broom_->runAction(engine::MoveTo::create(0.3f, broomHome()));
        broomDust_->setPosition(kParking);
    } else if (stage == 2 && selectedBook >= 1) {
        // Books still visible are those not yet shelved, so this clears the ghost of the carried
        // book and leaves the filled places at 255.
        for (int k = 1; k <= kBooks; ++k)
            if (books_[k - 1].sprite->isVisible()) shelfPlaces_[k - 1]->setOpacity(0);
        engine::audio().playEffect(kFlyBack);
        books_[selectedBook - 1].sprite->runAction(engine::MoveTo::create(0.3f, books_[selectedBook - 1].home));
        selectedBook = 0;
    } else if (stage == 1) {
        if (selectedPaper >= 1) dropScrap(kPaperBin);
        else if (selectedFood >= 1) dropScrap(kFoodBin);
    }
}

// Expects a selection of at least 1. The scrap goes back from z 6 to z 4 at once, before its
// flight, and returns to the stored home rather than to where the drag began. The timer set in
// onTouchesEnded shows its arrow again.
void Phase1_ClassCleanView::dropScrap(const Bin& bin) {
    int& selected = this->*bin.selected;
    Target& scrap = group(bin.kind)[selected - 1];
    engine::audio().playEffect(kFlyBack);
    reorderChild(scrap.sprite, 4);
    scrap.sprite->runAction(engine::MoveTo::create(0.3f, scrap.home));
    selected = 0;
}
