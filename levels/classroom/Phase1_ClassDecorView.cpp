/*
 * Runs a classroom decorating scene: init builds the room, two side panels and a letter popup, and
 * touches then drive them. A touch down is tried on the blackboard, then on the main panel, the
 * choice panel or the popup, whichever rests in place; moves carry a held letter and touch up
 * sends an unplaced one back. A panel's x, the popup's scale and a button's opacity double as
 * state that decides what may answer. update waits for the painting overlay through isBoardPainted
 * and isPaintOpen. Finished tasks set flags, and onTouchesEnded starts the closing once all five
 * are set.
 */
#include "levels/classroom/Phase1_ClassDecorView.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/GameState.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "levels/classroom/Phase1_BoardPaint.h"
#include "shell/Particle.h"
#include "shell/setting_penal.h"

// No `using namespace engine`: the emitter headers have an engine::Particle of their own.
using engine::Event;
using engine::Rect;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;

namespace {
// --- layout, design space ---
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kBuntingAt[] = {{485, 742}, {544, 745}, {602, 743}, {665, 746}};
constexpr Vec2 kCupboardBookAt[] = {{940, 566}, {946, 675}, {931, 674}, {906, 621}};
constexpr Vec2 kChairAt[] = {{143, 124}, {531, 98}, {887, 131}};
constexpr Vec2 kPanelAt{74, 438};
constexpr Vec2 kTopicAt[] = {{46, 588}, {48, 480}, {46, 375}, {47, 270}};
// Choices 5 and 6 stand on the places of 1 and 2, as a second page. One page must be at scale 0
// while the other is shown, or two pictures would overlap and the lower number would take the
// touch.
constexpr Vec2 kChoiceAt[] = {{50, 591}, {50, 481}, {50, 376}, {50, 267}, {50, 591}, {50, 481}};
constexpr Vec2 kGridAt[] = {{341, 654}, {525, 653}, {708, 651}, {343, 492}, {528, 491},
                            {709, 490}, {348, 335}, {533, 335}, {709, 335}};
// Grid letters 2, 4, 6, 8 are the missing ones; each one's tag names the puzzle letter it takes.
constexpr int kMissing[] = {2, 4, 6, 8};
// Must stay the inverse of kLetterOf. For example, grid letter 4 has tag 1 because puzzle letter 1
// shows kLetterOf[0] = 4, and grid letter 6 has tag 4 because kLetterOf[3] = 6. Changing one table
// alone would make a place take the wrong letter.
constexpr int kMissingTag[] = {2, 1, 4, 3};
// Puzzle letter k shows grid letter kLetterOf[k] and starts on that letter's grid place.
constexpr int kLetterOf[] = {4, 2, 8, 6};
// Tray places, indexed by puzzle letter k - 1. They are in the popup's coordinates, as the letters
// are its children.
constexpr Vec2 kLetterHome[] = {{372, 215}, {473, 215}, {572, 214}, {667, 214}};
constexpr float kPanelAway = -900;  // window points: a panel out of the way, off to the left
constexpr Vec2 kBoardAt{575, 532};
constexpr float kBoardScaleX = 0.56f, kBoardScaleY = 0.55f;
// More than a look: the next and previous buttons answer only at opacity 255, so dimming one also
// switches it off.
constexpr uint8_t kDimmed = 150;
// Hardly differs from 255 to the eye, but openBlackboard tests for exactly 255, so this value
// marks the blackboard as used.
constexpr uint8_t kBlackboardOpened = 250;
constexpr const char* kPaintedBoard = "PaintedBoard.png";  // written by the blackboard overlay

// Indexed by instructionStep. Steps 1 to 3 equal the topic numbers, step 4 is the closing voice,
// and entry 0 only fills the place of "no step yet".
const char* const kInstruction[] = {
    "",
    "1_color up the walls.mp3",
    "2_decorate the floor.mp3",
    "3_select a comfortable desk for the students.mp3",
    "all done! now you can enjoy your study in your classroom!.mp3",
};
constexpr const char* kButtons = "buttons.mp3";

// Choice j of topic d (1 walls, 2 floors, 3 desks) shows picture j of its topic's row.
std::string thumbnail(int topic, int choice) {
    // Three rows for topics 1 to 3. Topic 4, the alphabet, has none and must not be passed in: it
    // would index past the end.
    static const char* const kRows[] = {"P1_Thumb1_%d.png", "P1_Thumb2_%d.png", "P1_Thumb3_%d.png"};
    char name[32];
    std::snprintf(name, sizeof name, kRows[topic - 1], choice);
    return name;
}
}  // namespace

