/*
 * Checks how a command line becomes options, and the exact message for each kind of mistake. No
 * game or director is involved: parseOptions gets a list of words and returns either the options
 * or an error text, and the tests look at both.
 */
#include <gtest/gtest.h>

#include "tools/driver/options.h"

namespace tandelo::driver {
namespace {

TEST(Options, DefaultsOpenTheWindowAtTheDesignSize) {
    const OptionsResult r = parseOptions({});
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.windowWidth, 1024);
    EXPECT_EQ(r.options.windowHeight, 768);
    // The seed is optional. Left out, it is empty and not 0, since 0 is itself a seed that can be
    // given.
    EXPECT_FALSE(r.options.seed);
}

TEST(Options, ReadsEveryOptionInBothSpellings) {
    // Mixes a separate value with one joined by an equals sign. 4294967295 is the largest seed, 2
    // to the power 32 minus 1.
    const OptionsResult r = parseOptions({"--headless", "--script", "a.txt", "--content=/c", "--writable", "w",
                                          "--seed=4294967295", "--window", "800x600"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.script, "a.txt");
    EXPECT_EQ(r.options.content, "/c");
    EXPECT_EQ(r.options.writable, "w");
    EXPECT_EQ(r.options.seed, 4294967295u);
    EXPECT_EQ(r.options.windowWidth, 800);
    EXPECT_EQ(r.options.windowHeight, 600);
}

TEST(Options, AScriptAlwaysRunsHeadless) {
    // --headless is not given here; --script alone turns it on.
    const OptionsResult r = parseOptions({"--script", "a.txt"});
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.options.headless);
}

TEST(Options, HelpIsRecognised) {
    EXPECT_TRUE(parseOptions({"--help"}).options.help);
    EXPECT_TRUE(parseOptions({"-h"}).options.help);
    EXPECT_NE(usage("tandelo").find("--window WxH"), std::string::npos);
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
    // Some cases sit right at a limit. 4294967296 is one more than the largest seed, and 0 is one
    // less than the smallest window side. A following word that starts with two dashes is not
    // taken as a value, so --script is left without one, but -1 is taken and then fails the range
    // check. Giving an option twice is an error even when the two spellings differ.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--fast"}, "unknown option --fast"},
        {{"-x"}, "unknown option -x"},
        {{"script.txt"}, "unexpected argument 'script.txt'"},
        {{"--script"}, "--script needs a value"},
        {{"--script="}, "--script needs a value"},
        {{"--script", "--headless"}, "--script needs a value"},
        {{"--content"}, "--content needs a value"},
        {{"--headless", "--headless"}, "--headless is given more than once"},
        {{"--seed", "1", "--seed=2"}, "--seed is given more than once"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295, got '-1'"},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295, got '4294967296'"},
        {{"--seed", "12abc"}, "--seed needs a whole number from 0 to 4294967295, got '12abc'"},
        {{"--seed", "1.5"}, "--seed needs a whole number from 0 to 4294967295, got '1.5'"},
        {{"--window", "800"}, "--window needs WIDTHxHEIGHT in pixels (1 to 16384 each), got '800'"},
        {{"--window", "800x"}, "--window needs WIDTHxHEIGHT in pixels (1 to 16384 each), got '800x'"},
        {{"--window", "0x600"}, "--window needs WIDTHxHEIGHT in pixels (1 to 16384 each), got '0x600'"},
        {{"--window", "800x600x2"}, "--window needs WIDTHxHEIGHT in pixels (1 to 16384 each), got '800x600x2'"},
        {{"--window", "-800x600"}, "--window needs WIDTHxHEIGHT in pixels (1 to 16384 each), got '-800x600'"},
        {{"--window", "99999x600"}, "--window needs WIDTHxHEIGHT in pixels (1 to 16384 each), got '99999x600'"},
        {{"--window", "800X600"}, "--window needs WIDTHxHEIGHT in pixels (1 to 16384 each), got '800X600'"},
    };
    for (const auto& [args, message] : cases) {
        const OptionsResult r = parseOptions(args);
        // Many cases share the same first word, so the message in the comparison tells them apart
        // when one fails.
        EXPECT_EQ(r.error, message) << args[0];
    }
}

}  // namespace
}  // namespace tandelo::driver
