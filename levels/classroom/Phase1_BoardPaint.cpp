#include "levels/classroom/Phase1_BoardPaint.h"

#include "app/GameState.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/input/events.h"
#include "engine/render/clipping_node.h"
#include "engine/render/render_target.h"
#include "levels/painting/BrushCanvas.h"
#include "shell/SpriteMask.h"

using namespace engine;

namespace {
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kBoardAt{582, 437};
constexpr Vec2 kChalkAt[] = {{24, 579}, {24, 505}, {28, 433}, {26, 365}, {22, 292}};
constexpr Color3B kChalkColour[Phase1_BoardPaint::kChalks] = {
    {255, 255, 255}, {185, 30, 42},  {184, 30, 103}, {159, 30, 184}, {83, 30, 184},
    {29, 155, 184},  {184, 60, 30},  {180, 186, 32}, {31, 186, 156}, {31, 186, 99},
};
constexpr int kPageSize = 5;
constexpr uint8_t kDimmed = 150;
constexpr uint8_t kUsed = 250;  // the close button works once
constexpr float kCloseScale = 0.7f, kDusterScale = 0.7f;
// The snapshot and the crop each wait at least this long before the next step.
constexpr float kStepDelay = 0.1f;
constexpr const char* kBoardPicture = "P1_BoardPaint.png";
constexpr const char* kToolPick = "toolPick.mp3";
constexpr const char* kButtons = "buttons.mp3";
}  // namespace

Color3B Phase1_BoardPaint::chalkColour(int i) { return kChalkColour[i - 1]; }

RefPtr<Picture> Phase1_BoardPaint::readBack(const std::string& fullPath) {
    Image image;
    std::string error;
    if (!png::decodeFile(fullPath, image, error)) {
        log::error("picture '" + fullPath + "' cannot be read back: " + error);
        return {};
    }
    return Picture::fromImage(std::move(image), fullPath);
}

Phase1_BoardPaint::~Phase1_BoardPaint() = default;

bool Phase1_BoardPaint::init() {
    if (!GameLayer::init()) return false;
    registerKeyListener();
    computeScaleFactors();

    Sprite* backdrop = addSprite("CV_TransparentBG.png", kCentre.x, kCentre.y);
    // Drawn with the compositor's erase blend: it clears the room under the board.
    Sprite* boardMask = addSprite(kBoardPicture, kBoardAt.x, kBoardAt.y);
    board_ = addSprite(kBoardPicture, kBoardAt.x, kBoardAt.y);
    // The chalk tip at half its size, whatever the factors.
    canvas_ = BrushCanvas::create("P1_Dot.png", 0.5f);
    addChild(canvas_, 1);

    // Laid over the canvas, the backdrop with the board cut out covers paint outside the board.
    compositor_ = SpriteMask::createMaskForObject(backdrop, boardMask);
    if (compositor_) {
        addChild(compositor_, 1);
        compositor_->mask();
        compositor_->setObject(boardMask);
        compositor_->setMask(boardMask);
        compositor_->maskWithoutClear();
    }

    addSprite("P1_DecorPannel.png", 74, 438, 15);
    next_ = addSprite("P1_Next.png", 40, 197, 15);
    previous_ = addSprite("P1_Prev.png", 40, 676, 15);
    previous_->setOpacity(kDimmed);
    close_ = addSprite("P1_CloseBtn.png", 957, 662, 15);
    close_->setScale(kCloseScale * horizontalFactor, kCloseScale * verticalFactor);
    for (int i = 1; i <= kChalks; ++i) {
        const Vec2 at = kChalkAt[(i - 1) % kPageSize];
        chalks_[i - 1] = addSprite("P1_ChalkThumb" + std::to_string(i) + ".png", at.x, at.y, 15);
        if (i > kPageSize) chalks_[i - 1]->setScale(0);
    }
    duster_ = addSprite("P1_Duster.png", 890, 250, 15);
    duster_->setScale(kDusterScale * horizontalFactor, kDusterScale * verticalFactor);

    registerTouchListener();
    scheduleUpdate();
    TouchOn();
    return true;
}

Phase1_BoardPaint::Progress Phase1_BoardPaint::progress() const {
    return {chalkChosen, dusterOn, closing, chalk, snapshotPath};
}

void Phase1_BoardPaint::pulse(Sprite* button, float to, float back, float seconds) const {
    button->runAction(Sequence::create({ScaleTo::create(seconds, to * horizontalFactor, to * verticalFactor),
                                        ScaleTo::create(seconds, back * horizontalFactor, back * verticalFactor)}));
}

// --- touch down: chalks, duster, pages, close ---

void Phase1_BoardPaint::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 at = firstTouchInLayer(touches);
    for (int i = 1; i <= kChalks; ++i) {
        if (!chalks_[i - 1]->getBoundingBox().containsPoint(at)) continue;
        dusterOn = false;
        audio().playEffect(kToolPick);
        pulse(chalks_[i - 1], 1.1f, 1, 0.2f);
        chalkChosen = true;
        chalk = i;
        break;
    }
    if (duster_->getBoundingBox().containsPoint(at)) {
        audio().playEffect(kToolPick);
        dusterOn = true;
        pulse(duster_, 0.8f, kDusterScale, 0.2f);
    }
    if (next_->getOpacity() == 255 && next_->getBoundingBox().containsPoint(at)) {
        audio().playEffect(kButtons);
        pulse(next_, 1.1f, 1, 0.1f);
        pageTo(true);
    }
    if (previous_->getOpacity() == 255 && previous_->getBoundingBox().containsPoint(at)) {
        audio().playEffect(kButtons);
        pulse(previous_, 1.1f, 1, 0.1f);
        pageTo(false);
    }
    if (close_->getOpacity() == 255 && close_->getBoundingBox().containsPoint(at)) {
        audio().playEffect(kButtons);
        close_->setOpacity(kUsed);
        pulse(close_, 1.1f, 1, 0.2f);
        saveBoard();
    }
}