Phase1_ClassDecorView::~Phase1_ClassDecorView() = default;

bool Phase1_ClassDecorView::init() {
    if (!GameLayer::init()) return false;
    registerKeyListener();
    computeScaleFactors();
    // A visit left with the back key while the blackboard was open leaves both flags set; this
    // visit starts afresh, with its own blackboard.
    isBoardPainted = false;
    // Left set, this flag would make onTouchesBegan and onTouchesMoved ignore the room from the
    // start.
    isPaintOpen = false;

    particle_ = Particle::create();
    addChild(particle_, 100);
    settings_ = setting_penal::create();
    addChild(settings_, 100);

    buildRoom();
    buildPanels();
    buildPopup();

    // Comes after the build steps because the touch handlers and update use the panels, sprites
    // and particle layer without testing them for null.
    registerTouchListener();
    scheduleUpdate();
    TouchOn();
    return true;
}

void Phase1_ClassDecorView::buildRoom() {
    // The room starts with a wall, a floor and a desk on show, but these do not count as chosen:
    // the Done flags stay 0 until chooseStyle runs.
    wall_ = addSprite("P1_Wall5.png", 513, 531);
    for (int d = 1; d <= 4; ++d) addSprite(numberedFile("P1_ABCD_", d), kBuntingAt[d - 1].x, kBuntingAt[d - 1].y);
    blackboard_ = addSprite("P1_BlackBord.png", 614, 568);
    // It squeezes twice every 2 s, to be noticed.
    auto squeeze = [this](float sx) { return engine::ScaleTo::create(0.2f, sx * horizontalFactor, verticalFactor); };
    // One round lasts 2.8 s: 2 s of rest, then four steps of 0.2 s. Only the width changes. It
    // repeats until openBlackboard stops it.
    blackboard_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(2.0f), squeeze(0.9f), squeeze(1), squeeze(0.9f), squeeze(1)})));
    addSprite("P1_Door.png", 116, 436);
    addSprite("P1_abc-bord.png", 319, 587);
    engine::Emitter* ambient = engine::Emitter::create("backgroundParticle.plist");
    ambient->setPosition(designPoint(kCentre.x, kCentre.y));
    setDesignScale(ambient);
    addChild(ambient, 0);
    floor_ = addSprite("Phase1_Floor1.png", 513, 143);
    addSprite("P1_SeperatorLine.png", 741, 287);
    addSprite("Phase1_cupbord.png", 946, 602);
    addSprite("Phase1_cupboardBasket.png", 934, 507);
    for (int k = 1; k <= 4; ++k)
        addSprite(numberedFile("Phase1_CupboardBook", k), kCupboardBookAt[k - 1].x, kCupboardBookAt[k - 1].y);
    addSprite("Phase1_MainTable.png", 579, 336);
    addSprite("P1_TableChalk.png", 692, 407);
    desk_ = addSprite("Phase1_Bench1.png", 518, 226);
    // With this anchor the coordinates in kChairAt mark a point on the chair's bottom edge, 40% of
    // the way across, not its middle.
    for (Vec2 at : kChairAt) addSprite("Phase1_ChairStand.png", at.x, at.y)->setAnchorPoint({0.4f, 0});
}

