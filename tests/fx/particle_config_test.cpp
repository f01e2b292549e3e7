// Parsing emitter files: the values that reach the simulation, and clear errors for bad files.
#include <gtest/gtest.h>

#include <string>

#include "engine/fx/emitter_config.h"

namespace engine {
namespace {

// Feeds emitter files to the parser as strings and checks the resulting config or the error
// message. plist() wraps a body in the XML frame, so a case spells out only its keys, and parse()
// hands the text over by pointer and length. The good file covers values, variances and defaults
// in one pass. The bad ones run through a table that pairs each text with a part of the message it
// must cause.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n" + body + "\n</dict></plist>\n";
}
// The two keys a file cannot do without. Cases append one bad entry to them, so the error can come
// only from that entry. With 50 particles living 2 s, the default emission rate is 50 / 2 = 25 per
// second.
const std::string kRequired = "<key>maxParticles</key><integer>50</integer>"
                              "<key>particleLifespan</key><real>2</real>";

bool parse(const std::string& text, EmitterConfig& c, std::string& error) {
    return parseEmitterConfig(text.data(), text.size(), c, error);
}

TEST(EmitterConfig, ReadsValuesVariancesAndDefaults) {
    EmitterConfig c;
    std::string error;
    // The body also mixes in things the parser must tolerate: an <integer> where a real is
    // expected, blanks round the picture name, and an unknown key with a nested array. The
    // duration comes after that array, so reading it shows that the whole unknown value was
    // skipped.
    ASSERT_TRUE(parse(plist(kRequired + R"(
        <key>speed</key><real>120</real><key>speedVariance</key><integer>30</integer>
        <key>angle</key><real>90</real>
        <key>gravityy</key><real>-200</real>
        <key>emitterShape</key><string>box</string>
        <key>sourcePositionVariancex</key><real>40</real>
        <key>positionType</key><string>relative</string>
        <key>finishColorAlpha</key><real>0</real>
        <key>finishParticleSize</key><real>-1</real>
        <key>textureFileName</key><string> spark.png </string>
        <key>blendAdditive</key><true/>
        <key>someEditorKey</key><array><string>ignored</string></array>
        <key>duration</key><real>0.5</real>)"),
                      c, error))
        << error;
    EXPECT_EQ(c.maxParticles, 50);
    // A spread holds a middle value and a variance; this one was given without a variance key.
    EXPECT_FLOAT_EQ(c.lifespan.value, 2);
    EXPECT_FLOAT_EQ(c.emissionRate, 25);  // maxParticles / lifespan when not given
    EXPECT_FLOAT_EQ(c.duration, 0.5f);
    EXPECT_FLOAT_EQ(c.speed.value, 120);
    EXPECT_FLOAT_EQ(c.speed.variance, 30);
    EXPECT_FLOAT_EQ(c.gravityY, -200);
    EXPECT_EQ(c.shape, EmitterShape::Box);
    EXPECT_FLOAT_EQ(c.boxHalfWidth, 40);
    EXPECT_EQ(c.positionType, ParticlePositionType::Relative);
    EXPECT_FALSE(c.finishSize.has_value());  // -1: keep the start size
    // The finish colour is optional channel by channel: alpha was given as 0, which counts as a
    // value, while red was left out and stays empty.
    ASSERT_TRUE(c.finishColor[3].has_value());
    EXPECT_FLOAT_EQ(c.finishColor[3]->value, 0);
    EXPECT_FALSE(c.finishColor[0].has_value());
    // No start colour is in the file, so this is the default of full red.
    EXPECT_FLOAT_EQ(c.startColor[0].value, 1);
    EXPECT_EQ(c.textureFileName, "spark.png");
    EXPECT_TRUE(c.blendAdditive);
}

TEST(EmitterConfig, BadFilesSayWhatIsWrong) {
    struct Case {
        std::string text;
        std::string expected;  // part of the message
    };
    // Cases about the two required keys write them out instead of using kRequired, which would
    // already supply a good value. The count of 4099280000000000000 fits in 64 bits but not in 32,
    // so the range check must see it before any narrowing. 1e999 is a valid number in form but too
    // large for a double. "\x7f" stands apart from "ELF" because E is a hex digit and would be
    // taken into the escape.
    const Case cases[] = {
        {"", "not well-formed XML"},
        {"<plist><dict><key>maxParticles</key><integer>5</integer></dict>", "not well-formed XML"},
        {"<dict></dict>", "expected <plist>"},
        // The XML parser would skip text before the first element.
        {"\x7f" "ELF<plist><dict></dict></plist>", "not an XML file"},
        {"<plist><array/></plist>", "one <dict>"},
        {plist("<key>particleLifespan</key><real>1</real>"), "\"maxParticles\" is missing"},
        {plist("<key>maxParticles</key><integer>5</integer>"), "\"particleLifespan\" is missing"},
        {plist(kRequired + "<key>speed</key><string>fast</string>"), "\"speed\": expected <real> or <integer>"},
        {plist(kRequired + "<key>speed</key><real>1e999</real>"), "not a finite number"},
        {plist(kRequired + "<key>angle</key><real>nan</real>"), "not a finite number"},
        {plist(kRequired + "<key>speed</key><real>12abc</real>"), "not a finite number"},
        {plist(kRequired + "<key>speed</key>"), "\"speed\" has no value"},
        {plist(kRequired + "<key>speed</key><key>angle</key><real>1</real>"), "\"speed\" has no value"},
        {plist(kRequired + "<real>3</real>"), "without a <key>"},
        {plist("<key>maxParticles</key><integer>0</integer><key>particleLifespan</key><real>1</real>"),
         "\"maxParticles\" must be 1 ... 10000"},
        {plist("<key>maxParticles</key><integer>20000</integer><key>particleLifespan</key><real>1</real>"),
         "\"maxParticles\" must be 1 ... 10000"},
        {plist("<key>maxParticles</key><integer>4099280000000000000</integer><key>particleLifespan</key><real>1</real>"),
         "\"maxParticles\" must be 1 ... 10000"},
        {plist("<key>maxParticles</key><integer>5</integer><key>particleLifespan</key><real>0</real>"),
         "\"particleLifespan\" must be > 0"},
        {plist(kRequired + "<key>duration</key><real>-2</real>"), "\"duration\" must be >= 0, or -1"},
        {plist(kRequired + "<key>emissionRate</key><real>-1</real>"), "\"emissionRate\" must be >= 0"},
        {plist(kRequired + "<key>emitterShape</key><string>circle</string>"), "neither \"point\" nor \"box\""},
        {plist(kRequired + "<key>positionType</key><string>grouped</string>"), "neither \"free\" nor \"relative\""},
        {plist(kRequired + "<key>sourcePositionVariancey</key><real>-3</real>"), "must be >= 0"},
        {plist(kRequired + "<key>blendAdditive</key><integer>2</integer>"), "expected <true/>, <false/>"},
        {plist(kRequired + "<key>textureFileName</key><string>../../etc/x.png</string>"), "not a content file name"},
        {plist(kRequired + "<key>textureFileName</key><string>/etc/passwd</string>"), "not a content file name"},
        {plist(kRequired + "<key>textureFileName</key><string></string>"), "\"textureFileName\" is empty"},
        {plist(kRequired + "stray words"), "stray text"},
    };
    // Each case gets a fresh config and message, so nothing carries over from the one before.
    // EXPECT rather than ASSERT lets the remaining cases run after a failure.
    for (const Case& c : cases) {
        EmitterConfig config;
        std::string error;
        EXPECT_FALSE(parse(c.text, config, error)) << c.text;
        // Only a part of the message is matched, so its wording round that part may change without
        // breaking the test.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "message: " << error << "\nfile: " << c.text;
    }
}

TEST(EmitterConfig, LoadingNamesTheFile) {
    EmitterConfig config;
    std::string error;
    // The parser sees only text, so it is the loader that has to put the file name into the
    // message.
    EXPECT_FALSE(loadEmitterConfig("/nonexistent-folder/sparkle.plist", config, error));
    EXPECT_NE(error.find("sparkle.plist"), std::string::npos) << error;
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
    // A path that climbs out of its folder must fail as well. Only the name is required in the
    // message here, not the reason.
    EXPECT_FALSE(loadEmitterConfig("../outside.plist", config, error));
    // The string still held the first message before this call, but that one names sparkle.plist,
    // so finding this name proves the second call reported its own error.
    EXPECT_NE(error.find("outside.plist"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
