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
enum CameraPicture { kBackdrop, kFlash, kPhotoFramePicture, kCameraBackground };
// The photo inside its frame, window points, and its scale.
constexpr Vec2 kPhotoAt{513, 414};
constexpr float kPhotoScaleX = 0.83f, kPhotoScaleY = 0.89f;
}  // namespace

void Phase4_Drawing::rt_reset() {
    if (!cameraTarget_) return;
    cameraTarget_->clear(0, 0, 0, 0);
    // Emptied, it shows nothing: hidden, it no longer costs a window-sized blend every frame.
    cameraTarget_->setVisible(false);
}

void Phase4_Drawing::closed_cameraView() { cameraOpen = false; }

void Phase4_Drawing::click_pic() {
    engine::audio().playEffect("btn_camera.mp3");
    cameraOpen = true;
    // The last photo's layer and target have long left the view: they go, so that only one
    // window-sized camera target is ever kept.
    if (cameraLayer_) cameraLayer_->removeFromParent();
    if (cameraTarget_) cameraTarget_->removeFromParent();
    photo_ = nullptr;

    cameraLayer_ = engine::Layer::create();
    addChild(cameraLayer_, 0);
    cameraTarget_ = engine::RenderTarget::create(1024, 768);
    cameraTarget_->setPosition(512, 384);
    addChild(cameraTarget_, 2);

    // The capture: paper, painting, white frame, the ambient particles and the outline. The
    // target itself stays out of its own picture.
    BrushCanvas::snapshotInto(cameraTarget_, {this},
                              {back_, frame_, pencil_, panel_, tools_[0], tools_[1], tools_[2], tools_[3], tools_[4],
                               cameraTarget_});

    backdrop_ = Sprite::createWithPicture(cameraPictures_[kBackdrop].get());
    backdrop_->setPosition(designPoint(512, 384));
    backdrop_->setScale(horizontalFactor, 7 * verticalFactor);
    backdrop_->setVisible(false);
    cameraLayer_->addChild(backdrop_, 0);
    Sprite* shade = Sprite::createWithPicture(cameraPictures_[kFlash].get());
    shade->setPosition(512, 384);
    setDesignScale(shade);
    shade->setColor(engine::Color3B::black());
    shade->setOpacity(100);
    cameraLayer_->addChild(shade, 99);
    flash_ = Sprite::createWithPicture(cameraPictures_[kFlash].get());
    flash_->setPosition(512, 384);
    setDesignScale(flash_);
    cameraLayer_->addChild(flash_, 10000000);
    flash_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f), engine::CallFunc::create([this] { rt_reset(); }), engine::Show::create(),
         engine::FadeOut::create(1.0f), engine::DelayTime::create(0.2f), engine::Hide::create(),
         engine::FadeIn::create(0)}));
    photoFrame_ = Sprite::createWithPicture(cameraPictures_[kPhotoFramePicture].get());
    photoFrame_->setPosition(designPoint(512, 384));
    photoFrame_->setScale(0);
    cameraLayer_->addChild(photoFrame_, 99);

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

    if (!cameraPhotoPath.empty()) {
        Sprite* background = Sprite::createWithPicture(cameraPictures_[kCameraBackground].get());
        background->setPosition(designPoint(512, 384));
        setDesignScale(background);
        photoFrame_->addChild(background, -1);
        photo_ = captured ? Sprite::createWithPicture(captured.get()) : Sprite::create(cameraPhotoPath);
        photo_->setPosition(440, 384);
        photo_->setScale(0);
        photoFrame_->addChild(photo_, -1);
    }
    cache.emptyAll();
    cache.dropUnused();

    backdrop_->setVisible(true);
    photoFrame_->setVisible(true);
    engine::RenderTarget* framed = engine::RenderTarget::create(1024, 768);
    photoFrame_->setScale(0.9f * horizontalFactor, 0.9f * verticalFactor);
    photoFrame_->setPosition(512 * horizontalFactor, 384 * verticalFactor - 25);
    if (photo_) {
        photo_->setPosition(kPhotoAt);
        photo_->setScale(kPhotoScaleX, kPhotoScaleY);
    }
    BrushCanvas::snapshotInto(framed, {backdrop_, photo_, photoFrame_});
    backdrop_->setVisible(false);
    photoFrame_->setVisible(false);
    if (photo_) photo_->setVisible(false);

    canvas_->saveSnapshot(framed, kPhotoFile, [this](bool, const std::string&) { framedPhotoWritten(); });
    // The cache was emptied: the chooser's pictures are decoded again before the child goes back.
    scheduleOnce(&Phase4_Drawing::preloadChooser, 0.5f);
}

void Phase4_Drawing::framedPhotoWritten() {
    photoFrame_->setVisible(true);
    photoFrame_->setScale(0.9f * horizontalFactor, 0.9f * verticalFactor);
    photoFrame_->setPosition(designPoint(512, 384));
    if (photo_) {
        photo_->setVisible(true);
        photo_->setPosition(kPhotoAt);
        photo_->setScale(kPhotoScaleX, kPhotoScaleY);
    }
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
