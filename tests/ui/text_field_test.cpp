#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/text_field.h"
#include "engine/ui/utf8.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// A field in the middle of the screen, 200 × 50 points, with every event written down.
class TextFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        field = make("Click here");
        scene->addChild(field);
        textinput::setKeyboardHook([this](bool open) { keyboard.push_back(open ? "shown" : "hidden"); });
    }
    void TearDown() override {
        textinput::setKeyboardHook(nullptr);
        UiTest::TearDown();
    }
    TextField* make(const std::string& placeholder, Vec2 at = {512, 384}) {
        TextField* f = TextField::create(placeholder, systemFont(), 30);
        f->setPosition(at);
        f->setContentSize({200, 50});
        f->addEventListener([this](TextField* sender, TextFieldEvent e) {
            static const char* names[] = {"opened", "closed", "inserted", "deleted"};
            events.push_back(std::string(names[int(e)]) + ":" + sender->getString());
        });
        return f;
    }

    TextField* field = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> keyboard;
};

TEST_F(TextFieldTest, MaximumLengthCountsCharactersNotBytes) {
    struct Case {
        size_t max;
        std::vector<std::string> typed;
        std::string expected;
    } cases[] = {
        {5, {"héllo wörld"}, "héllo"},
        {3, {"日本語テキスト"}, "日本語"},
        {4, {"ab", "😀😀😀"}, "ab😀😀"},
        {2, {"a", "b", "c"}, "ab"},
        {0, {"no limit at all"}, "no limit at all"},
    };
    for (const Case& c : cases) {
        field->setString("");
        field->setMaxLength(c.max);
        for (const std::string& t : c.typed) field->insertText(t);
        EXPECT_EQ(field->getString(), c.expected) << c.max;
    }
    // A full field takes nothing more and reports nothing.
    field->setMaxLength(2);
    field->setString("xy");
    events.clear();
    field->insertText("z");
    EXPECT_EQ(field->getString(), "xy");
    EXPECT_TRUE(events.empty());
    // Lowering the limit cuts the text; setString obeys it too.
    field->setMaxLength(27);
    field->setString(std::string(40, 'a'));
    EXPECT_EQ(field->getString(), std::string(27, 'a'));
    field->setMaxLength(1);
    EXPECT_EQ(field->getString(), "a");
}

TEST_F(TextFieldTest, TypedTextKeepsWellFormedPrintableCharactersOnly) {
    struct Case {
        std::string typed, expected;
    } cases[] = {
        {"a\xC3" "b", "ab"},              // truncated two-byte sequence
        {"\xFF" "ok\xFE", "ok"},          // bytes that never start a character
        {"\xC0\xAF" "x", "x"},            // overlong '/'
        {"\xED\xA0\x80" "y", "y"},        // a surrogate
        {"tab\there\x1B", "tabhere"},     // control characters
        {"\xE2\x82\xAC", "€"},
    };
    for (const Case& c : cases) {
        field->setString("");
        field->insertText(c.typed);
        EXPECT_EQ(field->getString(), c.expected) << c.typed;
    }
    // Deleting removes a whole character, never half of one: a letter with its accents, an
    // emoji with its joiners.
    field->setString("aé日e\xCC\x81👩\u200D👧");
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "aé日e\xCC\x81");
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "aé日");
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "aé");
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "a");
    EXPECT_EQ(utf8::sanitize(field->getString()), field->getString());
}

TEST_F(TextFieldTest, TheLimitCountsCharactersAsAReaderSeesThem) {
    const std::string acute = "\xCC\x81";
    field->setMaxLength(3);
    field->insertText("abe");
    events.clear();
    // A combining mark typed into a full field joins the last letter: it is no new character.
    field->insertText(acute);
    EXPECT_EQ(field->getString(), "abe" + acute);
    EXPECT_EQ(events, std::vector<std::string>{"inserted:abe" + acute});
    field->insertText("c");
    EXPECT_EQ(field->getString(), "abe" + acute);
    // An emoji sequence goes in whole or not at all.
    field->setString("ab");
    field->insertText("👩\u200D👩\u200D👧🇫🇷");
    EXPECT_EQ(field->getString(), "ab👩\u200D👩\u200D👧");
}

