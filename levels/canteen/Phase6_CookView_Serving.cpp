// The cooking station's serving stage: the tray with the bun and the browned patty, the paged
// dressing panel, the two sauces, the cheese and the top of the dish (steps 4 to 7).
#include <string>

#include "app/GameState.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/input/events.h"
#include "engine/ui/progress_bar.h"
#include "levels/canteen/Phase6_CookView.h"

using engine::Action;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;

namespace {
constexpr float kAway = 1000;  // window points, not scaled: where the tray and the panel wait
// Unless noted, the positions below are design points: at() or an explicit horizontalFactor and
// verticalFactor turns them into window points. kAway must be added after that scaling, never
// before.
constexpr Vec2 kBunPattyAt{483, 266};
constexpr Vec2 kSmallPlateAt{864, 203};
constexpr Vec2 kPlatePattyAt{864, 209};
// Four places for copies of the one chosen dressing. The build loop indexes this table up to
// kDressings, so the two lengths must agree.
constexpr Vec2 kDressingAt[] = {{423, 284}, {543, 285}, {493, 302}, {473, 265}};
// Ordered roughly left to right, because cheeseSpreadEffect reveals the crumbs in table order
// while the grater crosses in the same direction. Shuffling the entries would make cheese appear
// ahead of the grater.
constexpr Vec2 kCrumbAt[] = {{367, 271}, {399, 295}, {399, 251}, {446, 306}, {443, 272},
                             {440, 244}, {484, 305}, {472, 267}, {488, 240}, {524, 303},
                             {531, 264}, {540, 242}, {574, 298}, {606, 271}, {577, 248}};
static_assert(std::size(kCrumbAt) == Phase6_CookView::kCrumbs);
// The first two pages share nearly the same three places, and the seventh thumbnail sits alone on
// the last page. This works because thumbnails off the current page are scaled to nothing.
constexpr Vec2 kThumbnailAt[] = {{390, 678}, {524, 678}, {660, 677}, {398, 680}, {531, 676}, {658, 683}, {422, 685}};
// The dressing flies from its thumbnail to the middle of the bun.
constexpr Vec2 kDressingLands{489, 275};
// The first pair is the corner, not the centre: in design points the square spans 499 to 599
// across and 279 to 379 up.
constexpr Rect kDropSquare{499, 279, 100, 100};
constexpr Vec2 kGraterAt{820, 405};
// Where the top of the dish comes to rest: the burger's bun, the sandwich's slice.
constexpr Vec2 kBurgerTopAt{485, 342};
constexpr Vec2 kBreadTopAt{498, 298};

// Each sauce bottle zigzags over the bun along these points, 0.2 s a leg, then goes home.
constexpr Vec2 kSauce1Path[] = {{395, 361}, {423, 346}, {461, 372}, {497, 348}, {535, 366}, {557, 341}, {577, 363}};
// Seven points, as in the first path. dropSauce times the sauce bar for 7 x 0.2 = 1.4 s, so adding
// or removing a point means changing its delays too.
constexpr Vec2 kSauce2Path[] = {{415, 360}, {440, 383}, {483, 357}, {515, 382}, {542, 355}, {563, 374}, {591, 354}};

constexpr const char* kToolPick = "toolPick.mp3";
constexpr const char* kButtons = "buttons.mp3";


// Pages of the dressing panel: the thumbnails each one shows.
struct Page {
    // 1-based thumbnail numbers, both ends included.
    int first, last;
};
// Indexed by dressingPage_, 0 to 2. showNextPrevItems has that upper limit written out, so a new
// page must be added there as well.
constexpr Page kPages[] = {{1, 3}, {4, 6}, {7, 7}};
}  // namespace

