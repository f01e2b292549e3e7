/*
 * Lets the player decorate a diary cover. A tool button slides a sub-panel down and fills it with
 * colours, patterns or stickers; a tapped choice recolours the cover or the title text, changes
 * the pattern, or adds a sticker that can then be dragged. currentTool_ decides what the panel
 * shows and what a colour applies to, the opacity of the two page buttons holds the page, and
 * scale 0 hides choices. Changing tool or page goes through hideChoices and then showPage, in that
 * order. Stickers are found by tag, numbered from 1 in the order they were added.
 */
#include "levels/diary/Phase3_MyDiary.h"

#include <string>

#include "app/GameState.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "shell/Particle.h"
#include "shell/SpriteMask.h"
#include "shell/StoryView.h"
#include "shell/setting_penal.h"

// No `using namespace engine`: the emitter headers have an engine::Particle of their own.
using engine::audio;
using engine::Color3B;
using engine::Color4B;
using engine::Event;
using engine::Sprite;
using engine::TextField;
using engine::TextFieldEvent;
using engine::Touch;
using engine::Vec2;

namespace {
// --- layout, design space ---
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kTitlePlateAt{503, 527};
constexpr Vec2 kLockAt{759, 375};
// Entry 0 is filler here and in the tables below, as buttons and choices are numbered from 1.
constexpr Vec2 kToolAt[Phase3_MyDiary::kTools + 1] = {{}, {119, 587}, {119, 295}, {910, 587}, {910, 295}};
constexpr Vec2 kPanelAt{512, 715};
constexpr Vec2 kNextAt{742, 721};
constexpr Vec2 kPreviousAt{293, 721};
// Choices 6 to 10 repeat the places of 1 to 5, so the two pages may not be shown together.
constexpr Vec2 kItemPlace[Phase3_MyDiary::kChoices + 1] = {
    {}, {363, 718}, {443, 718}, {521, 718}, {600, 718}, {674, 718},
    {363, 718}, {443, 718}, {521, 718}, {600, 718}, {674, 718}};
constexpr Vec2 kStickerPlace[Phase3_MyDiary::kChoices + 1] = {
    {}, {370, 725}, {442, 718}, {531, 726}, {576, 730}, {676, 726},
    {368, 723}, {446, 721}, {513, 728}, {592, 728}, {667, 727}};
constexpr Vec2 kTitleFieldAt{496, 522};

constexpr Color3B kSwatch[Phase3_MyDiary::kChoices + 1] = {
    {},           {0, 138, 156},  {185, 30, 42},  {184, 30, 103}, {159, 30, 184}, {83, 30, 184},
    {29, 155, 184}, {184, 60, 30}, {180, 186, 32}, {31, 186, 156}, {31, 186, 99}};
// Also the first colour of the title text. It is not among the swatches, so it cannot be chosen
// again once changed.
constexpr Color3B kFirstCoverColour{132, 251, 133};

// Sizes of the choices on a shown page.
constexpr float kFrameSize = 1.0f;
constexpr float kSwatchSize = 1.0f;
// The taps in touchChoices end at 0.05 for patterns and 0.4 for stickers, written out there.
// Change these sizes in both places, or a tapped choice will not return to the size of its
// neighbours.
constexpr float kThumbnailSize = 0.05f;
constexpr float kStickerChoiceSize = 0.4f;

// These opacities are the page buttons' state, not just their look: touchPageButton and page
// compare with kEnabled.
constexpr uint8_t kEnabled = 255;
constexpr uint8_t kDisabled = 150;

constexpr const char* kClick = "general_click.mp3";
constexpr const char* kPageTurn = "buttons.mp3";


// A touch "hits" a sprite inside its bounding box; at scale 0 the box is empty and hits nothing.
bool hits(const engine::Node* node, Vec2 at) { return node && node->getBoundingBox().containsPoint(at); }

// Pressed: down to `to` and back to 1 over `half` seconds each way.
engine::Action* press(float half, float toX, float toY) {
    // Ends at 1, so it suits only sprites that rest at 1. Pattern and sticker choices are smaller
    // and have sequences of their own.
    return engine::Sequence::create({engine::ScaleTo::create(half, toX, toY), engine::ScaleTo::create(half, 1.0f)});
}

engine::Action* growTo(float size) { return engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, size)); }
}  // namespace

