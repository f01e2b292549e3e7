#pragma once
// The native message box. Every box shown is recorded (for dumps and tests); in native mode
// the desktop also shows a modal dialog.
#include <string>
#include <vector>

namespace engine {

struct MessageBoxRecord {
    std::string title;
    std::string text;
};

enum class MessageBoxMode {
    Record,  // remember only (the default, so that tests and headless runs never block)
    Native,  // remember, and show a modal dialog through SDL (a failure is logged, not fatal)
};

void setMessageBoxMode(MessageBoxMode mode);
MessageBoxMode messageBoxMode();
// The window the dialog belongs to (an SDL_Window*), or null for none.
void setMessageBoxParent(void* sdlWindow);

void showMessageBox(const std::string& title, const std::string& text);

// Boxes shown so far, oldest first.
const std::vector<MessageBoxRecord>& shownMessageBoxes();
void clearShownMessageBoxes();

}  // namespace engine
