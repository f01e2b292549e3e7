#include "engine/platform/sdl_input.h"

#include <SDL2/SDL.h>

#include "engine/core/director.h"
#include "engine/platform/kiosk_gate.h"

namespace engine::platform {
namespace {
bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_AC_BACK; }
bool isEnter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_RETURN2; }
}  // namespace

void SdlInput::touch(TouchKind kind, int id, float px, float py) {
    const Vec2 at = Director::instance().pixelsToPoints(px, py);
    if (kind == TouchKind::Down || kind == TouchKind::Move) lastAt_[id] = at;
    else lastAt_.erase(id);
    sink_->touch(kind, id, at);
}

int SdlInput::fingerId(SDL_FingerID finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Touch 0 is the mouse; fingers count up from 1 and their numbers are not reused while
    // down, so two fingers never share an id.
    const int id = nextFinger_++;
    fingers_[finger] = id;
    return id;
}

void SdlInput::cancelTouches() {
    // Each touch ends where it was last seen: the game treats a cancel like a lift, and a drag
    // must not drop its object somewhere else.
    const std::map<int, Vec2> down = std::move(lastAt_);
    lastAt_.clear();
    for (const auto& [id, at] : down) sink_->touch(TouchKind::Cancel, id, at);
    mouseDown_ = false;
    fingers_.clear();
}

void SdlInput::enterBackground() {
    if (background_) return;
    background_ = true;
    if (gate_) gate_->interrupt();
    cancelTouches();
    // Typing ends with the focus.
    sink_->closeKeyboard();
    sink_->enterBackground();
}

void SdlInput::enterForeground() {
    if (!background_) return;
    background_ = false;
    sink_->enterForeground();
}

void SdlInput::keyDown(const SDL_KeyboardEvent& e) {
    const SDL_Keycode key = e.keysym.sym;
    if (gate_ && !e.repeat) {
        if (key == SDLK_ESCAPE) gate_->escapeDown();
        else gate_->interrupt();
    }
    if (key == SDLK_BACKSPACE) {
        // Held down, Backspace repeats its deletions; the back key only fires on release.
        const bool typed = sink_->deleteBackward();
        if (!e.repeat) backspaceTyped_ = typed;
    } else if (isEnter(key) && !e.repeat) {
        sink_->closeKeyboard();
    }
}

void SdlInput::keyUp(const SDL_KeyboardEvent& e) {
    const SDL_Keycode key = e.keysym.sym;
    bool back = isBackKey(key) || (key == SDLK_BACKSPACE && !backspaceTyped_);
    if (key == SDLK_BACKSPACE) backspaceTyped_ = false;
    // In a kiosk only a short press of Escape goes back; a longer one belongs to the gate.
    if (gate_ && key == SDLK_ESCAPE) back = gate_->escapeUp();
    if (back) sink_->backKey();
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    setWindowSize(e.window.data1, e.window.data2);
                    Director::instance().setFrameSize(float(width_), float(height_));
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (gate_) gate_->interrupt();
            if (e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
            mouseDown_ = true;
            touch(TouchKind::Down, 0, float(e.button.x), float(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touch(TouchKind::Move, 0, float(e.motion.x), float(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            touch(TouchKind::Up, 0, float(e.button.x), float(e.button.y));
            break;
        case SDL_FINGERDOWN: {
            if (gate_) gate_->interrupt();
            const int id = fingerId(e.tfinger.fingerId, true);
            touch(TouchKind::Down, id, e.tfinger.x * float(width_), e.tfinger.y * float(height_));
            break;
        }
        case SDL_FINGERMOTION: {
            const int id = fingerId(e.tfinger.fingerId, false);
            if (id >= 0) touch(TouchKind::Move, id, e.tfinger.x * float(width_), e.tfinger.y * float(height_));
            break;
        }
        case SDL_FINGERUP: {
            const int id = fingerId(e.tfinger.fingerId, false);
            if (id < 0) break;
            fingers_.erase(e.tfinger.fingerId);
            touch(TouchKind::Up, id, e.tfinger.x * float(width_), e.tfinger.y * float(height_));
            break;
        }
        case SDL_TEXTINPUT:
            // What the keyboard or the system's input method commits: accents from dead keys,
            // other scripts, emoji from a picker.
            sink_->insertText(e.text.text);
            break;
        case SDL_TEXTEDITING:
            // An input method composing a character or word: shown in the field until committed.
            sink_->setComposition(e.edit.text);
            break;
        case SDL_KEYDOWN:
            keyDown(e.key);
            break;
        case SDL_KEYUP:
            keyUp(e.key);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace engine::platform
