#pragma once
// Wiring of the driver to the engine's own services: the sound service, message boxes and the
// active text field. Kept apart from the driver so the driver builds on the core alone.
#include "tools/driver/hooks.h"

namespace tandelo::driver {

// Fills audio, messages, typeText, closeKeyboard and deleteBackward (globals, shot and the
// window's hooks are the game's and the frontend's to fill).
void addEngineHooks(Hooks& hooks);

// Services of a run without a window: sounds are recorded against the frame clock, message
// boxes are recorded, never shown.
void useHeadlessServices();

}  // namespace tandelo::driver