// Both panels are drawn at the same place and differ only in their layer's x: 0 when in use,
// kPanelAway when parked. The main panel starts in place and the choice panel parked; the taps
// that move one out bring the other in.
void Phase1_ClassDecorView::buildPanels() {
    mainPanel_ = engine::Layer::create();
    addChild(mainPanel_, 10);
    addSprite("P1_DecorPannel.png", kPanelAt.x, kPanelAt.y, 0, mainPanel_);
    for (int d = 1; d <= kTopics; ++d)
        topicButtons_[d - 1] = addSprite(numberedFile("P1_MainThumb", d), kTopicAt[d - 1].x, kTopicAt[d - 1].y, 0, mainPanel_);

    choicePanel_ = engine::Layer::create();
    choicePanel_->setPosition(kPanelAway, 0);
    addChild(choicePanel_, 10);
    addSprite("P1_DecorPannel.png", kPanelAt.x, kPanelAt.y, 0, choicePanel_);
    // Next at full opacity and previous dimmed mean "first page"; pageChoices reads the page from
    // nothing else.
    next_ = addSprite("P1_Next.png", 40, 197, 0, choicePanel_);
    previous_ = addSprite("P1_Prev.png", 40, 676, 0, choicePanel_);
    previous_->setOpacity(kDimmed);
    choiceClose_ = addSprite("P1_CloseBtn.png", 121, 666, 0, choicePanel_);
    // 0.7 is the resting size, so the pulse on this button must end at 0.7 as well, or each tap
    // would leave it larger.
    choiceClose_->setScale(0.7f * horizontalFactor, 0.7f * verticalFactor);
    for (int j = 1; j <= kChoices; ++j) {
        // Starts with the desk row, the one that has six pictures. chooseTopic changes the
        // pictures before the panel slides in, but leaves choice 6 alone for walls and floors,
        // where it is not shown.
        choiceButtons_[j - 1] = addSprite(thumbnail(3, j), kChoiceAt[j - 1].x, kChoiceAt[j - 1].y, 0, choicePanel_);
        if (j > 4) choiceButtons_[j - 1]->setScale(0);
    }
}

// The popup is hidden by scale 0 instead of being moved away. Its resting scale is a plain 1,
// without the screen factors, because its children carry those themselves; onTouchesBegan compares
// with that 1.
void Phase1_ClassDecorView::buildPopup() {
    popup_ = engine::Layer::create();
    popup_->setScale(0);
    addChild(popup_, 10);
    addSprite("CV_TransparentBG.png", kCentre.x, kCentre.y, 0, popup_);
    addSprite("P1_ABCPopup.png", 527, 499, 0, popup_);
    popupClose_ = addSprite("P1_CloseBtn.png", 828, 724, 0, popup_);
    popupClose_->setScale(0.7f * horizontalFactor, 0.7f * verticalFactor);
    addSprite("P1_BottomPannel.png", 530, 185, 0, popup_);
    for (int k = 1; k <= kGridLetters; ++k)
        gridLetters_[k - 1] = addSprite(numberedFile("P1_Alphabet_", k), kGridAt[k - 1].x, kGridAt[k - 1].y, 0, popup_);
    // Dims the four missing letters and gives each the tag of its puzzle letter: the first round
    // dims grid letter 2 and tags it 2, the second dims grid letter 4 and tags it 1.
    for (int i = 0; i < 4; ++i) {
        gridLetters_[kMissing[i] - 1]->setOpacity(kDimmed);
        gridLetters_[kMissing[i] - 1]->setTag(kMissingTag[i]);
    }
    for (int k = 1; k <= kPuzzleLetters; ++k) {
        // Both tables are read with numbers from 1, hence the two subtractions. For k = 1 the
        // letter is kLetterOf[0] = 4 and its place kGridAt[3], which is {343, 492}.
        const Vec2 place = kGridAt[kLetterOf[k - 1] - 1];
        puzzleLetters_[k - 1] = addSprite(numberedFile("P1_Alphabet_", kLetterOf[k - 1]), place.x, place.y, 0, popup_);
        puzzleLetters_[k - 1]->setTag(k);
    }
}

// k runs from 1 to kPuzzleLetters and is not checked. The result is in the popup's coordinates.
Vec2 Phase1_ClassDecorView::letterHome(int k) const { return designPoint(kLetterHome[k - 1].x, kLetterHome[k - 1].y); }

// Searches the direct children each time instead of keeping a pointer, so nothing is left dangling
// once the overlay has removed itself.
Phase1_BoardPaint* Phase1_ClassDecorView::boardOverlay() const {
    for (const auto& child : getChildren())
        if (auto* overlay = dynamic_cast<Phase1_BoardPaint*>(child.get())) return overlay;
    return nullptr;
}

Phase1_ClassDecorView::Progress Phase1_ClassDecorView::progress() const {
    // Filled by position, so the order must match the fields of Progress. Most are plain ints, and
    // two swapped values would compile without a word.
    return {topic,    wallDone,   floorDone,     deskDone,        puzzleDone,   boardOpened,
            allDone,  dragging,   heldLetter,    lettersPlaced,   instructionStep, instructionId};
}

// --- voices, the painted board, the back key ---

