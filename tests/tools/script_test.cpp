/*
 * Checks the driver's script reader on text held in memory, from single numbers up to whole
 * scripts. parseScript takes the text and a script name and returns a ParseResult that carries the
 * commands it could read next to the errors it found, so one call can yield both. The tests
 * compare kinds, arguments, line numbers and exact message wording, so rewording a message in the
 * parser means changing the tables here too. No test depends on another.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tools/driver/script.h"

namespace tandelo::driver {
namespace {

TEST(ScriptNumbers, OnlyPlainFiniteDecimalsAreNumbers) {
    // An empty optional means "not a number", which keeps a refused text apart from a real 0.
    // "1e999" has valid syntax but overflows a double, so it is refused instead of becoming
    // infinity. Signs other than a leading minus, hex and a decimal comma are refused as well.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"0", 0.0},      {"2.5", 2.5},         {"-3", -3.0},          {".5", 0.5},
        {"1e2", 100.0},  {"1.2.3", std::nullopt}, {"nan", std::nullopt}, {"-nan", std::nullopt},
        {"inf", std::nullopt}, {"-inf", std::nullopt}, {"1x", std::nullopt}, {"", std::nullopt},
        {"+1", std::nullopt},  {"0x10", std::nullopt}, {"1e999", std::nullopt}, {"1,5", std::nullopt},
        {"-", std::nullopt},   {"1e", std::nullopt},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(parseNumber(text), want) << "'" << text << "'";
}

TEST(ScriptParse, ReadsEveryCommandWithItsArguments) {
    const ParseResult r = parseScript(
        "# a comment line\n"
        "\n"
        "wait 2.5\n"
        "down 1 2\r\n"  // CRLF files
        "move 3 4   # trailing comment\n"
        "up 5 6\n"
        "tap 7 8\n"
        "drag 1 2 3 4 0.5\n"
        "key back\n"
        "key 13\n"
        "\ttype  hello  C# world  \n"
        "enter\n"
        "background\n"
        "foreground\n"
        "shot out/frame.PNG\n"
        "dump state.json\n"
        "expect scene TitleLayer\n"
        "expect global whichLevel 3\n",
        "s.txt");
    // The message is built only when the check fails, so errors[0] is not touched on an empty
    // list.
    ASSERT_TRUE(r.ok()) << r.errors[0].message;
    const auto& c = r.script.commands;
    // Stops the test here on a wrong count, since the checks below index up to c[15].
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(c[0].kind, CommandKind::Wait);
    // Lines count from 1, and comments and blank lines count too.
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].numbers, std::vector<double>{2.5});
    EXPECT_EQ(c[1].kind, CommandKind::Down);
    // This line ends in CR LF; a carriage return left on the last word would make "2" fail as a
    // number.
    EXPECT_EQ(c[1].numbers, (std::vector<double>{1, 2}));
    EXPECT_EQ(c[2].numbers, (std::vector<double>{3, 4}));
    EXPECT_EQ(c[3].kind, CommandKind::Up);
    EXPECT_EQ(c[4].kind, CommandKind::Tap);
    EXPECT_EQ(c[5].kind, CommandKind::Drag);
    EXPECT_EQ(c[5].numbers, (std::vector<double>{1, 2, 3, 4, 0.5}));
    // "key back" ends up as code 6 in the same field that a numeric key fills.
    EXPECT_EQ(c[6].keyCode, 6);
    EXPECT_EQ(c[7].keyCode, 13);
    EXPECT_EQ(c[8].kind, CommandKind::Type);
    // Blanks around the text are dropped but the double space inside it stays. The '#' in "C#" is
    // kept because it is inside a word; only one that starts a word opens a comment.
    EXPECT_EQ(c[8].text, "hello  C# world");
    EXPECT_EQ(c[9].kind, CommandKind::Enter);
    EXPECT_EQ(c[10].kind, CommandKind::Background);
    EXPECT_EQ(c[11].kind, CommandKind::Foreground);
    EXPECT_EQ(c[12].kind, CommandKind::Shot);
    // The extension matches in either case and the path keeps its spelling, while command words
    // must be lower case ("Tap" is refused below).
    EXPECT_EQ(c[12].text, "out/frame.PNG");
    EXPECT_EQ(c[13].kind, CommandKind::Dump);
    EXPECT_EQ(c[14].kind, CommandKind::ExpectScene);
    EXPECT_EQ(c[14].text, "TitleLayer");
    EXPECT_EQ(c[15].kind, CommandKind::ExpectGlobal);
    EXPECT_EQ(c[15].text, "whichLevel");
    // The expected value stays text; it is not turned into a number.
    EXPECT_EQ(c[15].value, "3");
    EXPECT_EQ(c[15].line, 18);
}

// Every bad line is reported with its own line number, and the good lines around it do not
// hide or shift any of them.
TEST(ScriptParse, ReportsEveryBadLineWithItsNumberAndReason) {
    // Pairs of a bad line and its exact message. A wrong argument count shows the usage of that
    // command, while an unknown word after "expect" lists all its forms. A bare ".png" is refused
    // although it ends correctly. The NUL entry passes its length, 8, because a plain literal
    // would end at the NUL and leave the valid "tap 1 2".
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"jump 1 2", "unknown command 'jump'"},
        {"Tap 1 2", "unknown command 'Tap'"},
        {"wait", "wrong number of arguments: expected \"wait SECONDS\""},
        {"wait 1 2", "wrong number of arguments: expected \"wait SECONDS\""},
        {"wait -1", "the time must not be negative"},
        {"wait 1.2.3", "'1.2.3' is not a number"},
        {"wait nan", "'nan' is not a number"},
        {"wait 1s", "'1s' is not a number"},
        {"wait 100000", "the time must be at most 86400 seconds"},
        {"tap 1", "wrong number of arguments: expected \"tap X Y\""},
        {"tap 1 2 3", "wrong number of arguments: expected \"tap X Y\""},
        {"tap 1 y", "'y' is not a number"},
        {"tap 1e7 0", "the coordinate 1e7 is out of range"},
        {"down 1", "wrong number of arguments: expected \"down X Y\""},
        {"move inf 0", "'inf' is not a number"},
        {"up 1 2 3", "wrong number of arguments: expected \"up X Y\""},
        {"drag 1 2 3 4", "wrong number of arguments: expected \"drag X1 Y1 X2 Y2 SECONDS\""},
        {"drag 1 2 3 4 -0.5", "the time must not be negative"},
        {"key", "wrong number of arguments: expected \"key back | key N\""},
        {"key back 2", "wrong number of arguments: expected \"key back | key N\""},
        {"key -1", "expected \"back\" or a key code, got '-1'"},
        {"key 6.5", "expected \"back\" or a key code, got '6.5'"},
        {"key BACK", "expected \"back\" or a key code, got 'BACK'"},
        {"type", "wrong number of arguments: expected \"type TEXT\""},
        {"type # only a comment", "wrong number of arguments: expected \"type TEXT\""},
        {"enter now", "wrong number of arguments: expected \"enter\""},
        {"background 1", "wrong number of arguments: expected \"background\""},
        {"foreground x", "wrong number of arguments: expected \"foreground\""},
        {"shot", "wrong number of arguments: expected \"shot FILE.png\""},
        {"shot a.png b.png", "wrong number of arguments: expected \"shot FILE.png\""},
        {"shot frame.jpg", "the picture file must end in .png"},
        {"shot .png", "the picture file must end in .png"},
        {"dump state.txt", "the dump file must end in .json"},
        {"dump", "wrong number of arguments: expected \"dump FILE.json\""},
        {"expect", "expected \"expect scene NAME\", \"expect global NAME VALUE\" or \"expect window STATE\""},
        {"expect layer X", "expected \"expect scene NAME\", \"expect global NAME VALUE\" or \"expect window STATE\""},
        {"expect scene", "wrong number of arguments: expected \"expect scene NAME\""},
        {"expect scene A B", "wrong number of arguments: expected \"expect scene NAME\""},
        {"expect global x", "wrong number of arguments: expected \"expect global NAME VALUE\""},
        {"expect global x 1 2", "wrong number of arguments: expected \"expect global NAME VALUE\""},
        {std::string("tap 1 2\0", 8), "the line holds a control character"},
        {"type a\x1b[2Jb", "the line holds a control character"},
    };
    std::string text;
    std::vector<std::pair<int, std::string>> want;
    int line = 0;
    for (const auto& [command, message] : bad) {
        text += "wait 0.1\n# between\n";
        line += 2;
        text += command + "\n";
        // The increment comes first, so the number stored is that of the bad line just added: 2
        // becomes 3 for the first entry.
        want.emplace_back(++line, message);
    }
    const ParseResult r = parseScript(text, "bad.txt");
    // Exactly one error per bad line; an extra one would shift every pair compared below.
    ASSERT_EQ(r.errors.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(r.errors[i].line, want[i].first) << want[i].second;
        EXPECT_EQ(r.errors[i].message, want[i].second) << "line " << want[i].first;
    }
    // One good wait was written per bad line, so the two counts match. Errors do not empty the
    // command list.
    EXPECT_EQ(r.script.commands.size(), want.size()) << "the good lines are still read";
}

// Tabs separate words like spaces (and are typed inside `type` text); a byte-order mark at the
// start of the file is not part of the first word.
TEST(ScriptParse, TabsSeparateWordsAndALeadingByteOrderMarkIsSkipped) {
    const ParseResult r = parseScript("\xEF\xBB\xBFwait\t1\n"
                                      "tap\t10 \t20\t# a comment after a tab\n"
                                      "type a\tb\n"
                                      "\xEF\xBB\xBFwait 1\n",
                                      "s.txt");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].line, 4) << "only the file's first bytes may be a byte-order mark";
    ASSERT_EQ(r.script.commands.size(), 3u);
    EXPECT_EQ(r.script.commands[0].kind, CommandKind::Wait);
    // A space followed by a tab is one separator, not an empty argument between two.
    EXPECT_EQ(r.script.commands[1].numbers, (std::vector<double>{10, 20}));
    EXPECT_EQ(r.script.commands[2].text, "a\tb");
}

// Words repeated in messages are cut after kEchoLimit bytes, never inside a UTF-8 character.
TEST(ScriptParse, MessagesCutLongWords) {
    // A word of 1,048,576 bytes goes through three messages that repeat input: unknown command,
    // bad number and bad key code.
    const std::string huge(1 << 20, 'x');
    const ParseResult r = parseScript(huge + "\ntap " + huge + " 1\nkey " + huge + "\n", "s.txt");
    ASSERT_EQ(r.errors.size(), 3u);
    const std::string cut = std::string(kEchoLimit, 'x') + "...";
    EXPECT_EQ(r.errors[0].message, "unknown command '" + cut + "'");
    EXPECT_EQ(r.errors[1].message, "'" + cut + "' is not a number");
    EXPECT_EQ(r.errors[2].message, "expected \"back\" or a key code, got '" + cut + "'");

    EXPECT_EQ(echoed(std::string(kEchoLimit, 'a')), std::string(kEchoLimit, 'a')) << "at the limit nothing is cut";
    // "é" is two bytes: one that would straddle the limit goes whole into the cut.
    const std::string accents = std::string(kEchoLimit - 1, 'a') + "\xC3\xA9tc";
    // The text is kEchoLimit + 3 bytes long, and its byte number kEchoLimit is the first half of
    // "é". Cutting there would leave broken UTF-8, so the result keeps one byte less than the
    // limit before the dots.
    EXPECT_EQ(echoed(accents), std::string(kEchoLimit - 1, 'a') + "...");
}

TEST(ScriptParse, MessagesNameTheScriptAndLine) {
    // Name, line and message are joined by colons, with a space only before the message.
    EXPECT_EQ(located("tests/a.txt", 12, "unknown command 'x'"), "tests/a.txt:12: unknown command 'x'");
}

TEST(ScriptParse, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    // A script without commands is valid, not an error. The second comment has no newline after
    // it, which covers a last line that ends with the text.
    for (const char* text : {"", "\n\n", "# nothing\n   # still nothing", "\r\n\t\r\n"}) {
        const ParseResult r = parseScript(text, "s");
        EXPECT_TRUE(r.ok());
        EXPECT_TRUE(r.script.commands.empty());
    }
}

}  // namespace
}  // namespace tandelo::driver