// Builds the dish from the bottom up, with every child at order 0, so the order of the calls is
// the stacking order: plate, bread, patty, dressings, sauces, crumbs, top. It also creates the
// empty dressing panel, so it must run before buildDressingPanel.
void Phase6_CookView::buildServingLayer() {
    // cheeseSpreadEffect reads whichFoodCook again to land the top, so the value must not change
    // while the station is open, or the top would settle at the other dish's height.
    const bool sandwich = whichFoodCook == 2;
    servingLayer_ = engine::Layer::create();
    servingLayer_->setPosition(kAway, 0);
    addChild(servingLayer_, 10);
    engine::Node* tray = servingLayer_;

    addSprite("Phase6_Plate_Burger.png", 486, 231, 0, tray);
    bottomBun_ = addSprite(sandwich ? "Phase6_BreadBottom.png" : "Phase6_BurgerBottom.png", 488, 250, 0, tray);
    bunPatty_ = addSprite("Phase6_Tikki3.png", kBunPattyAt.x, kBunPattyAt.y, 0, tray);
    // Stretched more across than up to fill the bun. It stays hidden until dropPatty swaps it in
    // for the patty dragged from the small plate.
    bunPatty_->setScale(1.2f * horizontalFactor, 1.1f * verticalFactor);
    bunPatty_->setVisible(false);
    smallPlate_ = addSprite("Phase6_Plate.png", kSmallPlateAt.x, kSmallPlateAt.y, 0, tray);
    platePatty_ = addSprite("Phase6_Tikki3.png", kPlatePattyAt.x, kPlatePattyAt.y, 0, tray);
    setScaleFactor(platePatty_, 0.6f);
    for (int k = 1; k <= kDressings; ++k) {
        dressings_[k - 1] = addSprite("Phase6_DressingUse7.png", kDressingAt[k - 1].x, kDressingAt[k - 1].y, 0, tray);
        // The picture set here is a placeholder: chooseThumbnail replaces it before fading the
        // four copies in.
        dressings_[k - 1]->setOpacity(0);
    }
    const Vec2 barAt[] = {{472, 288}, {500, 311}};
    for (int k = 1; k <= 2; ++k) {
        engine::ProgressBar* bar = engine::ProgressBar::create(numberedFile("Phase6_Sauce", k));
        bar->setPosition(at(barAt[k - 1]));
        bar->setScale(1.24f * horizontalFactor, verticalFactor);
        // With the midpoint at the left edge and change across only, the sauce is revealed from
        // left to right at its full height.
        bar->setMidpoint({0, 0});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(0);
        tray->addChild(bar, 0);
        sauceBars_[k - 1] = bar;
    }
    for (int k = 1; k <= kCrumbs; ++k) {
        Sprite* crumb = addSprite("Phase6_CheeseCrush.png", kCrumbAt[k - 1].x, kCrumbAt[k - 1].y, 0, tray);
        crumb->setOpacity(0);
        if (k % 2 == 0) crumb->setRotation(-40);
        crumbs_[k - 1] = crumb;
    }
    const Vec2 topAt = sandwich ? kBreadTopAt : kBurgerTopAt;
    topBun_ = addSprite(sandwich ? "Phase6_BreadTop.png" : "Phase6_BurgerTop.png", topAt.x, topAt.y, 0, tray);
    // Only the height is offset, so the closing move is a straight drop onto the dish.
    topBun_->setPositionY(topAt.y * verticalFactor + kAway);  // above the view until the end

    dressingPanel_ = engine::Layer::create();
    dressingPanel_->setPosition(0, kAway);
    tray->addChild(dressingPanel_, 0);

    // Added after the panel so that it flies in front of it. It belongs to the tray, not to the
    // panel, since it has to land on the bun.
    flyingDressing_ = addSprite("Phase6_DressingUse7.png", kDressingLands.x, kDressingLands.y, 0, tray);
    flyingDressing_->setVisible(false);
    grater_ = addSprite("Phase6_Chinni.png", kGraterAt.x, kGraterAt.y, 0, tray);
    grater_->setPositionX(kGraterAt.x * horizontalFactor + kAway);
    cheeseBlock_ = Sprite::create("Phase6_cheese0.png");
    // Being the grater's child, the block is carried and scaled along with it, so neither its
    // position nor its scale takes the screen factors.
    cheeseBlock_->setPosition(136, 144);  // in the grater's own space
    cheeseBlock_->setScale(0.6f);
    grater_->addChild(cheeseBlock_, 0);
}

