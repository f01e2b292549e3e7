#include "engine/ui/text_field.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/director.h"
#include "engine/core/renderer.h"
#include "engine/ui/graphemes.h"
#include "engine/ui/quad.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {

struct TextInputState {
    TextField* active = nullptr;  // not owned: a field leaves this slot before it goes away
    std::function<void(bool)> hook;
};
TextInputState& input() {
    static TextInputState s;
    return s;
}

void tellPlatform(bool open) {
    if (input().hook) input().hook(open);
}

// The most code points one character may hold: a base with a few accents, or the longest emoji
// sequences (a family joined by zero-width joiners), fit well inside.
constexpr size_t kCodePointsPerCharacter = 32;
// An input method's composition is a word or two at a time.
constexpr size_t kMaxCompositionCharacters = 64;

// Typed text keeps printable characters only: control characters (tabs, escapes, a pasted
// NUL) would show as missing-glyph boxes and could confuse whoever reads the text later.
std::string printable(std::string_view utf8Text) {
    std::string out;
    for (char32_t cp : utf8::decode(utf8Text))
        if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) utf8::append(out, cp);
    return out;
}

// Printable text whose characters are of a sane length, cut to `maxLength` characters (0: no
// limit). The limit counts characters as a reader sees them, so an accent typed as a combining
// mark stays on its letter and an emoji sequence is kept or dropped whole.
std::string fitted(std::string_view utf8Text, size_t maxLength) {
    std::string clean = graphemes::capCharacterLength(printable(utf8Text), kCodePointsPerCharacter);
    return maxLength > 0 ? graphemes::prefix(clean, maxLength) : clean;
}

}  // namespace

TextField* TextField::create(const std::string& placeholder, const std::string& fontFile, float size) {
    TextField* field = make<TextField>();
    field->placeholder_ = printable(placeholder);
    field->setFont(fontFile, size);
    return field;
}

// No font yet: create() sets it, so a field never logs a fallback warning for an unset font.
TextField::TextField() : label_(Node::make<Label>()) { setAnchorPoint({0.5f, 0.5f}); }

TextField::~TextField() {
    if (input().active == this) input().active = nullptr;
}

void TextField::setString(const std::string& text) {
    text_ = fitted(text, maxLength_);
    composition_.clear();
    refreshDisplay();
}

void TextField::setPlaceholder(const std::string& placeholder) {
    placeholder_ = printable(placeholder);
    refreshDisplay();
}

void TextField::setMaxLength(size_t characters) {
    maxLength_ = characters;
    if (maxLength_ > 0 && graphemes::count(text_) > maxLength_) {
        text_ = graphemes::prefix(text_, maxLength_);
        refreshDisplay();
    }
}

void TextField::setFont(const std::string& fontFile, float size) {
    label_->setFont(fontFile, size);
    refreshDisplay();
}

void TextField::setTextColor(Color4B color) {
    textColor_ = color;
    refreshDisplay();
}

void TextField::setPlaceholderColor(Color4B color) {
    placeholderColor_ = color;
    refreshDisplay();
}

void TextField::setContentSize(Size size) {
    autoSize_ = false;
    Node::setContentSize(size);
}

void TextField::refreshDisplay() {
    const bool showPlaceholder = text_.empty() && composition_.empty();
    label_->setString(showPlaceholder ? placeholder_ : text_ + composition_);
    label_->setTextColor(showPlaceholder ? placeholderColor_ : textColor_);
    if (autoSize_) Node::setContentSize(label_->getContentSize());
}

Rect TextField::touchArea() const {
    const Size size = getContentSize();
    if (!touchAreaEnabled_) return {0, 0, size.width, size.height};
    return {(size.width - touchSize_.width) * 0.5f, (size.height - touchSize_.height) * 0.5f,
            touchSize_.width, touchSize_.height};
}

bool TextField::hitTest(Vec2 worldPoint) const {
    return touchArea().containsPoint(convertToNodeSpace(worldPoint));
}

bool TextField::visibleInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

TextField* TextField::active() { return input().active; }

bool TextField::attachWithIME() {
    if (input().active == this) return false;
    RefPtr<TextField> hold(this);
    if (TextField* previous = input().active) previous->detachWithIME();
    input().active = this;
    typingSince_ = Director::instance().getTotalTime();
    tellPlatform(true);
    notify(TextFieldEvent::KeyboardOpened);
    return true;
}

bool TextField::detachWithIME() {
    if (input().active != this) return false;
    RefPtr<TextField> hold(this);
    input().active = nullptr;
    tellPlatform(false);
    setComposition("");
    notify(TextFieldEvent::KeyboardClosed);
    return true;
}

void TextField::closeSilently() {
    if (input().active != this) return;
    input().active = nullptr;
    tellPlatform(false);
    setComposition("");
}

