// The drawing pad: its layout and its touches (back button, tools, colour pages, colours, the
// brush).
#include "levels/memorybook/Phase5_DrawingView.h"

#include <cstdlib>
#include <string>

#include "app/GameState.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio_service.h"
#include "engine/input/events.h"
#include "levels/painting/BrushCanvas.h"
#include "levels/painting/ColourPanel.h"

using engine::Sprite;
using engine::Vec2;
using Choosers = ColourPanel::Choosers;

namespace {
// Tool 4 (save to the album) has no place on the pad: it is built but parked out of reach.
constexpr std::array<Vec2, Phase5_DrawingView::kTools> kToolAt = {
    {{383, 712}, {544, 712}, {703, 712}, {12345678848.0f, 12345678848.0f}, {858, 712}}};
constexpr int kLetters = 26, kDigits = 10;
}  // namespace

Phase5_DrawingView::~Phase5_DrawingView() { game_state::releasePopup(this); }

bool Phase5_DrawingView::init() {
    if (!GameLayer::init()) return false;
    // While the pad is up, isPopup keeps the book's settings gear, under the pad's back button,
    // from reacting too; the claim goes with the pad, however it leaves.
    game_state::claimPopup(this);
    registerKeyListener();
    computeScaleFactors();
    buildLayout();
    registerTouchListener();
    scheduleUpdate();
    TouchOn();
    return true;
}

// The colouring canvas's sheet without its particles (the camera adds them), with tool 4 parked
// out of reach and a new letter or digit on every opening, with even chances for the two kinds.
void Phase5_DrawingView::buildLayout() {
    const std::string outline = std::rand() % 2 == 0 ? numberedFile("P4_Alphabet_", std::rand() % kLetters + 1)
                                                     : numberedFile("P4_Number_", std::rand() % kDigits + 1);
    buildSheet(kToolAt, outline, false);
}

// However the pad leaves (closed, or with the book on the back key), it is no longer open.
void Phase5_DrawingView::onExit() {
    GameLayer::onExit();
    isPhase5DrawingViewOpen = false;
    game_state::releasePopup(this);
}

Phase5_DrawingView::Progress Phase5_DrawingView::progress() const {
    return {colourPage, mode, cameraOpen_, paintingOn, selectedColour, cameraPhotoPath_, closing_};
}

void Phase5_DrawingView::onKeyReleased(int keyCode, engine::Event*) {
    if (keyCode != engine::kKeyBack) return;
    engine::audio().stopAllEffects();
    unscheduleUpdate();
    unscheduleAllCallbacks();
    click_pic();
}

// --- touch down ---

void Phase5_DrawingView::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || cameraOpen_) return;
    const Vec2 at = firstTouchInLayer(touches);

    // The back button takes the photo, which closes the pad once it is framed and written.
    if (back_->getBoundingBox().containsPoint(at)) {
        engine::audio().playEffect("buttons.mp3");
        pulse(back_, 0.2f, 3.0f);
        frame_->runAction(engine::DelayTime::create(3.0f));
        click_pic();
        // The steps below still see this touch.
    }

    if (const int k = pressTool(at)) {
        mode = k;
        useTool(k);
    }

    const Vec2 world = convertToWorldSpace(at);
    if (turnColourPage(world, colourPage)) showNextPrev();

    chooseColour(world);
}

void Phase5_DrawingView::useTool(int k) {
    switch (k) {
        case kBrush:
        case kBackground:
            colourPage = 0;
            panel_->slideIn(0.2f, 0.5f);
            panel_->showPage(k == kBrush ? Choosers::Brushes : Choosers::Tubes, 0, true);
            break;
        case kCamera:
            click_pic();
            break;
        case kClear:
            canvas_->clearCanvas();
            paper_->setColor(engine::Color3B::white());
            panel_->slideOut(0.2f, 0.5f);
            break;
        default:
            break;
    }
}

void Phase5_DrawingView::chooseColour(Vec2 world) {
    if (mode != kBrush && mode != kBackground) return;
    const Choosers which = mode == kBrush ? Choosers::Brushes : Choosers::Tubes;
    const int i = panel_->chooserAt(which, world);
    if (i == 0) return;
    engine::audio().playEffect("toolPick.mp3");
    panel_->pulseChooser(which, i);
    selectedColour = i;
    paintingOn = mode == kBrush;
    if (mode == kBackground) paper_->setColor(ColourPanel::colour(i));
}

// --- painting ---

// Moves paint while painting is on, also while the photo is being taken.
void Phase5_DrawingView::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || !paintingOn) return;
    paintMove(*touches[0]);
}

void Phase5_DrawingView::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}
