#include "levels/painting/Phase4_Drawing.h"

#include <cstdio>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"
#include "engine/fx/emitter.h"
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
constexpr Vec2 kToolAt[Phase4_Drawing::kTools] = {{222, 712}, {383, 712}, {544, 712}, {703, 712}, {858, 712}};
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

void Phase4_Drawing::buildLayout() {
    back_ = addSprite("back.png", 49, 719, 100);
    paper_ = addSprite("P4_bigWhiteBG.png", 512, 384);
    canvas_ = BrushCanvas::create("dot.png", 0.5f);
    addChild(canvas_, 0);
    addSprite("Phase4_BackgroundFrameWhite.png", 512, 384);
    frame_ = addSprite("Phase4_Background.png", 512, 384);
    engine::Emitter* ambient = engine::Emitter::create("backgroundParticle.plist");
    ambient->setPosition(designPoint(512, 384));
    setDesignScale(ambient);
    addChild(ambient, 0);
    if (const std::string name = outlineName(); !name.empty()) outline_ = addSprite(name, 515, 394);
    pencil_ = addSprite("Phase4_BGPencil.png", 971, 161);

    panel_ = ColourPanel::create(horizontalFactor, verticalFactor);
    addChild(panel_, 0);
    panel_->slideIn(0.5f, 0.8f);

    char toolName[32];
    for (int k = 1; k <= kTools; ++k) {
        std::snprintf(toolName, sizeof toolName, "P4_TopPannelItem%d.png", k);
        tools_[size_t(k) - 1] = addSprite(toolName, kToolAt[k - 1].x, kToolAt[k - 1].y);
    }

    int n = 0;
    for (const char* file : {"CV_TransparentBG.png", "DV_flash.png", "DV_photo_frame.png", "P4_CameraBG.png"})
        cameraPictures_[size_t(n++)] = engine::PictureCache::instance().load(file);
}

std::string Phase4_Drawing::outlineName() {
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

void Phase4_Drawing::praise() {
    engine::audio().stopAllEffects();
    switch (engine::random::uniformInt(1, 6)) {
        case 6: engine::audio().playEffect("wow kids! you are very talented artist!.mp3"); break;
        case 4: engine::audio().playEffect("well done students!.mp3"); break;
        case 1: engine::audio().playEffect("very good!.mp3"); break;
        default: break;
    }
}

// To 0.8 of the design scale in `half` seconds, back in as long, then a wait: the busy lock of
// buttons and tools.
void Phase4_Drawing::pulse(Sprite* sprite, float half, float thenWait) const {
    sprite->runAction(engine::Sequence::create({engine::ScaleTo::create(half, 0.8f * horizontalFactor, 0.8f * verticalFactor),
                                                engine::ScaleTo::create(half, horizontalFactor, verticalFactor),
                                                engine::DelayTime::create(thenWait)}));
}

void Phase4_Drawing::showNextPrev() {
    if (mode == kBrush) panel_->showPage(Choosers::Brushes, colourPage);
    else if (mode == kBackground) panel_->showPage(Choosers::Tubes, colourPage);
}

void Phase4_Drawing::reditToBack(float) { router::goTo("ChoosePaintLevel", 0.0f); }

void Phase4_Drawing::onKeyReleased(int keyCode, Event*) {
    if (keyCode != engine::kKeyBack) return;
    leaveFor("ChoosePaintLevel");
}

// --- touch down ---

void Phase4_Drawing::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || cameraOpen) return;
    const Vec2 at = firstTouchInLayer(touches);

    if (back_->getBoundingBox().containsPoint(at) && frame_->getNumberOfRunningActions() == 0) {
        engine::audio().playEffect("buttons.mp3");
        pulse(back_, 0.2f, 3.0f);
        frame_->runAction(engine::DelayTime::create(3.0f));
        reditToBack();
        // The steps below still see this touch.
    }

    for (int k = 1; k <= kTools; ++k) {
        Sprite* button = tool(k);
        if (button->getNumberOfRunningActions() != 0 || !button->getBoundingBox().containsPoint(at)) continue;
        pulse(button, 0.1f, 3.0f);
        mode = k;
        engine::audio().playEffect("general_click.mp3");
        useTool(k);
        break;
    }

    const Vec2 world = convertToWorldSpace(at);
    Sprite* prev = panel_->prevButton();
    Sprite* next = panel_->nextButton();
    if (panel_->touches(prev, world) && prev->getOpacity() == 255) {
        engine::audio().playEffect("buttons.mp3");
        pulse(prev, 0.2f, 3.0f);
        --colourPage;
        showNextPrev();
    } else if (panel_->touches(next, world) && next->getOpacity() == 255) {
        engine::audio().playEffect("buttons.mp3");
        pulse(next, 0.2f, 3.0f);
        ++colourPage;
        showNextPrev();
    }

    chooseColour(world);
}

void Phase4_Drawing::useTool(int k) {
    switch (k) {
        case kBrush:
        case kBackground:
            colourPage = 0;
            panel_->slideIn(0.2f, 0.5f);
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
        praise();
        engine::audio().playEffect("toolPick.mp3");
        panel_->pulseChooser(Choosers::Tubes, i);
        paintingOn = false;
        selectedColour = i;
        paper_->setColor(ColourPanel::colour(i));
    }
}

// --- painting and the hint ---

void Phase4_Drawing::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || !paintingOn) return;
    painted = true;
    const Touch* touch = touches[0];
    // The tip keeps its own colours after the other tools until a brush is picked again.
    const BrushCanvas::Ink ink = mode == kBrush ? BrushCanvas::Ink::tinted(ColourPanel::colour(selectedColour))
                                                : BrushCanvas::Ink::ownColours();
    canvas_->paintMove(touch->getPreviousLocation(), touch->getLocation(), ink);
}

void Phase4_Drawing::onTouchesEnded(const std::vector<Touch*>&, Event*) {
    if (!painted || !backgroundChosen || !photoTaken || !saved || hintGiven) return;
    hintGiven = true;
    back_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(0.2f, 0.8f * horizontalFactor, 0.8f * verticalFactor),
         engine::ScaleTo::create(0.2f, horizontalFactor, verticalFactor)})));
}
