/*
 * Runs a colouring scene by turning touches into tool changes, strokes, paper tints and page
 * turns. A touch down is tested against the back button, the tools, the page buttons and the
 * colours in that order, and a tool press changes mode before the colours are looked at. mode
 * decides which choosers answer, while paintingOn, set by the last colour picked, decides whether
 * a drag paints. Four progress flags are gathered on the way, and the end of a touch starts the
 * back button's hint once they are all set.
 */
#include "levels/painting/Phase4_Drawing.h"

#include <cstdio>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"
#include "engine/input/events.h"
#include "levels/painting/BrushCanvas.h"
#include "levels/painting/ColourPanel.h"

// No `using namespace engine`: the emitter headers have an engine::Particle of their own.
using engine::Event;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;
using Choosers = ColourPanel::Choosers;

namespace {
constexpr std::array<Vec2, Phase4_Drawing::kTools> kToolAt = {{{222, 712}, {383, 712}, {544, 712}, {703, 712}, {858, 712}}};
}  // namespace

Phase4_Drawing::~Phase4_Drawing() = default;

bool Phase4_Drawing::init() {
    if (!GameLayer::init()) return false;
    registerKeyListener();
    computeScaleFactors();
    buildLayout();
    scheduleOnce(&Phase4_Drawing::EntrySound, 0.5f);
    registerTouchListener();
    scheduleUpdate();
    TouchOn();
    return true;
}

void Phase4_Drawing::buildLayout() { buildSheet(kToolAt, outlineName(), true); }

std::string Phase4_Drawing::outlineName() {
    // Starts empty so that a category other than 1 or 2 returns "", for which buildSheet makes no
    // outline. Category 1 with number 3 gives "P4_Alphabet_3.png".
    char name[32] = "";
    if (whichPaintCategory == 1) std::snprintf(name, sizeof name, "P4_Alphabet_%d.png", whichPaintNo);
    else if (whichPaintCategory == 2) std::snprintf(name, sizeof name, "P4_Number_%d.png", whichPaintNo);
    return name;
}

void Phase4_Drawing::preloadChooser(float) { router::preloadScene("ChoosePaintLevel"); }

Phase4_Drawing::Progress Phase4_Drawing::progress() const {
    return {colourPage, mode, cameraOpen, painted, backgroundChosen, photoTaken, saved, hintGiven, paintingOn,
            selectedColour, cameraPhotoPath};
}

void Phase4_Drawing::EntrySound(float) {
    engine::audio().playEffect(engine::random::uniformInt(1, 2) == 1
                                   ? "1_lets have some drawing and painting fun in the art class!.mp3"
                                   : "4_now, lets color this.mp3");
}

// Rolls 2, 3 and 5 say nothing, so about half the calls are silent, yet every call first stops the
// effects already playing. A sound that should be heard along with the praise has to start after
// it.
void Phase4_Drawing::praise() {
    engine::audio().stopAllEffects();
    switch (engine::random::uniformInt(1, 6)) {
        case 6: engine::audio().playEffect("wow kids! you are very talented artist!.mp3"); break;
        case 4: engine::audio().playEffect("well done students!.mp3"); break;
        case 1: engine::audio().playEffect("very good!.mp3"); break;
        default: break;
    }
}

void Phase4_Drawing::reditToBack(float) { router::goTo("ChoosePaintLevel", 0.0f); }

void Phase4_Drawing::onKeyReleased(int keyCode, Event*) {
    if (keyCode != engine::kKeyBack) return;
    leaveFor("ChoosePaintLevel");
}

// --- touch down ---

void Phase4_Drawing::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    // While the camera view is open no touch down is handled; closed_cameraView lifts this at the
    // end of the closing animation.
    if (touches.empty() || cameraOpen) return;
    const Vec2 at = firstTouchInLayer(touches);

    // The lock is a plain 3 second delay on the frame, not the back button's own pulse: the hint
    // repeats on back_ for ever, and counting that button's actions would then block it for good.
    if (back_->getBoundingBox().containsPoint(at) && frame_->getNumberOfRunningActions() == 0) {
        engine::audio().playEffect("buttons.mp3");
        pulse(back_, 0.2f, 3.0f);
        frame_->runAction(engine::DelayTime::create(3.0f));
        reditToBack();
        // The steps below still see this touch.
    }

    if (const int k = pressTool(at)) {
        mode = k;
        useTool(k);
    }

    // The sheet's own buttons are tested in layer space, but the panel's tests take window points.
    const Vec2 world = convertToWorldSpace(at);
    if (turnColourPage(world, colourPage)) showNextPrev();

    chooseColour(world);
}

void Phase4_Drawing::useTool(int k) {
    switch (k) {
        case kBrush:
        case kBackground:
            colourPage = 0;
            panel_->slideIn(0.2f, 0.5f);
            // Passing true also hides the other kind of chooser, which shares the panel;
            // showNextPrev can leave that out because turning a page keeps the kind.
            panel_->showPage(k == kBrush ? Choosers::Brushes : Choosers::Tubes, 0, true);
            break;
        case kCamera:
            photoTaken = true;
            click_pic();
            // Also cuts the camera's click that click_pic has just started.
            praise();
            break;
        case kSave:
            capturePhotoToSave();
            saved = true;
            break;
        case kClear:
            canvas_->clearCanvas();
            paper_->setColor(engine::Color3B::white());
            panel_->slideOut(0.2f, 0.5f);
            break;
        default: break;
    }
}

void Phase4_Drawing::chooseColour(Vec2 world) {
    if (mode == kBrush) {
        const int i = panel_->chooserAt(Choosers::Brushes, world);
        if (i == 0) return;
        engine::audio().playEffect("toolPick.mp3");
        panel_->pulseChooser(Choosers::Brushes, i);
        paintingOn = true;
        selectedColour = i;
    } else if (mode == kBackground) {
        const int i = panel_->chooserAt(Choosers::Tubes, world);
        if (i == 0) return;
        backgroundChosen = true;
        // Comes before the pick sound because praise stops all effects and would cut it off.
        praise();
        engine::audio().playEffect("toolPick.mp3");
        panel_->pulseChooser(Choosers::Tubes, i);
        // Drags stop painting until a brush colour is picked again, even if the brush tool is
        // pressed first.
        paintingOn = false;
        selectedColour = i;
        paper_->setColor(ColourPanel::colour(i));
    }
}

// --- painting and the hint ---

void Phase4_Drawing::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || !paintingOn) return;
    painted = true;
    paintMove(*touches[0]);
}

void Phase4_Drawing::onTouchesEnded(const std::vector<Touch*>&, Event*) {
    // hintGiven lets the endless pulse start just once; without it every later touch would add
    // another.
    if (!painted || !backgroundChosen || !photoTaken || !saved || hintGiven) return;
    hintGiven = true;
    back_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(0.2f, 0.8f * horizontalFactor, 0.8f * verticalFactor),
         engine::ScaleTo::create(0.2f, horizontalFactor, verticalFactor)})));
}