void Phase1_ClassDecorView::AudioSound(float) {
    // Stopping first keeps two instructions from talking over each other. Callers set
    // instructionStep before the call; a step outside 1 to 4 only silences the last voice.
    engine::audio().stopEffect(instructionId);
    if (instructionStep >= 1 && instructionStep <= 4) instructionId = engine::audio().playEffect(kInstruction[instructionStep]);
}

void Phase1_ClassDecorView::update(float) {
    // Polled each frame. changeBoard clears isBoardPainted, so one painting is hung once.
    if (isBoardPainted && !isPaintOpen) changeBoard();
}

// The overlay clears isPaintOpen only once "PaintedBoard.png" has been written, and clears
// isBoardPainted instead when a write failed. A picture that still cannot be read leaves the
// blackboard as it is.
void Phase1_ClassDecorView::changeBoard(float) {
    isPaintOpen = false;
    unscheduleAllCallbacks();
    // Cleared before the picture is read, so a failed read is not tried again on each frame.
    isBoardPainted = false;
    const std::string& folder = engine::paths::writableFolder();
    // An empty folder counts as a failed read; otherwise the path would become
    // "/PaintedBoard.png", at the root of the file system.
    const engine::RefPtr<engine::Picture> picture =
        folder.empty() ? engine::RefPtr<engine::Picture>{} : Phase1_BoardPaint::readBack(folder + "/" + kPaintedBoard);
    if (!picture) return;
    Sprite* board = Sprite::createWithPicture(picture.get());
    board->setScale(kBoardScaleX * horizontalFactor, kBoardScaleY * verticalFactor);
    board->setPosition(designPoint(kBoardAt.x, kBoardAt.y));
    addChild(board, 0);
    paintedBoard_ = board;
    particle_->showParticle(board->getPosition(), false, 0.2f);
}

void Phase1_ClassDecorView::onKeyReleased(int keyCode, Event*) {
    if (keyCode != engine::kKeyBack) return;
    leaveFor("LevelScreen");
}

// --- touch down ---

void Phase1_ClassDecorView::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    // While the overlay is open it has the screen to itself; the room must not react underneath
    // it.
    if (isPaintOpen || touches.empty()) return;
    const Vec2 at = firstTouchInLayer(touches);
    openBlackboard(at);
    // Panels and the popup answer only where they rest: not while they slide or grow.
    if (mainPanel_->getPositionX() == 0) {
        // The button boxes are in the panel's own coordinates, so the point goes from this layer
        // to the world and from there into the panel. The same holds for the other panel and the
        // popup, where the scale counts too.
        chooseTopic(mainPanel_->convertToNodeSpace(convertToWorldSpace(at)));
    } else if (choicePanel_->getPositionX() == 0) {
        const Vec2 inPanel = choicePanel_->convertToNodeSpace(convertToWorldSpace(at));
        chooseStyle(inPanel);
        pageChoices(inPanel);
    } else if (popup_->getScaleX() == 1) {
        touchPopup(popup_->convertToNodeSpace(convertToWorldSpace(at)));
    }
}

void Phase1_ClassDecorView::openBlackboard(Vec2 at) {
    // Full opacity means "not opened yet".
    if (blackboard_->getOpacity() != 255 || !blackboard_->getBoundingBox().containsPoint(at)) return;
    blackboard_->stopAllActions();
    // The squeeze may have been stopped halfway, at less than full width, so the normal scale is
    // put back.
    setDesignScale(blackboard_);
    engine::audio().playEffect(kButtons);
    blackboard_->setOpacity(kBlackboardOpened);  // it opens once per visit
    // Opening is what counts for the closing, whether or not something is painted, and even if no
    // overlay could be made.
    boardOpened = 1;
    Phase1_BoardPaint* overlay = Phase1_BoardPaint::create();
    if (!overlay) return;  // nothing to wait for: the room keeps answering
    isPaintOpen = true;
    addChild(overlay, 100);
}

// Scales to `to` and then to `back` in 0.1 s each, both multiplied by the screen factors. `back`
// has to be the button's resting size: 1 for most buttons, 0.7 for the close buttons.
void Phase1_ClassDecorView::pulse(Sprite* button, float to, float back) const {
    button->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.1f, to * horizontalFactor, to * verticalFactor),
         engine::ScaleTo::create(0.1f, back * horizontalFactor, back * verticalFactor)}));
}

