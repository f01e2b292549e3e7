/*
 * Renders a node and then an erasing mask into a window-sized target. Creation only prepares that
 * target: a masking call must follow before it holds a picture, and again after the object or mask
 * changes. Object, mask and target are held by counted references.
 */
#include "shell/SpriteMask.h"

#include <cmath>

#include "engine/core/director.h"

using namespace engine;

// On failure the half-built compositor is deleted and null returned. On success it is
// autoreleased, so the caller must add or retain it to keep it.
SpriteMask* SpriteMask::createMaskForObject(Node* object, Sprite* mask) {
    auto* compositor = new SpriteMask();
    if (!compositor->init() || !compositor->initWithObject(object, mask)) {
        delete compositor;
        return nullptr;
    }
    compositor->autorelease();
    return compositor;
}

SpriteMask::~SpriteMask() = default;

bool SpriteMask::initWithObject(Node* object, Sprite* mask) {
    object_ = object;
    setMask(mask);

    const Size win = Director::instance().getWinSize();
    RenderTarget* target = RenderTarget::create(int(std::floor(win.width)), int(std::floor(win.height)));
    if (!target) return false;
    target->getSprite()->setBlendFunc(BlendFunc::premultiplied());
    target->setPosition(win.width / 2, win.height / 2);
    setMasked(target);
    return true;
}

void SpriteMask::drawInto(bool drawObject) {
    if (!masked_) return;
    // The object must come first: the mask can erase only what is already in the target.
    if (drawObject) masked_->visitNode(object_.get());
    masked_->visitNode(mask_.get());
}

void SpriteMask::mask() {
    if (!masked_) return;
    masked_->begin();
    drawInto(true);
    masked_->end();
}

void SpriteMask::maskWithoutClear() { mask(); }

void SpriteMask::maskWithClear(float r, float g, float b, float a) {
    if (!masked_) return;
    masked_->beginWithClear(r, g, b, a);
    drawInto(true);
    masked_->end();
}

void SpriteMask::reDrawMask() {
    if (!masked_) return;
    masked_->begin();
    drawInto(false);
    masked_->end();
}

void SpriteMask::setObject(Node* object) { object_ = object; }

void SpriteMask::setMask(Sprite* mask) {
    mask_ = mask;
    if (mask_) mask_->setBlendFunc(BlendFunc::erase());
}

RenderTarget* SpriteMask::getMasked() const { return masked_.get(); }

void SpriteMask::setMasked(RenderTarget* target) {
    if (target == masked_.get()) return;
    // Keeps the old target alive after masked_ changes, until it has been removed as a child.
    RefPtr<RenderTarget> old = masked_;
    masked_ = target;
    if (old && old->getParent() == this) removeChild(old.get());
    if (masked_ && !masked_->getParent()) addChild(masked_.get());
}