TEST_F(TextFieldTest, TheInputMethodsCompositionShowsAfterTheTextAndIsNeverKept) {
    tap({512, 384});
    ASSERT_TRUE(field->isTyping());
    field->insertText("Ni");
    events.clear();
    ASSERT_TRUE(textinput::setComposition("hon"));
    EXPECT_EQ(field->getDisplayLabel()->getString(), "Nihon");
    EXPECT_EQ(field->getString(), "Ni");
    EXPECT_TRUE(events.empty());
    // The input method commits its word: the composition gives way to the text.
    textinput::insertText("日本");
    EXPECT_EQ(field->getString(), "Ni日本");
    EXPECT_EQ(field->getDisplayLabel()->getString(), "Ni日本");
    // An unfinished composition goes with the keyboard.
    textinput::setComposition("ka");
    textinput::closeKeyboard();
    EXPECT_EQ(field->getDisplayLabel()->getString(), "Ni日本");
    EXPECT_FALSE(textinput::setComposition("x"));
}

TEST_F(TextFieldTest, PlaceholderShowsWhileEmptyInItsOwnColour) {
    field->setTextColor({132, 251, 133, 255});
    field->setPlaceholderColor({10, 20, 30, 255});
    Label* shown = field->getDisplayLabel();
    EXPECT_EQ(shown->getString(), "Click here");
    EXPECT_EQ(shown->getTextColor(), (Color4B{10, 20, 30, 255}));
    EXPECT_EQ(field->getString(), "");

    field->insertText("Ma");
    EXPECT_EQ(shown->getString(), "Ma");
    EXPECT_EQ(shown->getTextColor(), (Color4B{132, 251, 133, 255}));
    field->deleteBackward();
    field->deleteBackward();
    EXPECT_EQ(shown->getString(), "Click here");

    nlohmann::json out;
    field->dump(out);
    EXPECT_EQ(out["type"], "TextField");
    EXPECT_EQ(out["text"], "");  // the placeholder is not the text
}

TEST_F(TextFieldTest, TouchOpensEnterOrTouchOutsideCloses) {
    EXPECT_FALSE(textinput::isTyping());
    EXPECT_FALSE(textinput::insertText("lost"));  // nobody is typing
    EXPECT_FALSE(textinput::deleteBackward());
    EXPECT_FALSE(textinput::closeKeyboard());

    tap({512, 384});
    EXPECT_TRUE(field->isTyping());
    EXPECT_TRUE(textinput::isTyping());
    EXPECT_TRUE(textinput::insertText("Hi"));
    tap({513, 390});  // inside again: stays open, no second "opened"
    tap({10, 10});    // outside
    EXPECT_FALSE(textinput::isTyping());

    tap({600, 400});
    EXPECT_TRUE(textinput::deleteBackward());
    EXPECT_TRUE(textinput::closeKeyboard());  // Enter, or the window losing focus
    EXPECT_FALSE(textinput::closeKeyboard());

    tap({420, 370});
    textinput::insertText("yo\nignored");  // a line break ends the line and closes
    EXPECT_EQ(field->getString(), "Hyo");
    EXPECT_FALSE(textinput::isTyping());

    EXPECT_EQ(events, (std::vector<std::string>{"opened:", "inserted:Hi", "closed:Hi", "opened:Hi", "deleted:H",
                                                "closed:H", "opened:H", "inserted:Hyo", "closed:Hyo"}));
    EXPECT_EQ(keyboard, (std::vector<std::string>{"shown", "hidden", "shown", "hidden", "shown", "hidden"}));
}