void Phase6_CookView::buildDressingPanel() {
    addSprite("Phase6_Pannel.png", 523, 683, 0, dressingPanel_);
    for (int k = 1; k <= kThumbnails; ++k) {
        Sprite* thumbnail = addSprite(numberedFile("Phase6_DressingThumb", k), kThumbnailAt[k - 1].x, kThumbnailAt[k - 1].y, 0,
                                      dressingPanel_);
        // Thumbnails of later pages start at scale 0. Their boxes then have no area and do not
        // take touches meant for the first page's thumbnails at nearly the same places.
        if (k >= 4) thumbnail->setScale(0);
        thumbnails_[k - 1] = thumbnail;
    }
    nextArrow_ = addSprite("Phase6_NextPrev.png", 749, 686, 0, dressingPanel_);
    previousArrow_ = addSprite("Phase6_NextPrev.png", 306, 683, 0, dressingPanel_);
    previousArrow_->setFlippedX(true);
    // The panel opens on page 0, which has no page before it.
    previousArrow_->setOpacity(kDisabled);
    closeButton_ = addSprite("P1_CloseBtn.png", 775, 733, 0, dressingPanel_);
    setScaleFactor(closeButton_, 0.6f);
    // Stays disabled until chooseThumbnail sets it to 255, so the panel cannot be closed without a
    // dressing.
    closeButton_->setOpacity(kDisabled);
}

Rect Phase6_CookView::servingDropSquare() const {
    const Vec2 corner = at(kDropSquare.origin);
    // The size is scaled per axis like the corner, so on a stretched screen the square becomes a
    // rectangle: a horizontal factor of 1.5 makes it 150 wide.
    return {corner.x, corner.y, kDropSquare.size.width * horizontalFactor, kDropSquare.size.height * verticalFactor};
}

Vec2 Phase6_CookView::graterHome() const { return at(kGraterAt); }
Vec2 Phase6_CookView::platePattyHome() const { return at(kPlatePattyAt); }

// The exact comparison means the tray counts as in place only at rest, so whatever slides it in
// must end at exactly 0.
bool Phase6_CookView::servingLayerInPlace() const { return servingLayer_->getPositionX() == 0; }
// The panel's eased moves swing slightly past 0, both on arrival and on leaving, so a looser test
// such as "not above 0" would hold in mid-slide.
bool Phase6_CookView::panelInPlace() const { return dressingPanel_->getPositionY() == 0; }

// --- touch down: the panel's buttons, a thumbnail, the next thing to carry ---

void Phase6_CookView::pressPanelButton(Vec2 point) {
    // Opacity doubles as the enabled flag: 255 reacts, kDisabled and kCloseUsed do not. A fade on
    // these buttons would therefore also switch them off.
    if (nextArrow_->getOpacity() == 255 && nextArrow_->getBoundingBox().containsPoint(point)) {
        pressPageArrow(nextArrow_, +1);
        return;
    }
    if (previousArrow_->getOpacity() == 255 && previousArrow_->getBoundingBox().containsPoint(point)) {
        pressPageArrow(previousArrow_, -1);
        return;
    }
    if (closeButton_->getOpacity() == 255 && closeButton_->getBoundingBox().containsPoint(point)) {
        engine::audio().playEffect(kButtons);
        hideToolHint();
        // Closing ends step 4. The step change is due after 0.5 s, the panel is gone after 0.3 +
        // 0.5 = 0.8 s, and the arrow for the first sauce follows at 1.0 s, when nothing covers the
        // view.
        hintIndex_ = 10;
        scheduleOnce(&Phase6_CookView::showToolHint, 1.0f);
        scheduleOnce(&Phase6_CookView::changeSeqNo, 0.5f);
        // The pulse returns to 0.6, the scale the button was built with, not to 1 as for the page
        // arrows.
        closeButton_->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.1f, 0.5f * horizontalFactor, 0.5f * verticalFactor),
             engine::ScaleTo::create(0.1f, 0.6f * horizontalFactor, 0.6f * verticalFactor)}));
        closeButton_->setOpacity(kCloseUsed);
        dressingPanel_->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.3f), engine::EaseBackIn::create(engine::MoveTo::create(0.5f, Vec2{0, kAway}))}));
    }
}

