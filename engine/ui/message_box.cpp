/*
 * Records each message box in one process-wide state and, in native mode, also shows it through
 * SDL.
 */
#include "engine/ui/message_box.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {
struct MessageBoxState {
    MessageBoxMode mode = MessageBoxMode::Record;
    SDL_Window* parent = nullptr;
    std::vector<MessageBoxRecord> shown;
};
// Built on first use, so it can be called during static initialisation too.
MessageBoxState& state() {
    static MessageBoxState s;
    return s;
}
}  // namespace

void setMessageBoxMode(MessageBoxMode mode) { state().mode = mode; }
MessageBoxMode messageBoxMode() { return state().mode; }
void setMessageBoxParent(void* sdlWindow) { state().parent = static_cast<SDL_Window*>(sdlWindow); }

void showMessageBox(const std::string& title, const std::string& text) {
    MessageBoxState& s = state();
    // Recorded before the mode is looked at, so a box whose dialog fails is still listed, with its
    // text as given rather than sanitized.
    s.shown.push_back({title, text});
    log::info("message box: " + title + ": " + text);
    if (s.mode != MessageBoxMode::Native) return;
    // SDL wants valid UTF-8; the dialog blocks the game thread until it is closed.
    const std::string t = utf8::sanitize(title), m = utf8::sanitize(text);
    // A null parent gives a dialog with no owning window.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), s.parent) != 0)
        log::warning(std::string("message box could not be shown: ") + SDL_GetError());
}

const std::vector<MessageBoxRecord>& shownMessageBoxes() { return state().shown; }
void clearShownMessageBoxes() { state().shown.clear(); }

}  // namespace engine