void TextField::insertText(const std::string& utf8Text) {
    RefPtr<TextField> hold(this);
    // One line: whatever follows a line break is dropped and the break closes the keyboard.
    const size_t lineBreak = utf8Text.find_first_of("\r\n");
    const std::string_view piece = std::string_view(utf8Text).substr(0, lineBreak);
    // Fitted as a whole: a combining mark typed on its own joins the letter before it, even in
    // a full field, and never counts as a character of its own.
    std::string joined = fitted(text_ + std::string(piece), maxLength_);
    composition_.clear();
    if (joined != text_) {
        text_ = std::move(joined);
        refreshDisplay();
        notify(TextFieldEvent::TextInserted);
    } else {
        refreshDisplay();
    }
    if (lineBreak != std::string::npos) detachWithIME();
}

void TextField::setComposition(const std::string& utf8Text) {
    // Shown after the text while the system's input method composes; never part of the text.
    std::string shown = fitted(utf8Text, kMaxCompositionCharacters);
    if (shown == composition_) return;
    composition_ = std::move(shown);
    refreshDisplay();
}

void TextField::deleteBackward() {
    if (!graphemes::popBack(text_)) return;
    RefPtr<TextField> hold(this);
    refreshDisplay();
    notify(TextFieldEvent::TextDeleted);
}

void TextField::notify(TextFieldEvent event) {
    // A listener may add listeners; iterate over a copy so that none is invalidated.
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners)
        if (l) l(this, event);
}

void TextField::onTouchesBegan(const std::vector<Touch*>& touches) {
    if (!isTyping()) return;
    for (const Touch* t : touches) {
        if (!hitTest(t->getLocation())) {
            detachWithIME();
            return;
        }
    }
}

void TextField::onTouchesEnded(const std::vector<Touch*>& touches) {
    if (!touchEnabled_ || !visibleInTree()) return;
    for (const Touch* t : touches) {
        if (hitTest(t->getLocation())) {
            attachWithIME();
            return;
        }
    }
}

void TextField::onEnter() {
    // Registered on entering, so that a field removed with cleanup and added again still hears
    // touches.
    if (!touchListener_ || touchListener_->isRemoved()) {
        touchListener_ = EventListenerTouchAllAtOnce::create();
        touchListener_->onTouchesBegan = [this](const std::vector<Touch*>& t, Event*) { onTouchesBegan(t); };
        touchListener_->onTouchesEnded = [this](const std::vector<Touch*>& t, Event*) { onTouchesEnded(t); };
        Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
    }
    Node::onEnter();
}

void TextField::onExit() {
    // Leaving the scene closes the keyboard without telling listeners that belong to a scene
    // on its way out.
    closeSilently();
    Node::onExit();
}

void TextField::draw(Renderer& renderer, const Affine& world, float opacity) {
    const Size box = getContentSize();
    const Size shown = label_->getContentSize();
    auto top = [&](float height) {
        switch (vAlign_) {
            case TextVAlignment::Top: return box.height - height;
            case TextVAlignment::Center: return std::round((box.height - height) * 0.5f);
            case TextVAlignment::Bottom: return 0.0f;
        }
        return 0.0f;
    };
    label_->setColor(getColor());
    const Affine labelWorld = world * Affine::translation(alignedStart(box.width, shown.width, hAlign_), top(shown.height));
    label_->draw(renderer, labelWorld, opacity);

    if (!cursorEnabled_ || !isTyping()) return;
    const double elapsed = Director::instance().getTotalTime() - typingSince_;
    if (std::fmod(elapsed, 1.0) >= 0.5) return;  // on for half a second, off for half
    const float typedWidth = text_.empty() && composition_.empty() ? 0.0f : shown.width;
    const float lineHeight = label_->getLineHeight();
    const float barWidth = std::max(1.0f, std::round(label_->getFontSize() / 16.0f));
    const float x = alignedStart(box.width, typedWidth, hAlign_) + typedWidth;
    Vertex quad[4];
    writeQuad(world, Rect(x, top(lineHeight), barWidth, lineHeight), Rect(0, 0, 1, 1),
              tintedColor(textColor_, getColor(), opacity), quad);
    renderer.drawQuads(nullptr, BlendFunc::premultiplied(), quad, 1);
}

void TextField::dumpFields(nlohmann::json& out) const { out["text"] = text_; }

namespace textinput {

bool isTyping() { return input().active != nullptr; }

bool insertText(const std::string& utf8Text) {
    TextField* field = input().active;
    if (!field) return false;
    field->insertText(utf8Text);
    return true;
}

bool deleteBackward() {
    TextField* field = input().active;
    if (!field) return false;
    field->deleteBackward();
    return true;
}

bool closeKeyboard() {
    TextField* field = input().active;
    return field && field->detachWithIME();
}

bool setComposition(const std::string& utf8Text) {
    TextField* field = input().active;
    if (!field) return false;
    field->setComposition(utf8Text);
    return true;
}

void setKeyboardHook(std::function<void(bool open)> hook) { input().hook = std::move(hook); }

}  // namespace textinput

}  // namespace engine