void Phase6_CookView::pressPageArrow(Sprite* arrow, int pageStep) {
    engine::audio().playEffect(kButtons);
    arrow->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.1f, 1.1f * horizontalFactor, 1.1f * verticalFactor),
         engine::ScaleTo::create(0.1f, horizontalFactor, verticalFactor)}));
    // The page number changes at once, but the thumbnails and the arrows' states follow 0.2 s
    // later, when the arrow's pulse has ended.
    dressingPage_ += pageStep;
    scheduleOnce(&Phase6_CookView::showNextPrevItems, 0.2f);
}

void Phase6_CookView::chooseThumbnail(Vec2 point) {
    for (int k = 1; k <= kThumbnails; ++k) {
        Sprite* thumbnail = thumbnails_[k - 1];
        // The first box hit wins and ends the search, so one touch chooses one dressing.
        if (!thumbnail->getBoundingBox().containsPoint(point)) continue;
        hideToolHint();
        hintIndex_ = 9;
        scheduleOnce(&Phase6_CookView::showToolHint, 0.5f);
        smallBurst(bunPatty_->getPosition(), 0.5f);
        closeButton_->setOpacity(255);
        chosenDressing_ = k;
        const std::string picture = numberedFile("Phase6_DressingUse", k);
        flyingDressing_->setTexture(picture);
        // Copies a position from the panel's space into the tray's. The two agree only while the
        // panel rests at (0, 0).
        flyingDressing_->setPosition(thumbnail->getPosition());
        flyingDressing_->setVisible(true);
        flyingDressing_->runAction(
            engine::Sequence::create({engine::MoveTo::create(0.5f, at(kDressingLands)), engine::Hide::create()}));
        // The flight takes 0.5 s and the copies fade in from 0.4 to 0.7 s, so they are already
        // appearing when the flying one hides. Resetting the opacity to 0 lets a second choice
        // replace the first with the same fade.
        for (Sprite* dressing : dressings_) {
            dressing->setTexture(picture);
            dressing->setOpacity(0);
            dressing->runAction(engine::Sequence::create({engine::DelayTime::create(0.4f), engine::FadeIn::create(0.3f)}));
        }
        return;
    }
}

void Phase6_CookView::showNextPrevItems(float) {
    // Both arrows are enabled first, then the one at an end of the range is disabled again: page 0
    // has no previous, page 2 no next, page 1 keeps both.
    nextArrow_->setOpacity(255);
    previousArrow_->setOpacity(255);
    // Must stay ahead of the kPages lookup, which has no entry outside 0 to 2.
    if (dressingPage_ < 0 || dressingPage_ > 2) return;
    if (dressingPage_ == 0) previousArrow_->setOpacity(kDisabled);
    if (dressingPage_ == 2) nextArrow_->setOpacity(kDisabled);
    // Everything shrinks for 0.2 s, and the page's own thumbnails wait exactly that long before
    // growing, so the two scalings do not compete. Page 1, for example, regrows thumbnails 4 to 6.
    for (Sprite* thumbnail : thumbnails_) thumbnail->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 0)));
    const Page page = kPages[dressingPage_];
    for (int k = page.first; k <= page.last; ++k)
        thumbnails_[k - 1]->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.2f),
             engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, horizontalFactor, verticalFactor))}));
}