void Phase1_ClassDecorView::mainPanelLeaves() {
    // The 0.3 s wait lets the 0.2 s pulse of the tapped button finish. The panel is gone after 0.3
    // + 0.5 = 0.8 s.
    mainPanel_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f), engine::EaseBackIn::create(engine::MoveTo::create(0.5f, Vec2{kPanelAway, 0}))}));
}

void Phase1_ClassDecorView::mainPanelReturns() {
    // Waits 0.8 s because the choice panel or the popup needs that long to leave, so the two never
    // share the place.
    mainPanel_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.8f), engine::EaseBackOut::create(engine::MoveTo::create(0.5f, Vec2{0, 0}))}));
}

void Phase1_ClassDecorView::chooseTopic(Vec2 at) {
    for (int d = 1; d <= kTopics; ++d) {
        if (!topicButtons_[d - 1]->getBoundingBox().containsPoint(at)) continue;
        engine::audio().playEffect(kButtons);
        topic = d;
        // The alphabet leaves before instructionStep is set: step 4 belongs to the closing voice,
        // so this topic has no voice of its own.
        if (d == 4) {
            openPuzzle();
            return;
        }
        instructionStep = d;
        AudioSound();
        next_->setOpacity(255);
        previous_->setOpacity(kDimmed);
        // The panel reopens on its first page, whatever page it was closed on: choices 1 to 4 at
        // full size, 5 and 6 hidden at scale 0.
        for (int j = 1; j <= kChoices; ++j) {
            Sprite* choice = choiceButtons_[j - 1];
            if (j <= 4) setDesignScale(choice);
            else choice->setScale(0);
            if (j <= 5 || d == 3) choice->setTexture(thumbnail(d, j));  // six desks, five walls and floors
        }
        pulse(topicButtons_[d - 1], 1.1f, 1);
        mainPanelLeaves();
        choicePanel_->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.8f), engine::EaseBackOut::create(engine::MoveTo::create(0.5f, Vec2{0, 0}))}));
        return;
    }
}

// The letters stand in their places for 2 s, then fly to the tray.
void Phase1_ClassDecorView::openPuzzle() {
    // Opening always starts the puzzle over, even after a half-finished or solved round. Placed
    // letters were left at scale 0 with tag 0, so size, tag and place are restored below.
    // puzzleDone is not reset: once solved, it counts for the visit.
    lettersPlaced = 0;
    mainPanelLeaves();
    // The popup is full size after 0.8 + 0.5 = 1.3 s, which leaves 0.7 s to see the letters in
    // place before they fly off at 2 s.
    popup_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.8f), engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1))}));
    for (int k = 1; k <= kPuzzleLetters; ++k) {
        Sprite* letter = puzzleLetters_[k - 1];
        const Vec2 place = kGridAt[kLetterOf[k - 1] - 1];
        // A flight left over from an earlier opening would otherwise pull the letter away from its
        // place.
        letter->stopAllActions();
        setDesignScale(letter);
        letter->setTag(k);
        letter->setPosition(designPoint(place.x, place.y));
        letter->runAction(engine::Sequence::create(
            {engine::DelayTime::create(2.0f),
             engine::Spawn::create({engine::MoveTo::create(0.3f, letterHome(k)),
                                    engine::ScaleTo::create(0.3f, 0.4f * horizontalFactor, 0.4f * verticalFactor)})}));
    }
    // A letter placed in an earlier round made its grid letter opaque; it goes back to being a
    // gap.
    for (int g : kMissing) gridLetters_[g - 1]->setOpacity(kDimmed);
}

void Phase1_ClassDecorView::chooseStyle(Vec2 at) {
    for (int j = 1; j <= kChoices; ++j) {
        Sprite* choice = choiceButtons_[j - 1];
        if (!choice->getBoundingBox().containsPoint(at)) continue;
        // 1 is the resting size of a choice on the shown page. Choices of the other page are at
        // scale 0.
        pulse(choice, 1.1f, 1);
        Sprite* restyled = nullptr;
        if (topic == 3) {
            deskDone = 1;
            desk_->setTexture(numberedFile("Phase1_Bench", j));
            restyled = desk_;
        } else if (topic == 2) {
            floorDone = 1;
            floor_->setTexture(numberedFile("Phase1_Floor", j));
            restyled = floor_;
        } else if (topic == 1) {
            wallDone = 1;
            wall_->setTexture(numberedFile("P1_Wall", j));
            restyled = wall_;
        }
        // The restyled sprites are children of this layer, so their position can be passed on
        // without conversion.
        if (restyled) particle_->showParticle(restyled->getPosition(), false, 0.2f);
        return;
    }
}