// Numbers outside 1 to kChoices give a default colour instead of reading past the table.
Color3B Phase3_MyDiary::swatchColour(int i) { return i >= 1 && i <= kChoices ? kSwatch[i] : Color3B{}; }

bool Phase3_MyDiary::init() {
    if (!GameLayer::init()) return false;
    audio().stopAllEffects();
    registerKeyListener();
    computeScaleFactors();
    settingsPanel_ = setting_penal::create();
    addChild(settingsPanel_, 100);
    particles_ = Particle::create();
    addChild(particles_, 100);
    storyView_ = StoryView::create();
    addChild(storyView_, 100);

    buildCover();
    buildToolButtons();
    buildSubPanel();
    buildTitleField();

    // Registered after the build steps, since the handlers use the page buttons and choices
    // directly.
    registerTouchListener();
    // The story view covers the scene for 4.2 s. The entry voice follows 0.5 s after it has gone,
    // about 4.7 s from the start.
    scheduleOnce(&Phase3_MyDiary::removeStoryView, 4.2f);
    TouchOn();
    return true;
}

// The z order makes the effect: cover and pattern at 2, stickers at 3, then the cut-out background
// at 4. Whatever lies at 2 or 3 shows only inside the diary's outline, so a sticker dragged over
// the edge is clipped. Title plate, tools and lock lie above that.
void Phase3_MyDiary::buildCover() {
    background_ = addSprite("Phase3_MyDiary_Bg.png", kCentre.x, kCentre.y);
    auto* emitter = engine::Emitter::create("backgroundParticle.plist");
    emitter->setPosition(designPoint(kCentre.x, kCentre.y));
    addChild(emitter, 0);

    // kDiaryRaise is added after the conversion by designPoint, so it does not scale with the
    // screen. Diary, cover, pattern, shade and lock must share it to stay aligned.
    const Vec2 raised = designPoint(kCentre.x, kCentre.y) + Vec2{0, kDiaryRaise};
    diary_ = addSprite("Phase3_MyDiary_Diary.png", kCentre.x, kCentre.y);
    diary_->setPosition(raised);
    addSprite("Phase3_MyDiary_Diary_Title.png", kTitlePlateAt.x, kTitlePlateAt.y, 10);
    cover_ = addSprite("Phase3_MyDiary_Diary_CutImage.png", kCentre.x, kCentre.y, 2);
    cover_->setPosition(raised);
    cover_->setColor(kFirstCoverColour);
    pattern_ = addSprite(numberedFile("Phase3_MyDiary_SubPanel_Tool_2_", 1), kCentre.x, kCentre.y, 2);
    pattern_->setPosition(raised);
    // Hidden until the first pattern is tapped; the cover starts plain.
    pattern_->setVisible(false);

    // Baked once: the background with the diary's outline cut out, over everything below z 4.
    // Nothing below it is baked in, so a sticker that moves costs no re-bake.
    compositor_ = SpriteMask::createMaskForObject(background_, diary_);
    // Without a compositor the scene still works, but stickers are not clipped to the diary.
    if (compositor_) {
        addChild(compositor_, 4);
        compositor_->mask();
        compositor_->setObject(diary_);
        compositor_->setMask(diary_);
        compositor_->maskWithoutClear();
    }

    Sprite* shade = addSprite("Phase3_MyDiary_Diary_Shade.png", kCentre.x, kCentre.y, 4);
    shade->setPosition(raised);
    Sprite* lock = addSprite("Phase3_MyDiary_DiaryLock.png", kLockAt.x, kLockAt.y, 16);
    lock->setPosition(lock->getPosition() + Vec2{0, kDiaryRaise});
}

