// The memory book: creation, the book page with its decorations, the routing of touches to the
// open page, and the back key.
#include "levels/memorybook/Phase5_SchoolMemoryBook.h"

#include <string>

#include "app/GameState.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "shell/StoryView.h"
#include "shell/setting_penal.h"

using engine::Sprite;
using engine::Vec2;

namespace {
constexpr Vec2 kCentre{512, 384};
// The tables from here to kPulseWait are indexed from 1, like the member arrays they fill, so
// entry 0 is a filler. Positions are in design coordinates and still need designPoint when used
// outside addSprite.
constexpr Vec2 kBoardAt[] = {{}, {257, 682}, {747, 685}, {258, 364}, {748, 367}};
constexpr Vec2 kBoxAt[] = {{}, {262, 551}, {751, 551}, {262, 235}, {751, 235}};
constexpr Vec2 kTimeTableIconAt{261, 234};
constexpr Vec2 kPetIconHome[] = {{}, {653, 234}, {748, 232}, {848, 232}};
constexpr Vec2 kPuzzlePartAt[] = {{}, {260, 552}, {177, 491}, {344, 615}};
constexpr Vec2 kTileAt[] = {{}, {663, 654}, {756, 654}, {848, 654}, {663, 558}, {756, 558}, {848, 558}};
// Zero means no pulse, so piece 1 stays still.
constexpr float kPulseWait[] = {0, 0, 3.0f, 3.5f};  // the second and third puzzle pieces pulse
constexpr float kDecorationEvery = 2.5f;
constexpr float kStoryFor = 4.2f;
constexpr float kCharactersAfter = 0.1f;

// The bounding box is in the parent's space, so the point must be too. A null node counts as a
// miss.
bool hits(const engine::Node* node, Vec2 at) { return node && node->getBoundingBox().containsPoint(at); }
}  // namespace

Phase5_SchoolMemoryBook::~Phase5_SchoolMemoryBook() = default;

// The build calls come before the touch listener because onTouchesBegan reads the scale of both
// page layers without a null check. The decoration timers likewise need the tiles and pet icons
// from buildBook, and createCharacter needs the photo layer.
bool Phase5_SchoolMemoryBook::init() {
    if (!GameLayer::init()) return false;
    engine::audio().stopAllEffects();
    registerKeyListener();
    computeScaleFactors();

    // The panel sits under the book's own pages here; the intro is shown on every entry.
    settingsPanel_ = setting_penal::create();
    addChild(settingsPanel_, 5);
    storyView_ = StoryView::create();
    addChild(storyView_, 100);

    buildBook();
    schedule(&Phase5_SchoolMemoryBook::randomABCEffect, kDecorationEvery);
    schedule(&Phase5_SchoolMemoryBook::randomPetEffect, kDecorationEvery);
    buildTimeTablePage();
    buildPhotoPage();

    registerTouchListener();
    scheduleOnce(&Phase5_SchoolMemoryBook::removeStoryView, kStoryFor);
    scheduleOnce(&Phase5_SchoolMemoryBook::createCharacter, kCharactersAfter);
    TouchOn();
    return true;
}

void Phase5_SchoolMemoryBook::buildBook() {
    book_ = addSprite("Phase5_Book.png", kCentre.x, kCentre.y);
    engine::Emitter* ambient = engine::Emitter::create("backgroundParticle.plist");
    ambient->setPosition(designPoint(kCentre.x, kCentre.y));
    addChild(ambient, 0);
    for (int d = 1; d <= kBoxes; ++d) {
        boards_[size_t(d)] = addSprite(numberedFile("Phase5_Board", d), kBoardAt[d].x, kBoardAt[d].y);
        boxes_[size_t(d)] = addSprite(numberedFile("Phase5_Box", d), kBoxAt[d].x, kBoxAt[d].y);
    }
    timeTableIcon_ = addSprite("Phase5_IconTimeTable.png", kTimeTableIconAt.x, kTimeTableIconAt.y);
    for (int d = 1; d <= kPets; ++d) {
        // The converted home is kept so that randomPetEffect can bring an icon back to the exact
        // spot, even after a hop was cut short.
        petIconHomes_[size_t(d)] = designPoint(kPetIconHome[d].x, kPetIconHome[d].y);
        petIcons_[size_t(d)] = addSprite(numberedFile("Phase5_IconPet", d), kPetIconHome[d].x, kPetIconHome[d].y);
        // The puzzle pieces share the pets' loop, which works because kParts and kPets are both 3.
        // If either count changes, the loops must be split.
        Sprite* part = addSprite(numberedFile("Phase5_PuzzleParts", d), kPuzzlePartAt[d].x, kPuzzlePartAt[d].y);
        puzzleParts_[size_t(d)] = part;
        if (kPulseWait[d] <= 0) continue;
        // Two lambdas build a fresh action per call, since one action object cannot stand twice in
        // a sequence. A cycle lasts the wait plus four steps of 0.2 s: 3.8 s for piece 2 and 4.3 s
        // for piece 3, so the two drift apart.
        auto pulse = [this] { return engine::ScaleTo::create(0.2f, 0.8f * horizontalFactor, 0.8f * verticalFactor); };
        auto back = [this] { return engine::ScaleTo::create(0.2f, horizontalFactor, verticalFactor); };
        part->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::DelayTime::create(kPulseWait[d]), pulse(), back(), pulse(), back()})));
    }
    for (int d = 1; d <= kTiles; ++d) {
        Sprite* tile = addSprite(numberedFile("Phase5_ABC", d), kTileAt[d].x, kTileAt[d].y);
        // Anchored at the top centre, a tile swings as if hung from its upper edge, and kTileAt
        // gives that edge rather than the middle.
        tile->setAnchorPoint({0.5f, 1.0f});
        tiles_[size_t(d)] = tile;
    }
    // The pasted photo and drawing lie over their boxes, a little above the middle.
    pastedDrawing_ = PastedPicture::create(designPoint(kBoxAt[2].x, kBoxAt[2].y) + Vec2{0, 2});
    addChild(pastedDrawing_, 0);
    // The shift of 2 is added after designPoint, so it does not scale with the screen.
    pastedPhoto_ = PastedPicture::create(designPoint(kBoxAt[4].x, kBoxAt[4].y) + Vec2{0, 2});
    addChild(pastedPhoto_, 0);
}

