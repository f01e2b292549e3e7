/*
 * Builds a colouring sheet and supplies the tool, painting and camera steps that a scene calls on
 * it. buildSheet has to run first, since the other steps use the canvas, panel, buttons and camera
 * pictures it creates. pressTool reports which tool was hit and leaves it to the scene to store it
 * in mode, which showNextPrev and paintMove then read. A photo goes through openCamera,
 * frameCapture and showFramedPhoto in that order, each working on nodes the earlier step left in
 * the shared camera fields.
 */
#include "levels/painting/PaintSheetLayer.h"

#include "engine/actions/actions.h"
#include "engine/audio/audio_service.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "levels/painting/BrushCanvas.h"
#include "levels/painting/ColourPanel.h"

using engine::Sprite;
using engine::Vec2;

namespace {
// These values index cameraPictures_, so their order must match the file list at the end of
// buildSheet: kFlash is 1 and "DV_flash.png" stands second there.
enum CameraPicture { kBackdrop, kFlash, kPhotoFramePicture, kCameraBackground };
// The photo inside its frame, window points, and its scale.
constexpr Vec2 kPhotoAt{513, 414};
constexpr float kPhotoScaleX = 0.83f, kPhotoScaleY = 0.89f;
}  // namespace

// The paper goes in before the canvas, and the mat, frame and outline after it. Tinting the paper
// therefore leaves the strokes alone, and the outline stays readable over the paint.
void PaintSheetLayer::buildSheet(const std::array<Vec2, kTools>& toolAt, const std::string& outline, bool ambient) {
    back_ = addSprite("back.png", 49, 719, 100);
    paper_ = addSprite("P4_bigWhiteBG.png", 512, 384);
    canvas_ = BrushCanvas::create("dot.png", 0.5f);
    addChild(canvas_, 0);
    addSprite("Phase4_BackgroundFrameWhite.png", 512, 384);
    frame_ = addSprite("Phase4_Background.png", 512, 384);
    if (ambient) addAmbient();
    if (!outline.empty()) outline_ = addSprite(outline, 515, 394);
    pencil_ = addSprite("Phase4_BGPencil.png", 971, 161);

    panel_ = ColourPanel::create(horizontalFactor, verticalFactor);
    addChild(panel_, 0);
    panel_->slideIn(0.5f, 0.8f);

    for (int k = 1; k <= kTools; ++k) {
        const Vec2 at = toolAt[size_t(k) - 1];
        Sprite* button = addSprite(numberedFile("P4_TopPannelItem", k), at.x, at.y);
        // A parked tool gets its point exactly as given, without the design-to-window conversion.
        if (at.x > kFarAway) button->setPosition(at);
        tools_[size_t(k) - 1] = button;
    }

    int n = 0;
    for (const char* file : {"CV_TransparentBG.png", "DV_flash.png", "DV_photo_frame.png", "P4_CameraBG.png"})
        cameraPictures_[size_t(n++)] = engine::PictureCache::instance().load(file);
}

void PaintSheetLayer::addAmbient() {
    engine::Emitter* ambient = engine::Emitter::create("backgroundParticle.plist");
    ambient->setPosition(designPoint(512, 384));
    setDesignScale(ambient);
    addChild(ambient, 0);
}

// The wait at the end changes nothing on screen but keeps an action running on the sprite, which
// pressTool reads as busy. With half 0.1 and a wait of 3, a tool stays locked for 0.1 + 0.1 + 3 =
// 3.2 seconds.
void PaintSheetLayer::pulse(Sprite* sprite, float half, float thenWait) const {
    sprite->runAction(engine::Sequence::create({engine::ScaleTo::create(half, 0.8f * horizontalFactor, 0.8f * verticalFactor),
                                                engine::ScaleTo::create(half, horizontalFactor, verticalFactor),
                                                engine::DelayTime::create(thenWait)}));
}

void PaintSheetLayer::showNextPrev() {
    if (mode == kBrush) panel_->showPage(ColourPanel::Choosers::Brushes, colourPage);
    else if (mode == kBackground) panel_->showPage(ColourPanel::Choosers::Tubes, colourPage);
}

void PaintSheetLayer::paintMove(const engine::Touch& touch) {
    // Any mode other than kBrush takes the tip's own colours, so selectedColour has no effect on
    // the stroke then.
    const BrushCanvas::Ink ink = mode == kBrush ? BrushCanvas::Ink::tinted(ColourPanel::colour(selectedColour))
                                                : BrushCanvas::Ink::ownColours();
    canvas_->paintMove(touch.getPreviousLocation(), touch.getLocation(), ink);
}

int PaintSheetLayer::pressTool(Vec2 at) {
    for (int k = 1; k <= kTools; ++k) {
        Sprite* button = tool(k);
        // A busy button is passed over rather than ending the search, so a touch on it gives 0
        // unless another idle tool lies under the same point.
        if (button->getNumberOfRunningActions() != 0 || !button->getBoundingBox().containsPoint(at)) continue;
        pulse(button, 0.1f, 3.0f);
        engine::audio().playEffect("general_click.mp3");
        return k;
    }
    return 0;
}

