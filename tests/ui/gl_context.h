#pragma once
// A hidden GLES 3 context through SDL's offscreen video driver (no display needed), with the
// engine's renderer on it. `ok()` is false on machines without one, and the tests then skip.
#include <memory>
#include <string>

#include "engine/render/gl_renderer.h"

namespace engine::test {

class OffscreenGl {
public:
    // One context for the whole test run. It is never torn down: unloading the GL driver
    // mid-run gains nothing, and its allocations stay reachable instead of showing as leaks.
    static OffscreenGl& shared();

    bool ok() const { return renderer_ && renderer_->ok(); }
    const std::string& error() const { return error_; }
    GlRenderer& renderer() { return *renderer_; }

private:
    OffscreenGl();
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    std::string error_;
};

}  // namespace engine::test
