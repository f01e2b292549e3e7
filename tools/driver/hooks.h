#pragma once
// What the driver needs from modules it does not own. The caller fills these at start-up;
// an empty hook means the service is not there (dumps then show an empty value, and commands
// that need it fail with a clear message).
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace tandelo::driver {

// The drawing side of the frame just run, for --frame-stats.
struct FrameCost {
    double drawMs = 0;  // part of the frame's wall-clock time spent drawing and presenting
    uint64_t drawCalls = 0;
    uint64_t textureBinds = 0;
    uint64_t gpuBytes = 0;  // storage of the textures and buffers the renderer holds after it
};

struct Hooks {
    // Runs one frame. Empty: Director::stepFrame() alone, nothing drawn. A frontend with a
    // renderer puts its own frame here (clear, step, draw) so that `shot` sees the frame.
    std::function<void()> frame;
    // Runs before every frame, outside it: waits for work of other threads that the next frame
    // reports at its start (files being written), so that this wait is no frame's cost.
    std::function<void()> betweenFrames;
    // Every shared game-state variable by name (a JSON object).
    std::function<nlohmann::json()> globals;
    // The sound service's dump view: {"music": {...}, "effects_volume", "effects": [...]}.
    std::function<nlohmann::json()> audio;
    // Message boxes shown so far: [{"title", "text"}, ...].
    std::function<nlohmann::json()> messages;
    // Text typed into the active text field; false when no field has the keyboard.
    std::function<bool(const std::string& utf8)> typeText;
    // Enter: closes the active field's keyboard; false when no field has it.
    std::function<bool()> closeKeyboard;
    // Saves the current frame as a PNG at `path`; returns "" or what went wrong.
    std::function<std::string(const std::string& path)> shot;
    // Backspace in the active text field; false when no field has the keyboard.
    std::function<bool()> deleteBackward;
    // A key of the window's keyboard (a name of kWindowKeys) pressed or released, through the
    // frontend's own handling (full screen, the kiosk gate, the back key); "" or what went wrong.
    std::function<std::string(const std::string& key, bool down)> windowKey;
    // The window: {"fullscreen", "kiosk", "width", "height"}.
    std::function<nlohmann::json()> window;
    // What drawing cost in the frame just run. Empty: frames count as update alone.
    std::function<FrameCost()> frameCost;
};

}  // namespace tandelo::driver
