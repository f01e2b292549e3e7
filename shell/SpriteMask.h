#pragma once
// Bakes a node with a shape cut out of it into an off-screen picture the size of the window.
// Masking draws the object into the target, then the mask sprite over it with the erase blend,
// so the target keeps the object everywhere except where the mask is opaque. The target is the
// compositor's only child: adding the compositor to a layer shows the cut-out picture.
//
// The compositor holds the object and the mask but does not add them to itself; they may be
// shown elsewhere in the scene too (the mask keeps the erase blend there as well).
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine/render/render_target.h"

class SpriteMask : public engine::Node {
public:
    static SpriteMask* createMaskForObject(engine::Node* object, engine::Sprite* mask);
    ~SpriteMask() override;

    // Holds both, gives the mask the erase blend and makes the window-sized target, centred
    // in the window and shown with the premultiplied blend.
    bool initWithObject(engine::Node* object, engine::Sprite* mask);

    // Draws the object, then the mask, into the target as it is.
    void mask();
    void maskWithoutClear();
    // The same after clearing the target to (r, g, b, a), each 0..1.
    void maskWithClear(float r, float g, float b, float a);
    // Cuts the shape again into what the target holds.
    void reDrawMask();

    void setObject(engine::Node* object);
    // The new mask gets the erase blend.
    void setMask(engine::Sprite* mask);
    engine::Sprite* maskSprite() const { return mask_.get(); }
    engine::Node* object() const { return object_.get(); }

    virtual engine::RenderTarget* getMasked() const;
    // Replaces the target and the child that shows it; replacing it with itself does nothing.
    virtual void setMasked(engine::RenderTarget* target);

private:
    void drawInto(bool drawObject);

    engine::RefPtr<engine::Node> object_;
    engine::RefPtr<engine::Sprite> mask_;
    engine::RefPtr<engine::RenderTarget> masked_;
};