// Next shows the last choices (5, and 6 for desks), previous the first four, close hides the panel.
void Phase1_ClassDecorView::pageChoices(Vec2 at) {
    auto factorScale = [this](float duration) { return engine::ScaleTo::create(duration, horizontalFactor, verticalFactor); };
    if (next_->getOpacity() == 255 && next_->getBoundingBox().containsPoint(at)) {
        engine::audio().playEffect(kButtons);
        pulse(next_, 1.1f, 1);
        next_->setOpacity(kDimmed);
        previous_->setOpacity(255);
        // Choices 1 to 4 take 0.2 s to vanish and the new ones start growing only then, since 5
        // and 6 use the places of 1 and 2. The change of page is complete after 0.4 s.
        for (int j = 1; j <= kChoices; ++j) {
            engine::ActionInterval* shrink = engine::ScaleTo::create(0.2f, 0);
            shrink = topic == 3 ? static_cast<engine::ActionInterval*>(engine::EaseBackOut::create(shrink))
                                : engine::EaseBackIn::create(shrink);
            engine::ActionInterval* grow = engine::EaseBackOut::create(factorScale(0.2f));
            // Choice 5 shrinks with the others (it is at 0 already) and grows back; a sixth desk
            // only grows.
            if (j <= 4) choiceButtons_[j - 1]->runAction(shrink);
            else if (j == 5) choiceButtons_[j - 1]->runAction(engine::Sequence::create({shrink, grow}));
            else if (topic == 3) choiceButtons_[j - 1]->runAction(engine::Sequence::create({engine::DelayTime::create(0.2f), grow}));
        }
    } else if (previous_->getOpacity() == 255 && previous_->getBoundingBox().containsPoint(at)) {
        engine::audio().playEffect(kButtons);
        pulse(previous_, 1.1f, 1);
        next_->setOpacity(255);
        previous_->setOpacity(kDimmed);
        // Choices 1 to 4 are at 0 already, so their first 0.2 s is a mere wait while 5 and 6
        // shrink out of the shared places. Choice 6 is treated alike for all topics: shrinking
        // from 0 to 0 shows nothing.
        for (int j = 1; j <= kChoices; ++j) {
            if (j <= 4)
                choiceButtons_[j - 1]->runAction(
                    engine::Sequence::create({engine::ScaleTo::create(0.2f, 0), factorScale(0.2f)}));
            else
                choiceButtons_[j - 1]->runAction(engine::ScaleTo::create(0.2f, 0));
        }
    } else if (choiceClose_->getBoundingBox().containsPoint(at)) {
        engine::audio().playEffect(kButtons);
        pulse(choiceClose_, 0.8f, 0.7f);
        mainPanelReturns();
        // Gone after 0.3 + 0.5 = 0.8 s, just when mainPanelReturns starts its slide.
        choicePanel_->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.3f), engine::EaseBackIn::create(engine::MoveTo::create(0.5f, Vec2{kPanelAway, 0}))}));
    }
}

void Phase1_ClassDecorView::touchPopup(Vec2 at) {
    for (int k = 1; k <= kPuzzleLetters; ++k) {
        if (!puzzleLetters_[k - 1]->getBoundingBox().containsPoint(at)) continue;
        engine::audio().playEffect("toolPick.mp3");
        // These two fields hand the letter over to onTouchesMoved and onTouchesEnded. Letters
        // already placed are at scale 0 and are not meant to be picked up again.
        dragging = true;
        heldLetter = k;
        break;
    }
    if (popupClose_->getBoundingBox().containsPoint(at)) {
        engine::audio().playEffect(kButtons);
        pulse(popupClose_, 0.8f, 0.7f);
        mainPanelReturns();
        // Closing early keeps no progress: openPuzzle sets lettersPlaced back to 0 and lays the
        // letters out again.
        popup_->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.3f), engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, 0))}));
    }
}

// --- touch move: a letter over the grid ---

