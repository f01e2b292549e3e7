#pragma once
// A one-line text input field. Touching it opens the keyboard (the field becomes the active
// text field, which receives typed text); Enter, a touch outside it or the window losing focus
// closes it. The platform layer forwards typing through the functions in `textinput`.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/input/events.h"
#include "engine/ui/label.h"

namespace engine {

enum class TextFieldEvent {
    KeyboardOpened,
    KeyboardClosed,
    TextInserted,
    TextDeleted,
};

class TextField : public Node {
public:
    using Listener = std::function<void(TextField* sender, TextFieldEvent event)>;

    static TextField* create(const std::string& placeholder, const std::string& fontFile, float size);

    TextField();
    ~TextField() override;
    const char* typeName() const override { return "TextField"; }

    // --- content ---
    // Malformed UTF-8 and control characters are dropped; the maximum length applies. Lengths
    // count characters as a reader sees them (a letter with its accents, a whole emoji), and a
    // character keeps at most 32 code points.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Shown while the text is empty.
    void setPlaceholder(const std::string& placeholder);
    const std::string& getPlaceholder() const { return placeholder_; }
    // Maximum length in characters (not bytes, not code points); 0 means no limit. Longer text
    // is cut between characters.
    void setMaxLength(size_t characters);
    size_t getMaxLength() const { return maxLength_; }

    // --- look ---
    void setFont(const std::string& fontFile, float size);
    const std::string& getFontFile() const { return label_->getFontFile(); }
    float getFontSize() const { return label_->getFontSize(); }
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return textColor_; }
    void setPlaceholderColor(Color4B color);
    Color4B getPlaceholderColor() const { return placeholderColor_; }
    // Where the text sits inside the content size.
    void setTextHorizontalAlignment(TextHAlignment a) { hAlign_ = a; }
    void setTextVerticalAlignment(TextVAlignment a) { vAlign_ = a; }
    TextHAlignment getTextHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getTextVerticalAlignment() const { return vAlign_; }
    // A blinking bar after the text while the keyboard is open.
    void setCursorEnabled(bool on) { cursorEnabled_ = on; }
    bool isCursorEnabled() const { return cursorEnabled_; }
    // The content size follows the shown text until it is set explicitly.
    void setContentSize(Size size) override;
    // What is drawn for the current text or placeholder (not part of the scene graph).
    Label* getDisplayLabel() const { return label_.get(); }

    // --- touch ---
    // While disabled, touches do not open the keyboard (a touch outside still closes it).
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // A touch area of its own size, centred on the field, instead of the content size.
    void setTouchAreaEnabled(bool on) { touchAreaEnabled_ = on; }
    void setTouchSize(Size size) { touchSize_ = size; }
    Size getTouchSize() const { return touchSize_; }
    // The area that opens the keyboard, in the field's own space.
    Rect touchArea() const;
    bool hitTest(Vec2 worldPoint) const;

    // --- keyboard ---
    // Opens the keyboard: this field becomes the active one (closing another active field).
    // Returns false when it was already open.
    bool attachWithIME();
    // Closes the keyboard; returns false when it was not open.
    bool detachWithIME();
    bool isTyping() const { return active() == this; }
    static TextField* active();

    // Typed text, at the end (one line: a line break closes the keyboard instead).
    void insertText(const std::string& utf8);
    // Removes the last character, with all its accents.
    void deleteBackward();
    // What the system's input method is composing, shown after the text until it commits the
    // text (insertText) or the keyboard closes; empty to clear.
    void setComposition(const std::string& utf8);
    const std::string& getComposition() const { return composition_; }

    void addEventListener(Listener listener) { listeners_.push_back(std::move(listener)); }

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const Affine& world, float opacity) override;
    void dumpFields(nlohmann::json& out) const override;

private:
    void refreshDisplay();
    void notify(TextFieldEvent event);
    void onTouchesBegan(const std::vector<Touch*>& touches);
    void onTouchesEnded(const std::vector<Touch*>& touches);
    bool visibleInTree() const;
    void closeSilently();

    RefPtr<Label> label_;
    RefPtr<EventListenerTouchAllAtOnce> touchListener_;
    std::string text_;
    std::string composition_;
    std::string placeholder_;
    size_t maxLength_ = 0;
    Color4B textColor_{255, 255, 255, 255};
    Color4B placeholderColor_{127, 127, 127, 255};
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Center;
    bool cursorEnabled_ = false;
    bool autoSize_ = true;
    bool touchEnabled_ = true;
    bool touchAreaEnabled_ = false;
    Size touchSize_;
    double typingSince_ = 0;
    std::vector<Listener> listeners_;
};

// What the platform layer and the headless driver use to reach the active text field.
namespace textinput {
// True while a text field has the keyboard (Backspace then deletes text instead of going back).
bool isTyping();
// Each returns false when no field has the keyboard.
bool insertText(const std::string& utf8);
bool deleteBackward();
// Enter, focus loss: closes the active field's keyboard.
bool closeKeyboard();
// The input method's text being composed (shown, not yet typed).
bool setComposition(const std::string& utf8);
// Told when the keyboard opens (true) or closes (false), e.g. to start and stop SDL text input.
void setKeyboardHook(std::function<void(bool open)> hook);
}  // namespace textinput

}  // namespace engine
