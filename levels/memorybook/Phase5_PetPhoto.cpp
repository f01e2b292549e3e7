// The memory book's pet-photo page: a class child with one of three pets in a frame, and a
// camera button. The photo is written to "P5PetPhoto.png" and pasted into box 4 once it has
// been written and read back, never before the page's own 0.8-s wait.
#include <string>

#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"
#include "engine/render/render_target.h"
#include "engine/skeleton/skeleton.h"
#include "levels/memorybook/Phase5_SchoolMemoryBook.h"
#include "levels/painting/BrushCanvas.h"

using engine::PictureCache;
using engine::Sprite;
using engine::Vec2;

namespace {
constexpr Vec2 kSubjectAt{431, 115};
constexpr Vec2 kPetAt{596, 222};
constexpr float kPetSize = 0.6f;
constexpr const char* kCharacterFiles[] = {"", "boy-1", "boy-2", "boy-3", "girl-2"};
constexpr float kPastedSize = 0.28f;
constexpr float kReadAfter = 0.8f;  // the photo is not read back earlier than this
}  // namespace

void Phase5_SchoolMemoryBook::buildPhotoPage() {
    photoLayer_ = engine::Layer::create();
    photoLayer_->setScale(0);
    addChild(photoLayer_, 10);
    photoBackdrop_ = addSprite("CV_TransparentBG.png", 512, 384, 0, photoLayer_);
    addSprite("Phase5_FavouritePetPhotoFrame.png", 512, 394, 0, photoLayer_);
    cameraButton_ = addSprite("Setting_Save.png", 837, 170, 0, photoLayer_);
    flashPicture_ = PictureCache::instance().load("DV_flash.png");
}

void Phase5_SchoolMemoryBook::createCharacter(float) {
    for (int i = 1; i <= kCharacters; ++i) {
        const std::string file = kCharacterFiles[i];
        engine::Skeleton* child = engine::Skeleton::create(file + ".json", file + ".atlas", 1);
        setDesignScale(child);
        child->setToSetupPose();
        child->clearTrack(0);
        child->setPosition(designPoint(kSubjectAt.x, kSubjectAt.y));
        photoLayer_->addChild(child);
        child->setAnimation(1, "idle-eb", false);
        child->addAnimation(1, "idle", true);
        characters_[size_t(i)] = child;
    }
    for (int i = 1; i <= kPets; ++i) {
        Sprite* pet = Sprite::create("Phase5_Pet_" + std::to_string(i) + "_1.png");
        pet->setScale(kPetSize * horizontalFactor, kPetSize * verticalFactor);
        pet->setAnchorPoint({0.5f, 0.3f});
        pet->setPosition(designPoint(kPetAt.x, kPetAt.y));
        photoLayer_->addChild(pet, 1);
        pet->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(2.0f, kPetSize * horizontalFactor, 0.58f * verticalFactor),
             engine::ScaleTo::create(2.0f, kPetSize * horizontalFactor, kPetSize * verticalFactor)})));
        photoPets_[size_t(i)] = pet;
    }
    TouchOn();
}

// Box 4: the page grows with one pet and one child in the frame. It waits while the time table
// is on its way in or out.
void Phase5_SchoolMemoryBook::openPhotoPage() {
    if (photoLayer_->getNumberOfRunningActions() > 0 || timeTableLayer_->getScale() != 0) return;
    photoLayer_->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
    for (int i = 1; i <= kPets; ++i)
        if (photoPets_[size_t(i)]) photoPets_[size_t(i)]->setVisible(false);
    for (int i = 1; i <= kCharacters; ++i)
        if (characters_[size_t(i)]) characters_[size_t(i)]->setVisible(false);
    shownPet_ = engine::random::uniformInt(1, kPets);
    shownCharacter_ = engine::random::uniformInt(1, kCharacters);
    if (photoPets_[size_t(shownPet_)]) photoPets_[size_t(shownPet_)]->setVisible(true);
    if (characters_[size_t(shownCharacter_)]) characters_[size_t(shownCharacter_)]->setVisible(true);
    scheduleOnce(&Phase5_SchoolMemoryBook::takePicVocal, 0.5f);
}

void Phase5_SchoolMemoryBook::takePicVocal(float) {
    engine::audio().playEffect("Let us take a picture with your favorite pet.mp3");
}

// One photo at a time: the camera waits until the last photo is pasted (or given up).
void Phase5_SchoolMemoryBook::touchPhotoPage(Vec2 at) {
    const Vec2 local = photoLayer_->convertToNodeSpace(convertToWorldSpace(at));
    if (!cameraButton_->getBoundingBox().containsPoint(local) || photoPending_) return;
    if (cameraButton_->getNumberOfRunningActions() > 0 || photoLayer_->getNumberOfRunningActions() > 0) return;
    photoPending_ = true;
    cameraButton_->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.3f, 0.8f * horizontalFactor, 0.8f * verticalFactor),
         engine::ScaleTo::create(0.3f, horizontalFactor, verticalFactor), engine::DelayTime::create(0.5f),
         engine::CallFunc::create([this] { clickPhoto(); })}));
}

void Phase5_SchoolMemoryBook::clickPhoto() {
    // The photo is read back past the picture cache (PastedPicture): the cache is not emptied.
    engine::audio().playEffect("btn_camera.mp3");
    engine::RenderTarget* photo = BrushCanvas::snapshot({photoLayer_}, {photoBackdrop_, cameraButton_});

    if (flash_) flash_->removeFromParent();
    flash_ = Sprite::createWithPicture(flashPicture_.get());
    flash_->setPosition(designPoint(512, 384));
    setDesignScale(flash_);
    photoLayer_->addChild(flash_, 10000000);
    flash_->runAction(engine::Sequence::create({engine::DelayTime::create(0.3f), engine::Show::create(),
                                                engine::FadeOut::create(1.0f), engine::DelayTime::create(0.2f),
                                                engine::Hide::create(), engine::FadeIn::create(0)}));

    photoWriteDone_ = photoWaitDone_ = false;
    photoPath_.clear();
    photo->saveToFile(kPetPhotoFile, [this, alive = std::weak_ptr<int>(alive_)](bool ok, const std::string& path) {
        if (!alive.expired()) photoWritten(ok, path);
    });
    scheduleOnce(&Phase5_SchoolMemoryBook::saveImage, kReadAfter);
}

void Phase5_SchoolMemoryBook::photoWritten(bool ok, const std::string& path) {
    photoWriteDone_ = true;
    if (ok) photoPath_ = path;
    if (photoWaitDone_) saveImage();
}

// Runs when the wait is over and again when the write is; acts once both are.
void Phase5_SchoolMemoryBook::saveImage(float) {
    photoWaitDone_ = true;
    if (!photoWriteDone_ || !photoPending_) return;
    photoLayer_->runAction(engine::ScaleTo::create(0.3f, 0));
    if (photoPath_.empty()) {
        // The write failed (the writer logged why): the box keeps what it showed.
        photoPending_ = false;
        return;
    }
    pastedPhoto_->read(photoPath_, [this](Sprite* fresh) {
        photoPending_ = false;
        if (!fresh) return;
        for (int i = 1; i <= kPets; ++i) petIcons_[size_t(i)]->setVisible(false);
        fresh->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.2f),
             engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, kPastedSize * horizontalFactor, kPastedSize * verticalFactor))}));
    });
}
