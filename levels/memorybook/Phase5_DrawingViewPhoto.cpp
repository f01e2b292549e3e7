// The drawing pad's camera, the framing of its photo into "P5Photo.png", and the closing.
//
// Each step runs from the previous write's completion: the capture is read back as soon as it
// is written (past the picture cache, so never an older "P4Photo.png"), framed a second later,
// and the pad closes a second after the framed picture's save was asked for, once that write
// is over. Completions that arrive after the pad is gone call nothing (BrushCanvas).
#include "app/GameState.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/fx/emitter.h"
#include "engine/render/async_image_writer.h"
#include "engine/render/render_target.h"
#include "levels/memorybook/Phase5_DrawingView.h"
#include "levels/painting/BrushCanvas.h"
#include "levels/painting/ColourPanel.h"

using engine::Sprite;
using engine::Vec2;

namespace {
// The photo inside its frame, window points, and its scale.
constexpr Vec2 kPhotoAt{513, 414};
constexpr float kPhotoScaleX = 0.83f, kPhotoScaleY = 0.89f;
constexpr float kFrameAfter = 1.0f;  // from the capture's write to the framing
constexpr float kCloseAfter = 1.0f;  // from the framed picture's save to the closing
}  // namespace

void Phase5_DrawingView::rt_reset() {
    if (cameraTarget_) cameraTarget_->clear(0, 0, 0, 0);
}

void Phase5_DrawingView::click_pic() {
    engine::audio().playEffect("btn_camera.mp3");
    cameraOpen_ = true;
    // A photo taken again (the back key during the camera) replaces the last one's layer.
    if (cameraLayer_) cameraLayer_->removeFromParent();
    if (cameraTarget_) cameraTarget_->removeFromParent();
    photo_ = nullptr;

    cameraLayer_ = engine::Layer::create();
    addChild(cameraLayer_, 0);
    cameraTarget_ = engine::RenderTarget::create(1024, 768);
    cameraTarget_->setPosition(512, 384);
    addChild(cameraTarget_, 2);

    // The capture: paper, painting, white frame and outline. The target stays out of its own
    // picture; the ambient particles are added only after it.
    BrushCanvas::snapshotInto(cameraTarget_, {this},
                              {back_, frame_, pencil_, panel_, tools_[0], tools_[1], tools_[2], tools_[3], tools_[4],
                               cameraTarget_});

    backdrop_ = addSprite("CV_TransparentBG.png", 512, 384, 0, cameraLayer_);
    backdrop_->setScale(horizontalFactor, 7 * verticalFactor);
    backdrop_->setVisible(false);
    engine::Emitter* ambient = engine::Emitter::create("backgroundParticle.plist");
    ambient->setPosition(designPoint(512, 384));
    setDesignScale(ambient);
    addChild(ambient, 0);
    Sprite* shade = Sprite::create("DV_flash.png");
    shade->setPosition(512, 384);
    setDesignScale(shade);
    shade->setColor(engine::Color3B::black());
    shade->setOpacity(100);
    cameraLayer_->addChild(shade, 99);
    flash_ = Sprite::create("DV_flash.png");
    flash_->setPosition(512, 384);
    setDesignScale(flash_);
    cameraLayer_->addChild(flash_, 10000000);
    flash_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f), engine::CallFunc::create([this] { rt_reset(); }), engine::Show::create(),
         engine::FadeOut::create(1.0f), engine::DelayTime::create(0.2f), engine::Hide::create(),
         engine::FadeIn::create(0)}));
    photoFrame_ = addSprite("DV_photo_frame.png", 512, 384, 99, cameraLayer_);
    photoFrame_->setScale(0);

    canvas_->saveSnapshot(cameraTarget_, kCaptureFile, [this](bool ok, const std::string& path) { captured(ok, path); });
}

void Phase5_DrawingView::captured(bool ok, const std::string& path) {
    if (!ok) {
        // Nothing to frame (the writer has logged why): the pad closes without a new drawing,
        // so the book keeps what box 2 showed.
        framedDone_ = true;
        scheduleOnce(&Phase5_DrawingView::removeDrawingView, kCloseAfter);
        return;
    }
    cameraPhotoPath_ = path;
    engine::log::debug("Image finally saved…" + path);
    captureRead_ = FreshPictureRead(path);
    scheduleOnce(&Phase5_DrawingView::click_picSave, kFrameAfter);
}

void Phase5_DrawingView::update(float) {
    if (!captureRead_.started()) return;
    // Headless runs keep reads in step with the frames, as the picture writer does.
    if (!captureRead_.finished(capture_, engine::AsyncImageWriter::instance().deterministic())) return;
    if (framingDue_) click_picSave();
}

void Phase5_DrawingView::click_picSave(float) {
    // The capture is read on a worker; on a slow disk the framing waits for it.
    if (captureRead_.started()) {
        framingDue_ = true;
        return;
    }
    framingDue_ = false;
    if (!capture_) {
        // The capture could not be read back (logged): an empty frame would pass for a drawing,
        // so the pad closes without one and box 2 keeps what it showed.
        framedDone_ = true;
        scheduleOnce(&Phase5_DrawingView::removeDrawingView, kCloseAfter);
        return;
    }
    addSprite("P4_CameraBG.png", 512, 384, -1, photoFrame_);
    photo_ = Sprite::createWithPicture(capture_.get());
    photo_->setPosition(440, 384);
    photo_->setScale(0);
    photoFrame_->addChild(photo_, -1);

    backdrop_->setVisible(false);
    photoFrame_->setVisible(true);
    engine::RenderTarget* framed = engine::RenderTarget::create(1024, 768);
    photoFrame_->setScale(0.9f * horizontalFactor, 0.9f * verticalFactor);
    photoFrame_->setPosition(512 * horizontalFactor, 384 * verticalFactor - 25);
    photo_->setPosition(kPhotoAt);
    photo_->setScale(kPhotoScaleX, kPhotoScaleY);
    BrushCanvas::snapshotInto(framed, {backdrop_, photo_, photoFrame_});
    backdrop_->setVisible(false);
    photoFrame_->setVisible(false);
    photo_->setVisible(false);

    canvas_->saveSnapshot(framed, kFramedFile, [this](bool ok, const std::string& path) { framedWritten(ok, path); });
    scheduleOnce(&Phase5_DrawingView::removeDrawingView, kCloseAfter);
}

void Phase5_DrawingView::framedWritten(bool ok, const std::string& path) {
    if (ok) framedPhotoPath_ = path;
    photoFrame_->setVisible(true);
    photoFrame_->setScale(0.9f * horizontalFactor, 0.9f * verticalFactor);
    photoFrame_->setPosition(designPoint(512, 384));
    if (photo_) {
        photo_->setVisible(true);
        photo_->setPosition(kPhotoAt);
        photo_->setScale(kPhotoScaleX, kPhotoScaleY);
    }
    framedDone_ = true;
    if (closeDue_) removeDrawingView();
}

// Runs when the wait is over and again when the write is; closes once both are.
void Phase5_DrawingView::removeDrawingView(float) {
    closeDue_ = true;
    if (!framedDone_ || closing_) return;
    closing_ = true;
    isPhase5DrawingViewOpen = false;
    removeFromParent();
}
