#include "levels/memorybook/PastedPicture.h"

#include "engine/render/async_image_writer.h"

void PastedPicture::read(const std::string& fullPath, Pasted pasted) {
    reading_ = FreshPictureRead(fullPath);
    pasted_ = std::move(pasted);
    scheduleUpdate();
}

// Headless runs step frames as fast as they can and keep picture writes in step with them (the
// writer's deterministic mode): the read is waited for there too, so that it takes one frame,
// whatever the machine's load. In a window it takes the frames it takes.
void PastedPicture::update(float) {
    engine::RefPtr<engine::Picture> picture;
    if (!reading_.finished(picture, engine::AsyncImageWriter::instance().deterministic())) return;
    unscheduleUpdate();
    if (!picture) {
        if (pasted_) pasted_(nullptr);
        return;
    }
    engine::Sprite* fresh = engine::Sprite::createWithPicture(picture.get());
    fresh->setPosition(at_);
    fresh->setScale(0);
    if (sprite_) sprite_->removeFromParent();
    addChild(fresh);
    sprite_ = fresh;
    if (pasted_) pasted_(fresh);
}
