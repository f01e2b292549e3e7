/*
 * Builds a GLES 3 context on an off-screen pbuffer with no display server, and takes it down
 * again. open() goes from display to config to surface to context and keeps each handle in a
 * member as soon as it has one, so that close() can release whatever a failed attempt left behind.
 * A null display_ means there is nothing to release.
 */
#include "engine/platform/egl_surfaceless.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace engine::platform {

bool EglSurfaceless::open(int width, int height, int depthBits, int stencilBits, std::string& error) {
    close();
    // Asked without a display, EGL lists its client extensions; null means it cannot answer that
    // query, which counts as having no such platform.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform";
        return false;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getPlatformDisplay
                             ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                             : EGL_NO_DISPLAY;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        error = "cannot open the surfaceless EGL display";
        return false;
    }
    display_ = display;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_DEPTH_SIZE, depthBits, EGL_STENCIL_SIZE, stencilBits, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call also succeeds when nothing matches, with count 0, so both results are checked.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        error = "no EGL configuration for GLES 3 pbuffers";
        close();
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display, config, surfaceAttributes);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // A missing surface leaves the context null, so either failure ends in the branch below.
    context_ = surface_ ? eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes) : nullptr;
    if (!context_ || !eglMakeCurrent(display, surface_, surface_, context_)) {
        error = "cannot create a GLES 3 context on an EGL pbuffer";
        close();
        return false;
    }
    return true;
}

void EglSurfaceless::makeCurrent() {
    if (context_) eglMakeCurrent(display_, surface_, surface_, context_);
}

void EglSurfaceless::close() {
    if (!display_) return;
    // EGL puts off destroying a context that is still current, so it is released first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    if (surface_) eglDestroySurface(display_, surface_);
    eglTerminate(display_);
    display_ = surface_ = context_ = nullptr;
}

}  // namespace engine::platform