void Phase3_MyDiary::buildToolButtons() {
    for (int d = 1; d <= kTools; ++d) {
        Sprite* tool = addSprite(numberedFile("Phase3_MyDiary_Panel_Tool_", d), kToolAt[d].x, kToolAt[d].y, 15);
        tool->setScale(meanFactor);
        tools_[d] = tool;
        // Each cycle lasts 4.6 s; button d moves d seconds into it, so they take turns.
        auto* wiggle = engine::Sequence::create({engine::RotateTo::create(0.1f, -5), engine::RotateTo::create(0.1f, 0),
                                                 engine::RotateTo::create(0.1f, -5), engine::RotateTo::create(0.1f, 0)});
        // Button 1 moves from 1.0 to 1.6 s of each round and button 4 from 4.0 to 4.6 s. Waiting d
        // before and kTools - d after keeps the rounds equally long, so the turns do not drift.
        // The four rotations of 0.1 s fill the 0.4 s of the shrinking step.
        tool->runAction(engine::RepeatForever::create(engine::Sequence::create({
            engine::DelayTime::create(float(d)),
            engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 1.1f)),
            engine::Spawn::create({engine::ScaleTo::create(0.4f, 0.9f), wiggle}),
            engine::DelayTime::create(float(kTools - d)),
        })));
    }
}

void Phase3_MyDiary::buildSubPanel() {
    subPanel_ = engine::Layer::create();
    // Parked until the first tool is tapped; touchToolButtons then brings it to 0 and nothing
    // sends it back.
    subPanel_->setPosition(0, kSubPanelParkedY);
    addChild(subPanel_, 16);
    addSprite("Phase3_MyDiary_Panel.png", kPanelAt.x, kPanelAt.y, 0, subPanel_);
    next_ = addSprite("Phase6_NextPrev.png", kNextAt.x, kNextAt.y, 0, subPanel_);
    next_->setOpacity(kEnabled);
    previous_ = addSprite("Phase6_NextPrev.png", kPreviousAt.x, kPreviousAt.y, 0, subPanel_);
    // Both page buttons use one picture, mirrored for "previous".
    previous_->setFlippedX(true);
    previous_->setOpacity(kDisabled);
    // Each place holds a stack of a frame, a colour, a pattern and a sticker. None is created or
    // removed later: showPage grows those the current tool needs and the rest stay at scale 0.
    for (int i = 1; i <= kChoices; ++i) {
        const Vec2 item = kItemPlace[i];
        frames_[i] = addSprite("Phase3_MyDiary_PanelButton.png", item.x, item.y, 0, subPanel_);
        // One white-to-tint picture serves all the colours; setColor makes the difference.
        swatches_[i] = addSprite(numberedFile("Phase3_MyDiary_SubPanel_Tool_1_", 1), item.x, item.y, 0, subPanel_);
        swatches_[i]->setColor(kSwatch[i]);
        thumbnails_[i] = addSprite(numberedFile("Phase3_MyDiary_SubPanel_Tool_2_", i), item.x, item.y, 0, subPanel_);
        thumbnails_[i]->setColor(kSwatch[i]);
        stickerChoices_[i] = addSprite(numberedFile("Phase3_MyDiary_SubPanel_Tool_3_", i), kStickerPlace[i].x, kStickerPlace[i].y, 0, subPanel_);
        frames_[i]->setScale(0);
        swatches_[i]->setScale(0);
        thumbnails_[i]->setScale(0);
        if (i <= kChoicesPerPage)
            stickerChoices_[i]->setScale(kStickerChoiceSize * horizontalFactor, kStickerChoiceSize * verticalFactor);
        else
            stickerChoices_[i]->setScale(0);
    }
}

void Phase3_MyDiary::buildTitleField() {
    titleField_ = TextField::create("Click here to Type ", "arial.ttf", 30);
    titleField_->setPosition(designPoint(kTitleFieldAt.x, kTitleFieldAt.y));
    titleField_->setTextHorizontalAlignment(engine::TextHAlignment::Center);
    titleField_->setTextVerticalAlignment(engine::TextVAlignment::Center);
    titleField_->setTextColor(Color4B{kFirstCoverColour.r, kFirstCoverColour.g, kFirstCoverColour.b, 255});
    titleField_->setCursorEnabled(true);
    titleField_->setTouchEnabled(true);
    titleField_->setTouchAreaEnabled(true);
    // The area that answers a touch is set apart from the content size and is larger, 200 × 100
    // against 76 × 64.
    titleField_->setTouchSize({200, 100});
    titleField_->setContentSize({76, 64});
    titleField_->setMaxLength(kTitleMaxLength);
    titleField_->addEventListener([this](TextField* sender, TextFieldEvent event) { textFieldEvent(sender, event); });
    addChild(titleField_, 99);
}

