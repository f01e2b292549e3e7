// The colouring canvas's camera, the framing of its photo and the save to the photo album.
//
// Every picture is written by the engine's writer off the game thread, and each next step runs
// from the write's completion: the framing a second after the capture is on disk, the album
// copy once the saved picture is whole. Completions that arrive after the scene is gone call
// nothing (BrushCanvas::saveSnapshot, and the scene's own token for the album).
#include "engine/actions/actions.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/platform/host_bridge.h"
#include "engine/render/render_target.h"
#include "engine/ui/message_box.h"
#include "levels/painting/BrushCanvas.h"
#include "levels/painting/ColourPanel.h"
#include "levels/painting/Phase4_Drawing.h"

using engine::PictureCache;
using engine::Sprite;
using engine::Vec2;

namespace {
constexpr const char* kPhotoFile = "P4Photo.png";
}  // namespace

void Phase4_Drawing::rt_reset() { resetCameraTarget(); }

void Phase4_Drawing::closed_cameraView() { cameraOpen = false; }

void Phase4_Drawing::click_pic() {
    engine::audio().playEffect("btn_camera.mp3");
    cameraOpen = true;
    openCamera();
    canvas_->saveSnapshot(cameraTarget_, kPhotoFile, [this](bool ok, const std::string& path) { capturedPhoto(ok, path); });
}

void Phase4_Drawing::capturedPhoto(bool ok, const std::string& path) {
    if (!ok) {
        // Nothing new to frame: the camera view closes without a photo (the writer has logged why).
        callSaveToAlbum();
        return;
    }
    cameraPhotoPath = path;
    engine::log::debug("Image finally saved…" + path);
    // Decoded on a worker from the file just written, ready for the framing a second from now.
    if (!PictureCache::instance().find(path)) {
        PictureCache::instance().preloadAsync({path});
        photoDecoding_ = true;
    }
    scheduleOnce(&Phase4_Drawing::click_picSave, 1.0f);
}

void Phase4_Drawing::click_picSave(float) {
    PictureCache& cache = PictureCache::instance();
    // A decode that began after the capture was written holds the new picture, never an old one
    // (and the renderer has put it on the GPU ahead of its first draw meanwhile).
    engine::RefPtr<engine::Picture> captured;
    if (photoDecoding_ && !cameraPhotoPath.empty()) {
        cache.collectPreloaded();
        captured = cache.find(cameraPhotoPath);
    }
    photoDecoding_ = false;
    cache.emptyAll();

    Sprite* photo = nullptr;
    if (!cameraPhotoPath.empty())
        photo = captured ? Sprite::createWithPicture(captured.get()) : Sprite::create(cameraPhotoPath);
    cache.emptyAll();
    cache.dropUnused();

    engine::RenderTarget* framed = frameCapture(photo, true);
    canvas_->saveSnapshot(framed, kPhotoFile, [this](bool, const std::string&) { framedPhotoWritten(); });
    // The cache was emptied: the chooser's pictures are decoded again before the child goes back.
    scheduleOnce(&Phase4_Drawing::preloadChooser, 0.5f);
}

void Phase4_Drawing::framedPhotoWritten() {
    showFramedPhoto();
    callSaveToAlbum();
}

void Phase4_Drawing::callSaveToAlbum() {
    if (mode != kCamera || !cameraLayer_) return;
    cameraLayer_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::ScaleTo::create(0.3f, 1.0f), engine::DelayTime::create(1.0f),
         engine::Spawn::create({engine::ScaleTo::create(0.3f, 0.0f), engine::MoveTo::create(0.5f, designPoint(1500, 402))}),
         engine::CallFunc::create([this] { closed_cameraView(); })}));
}

void Phase4_Drawing::capturePhotoToSave() {
    PictureCache& cache = PictureCache::instance();
    cache.emptyAll();
    cache.dropUnused();
    // Unlike the camera's, this picture keeps the back button, the frame and the pencil.
    engine::RenderTarget* sheet = BrushCanvas::snapshot(
        {this}, {panel_, tools_[0], tools_[1], tools_[2], tools_[3], tools_[4]});
    canvas_->saveSnapshot(sheet, kPhotoFile, [this](bool ok, const std::string&) { SaveImageAndroidJNI(ok); });
    scheduleOnce(&Phase4_Drawing::preloadChooser, 0.5f);
}

void Phase4_Drawing::SaveImageAndroidJNI(bool written) {
    if (!written) {
        showSaveResult(false);
        return;
    }
    const std::string path = engine::paths::writableFolder() + "/" + kPhotoFile;
    engine::platform::host::saveImageToAlbumAsync(
        path, [this, alive = std::weak_ptr<int>(alive_)](bool copied, const std::string&) {
            if (!alive.expired()) showSaveResult(copied);
        });
}

void Phase4_Drawing::showSaveResult(bool savedToAlbum) {
    if (savedToAlbum) engine::showMessageBox(kSavedTitle, kSavedText);
    else engine::showMessageBox(kNotSavedTitle, kNotSavedText);
    if (mode == kCamera) callSaveToAlbum();
}