void Phase5_SchoolMemoryBook::EntrySound(float) {}

void Phase5_SchoolMemoryBook::removeStoryView(float) {
    isPopup = false;
    if (storyView_) storyView_->removeFromParent();
    // The pointer must be cleared: onTouchesBegan refuses touches while it is set, and a repeated
    // call would otherwise use a removed node.
    storyView_ = nullptr;
}

// --- decoration ---

void Phase5_SchoolMemoryBook::randomABCEffect(float) {
    // RotateTo takes absolute angles, so a tile stopped in mid-swing still ends upright.
    Sprite* tile = tiles_[size_t(engine::random::uniformInt(1, kTiles))];
    tile->stopAllActions();
    tile->runAction(engine::Sequence::create(
        {engine::RotateTo::create(0.5f, 10), engine::RotateTo::create(0.5f, -10), engine::RotateTo::create(0.5f, 0)}));
}

void Phase5_SchoolMemoryBook::randomPetEffect(float) {
    const int k = engine::random::uniformInt(1, kPets);
    // Targets are built from the stored home, not the current position, so interrupted hops cannot
    // add up to a drift.
    const Vec2 home = petIconHomes_[size_t(k)];
    petIcons_[size_t(k)]->stopAllActions();
    petIcons_[size_t(k)]->runAction(engine::Sequence::create({engine::MoveTo::create(0.3f, home + Vec2{0, 20}),
                                                              engine::MoveTo::create(0.3f, home + Vec2{0, -10}),
                                                              engine::MoveTo::create(0.3f, home)}));
}

// --- touches ---

// The narrator clears isPopup as she leaves, a second before her overlay goes: the book waits
// for the overlay too.
void Phase5_SchoolMemoryBook::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (isPopup || isPhase5DrawingViewOpen || storyView_ || touches.empty()) return;
    const Vec2 at = firstTouchInLayer(touches);
    // A page gets touches once its scale is exactly 1. While it grows or shrinks they fall through
    // to the book, and the open functions themselves decide whether to wait.
    if (timeTableLayer_->getScale() == 1)
        touchTimeTable(at);
    else if (photoLayer_->getScale() == 1)
        touchPhotoPage(at);
    else
        touchBook(at);
}

// The first box hit takes the touch. The click sounds even when the activity then declines to
// open, as openPhotoPage does while its page is moving.
void Phase5_SchoolMemoryBook::touchBook(Vec2 at) {
    for (int k = 1; k <= kBoxes; ++k) {
        if (!hits(boxes_[size_t(k)], at)) continue;
        engine::audio().playEffect("general_click.mp3");
        switch (k) {
            case 1: openPuzzle(); break;
            case 2: openDrawingPad(); break;
            case 3: openTimeTable(); break;
            default: openPhotoPage(); break;
        }
        return;
    }
}

// There is no isPopup check here, so the back key also works during the intro.
void Phase5_SchoolMemoryBook::onKeyReleased(int keyCode, engine::Event*) {
    if (keyCode != engine::kKeyBack) return;
    leaveFor("LevelScreen");
}

Phase5_SchoolMemoryBook::Progress Phase5_SchoolMemoryBook::progress() const {
    // Values are matched to Progress by position. Most are ints, so a swapped pair would still
    // compile.
    return {piecesPlaced_, selectedPiece_, shownPet_, shownCharacter_, puzzlesOpened_, photoPending_};
}
