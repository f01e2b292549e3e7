#pragma once
// Turns SDL events into what the game hears: the left mouse button as touch 0, touch-screen
// fingers as further touches, the back key (Escape, the Android back key, and Backspace while
// no text field is being typed in) as key code 6, text input and the input method's composition
// for the active text field, and minimising or losing focus as going to the background. All of
// it goes to an InputSink: the game's own (GameInput) unless another is set.
#include <cstdint>
#include <map>

#include <SDL2/SDL_events.h>

#include "engine/platform/input_sink.h"

namespace engine::platform {

class KioskGate;

class SdlInput {
public:
    void setHooks(LifecycleHooks hooks) { game_.setHooks(std::move(hooks)); }
    // The window size in the units of mouse coordinates, for mapping to points.
    void setWindowSize(int width, int height) { width_ = width; height_ = height; }
    // Where the input goes; null restores the game's own sink.
    void setSink(InputSink* sink) { sink_ = sink ? sink : &game_; }
    InputSink& sink() { return *sink_; }
    GameInput& game() { return game_; }
    // With a gate, Escape is the kiosk's way out (see KioskGate); null: none.
    void setKioskGate(KioskGate* gate) { gate_ = gate; }

    // Returns false for a request to quit.
    bool handle(const SDL_Event& event);

    bool inBackground() const { return background_; }
    // Going to the background or back, from the window or from a script.
    void enterBackground();
    void enterForeground();

private:
    void touch(TouchKind kind, int id, float px, float py);
    int fingerId(SDL_FingerID finger, bool create);
    void cancelTouches();
    void keyDown(const SDL_KeyboardEvent& key);
    void keyUp(const SDL_KeyboardEvent& key);

    GameInput game_;
    InputSink* sink_ = &game_;
    KioskGate* gate_ = nullptr;
    int width_ = 1, height_ = 1;
    bool mouseDown_ = false;
    bool backspaceTyped_ = false;  // the last Backspace press went to a text field
    bool background_ = false;
    std::map<SDL_FingerID, int> fingers_;
    std::map<int, Vec2> lastAt_;  // where each touch that is down was last seen, in points
    int nextFinger_ = 1;
};

}  // namespace engine::platform
