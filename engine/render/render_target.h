#pragma once
// An off-screen picture to draw into, shown as an upright sprite of its content.
//
// Drawing is immediate: between begin() and end() every draw goes into the target in the
// order it is issued, with one point per pixel and the origin at the bottom-left corner.
// The node is centred on its position (anchor 0.5, 0.5), like a sprite of its picture.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine/render/picture.h"

namespace engine {

class GlRenderer;
class GlTextureStore;

class RenderTarget : public Node {
public:
    enum class Format { RGBA8 };
    enum class DepthStencil { None, Depth24Stencil8 };
    using SaveCallback = std::function<void(bool ok, const std::string& fullPath)>;

    // The target starts transparent. GL objects are made when a renderer exists (at once, or
    // on first use when the target was created before the renderer).
    static RenderTarget* create(int width, int height, Format format = Format::RGBA8,
                                DepthStencil depthStencil = DepthStencil::None);
    RenderTarget(int width, int height, Format format, DepthStencil depthStencil);
    ~RenderTarget() override;
    bool init() override;
    const char* typeName() const override { return "RenderTarget"; }

    // --- drawing ---
    // Starts drawing into the target, keeping its content.
    void begin();
    // Starts drawing after clearing to the colour (each 0..1, stored as given: pass
    // premultiplied values); the second form also clears depth and stencil.
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    // Clears to the colour; inside begin()/end() or on its own.
    void clear(float r, float g, float b, float a);
    // Draws `node` and its children with their current transforms, as if the node's parent
    // sat at the window origin. Inside begin()/end(), or on its own (begins and ends itself).
    void visitNode(Node* node);
    // Stops drawing into the target; later draws go where they went before begin().
    void end();
    // Carries out the drawing issued so far, so that the target's pixels hold it now.
    void flushNow();
    bool isDrawing() const { return drawing_; }
    // The renderer drawing into this target (null when none exists): for callers that visit
    // nodes themselves between begin() and end().
    GlRenderer* renderer() const;

    // --- content ---
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    Picture* getPicture() const { return picture_.get(); }
    Sprite* getSprite() const { return sprite_; }
    // The pixels now: premultiplied RGBA, top row first. Empty without a renderer.
    Image readPixels();
    // A CPU copy of the content as a new picture under `path` (not put in the cache).
    RefPtr<Picture> copyToPicture(const std::string& path);
    // Saves the content as PNG (straight alpha) into the writable folder under `fileName`,
    // atomically. The callback runs on the game thread after the write, in a later frame (in
    // deterministic mode exactly the next one); a failure is logged and reported as ok = false.
    // A name with folders in it is refused. Returns false when the save was refused at once
    // (the callback still reports it).
    bool saveToFile(const std::string& fileName, SaveCallback done = {});

private:
    bool ensureGl();
    bool addStencil();
    void releaseGl();

    int width_, height_;
    DepthStencil depthStencil_;
    RefPtr<Picture> picture_;
    Sprite* sprite_ = nullptr;  // child
    bool drawing_ = false;

    std::weak_ptr<GlTextureStore> store_;  // the context the GL objects belong to
    uint64_t storeId_ = 0;
    unsigned fbo_ = 0, depthStencilBuffer_ = 0;
};

}  // namespace engine