bool PaintSheetLayer::turnColourPage(Vec2 world, int& page) {
    Sprite* prev = panel_->prevButton();
    Sprite* next = panel_->nextButton();
    // Full opacity is what marks a page button as lit. showPage dims the previous button on page 0
    // and the next one on the last page, and that alone keeps `page` within 0..4, as nothing is
    // clamped below.
    const bool back = panel_->touches(prev, world) && prev->getOpacity() == 255;
    const bool on = !back && panel_->touches(next, world) && next->getOpacity() == 255;
    if (!back && !on) return false;
    engine::audio().playEffect("buttons.mp3");
    pulse(back ? prev : next, 0.2f, 3.0f);
    page += back ? -1 : 1;
    return true;
}

void PaintSheetLayer::resetCameraTarget() {
    // There is no target until the first photo is taken.
    if (!cameraTarget_) return;
    cameraTarget_->clear(0, 0, 0, 0);
    // Emptied, it shows nothing: hidden, it no longer costs a window-sized blend every frame.
    cameraTarget_->setVisible(false);
}

void PaintSheetLayer::openCamera(const std::function<void()>& afterBackdrop) {
    // The last photo's layer and target have long left the view: they go, so that only one
    // window-sized camera target is ever kept.
    if (cameraLayer_) cameraLayer_->removeFromParent();
    if (cameraTarget_) cameraTarget_->removeFromParent();
    // The old photo hung in the photo frame of the layer just removed, so the pointer must not
    // outlive it.
    photo_ = nullptr;

    cameraLayer_ = engine::Layer::create();
    addChild(cameraLayer_, 0);
    cameraTarget_ = engine::RenderTarget::create(1024, 768);
    cameraTarget_->setPosition(512, 384);
    addChild(cameraTarget_, 2);

    // The capture: paper, painting, white mat, whatever else the sheet holds (its particles)
    // and the outline. The target itself stays out of its own picture.
    BrushCanvas::snapshotInto(cameraTarget_, {this},
                              {back_, frame_, pencil_, panel_, tools_[0], tools_[1], tools_[2], tools_[3], tools_[4],
                               cameraTarget_});

    // Built after the capture on purpose: the camera layer is a child of the sheet and is not
    // among the nodes left out above, so anything put in it earlier would appear in the photo.
    backdrop_ = Sprite::createWithPicture(cameraPictures_[kBackdrop].get());
    backdrop_->setPosition(designPoint(512, 384));
    backdrop_->setScale(horizontalFactor, 7 * verticalFactor);
    backdrop_->setVisible(false);
    cameraLayer_->addChild(backdrop_, 0);
    if (afterBackdrop) afterBackdrop();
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
    // The captured picture stands for 0.3 seconds before the target is emptied, then the flash
    // fades over one second. The last FadeIn runs while the flash is hidden and only restores its
    // opacity.
    flash_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f), engine::CallFunc::create([this] { resetCameraTarget(); }), engine::Show::create(),
         engine::FadeOut::create(1.0f), engine::DelayTime::create(0.2f), engine::Hide::create(),
         engine::FadeIn::create(0)}));
    photoFrame_ = Sprite::createWithPicture(cameraPictures_[kPhotoFramePicture].get());
    photoFrame_->setPosition(designPoint(512, 384));
    // Scale 0 keeps the frame out of sight until frameCapture sizes it. It shares z order 99 with
    // the shade and is added later, so it lies above it.
    photoFrame_->setScale(0);
    cameraLayer_->addChild(photoFrame_, 99);
}

// Needs the backdrop and frame that openCamera made. The nodes are made visible, drawn into the
// new target and hidden again within this one call, so the arrangement for the file does not
// linger on screen.
engine::RenderTarget* PaintSheetLayer::frameCapture(Sprite* photo, bool showBackdrop) {
    photo_ = photo;
    if (photo_) {
        Sprite* background = Sprite::createWithPicture(cameraPictures_[kCameraBackground].get());
        background->setPosition(designPoint(512, 384));
        setDesignScale(background);
        photoFrame_->addChild(background, -1);
        photo_->setPosition(kPhotoAt);
        photo_->setScale(kPhotoScaleX, kPhotoScaleY);
        // Same z order as the background but added after it, so the photo covers it.
        photoFrame_->addChild(photo_, -1);
    }

    backdrop_->setVisible(showBackdrop);
    photoFrame_->setVisible(true);
    engine::RenderTarget* framed = engine::RenderTarget::create(1024, 768);
    photoFrame_->setScale(0.9f * horizontalFactor, 0.9f * verticalFactor);
    // The frame sits 25 points below the middle in the written picture: with a vertical factor of
    // 1, y is 384 - 25 = 359. showFramedPhoto puts it back at the middle for the screen.
    photoFrame_->setPosition(512 * horizontalFactor, 384 * verticalFactor - 25);
    BrushCanvas::snapshotInto(framed, {backdrop_, photo_, photoFrame_});
    backdrop_->setVisible(false);
    photoFrame_->setVisible(false);
    if (photo_) photo_->setVisible(false);
    return framed;
}

void PaintSheetLayer::showFramedPhoto() {
    photoFrame_->setVisible(true);
    photoFrame_->setScale(0.9f * horizontalFactor, 0.9f * verticalFactor);
    photoFrame_->setPosition(designPoint(512, 384));
    if (photo_) {
        photo_->setVisible(true);
        photo_->setPosition(kPhotoAt);
        photo_->setScale(kPhotoScaleX, kPhotoScaleY);
    }
}
