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
constexpr float kFrameAfter = 1.0f;  // from the capture's write to the framing
constexpr float kCloseAfter = 1.0f;  // from the framed picture's save to the closing
}  // namespace

void Phase5_DrawingView::rt_reset() { resetCameraTarget(); }

// The capture holds the paper, the painting, the white mat and the outline: the ambient
// particles join only after it.
void Phase5_DrawingView::click_pic() {
    engine::audio().playEffect("btn_camera.mp3");
    cameraOpen_ = true;
    openCamera([this] { addAmbient(); });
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
    // The backdrop stays hidden: the framed picture is the photo in its frame only.
    engine::RenderTarget* framed = frameCapture(Sprite::createWithPicture(capture_.get()), false);
    canvas_->saveSnapshot(framed, kFramedFile, [this](bool ok, const std::string& path) { framedWritten(ok, path); });
    scheduleOnce(&Phase5_DrawingView::removeDrawingView, kCloseAfter);
}

void Phase5_DrawingView::framedWritten(bool ok, const std::string& path) {
    if (ok) framedPhotoPath_ = path;
    showFramedPhoto();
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
