#pragma once
// Turns SDL events into what the game hears: the left mouse button as touch 0, touch-screen
// fingers as further touches, the back key (Escape, the Android back key, and Backspace while
// no text field is being typed in) as key code 6, text input and the input method's composition
// for the active text field, and minimising or losing focus as going to the background.
#include <cstdint>
#include <functional>
#include <map>

#include <SDL2/SDL_events.h>

namespace engine::platform {

struct LifecycleHooks {
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
};

class SdlInput {
public:
    void setHooks(LifecycleHooks hooks) { hooks_ = std::move(hooks); }
    // The window size in the units of mouse coordinates, for mapping to points.
    void setWindowSize(int width, int height) { width_ = width; height_ = height; }

    // Returns false for a request to quit (the window closed).
    bool handle(const SDL_Event& event);

    bool inBackground() const { return background_; }
    // Going to the background or back, from the window or from a script.
    void enterBackground();
    void enterForeground();

private:
    void touch(int kind, int id, float px, float py);
    int fingerId(SDL_FingerID finger, bool create);
    void cancelTouches();

    LifecycleHooks hooks_;
    int width_ = 1, height_ = 1;
    bool mouseDown_ = false;
    bool backspaceTyped_ = false;  // the last Backspace press went to a text field
    bool background_ = false;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
};

}  // namespace engine::platform
