#pragma once
// The grown-up's way out of a kiosk: Escape held down alone for three seconds, with a countdown
// on screen from the first half second on. Another key, a click, a touch or the window losing
// the focus while Escape is down cancels the hold until Escape is pressed anew, so a child
// pressing keys at random, or a palm on the keyboard, does not get through. A short press of
// Escape is still the back key.
#include <functional>
#include <string>

#include "engine/core/node.h"

namespace engine {
class Renderer;
class Label;
}

namespace engine::platform {

class KioskGate {
public:
    static constexpr float kHoldSeconds = 3.0f;
    // A press shorter than this is the back key; from here on the countdown shows.
    static constexpr float kCountdownAfter = 0.5f;

    // `passed` runs once, in the frame the hold reaches kHoldSeconds. `appName` is shown in
    // the countdown ("Keep holding Esc to close NAME").
    KioskGate(std::function<void()> passed, std::string appName);
    ~KioskGate();
    KioskGate(const KioskGate&) = delete;
    KioskGate& operator=(const KioskGate&) = delete;

    void escapeDown();
    // True when this release is an ordinary back key: a short press that nothing interrupted.
    bool escapeUp();
    // Any other key, click or touch, or the focus going: the hold must start again.
    void interrupt();
    // Once per frame of the game, with the frame's length.
    void advance(float seconds);

    bool holding() const { return down_ && !interrupted_; }
    float heldSeconds() const { return held_; }
    bool countdownShown() const { return holding() && held_ >= kCountdownAfter && !passed_; }
    // Whole seconds left, rounded up (3, 2, 1), while the countdown shows.
    int secondsLeft() const;
    bool passed() const { return passed_; }

    // The countdown over the frame, in points of a `design` sized space; nothing when hidden.
    void draw(Renderer& renderer, Size design);

private:
    void buildOverlay();

    std::function<void()> onPassed_;
    std::string appName_;
    bool down_ = false;
    bool interrupted_ = false;
    bool passed_ = false;
    float held_ = 0;
    RefPtr<Node> overlay_;  // owns the pieces below
    Node* band_ = nullptr;
    Node* track_ = nullptr;
    Node* bar_ = nullptr;
    // One label per second left: a picture that changes while it is on screen costs the GL
    // driver a wait for the frame before (a long one on a software renderer).
    Label* labels_[3] = {};
};

}  // namespace engine::platform
