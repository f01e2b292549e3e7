#pragma once
// Where the window's input goes once SdlInput has turned it into game input. GameInput, the
// default, hands everything to the director, the active text field and the application at
// once; a sink of the caller's own (a recorder) can stand in front of it.
#include <functional>
#include <string>

#include "engine/core/math.h"

namespace engine::platform {

enum class TouchKind { Down, Move, Up, Cancel };

struct LifecycleHooks {
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
};

class InputSink {
public:
    virtual ~InputSink() = default;
    // Touches (in points) and the back key reach the game at the start of the next frame.
    virtual void touch(TouchKind kind, int id, Vec2 at) = 0;
    // False when the back key was held back (see GameInput::setBackKeyBlock).
    virtual bool backKey() = 0;
    // Text input reaches the active text field at once; each is false when no field has the
    // keyboard.
    virtual bool insertText(const std::string& utf8) = 0;
    virtual bool deleteBackward() = 0;
    virtual bool closeKeyboard() = 0;
    // What an input method is composing, shown in the field until it commits the text.
    virtual bool setComposition(const std::string& utf8) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // The window loop calls this once per pass, after reading the window's events and before
    // the frame (also while the game is in the background, when no frame follows).
    virtual void beforeFrame() {}
};

class GameInput final : public InputSink {
public:
    // Going to the background and back call these.
    void setHooks(LifecycleHooks hooks) { hooks_ = std::move(hooks); }
    // While `blocked` says so, the back key is dropped (a kiosk keeps the title screen from
    // ending the game). Empty: never.
    void setBackKeyBlock(std::function<bool()> blocked) { backBlocked_ = std::move(blocked); }

    void touch(TouchKind kind, int id, Vec2 at) override;
    bool backKey() override;
    bool insertText(const std::string& utf8) override;
    bool deleteBackward() override;
    bool closeKeyboard() override;
    bool setComposition(const std::string& utf8) override;
    void enterBackground() override;
    void enterForeground() override;

private:
    LifecycleHooks hooks_;
    std::function<bool()> backBlocked_;
};

}  // namespace engine::platform
