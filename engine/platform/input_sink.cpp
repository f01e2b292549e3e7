/*
 * Forwards each input call straight to its receiver and queues nothing here: touches and the back
 * key go to the Director singleton, text calls to the textinput functions with their result handed
 * back unchanged, and background changes to the hooks.
 */
#include "engine/platform/input_sink.h"

#include "engine/core/director.h"
#include "engine/input/events.h"
#include "engine/ui/text_field.h"

namespace engine::platform {

void GameInput::touch(TouchKind kind, int id, Vec2 at) {
    Director& d = Director::instance();
    switch (kind) {
        case TouchKind::Down: d.touchDown(id, at); break;
        case TouchKind::Move: d.touchMove(id, at); break;
        case TouchKind::Up: d.touchUp(id, at); break;
        case TouchKind::Cancel: d.touchCancel(id, at); break;
    }
}

bool GameInput::backKey() {
    // Asked anew at each press, so the answer may change while the game runs.
    if (backBlocked_ && backBlocked_()) return false;
    Director::instance().keyReleased(kKeyBack);
    return true;
}

bool GameInput::insertText(const std::string& utf8) { return textinput::insertText(utf8); }
bool GameInput::deleteBackward() { return textinput::deleteBackward(); }
bool GameInput::closeKeyboard() { return textinput::closeKeyboard(); }
bool GameInput::setComposition(const std::string& utf8) { return textinput::setComposition(utf8); }

void GameInput::enterBackground() {
    // Calling an empty std::function throws, so an unset hook is skipped.
    if (hooks_.enterBackground) hooks_.enterBackground();
}

void GameInput::enterForeground() {
    if (hooks_.enterForeground) hooks_.enterForeground();
}

}  // namespace engine::platform
