#include "levels/memorybook/PastedPicture.h"

#include "engine/render/picture.h"

using engine::PictureCache;

void PastedPicture::read(const std::string& fullPath, Pasted pasted) {
    PictureCache& cache = PictureCache::instance();
    cache.collectPreloaded();
    // The cache keeps what it read under the path, and cannot forget a single entry: a copy of
    // an older version of the file goes with all the others (shown sprites keep theirs).
    if (cache.find(fullPath)) cache.emptyAll();
    reading_ = fullPath;
    pasted_ = std::move(pasted);
    cache.preloadAsync({fullPath});
    scheduleUpdate();
}

void PastedPicture::update(float) {
    if (reading_.empty()) return;
    PictureCache& cache = PictureCache::instance();
    cache.collectPreloaded();
    engine::RefPtr<engine::Picture> picture = cache.find(reading_);
    if (!picture) {
        // Still decoding; or the cache was emptied meanwhile and dropped the decode: ask again
        // (a name already on its way is not queued twice).
        cache.preloadAsync({reading_});
        return;
    }
    unscheduleUpdate();
    reading_.clear();
    if (picture->isPlaceholder()) {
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