void Phase3_MyDiary::textFieldEvent(TextField* sender, TextFieldEvent event) {
    // text_ is updated when the keyboard closes, so it lags behind the field while the player
    // types.
    if (event == TextFieldEvent::KeyboardClosed && sender) text_ = sender->getString();
}

void Phase3_MyDiary::EntrySound(float) { audio().playEffect("Let us decorate the book!.mp3"); }

void Phase3_MyDiary::removeStoryView(float) {
    if (storyView_) storyView_->removeFromParent();
    // Cleared at once, since the removed view may no longer exist.
    storyView_ = nullptr;
    scheduleOnce(&Phase3_MyDiary::EntrySound, 0.5f);
}

// There is no page field: an enabled next button means page 1.
int Phase3_MyDiary::page() const { return next_->getOpacity() == kEnabled ? 1 : 2; }

// k starts at 1, up to stickerCount_. The result is null when no sprite has that tag.
Sprite* Phase3_MyDiary::sticker(int k) const { return dynamic_cast<Sprite*>(getChildByTag(kStickerTagBase + k)); }

// --- touches ---

void Phase3_MyDiary::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 at = firstTouchInLayer(touches);
    // Each helper gets the touch and decides for itself. Stickers come before choices, so a
    // sticker added by this touch is not picked up by it as well.
    touchToolButtons(at);
    touchPageButton(at, next_, previous_, 2);
    touchPageButton(at, previous_, next_, 1);
    touchStickers(at);
    touchChoices(at);
}

void Phase3_MyDiary::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || !dragging_) return;
    // Looked up by tag on each move, and skipped if nothing is found. The sticker's centre jumps
    // to the finger.
    if (Sprite* dragged = dynamic_cast<Sprite*>(getChildByTag(draggedTag_))) dragged->setPosition(firstTouchInLayer(touches));
}

// draggedTag_ keeps its old value; dragging_ alone tells whether a drag is on.
void Phase3_MyDiary::onTouchesEnded(const std::vector<Touch*>&, Event*) { dragging_ = false; }

void Phase3_MyDiary::touchToolButtons(Vec2 at) {
    for (int d = 1; d <= kTools; ++d) {
        // Tapping the tool already in use does nothing, so its page is kept.
        if (!hits(tools_[d], at) || currentTool_ == d) continue;
        audio().playEffect(kClick);
        tools_[d]->runAction(press(0.3f, 0.95f, 0.95f));
        // Set before showPage, which reads it to choose what to grow.
        currentTool_ = d;
        next_->setOpacity(kEnabled);
        previous_->setOpacity(kDisabled);
        // At (0, 0) the panel's coordinates equal this layer's. touchPageButton and touchChoices
        // count on that, comparing the touch with the panel's children without converting it.
        if (subPanel_->getPositionY() != 0)
            subPanel_->runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.5f, Vec2{0, 0})));
        hideChoices();
        showPage(1);
    }
}

// The page buttons lock each other: a page turns only while both are idle.
void Phase3_MyDiary::touchPageButton(Vec2 at, Sprite* button, Sprite* other, int page) {
    if (!hits(button, at) || button->getOpacity() != kEnabled) return;
    // A press lasts 0.2 + 0.2 = 0.4 s, and for that time neither button turns the page.
    if (button->getNumberOfRunningActions() > 0 || other->getNumberOfRunningActions() > 0) return;
    audio().playEffect(kPageTurn);
    button->runAction(press(0.2f, 0.95f, 1.05f));
    hideChoices();
    // Swapping the two opacities is what records the new page.
    button->setOpacity(kDisabled);
    other->setOpacity(kEnabled);
    showPage(page);
}

