#include "engine/platform/sdl_input.h"

#include <SDL2/SDL.h>

#include "engine/core/director.h"
#include "engine/input/events.h"
#include "engine/ui/text_field.h"

namespace engine::platform {
namespace {
enum TouchKind { kDown, kMove, kUp, kCancel };

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_AC_BACK; }
bool isEnter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_RETURN2; }
}  // namespace

void SdlInput::touch(int kind, int id, float px, float py) {
    Director& d = Director::instance();
    const Vec2 at = d.pixelsToPoints(px, py);
    switch (kind) {
        case kDown: d.touchDown(id, at); break;
        case kMove: d.touchMove(id, at); break;
        case kUp: d.touchUp(id, at); break;
        default: d.touchCancel(id, at); break;
    }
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
    if (mouseDown_) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        touch(kCancel, 0, float(x), float(y));
        mouseDown_ = false;
    }
    for (const auto& [finger, id] : fingers_) touch(kCancel, id, 0, 0);
    fingers_.clear();
}

void SdlInput::enterBackground() {
    if (background_) return;
    background_ = true;
    cancelTouches();
    // Typing ends with the focus.
    textinput::closeKeyboard();
    if (hooks_.enterBackground) hooks_.enterBackground();
}

void SdlInput::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (hooks_.enterForeground) hooks_.enterForeground();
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
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
            mouseDown_ = true;
            touch(kDown, 0, float(e.button.x), float(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touch(kMove, 0, float(e.motion.x), float(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            touch(kUp, 0, float(e.button.x), float(e.button.y));
            break;
        case SDL_FINGERDOWN: {
            const int id = fingerId(e.tfinger.fingerId, true);
            touch(kDown, id, e.tfinger.x * float(width_), e.tfinger.y * float(height_));
            break;
        }
        case SDL_FINGERMOTION: {
            const int id = fingerId(e.tfinger.fingerId, false);
            if (id >= 0) touch(kMove, id, e.tfinger.x * float(width_), e.tfinger.y * float(height_));
            break;
        }
        case SDL_FINGERUP: {
            const int id = fingerId(e.tfinger.fingerId, false);
            if (id < 0) break;
            fingers_.erase(e.tfinger.fingerId);
            touch(kUp, id, e.tfinger.x * float(width_), e.tfinger.y * float(height_));
            break;
        }
        case SDL_TEXTINPUT:
            // What the keyboard or the system's input method commits: accents from dead keys,
            // other scripts, emoji from a picker.
            textinput::insertText(e.text.text);
            break;
        case SDL_TEXTEDITING:
            // An input method composing a character or word: shown in the field until committed.
            textinput::setComposition(e.edit.text);
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_BACKSPACE) {
                // Held down, Backspace repeats its deletions; the back key only fires on release.
                const bool typed = textinput::deleteBackward();
                if (!e.key.repeat) backspaceTyped_ = typed;
            } else if (isEnter(key) && !e.key.repeat) {
                textinput::closeKeyboard();
            }
            break;
        }
        case SDL_KEYUP: {
            const SDL_Keycode key = e.key.keysym.sym;
            const bool back = isBackKey(key) || (key == SDLK_BACKSPACE && !backspaceTyped_);
            if (key == SDLK_BACKSPACE) backspaceTyped_ = false;
            if (back) Director::instance().keyReleased(kKeyBack);
            break;
        }
        default:
            break;
    }
    return true;
}

}  // namespace engine::platform
