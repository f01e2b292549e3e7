#pragma once
// A hidden GLES 3 context on SDL's offscreen video driver with the engine's renderer on it, for
// the compositor's pixel tests. ok() is false where no context can be made; the tests skip then.
//
// The context is made once per process and kept to the end: tearing the driver down unloads it,
// and the leak checker would then report the driver's own start-up allocations as leaks.
#include <memory>
#include <string>

#ifdef TANDELO_TEST_GL
#include "engine/render/gl_renderer.h"
#endif

namespace overlays_test {

class OffscreenGl {
public:
    // Makes the process's context current (once) and a fresh renderer on it.
    OffscreenGl();
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;
    bool ok() const;
    const std::string& error() const { return error_; }

private:
#ifdef TANDELO_TEST_GL
    std::unique_ptr<engine::GlRenderer> renderer_;
#endif
    std::string error_;
};

}  // namespace overlays_test