// All chalks shrink away; those of the page shown grow back 0.2 s later.
void Phase1_BoardPaint::pageTo(bool second) {
    next_->setOpacity(second ? kDimmed : 255);
    previous_->setOpacity(second ? 255 : kDimmed);
    for (int i = 1; i <= kChalks; ++i) {
        ActionInterval* shrink = ScaleTo::create(0.2f, 0);
        shrink = second ? static_cast<ActionInterval*>(EaseBackOut::create(shrink)) : EaseBackIn::create(shrink);
        const bool shown = second == (i > kPageSize);
        chalks_[i - 1]->runAction(
            shown ? Sequence::create({shrink, EaseBackOut::create(ScaleTo::create(0.2f, horizontalFactor, verticalFactor))})
                  : static_cast<Action*>(shrink));
    }
}

// --- touch move: drawing ---

// The duster wipes the canvas under its dots; a chalk paints them in its colour.
void Phase1_BoardPaint::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (!chalkChosen || touches.empty()) return;
    isBoardPainted = true;
    const BrushCanvas::Ink ink = dusterOn ? BrushCanvas::Ink::eraser() : BrushCanvas::Ink::tinted(chalkColour(chalk));
    canvas_->paintMove(touches[0]->getPreviousLocation(), touches[0]->getLocation(), ink);
}

// --- closing ---

void Phase1_BoardPaint::onKeyReleased(int keyCode, Event*) {
    if (keyCode != kKeyBack) return;
    audio().stopAllEffects();
    unscheduleUpdate();
    unscheduleAllCallbacks();
    close_->setOpacity(kUsed);
    saveBoard();
}

void Phase1_BoardPaint::saveBoard(float) {
    if (closing) return;  // the close button and the back key close once
    closing = true;
    // Only pictures nothing shows any more go: the room below stays as it is.
    PictureCache::instance().dropUnused();
    RenderTarget* snapshot = BrushCanvas::snapshot({this}, {duster_, close_});
    canvas_->saveSnapshot(snapshot, "FullScreen1.png", completion(&Phase1_BoardPaint::snapshot_));
    waitFor(snapshot_, kStepDelay, "snapshot delay");
}

// The board where its picture is opaque, transparent elsewhere. A snapshot that was not written
// (or cannot be read back) makes no crop: the room keeps its blackboard.
void Phase1_BoardPaint::cropBoard(float) {
    const RefPtr<Picture> snapshot = snapshot_.ok ? readBack(snapshotPath) : RefPtr<Picture>{};
    if (!snapshot) {
        isBoardPainted = false;
        crop_.written = true;
        waitFor(crop_, kStepDelay, "crop delay");
        return;
    }
    ClippingNode* clip = ClippingNode::create();
    clip->setAlphaThreshold(0);
    clip->setAnchorPoint({0, 0});
    clip->setPosition(0, 0);
    addChild(clip);
    Sprite* stencil = Sprite::create(kBoardPicture);
    stencil->setPosition(designPoint(kBoardAt.x, kBoardAt.y));
    setDesignScale(stencil);
    clip->setStencil(stencil);
    Sprite* content = Sprite::createWithPicture(snapshot.get());
    content->setPosition(kCentre);  // window points: the snapshot covers the window
    clip->addChild(content);

    RenderTarget* crop = RenderTarget::create(1024, 768, RenderTarget::Format::RGBA8, RenderTarget::DepthStencil::Depth24Stencil8);
    crop->beginWithClear(0, 0, 0, 0, 1.0f, 0);
    crop->visitNode(clip);
    crop->end();
    crop->flushNow();
    canvas_->saveSnapshot(crop, "PaintedBoard.png", completion(&Phase1_BoardPaint::crop_));
    clip->setVisible(false);
    waitFor(crop_, kStepDelay, "crop delay");
}

void Phase1_BoardPaint::removePaintView(float) {
    isPaintOpen = false;
    removeFromParent();
}

std::function<void(bool, const std::string&)> Phase1_BoardPaint::completion(PendingWrite Phase1_BoardPaint::*write) {
    return [this, write](bool ok, const std::string& fullPath) {
        if (write == &Phase1_BoardPaint::snapshot_ && ok) snapshotPath = fullPath;
        // A board that could not be written is not hung (the writer has logged why).
        if (write == &Phase1_BoardPaint::crop_ && !ok) isBoardPainted = false;
        writeDone(this->*write, ok);
    };
}

void Phase1_BoardPaint::waitFor(PendingWrite& write, float delay, const char* key) {
    PendingWrite* pending = &write;
    scheduleOnce([this, pending](float) { delayDone(*pending); }, delay, key);
}

void Phase1_BoardPaint::writeDone(PendingWrite& write, bool ok) {
    write.written = true;
    write.ok = ok;
    if (write.waited) (this->*write.step)(0);
}

void Phase1_BoardPaint::delayDone(PendingWrite& write) {
    write.waited = true;
    if (write.written) (this->*write.step)(0);
}