void Phase1_ClassDecorView::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    // carryLetter indexes with heldLetter - 1, so no letter held (0) must stop here.
    if (isPaintOpen || !dragging || heldLetter < 1 || touches.empty()) return;
    carryLetter(popup_->convertToNodeSpace(convertToWorldSpace(firstTouchInLayer(touches))));
}

// The held letter's test rectangle starts at its centre and spans half its picture less 100
// points on each axis (so it may have a negative size); it meets a grid letter's box unless one
// ends (origin + size) before the other's origin, on either axis. A picture too small for that
// rule ever to hold (the placeholder of a missing file) spans no less than minus half the box,
// so a letter dropped on the middle of its place is still taken.
bool Phase1_ClassDecorView::takes(const Sprite* grid, const Sprite* held) const {
    const Vec2 origin = held->getPosition();
    const engine::Size picture = held->getContentSize();
    const Rect box = grid->getBoundingBox();
    // Uses the picture's full size, not the 0.4 scale the letter is carried at. With factors of 1
    // and letters 150 points wide, the span is 75 - 100 = -25, so the centre must lie from 25
    // points inside the left edge to the right edge. A placeholder 2 points wide would give -99;
    // the limit makes it -1, which the centre of the place still meets.
    const float width = std::max(picture.width / 2 - 100 * horizontalFactor, -box.size.width / 2);
    const float height = std::max(picture.height / 2 - 100 * verticalFactor, -box.size.height / 2);
    return !(origin.x + width < box.minX() || box.maxX() < origin.x || origin.y + height < box.minY() ||
             box.maxY() < origin.y);
}

void Phase1_ClassDecorView::carryLetter(Vec2 at) {
    Sprite* held = puzzleLetters_[heldLetter - 1];
    // Moved before the test, because takes reads the letter's position.
    held->setPosition(at);
    for (Sprite* grid : gridLetters_) {
        // The tag has to match first, so a letter dragged across a wrong gap is simply carried on.
        if (grid->getTag() != held->getTag() || !takes(grid, held)) continue;
        // The particle layer belongs to this layer, while the grid letter's position is in the
        // popup's coordinates.
        particle_->showParticle(convertToNodeSpace(popup_->convertToWorldSpace(grid->getPosition())), false, 0.2f);
        // The finger is still down. Without this, the next move would drag the letter off again
        // and touch up would send it to the tray.
        dragging = false;
        ++lettersPlaced;
        // Whatever the letter was doing (its flight to the tray) ends here.
        held->stopAllActions();
        held->setPosition(grid->getPosition());
        // The letter grows to full size over its gap in 0.2 s and is then hidden. The grid letter
        // turns opaque after the same 0.2 s and takes over its look.
        held->runAction(engine::Sequence::create(
            {engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, horizontalFactor, verticalFactor)),
             engine::CallFunc::create([held] { held->setScale(0); })}));
        // No gap has tag 0, so a placed letter cannot be counted twice.
        held->setTag(0);
        grid->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.2f), engine::CallFunc::create([grid] { grid->setOpacity(255); })}));
        if (lettersPlaced == kPuzzleLetters) {
            mainPanelReturns();
            // The 0.3 s wait lets the last letter settle, which takes 0.2 s, before the popup
            // shrinks.
            popup_->runAction(engine::Sequence::create(
                {engine::DelayTime::create(0.3f), engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, 0))}));
            puzzleDone = 1;
        }
        return;
    }
}

// --- touch up ---

void Phase1_ClassDecorView::onTouchesEnded(const std::vector<Touch*>&, Event*) {
    // Tasks may be done in any order, and each is completed by a touch down or a move, so the
    // touch up that follows is the one place to check them. allDone keeps the closing from playing
    // twice.
    if (wallDone && floorDone && deskDone && puzzleDone && boardOpened && !allDone) {
        allDone = 1;
        instructionStep = 4;
        AudioSound();
        settings_->Setting_btn_effect_Open();
        settings_->level_btn_effect();
    }
    // A letter that found its gap has already cleared dragging and stays there. heldLetter keeps
    // its old number after release, so dragging is what tells whether a letter is in hand.
    if (!isPaintOpen && dragging && heldLetter >= 1) {
        engine::audio().playEffect("tool_fly_back.mp3");
        dragging = false;
        puzzleLetters_[heldLetter - 1]->runAction(engine::MoveTo::create(0.3f, letterHome(heldLetter)));
    }
}
