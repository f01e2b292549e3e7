// The title on the diary's cover: typed through the system's text input, at most 27 characters
// as a reader counts them, copied into the scene when the keyboard closes, and drawn whole.
#include "diary_fixture.h"

#include "engine/ui/font.h"
#include "engine/ui/graphemes.h"
#include "engine/ui/text_layout.h"

namespace diary_test {
namespace {

using engine::TextField;

class TitleTest : public DiaryTest {
protected:
    void openKeyboard() {
        tap(kTitleAt);
        ASSERT_TRUE(level->titleField()->isTyping());
    }
    void type(const std::string& text) { ASSERT_TRUE(engine::textinput::insertText(text)); }
    void closeKeyboard() {
        ASSERT_TRUE(engine::textinput::closeKeyboard());
        frames(1);
    }
};

TEST_F(TitleTest, TheFieldIsSetUpAsTheCoverNeedsIt) {
    start();
    TextField* field = level->titleField();
    EXPECT_EQ(field->getPlaceholder(), "Click here to Type ");
    EXPECT_EQ(field->getFontFile(), "arial.ttf");
    EXPECT_EQ(field->getFontSize(), 30);
    EXPECT_EQ(field->getMaxLength(), 27u);
    EXPECT_EQ(field->getContentSize(), (engine::Size{76, 64}));
    EXPECT_EQ(field->getTouchSize(), (engine::Size{200, 100}));
    EXPECT_EQ(field->getTextColor(), (engine::Color4B{132, 251, 133, 255}));
    EXPECT_EQ(field->getTextHorizontalAlignment(), engine::TextHAlignment::Center);
    EXPECT_TRUE(field->isCursorEnabled());
    if (haveContent) {
        EXPECT_FALSE(field->getDisplayLabel()->usesFallbackFont());
    }
    // The touch area reaches 100 points either side of the field.
    tap({kTitleAt.x + 95, kTitleAt.y});
    EXPECT_TRUE(field->isTyping());
}

TEST_F(TitleTest, TheSceneTakesTheTextWhenTheKeyboardCloses) {
    start();
    openKeyboard();
    type("Holiday");
    EXPECT_EQ(level->text(), "");
    closeKeyboard();
    EXPECT_EQ(level->text(), "Holiday");
    // A touch outside closes it too.
    openKeyboard();
    type("s");
    tap({900, 60});
    EXPECT_FALSE(level->titleField()->isTyping());
    EXPECT_EQ(level->text(), "Holidays");
}

TEST_F(TitleTest, TitlesKeepTwentySevenWholeCharactersAndAreDrawnWithoutBrokenOnes) {
    start();
    const std::string e_acute = "e\xCC\x81";                  // e + combining acute
    const std::string family = "👩\u200D👩\u200D👧";           // one emoji of three people
    const std::string flag = "🇫🇷";                            // two regional indicators
    struct Case {
        const char* what;
        std::vector<std::string> typed;
        std::string kept;
    } cases[] = {
        {"40 letters", {std::string(40, 'a')}, std::string(27, 'a')},
        {"40 letters one by one", std::vector<std::string>(40, "b"), std::string(27, 'b')},
        {"accents, Greek, Cyrillic, an emoji, a combining mark",
         {"Été ", "Δώρα ", "Дневник ", "🌟 ", "Caf" + e_acute}, "Été Δώρα Дневник 🌟 Caf" + e_acute},
        {"a combining mark on the 27th letter", {std::string(26, 'x') + "e", "\xCC\x81", "z"},
         std::string(26, 'x') + e_acute},
        {"emoji sequences count once and are never split",
         {std::string(25, 'y'), family, flag, family}, std::string(25, 'y') + family + flag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level->titleField()->setString("");
        openKeyboard();
        for (const std::string& piece : c.typed) type(piece);
        closeKeyboard();
        EXPECT_EQ(level->text(), c.kept);
        EXPECT_LE(engine::graphemes::count(level->text()), 27u);
        // Every character is drawn with a real glyph of the title font or a fallback font.
        auto font = engine::Font::get("arial.ttf", 30);
        ASSERT_TRUE(font);
        const engine::TextLayout layout = engine::layoutText(*font, level->text());
        ASSERT_EQ(layout.lines.size(), 1u);
        for (const engine::PlacedGlyph& g : layout.lines[0].glyphs) EXPECT_NE(g.glyph->index, 0u);
    }
}

TEST_F(TitleTest, AnyInputIsSafeAndNothingIsLoggedPerKeystroke) {
    start();
    engine::log::clearProblems();
    openKeyboard();
    const std::string zalgo = "Z" + [] {
        std::string marks;
        for (int k = 0; k < 5000; ++k) marks += "\xCC\x81";
        return marks;
    }();
    const std::string pieces[] = {
        std::string(1 << 20, 'w'),              // a pasted megabyte
        zalgo,                                  // one letter under 5000 accents
        std::string("\xFF\xFE\xC3", 3),         // broken UTF-8
        std::string("a\0b\x1B", 4),             // control characters
        "\xF0\x9F\x98",                         // an emoji cut in half
        "line\nbreak",                          // a line break ends the typing
    };
    for (const std::string& piece : pieces) {
        level->titleField()->setString("");
        if (!level->titleField()->isTyping()) openKeyboard();
        type(piece);
        const std::string kept = level->titleField()->getString();
        EXPECT_LE(engine::graphemes::count(kept), 27u);
        EXPECT_LE(kept.size(), 27u * 32u * 4u);
        for (int k = 0; k < 30; ++k) engine::textinput::insertText("é");
        EXPECT_LE(engine::graphemes::count(level->titleField()->getString()), 27u);
        frames(1);
    }
    EXPECT_EQ(problems(), "");
}

}  // namespace
}  // namespace diary_test