void Phase6_CookView::pickServingItem(Vec2 point) {
    // As with the buttons, opacity 255 means still usable; a drop lowers it so that the item
    // cannot be picked up twice.
    if (step_ == 4 && platePatty_->getOpacity() == 255 && platePatty_->getBoundingBox().containsPoint(point)) {
        pickUp(kPatty, 6, false);
        return;
    }
    for (int carried : {kSauce1, kSauce2}) {
        Sprite* bottle = tools_[carried == kSauce1 ? 3 : 4];
        // The sauces' Carried values, 5 and 6, equal the steps they belong to, so one comparison
        // checks the step. Renumbering either would break this.
        if (step_ != carried || bottle->getOpacity() != 255 || !bottle->getBoundingBox().containsPoint(point)) continue;
        pickUp(carried, 6, false);
        return;
    }
    if (step_ == 7 && grater_->getOpacity() == 255 && grater_->getBoundingBox().containsPoint(point)) pickUp(kGrater, 6, false);
}

// --- drops on the bun ---

void Phase6_CookView::dropPatty() {
    dragging_ = false;
    // The dragged patty lands at 0.3 s and hides just as the one on the bun shows, which reads as
    // a single patty. Both share the tray as parent, so the position needs no conversion.
    platePatty_->runAction(engine::Sequence::create({engine::MoveTo::create(0.3f, bunPatty_->getPosition()), engine::Hide::create()}));
    platePatty_->setOpacity(kPattyUsed);
    bunPatty_->runAction(engine::Sequence::create({engine::DelayTime::create(0.3f), engine::Show::create()}));
    smallBurst(bunPatty_->getPosition(), 0.3f);
    smallPlate_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f),
         engine::EaseBackIn::create(engine::MoveTo::create(
             0.5f, Vec2{kSmallPlateAt.x * horizontalFactor + kAway, kSmallPlateAt.y * verticalFactor}))}));
    // step_ is not advanced here: the dressing still belongs to step 4, and the panel's close
    // button moves on. The panel lands at 0.8 s, before the arrow at 1.0 s.
    dressingPanel_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f), engine::EaseBackOut::create(engine::MoveTo::create(0.5f, Vec2{0, 0}))}));
    hideToolHint();
    hintIndex_ = 8;
    scheduleOnce(&Phase6_CookView::showToolHint, 1.0f);
}

void Phase6_CookView::dropSauce(int carried) {
    const bool first = carried == kSauce1;
    const int k = first ? 4 : 5;
    Sprite* bottle = tools_[k - 1];
    // 250 looks the same as 255 to the eye but fails the pick-up test.
    bottle->setOpacity(kToolUsed);
    reorderChild(bottle, 10);
    bottle->setRotation(180);
    dragging_ = false;
    std::vector<Action*> path;
    // The legs take 1.4 s, the same as the bar's fill and the burst's delay. The flight home adds
    // 0.5 s, so the bottle is back and upright at 1.9 s, shortly after the step change at 1.5 s.
    for (Vec2 leg : first ? kSauce1Path : kSauce2Path) path.push_back(engine::MoveTo::create(0.2f, at(leg)));
    path.push_back(engine::Spawn::create({engine::MoveTo::create(0.5f, toolHome(k)), engine::RotateTo::create(0.5f, 0)}));
    bottle->runAction(engine::Sequence::create(path));
    sauceBars_[first ? 0 : 1]->runAction(engine::ProgressTo::create(1.4f, 100));
    scheduleOnce(&Phase6_CookView::changeSeqNo, 1.5f);
    smallBurst(bunPatty_->getPosition(), 1.4f);
    hideToolHint();
    if (first) {
        hintIndex_ = 11;
        scheduleOnce(&Phase6_CookView::showToolHint, 1.5f);
        return;
    }
    // The grater sets off at 2.0 s, once the second bottle is home, and arrives at 2.5 s together
    // with the arrow and the voice.
    grater_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(2.0f), engine::EaseBackOut::create(engine::MoveTo::create(0.5f, graterHome()))}));
    hintIndex_ = 12;
    scheduleOnce(&Phase6_CookView::showToolHint, 2.5f);
    // The index is set now but used when AudioSound runs 2.5 s later, so nothing may overwrite it
    // in between. The same holds for hintIndex_.
    voiceIndex_ = 5;
    scheduleOnce(&Phase6_CookView::AudioSound, 2.5f);
}