// The oldest sticker under the finger is taken, even where a newer one lies over it.
void Phase3_MyDiary::touchStickers(Vec2 at) {
    // The count only goes up and stickers are not removed, so tags from 1 to stickerCount_ are all
    // in use.
    for (int k = 1; k <= stickerCount_; ++k) {
        Sprite* placed = sticker(k);
        if (!hits(placed, at)) continue;
        audio().playEffect(kClick);
        dragging_ = true;
        draggedTag_ = kStickerTagBase + k;
        return;
    }
}

void Phase3_MyDiary::touchChoices(Vec2 at) {
    for (int i = 1; i <= kChoices; ++i) {
        Sprite* swatch = swatches_[i];
        Sprite* thumbnail = thumbnails_[i];
        Sprite* choice = stickerChoices_[i];
        // A choice still growing in or being pressed is ignored, so quick taps cannot stack
        // scalings or add a row of stickers.
        if (hits(swatch, at) && swatch->getNumberOfRunningActions() == 0) {
            swatch->runAction(press(0.3f, 0.95f, 0.95f));
            audio().playEffect(kClick);
            // The same swatches serve two tools, so the tool decides whether the cover or the
            // title text takes the colour.
            if (currentTool_ == kCoverColour) cover_->setColor(kSwatch[i]);
            if (currentTool_ == kTextColour) titleField_->setTextColor(Color4B{kSwatch[i].r, kSwatch[i].g, kSwatch[i].b, 255});
        } else if (hits(thumbnail, at) && thumbnail->getNumberOfRunningActions() == 0) {
            audio().playEffect(kClick);
            thumbnail->runAction(engine::Sequence::create({engine::ScaleTo::create(0.3f, 0.04f), engine::ScaleTo::create(0.3f, 0.05f)}));
            pattern_->setTexture(numberedFile("Phase3_MyDiary_SubPanel_Tool_2_", i));
            pattern_->setVisible(true);
        } else if (hits(choice, at) && choice->getNumberOfRunningActions() == 0) {
            audio().playEffect(kClick);
            // Raised before the tag is formed, so the first sticker gets kStickerTagBase + 1, as
            // sticker and touchStickers expect.
            ++stickerCount_;
            choice->runAction(engine::Sequence::create({engine::ScaleTo::create(0.3f, 0.3f), engine::ScaleTo::create(0.3f, 0.4f)}));
            Sprite* added = Sprite::create(numberedFile("Phase3_MyDiary_SubPanel_Tool_3_", i));
            added->setPosition(designPoint(kCentre.x, kCentre.y));
            added->setScale(1);
            // z 3 puts it over the pattern at 2 and under the cut-out background at 4.
            addChild(added, 3, kStickerTagBase + stickerCount_);
        }
    }
}

void Phase3_MyDiary::hideChoices() {
    for (int i = 1; i <= kChoices; ++i) {
        for (Sprite* s : {frames_[i], swatches_[i], thumbnails_[i], stickerChoices_[i]}) {
            // Stopped first: a growth still running would raise the scale again after it was set
            // to 0.
            s->stopAllActions();
            s->setScale(0);
        }
    }
}

void Phase3_MyDiary::showPage(int page) {
    // With five choices a page, page 1 runs from 1 to 5 and page 2 from 6 to 10. The caller must
    // have hidden the old choices, as this only grows new ones.
    const int first = page == 1 ? 1 : kChoicesPerPage + 1;
    for (int i = first; i < first + kChoicesPerPage; ++i) {
        switch (currentTool_) {
            case kCoverColour:
            case kTextColour:
                frames_[i]->runAction(growTo(kFrameSize));
                swatches_[i]->runAction(growTo(kSwatchSize));
                break;
            case kCoverPattern:
                frames_[i]->runAction(growTo(kFrameSize));
                thumbnails_[i]->runAction(growTo(kThumbnailSize));
                break;
            case kStickers:
                stickerChoices_[i]->runAction(growTo(kStickerChoiceSize));
                break;
            // Any other value of currentTool_ leaves the page empty.
            default:
                break;
        }
    }
}

void Phase3_MyDiary::onKeyReleased(int keyCode, Event*) {
    if (keyCode != engine::kKeyBack) return;
    leaveFor("LevelScreen");
}
