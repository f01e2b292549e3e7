#pragma once
// Headless fallback when SDL's offscreen video driver gives no GL context: a GLES 3 context on
// a pbuffer of Mesa's surfaceless EGL platform (no display, no window system).
#include <string>

namespace engine::platform {

class EglSurfaceless {
public:
    ~EglSurfaceless() { close(); }
    bool open(int width, int height, int depthBits, int stencilBits, std::string& error);
    void close();
    bool isOpen() const { return context_ != nullptr; }
    void makeCurrent();

private:
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine::platform