void Phase6_CookView::dropGrater() {
    grater_->setOpacity(kToolUsed);
    hideToolHint();
    dragging_ = false;
    cheeseSpreadEffect();
}

void Phase6_CookView::servingItemMissed() {
    // Sends the item home in 0.5 s and points the arrow back at it, since pickServingItem passed
    // the bun's hint, 6, on pick-up. The item keeps opacity 255 and can be tried again.
    switch (draggedTool_) {
        case kPatty:
            hintIndex_ = 7;
            scheduleOnce(&Phase6_CookView::showToolHint, 0.5f);
            platePatty_->runAction(engine::MoveTo::create(0.5f, platePattyHome()));
            break;
        case kSauce1: case kSauce2: {
            const int k = draggedTool_ == kSauce1 ? 4 : 5;
            hintIndex_ = draggedTool_ == kSauce1 ? 10 : 11;
            scheduleOnce(&Phase6_CookView::showToolHint, 0.5f);
            Sprite* bottle = tools_[k - 1];
            reorderChild(bottle, 10);
            bottle->runAction(engine::Spawn::create({engine::MoveTo::create(0.5f, toolHome(k)), engine::RotateTo::create(0.5f, 0)}));
            break;
        }
        case kGrater:
            hintIndex_ = 12;
            scheduleOnce(&Phase6_CookView::showToolHint, 0.5f);
            grater_->runAction(engine::MoveTo::create(0.5f, graterHome()));
            break;
        default: break;
    }
}

// --- the cheese and the top of the dish ---

void Phase6_CookView::cheeseSpreadEffect(float) {
    hideToolHint();
    // Crosses the bun until 3.0 s, rests until 3.2 s and is out of view by 3.7 s, which clears the
    // way for the top: it starts at 4.0 s and lands at 4.8 s, with the burst.
    grater_->runAction(engine::Sequence::create({
        engine::Place::create(at({421, 297})),
        engine::MoveTo::create(3.0f, at({635, 282})),
        engine::DelayTime::create(0.2f),
        engine::MoveTo::create(0.5f, Vec2{kGraterAt.x * horizontalFactor + kAway, kGraterAt.y * verticalFactor}),
    }));
    // Four crumbs at once, then four more each second (three at the last).
    for (int k = 1; k <= kCrumbs; ++k) {
        // The integer division makes the groups: k 1 to 4 give 0, 5 to 8 give 1, 13 to 15 give 3.
        // Dividing as floats would instead stagger the crumbs one by one.
        const float wait = float((k - 1) / 4);
        crumbs_[k - 1]->runAction(engine::Sequence::create({engine::DelayTime::create(wait), engine::FadeIn::create(0.2f)}));
    }
    // The block rubs back and forth once a second in the grater's space. The loop has no end of
    // its own and goes on after the grater has left the view.
    cheeseBlock_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveTo::create(0.5f, Vec2{53, 80}), engine::MoveTo::create(0.5f, Vec2{136, 144})})));
    topBun_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(4.0f),
         engine::EaseBackIn::create(engine::MoveTo::create(0.8f, at(whichFoodCook == 2 ? kBreadTopAt : kBurgerTopAt)))}));
    smallBurst(bunPatty_->getPosition(), 4.8f);
    scheduleOnce(&Phase6_CookView::changeCheeseSize, 1.0f);
    scheduleOnce(&Phase6_CookView::changeCheeseSize2, 2.0f);
}

void Phase6_CookView::changeCheeseSize(float) { cheeseBlock_->setTexture("Phase6_cheese1.png"); }

void Phase6_CookView::changeCheeseSize2(float) {
    cheeseBlock_->setTexture("Phase6_cheese2.png");
    // Chained to the second picture change, so the exit starts at 2.0 + 4.0 = 6.0 s, 1.2 s after
    // the top lands. Lengthening the cheese sequence means lengthening this delay too.
    scheduleOnce(&Phase6_CookView::cookViewGoEffect, 4.0f);
}