TEST_F(TextFieldTest, TouchAreaHiddenAndDisabledFieldsDecideWhatOpens) {
    // A 76 × 64 field with a 200 × 100 touch area around it.
    field->setContentSize({76, 64});
    field->setTouchAreaEnabled(true);
    field->setTouchSize({200, 100});
    struct Case {
        Vec2 at;
        bool opens;
    } cases[] = {
        {{512, 384}, true}, {{512 + 95, 384}, true}, {{512, 384 - 45}, true},
        {{512 + 105, 384}, false}, {{512, 384 + 55}, false},
    };
    for (const Case& c : cases) {
        tap(c.at);
        EXPECT_EQ(field->isTyping(), c.opens) << c.at.x << "," << c.at.y;
        textinput::closeKeyboard();
    }

    field->setTouchEnabled(false);
    tap({512, 384});
    EXPECT_FALSE(field->isTyping());
    field->setTouchEnabled(true);
    scene->setVisible(false);
    tap({512, 384});
    EXPECT_FALSE(field->isTyping());
}

TEST_F(TextFieldTest, OpeningAnotherFieldClosesTheFirstBeforeOpening) {
    TextField* second = make("Second", {512, 100});
    scene->addChild(second);
    tap({512, 384});
    tap({512, 100});
    EXPECT_TRUE(second->isTyping());
    EXPECT_FALSE(field->isTyping());
    EXPECT_EQ(events, (std::vector<std::string>{"opened:", "closed:", "opened:"}));
    EXPECT_EQ(TextField::active(), second);
}

TEST_F(TextFieldTest, LeavingTheSceneClosesTheKeyboardQuietlyAndComingBackListensAgain) {
    RefPtr<TextField> kept(field);
    tap({512, 384});
    ASSERT_TRUE(textinput::isTyping());
    events.clear();
    field->removeFromParent();
    EXPECT_FALSE(textinput::isTyping());
    EXPECT_EQ(TextField::active(), nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(keyboard.back(), "hidden");
    frames(2);
    EXPECT_FALSE(textinput::insertText("x"));

    scene->addChild(field);
    tap({512, 384});
    EXPECT_TRUE(field->isTyping());

    // Removed and destroyed: nothing may still point at it.
    field->removeFromParent();
    kept = nullptr;
    frames(2);
    EXPECT_FALSE(textinput::insertText("x"));
}

TEST_F(TextFieldTest, AListenerMayRemoveTheFieldWhileItIsBeingTold) {
    field->addEventListener([](TextField* sender, TextFieldEvent e) {
        if (e == TextFieldEvent::KeyboardClosed) sender->removeFromParent();
    });
    tap({512, 384});
    textinput::insertText("done\n");
    frames(2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(textinput::isTyping());
}

TEST_F(TextFieldTest, DrawsTextAndABlinkingCursorWhileTyping) {
    field->setCursorEnabled(true);
    field->setTextHorizontalAlignment(TextHAlignment::Center);
    RecordingRenderer r;
    scene->visit(r, Affine::identity());
    ASSERT_EQ(r.draws.size(), 1u);  // the placeholder, no cursor while closed

    tap({512, 384});
    field->insertText("Hi");
    r.draws.clear();
    scene->visit(r, Affine::identity());
    ASSERT_EQ(r.draws.size(), 2u);
    EXPECT_EQ(r.draws[1].picture, nullptr);  // the cursor bar is plain colour
    const float textRight = r.draws[0].vertices[1].x;
    EXPECT_NEAR(r.draws[1].vertices[0].x, textRight, 1.0f);
    // Centred: the text's middle is the field's middle.
    EXPECT_NEAR((r.draws[0].vertices[0].x + textRight) / 2, 512, 1.0f);

    frames(33);  // half a second later the cursor is off
    r.draws.clear();
    scene->visit(r, Affine::identity());
    EXPECT_EQ(r.draws.size(), 1u);
}

}  // namespace
}  // namespace engine::test
