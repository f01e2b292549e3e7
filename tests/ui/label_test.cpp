#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "ui_fixture.h"

namespace engine::test {

namespace {

using LabelTest = UiTest;

size_t warnings() {
    size_t n = 0;
    for (const auto& e : log::problems()) n += e.level == log::Level::Warning;
    return n;
}

TEST_F(LabelTest, DrawsCoveredPixelsAndIsSizedByItsText) {
    ASSERT_FALSE(systemFont().empty());
    Label* one = Label::create("A", systemFont(), 24);
    Label* four = Label::create("AAAA", systemFont(), 24);
    Label* twoLines = Label::create("A\nA", systemFont(), 24);

    ASSERT_NE(one->getPicture(), nullptr);
    EXPECT_GT(coveredPixels(one->getPicture()->image()), 20u);
    EXPECT_EQ(one->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(one->getPicture()->width(), int(one->getContentSize().width));
    EXPECT_EQ(one->getPicture()->height(), int(one->getContentSize().height));
    EXPECT_GT(four->getContentSize().width, 3.5f * one->getContentSize().width);
    EXPECT_FLOAT_EQ(four->getContentSize().height, one->getContentSize().height);
    EXPECT_EQ(twoLines->getLineCount(), 2u);
    EXPECT_FLOAT_EQ(twoLines->getContentSize().height, 2 * one->getContentSize().height);
    EXPECT_GT(one->getContentSize().height, 24.0f);  // a line holds ascent and descent

    // Changing the text changes the size at once and the pixels on the next draw.
    one->setString("AA");
    EXPECT_FLOAT_EQ(one->getContentSize().width, Label::create("AA", systemFont(), 24)->getContentSize().width);
    EXPECT_EQ(one->getPicture()->width(), int(one->getContentSize().width));

    one->setString("");
    EXPECT_EQ(one->getContentSize(), Size(0, 0));
    EXPECT_EQ(one->getPicture(), nullptr);
    RecordingRenderer r;
    one->draw(r, Affine::identity(), 1);
    EXPECT_TRUE(r.draws.empty());
}

TEST_F(LabelTest, DrawsOneQuadOverItsBoxInTextColourTintAndOpacity) {
    Label* label = Label::create("Hi", systemFont(), 30);
    label->setPosition(100, 200);
    label->setTextColor({200, 100, 50, 255});
    label->setColor({128, 255, 255});
    label->setOpacity(128);
    scene->addChild(label);

    RecordingRenderer r;
    scene->visit(r, Affine::identity());
    ASSERT_EQ(r.draws.size(), 1u);
    const auto& d = r.draws[0];
    EXPECT_EQ(d.picture, label->getPicture());
    ASSERT_EQ(d.vertices.size(), 4u);
    const Size s = label->getContentSize();
    EXPECT_FLOAT_EQ(d.vertices[0].x, 100 - s.width / 2);
    EXPECT_FLOAT_EQ(d.vertices[0].y, 200 - s.height / 2);
    EXPECT_FLOAT_EQ(d.vertices[3].x, 100 + s.width / 2);
    EXPECT_FLOAT_EQ(d.vertices[3].y, 200 + s.height / 2);
    // Top corners show the picture's top row.
    EXPECT_FLOAT_EQ(d.vertices[2].v, 0);
    EXPECT_FLOAT_EQ(d.vertices[0].v, 1);
    // Premultiplied: alpha 128; red 200 × 128/255 (tint) × 128/255 (alpha).
    EXPECT_EQ(d.vertices[0].a, 128);
    EXPECT_NEAR(d.vertices[0].r, 200.0 * 128 / 255 * 128 / 255, 1);
    EXPECT_NEAR(d.vertices[0].g, 100.0 * 128 / 255, 1);
    EXPECT_NEAR(d.vertices[0].b, 50.0 * 128 / 255, 1);
}

// First and last covered columns of the rows in [y0, y1).
std::pair<int, int> inkColumns(const Image& image, int y0, int y1) {
    int lo = image.width, hi = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y)[3] > 0) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

TEST_F(LabelTest, AlignsShortLinesLeftCentreOrRight) {
    Label* label = Label::create("WWWWWW\nI", systemFont(), 24);
    const int w = int(label->getContentSize().width);
    const int lineHeight = int(label->getLineHeight());
    struct Case {
        TextHAlignment align;
        int expectedCentre;
    } cases[] = {{TextHAlignment::Left, 4}, {TextHAlignment::Center, w / 2}, {TextHAlignment::Right, w - 4}};
    for (const Case& c : cases) {
        label->setAlignment(c.align);
        const auto [lo, hi] = inkColumns(label->getPicture()->image(), lineHeight, 2 * lineHeight);
        ASSERT_LE(lo, hi);
        EXPECT_NEAR((lo + hi) / 2, c.expectedCentre, 5) << int(c.align);
    }
}

TEST_F(LabelTest, FixedWidthWrapsAtSpacesAndVerticalAlignmentPlacesTheBlock) {
    Label* label = Label::create("one two three four five six", systemFont(), 20, Size(90, 0));
    EXPECT_GE(label->getLineCount(), 3u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 90);
    EXPECT_LE(label->getTextSize().width, 90);

    // A single word longer than the width breaks inside the word instead of overflowing.
    label->setString("abcdefghijklmnopqrstuvwxyz");
    EXPECT_GE(label->getLineCount(), 2u);
    EXPECT_LE(label->getTextSize().width, 90);

    // A box larger than any screen is clipped to a picture of bounded size, not allocated whole.
    Label* huge = Label::create("big", systemFont(), 20, Size(1e12f, 1e12f));
    ASSERT_NE(huge->getPicture(), nullptr);
    EXPECT_LE(huge->getPicture()->width(), 4096);
    EXPECT_LE(huge->getPicture()->height(), 4096);
    EXPECT_GT(coveredPixels(huge->getPicture()->image()), 0u);

    Label* boxed = Label::create("x", systemFont(), 20, Size(40, 200), TextHAlignment::Left, TextVAlignment::Bottom);
    const Image& img = boxed->getPicture()->image();
    EXPECT_EQ(inkColumns(img, 0, 150).second, -1);  // nothing near the top
    EXPECT_GE(inkColumns(img, 150, 200).second, 0);
}

TEST_F(LabelTest, ContentFontIsUsedAndAMissingOneFallsBackWithOneLogLine) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tandelo-ui-fonts-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string previousContent = paths::contentFolder();
    std::filesystem::copy_file(systemFont(), folder / "Marker Felt.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    paths::setContentFolder(folder.string());
    paths::rescanContent();

    EXPECT_FALSE(Label::create("12", "Marker Felt.ttf", 40)->usesFallbackFont());
    EXPECT_EQ(warnings(), 0u);

    log::setQuiet(true);
    Label* missing = Label::create("12", "No Such Font.ttf", 40);
    Label* again = Label::create("34", "No Such Font.ttf", 20);
    EXPECT_TRUE(missing->usesFallbackFont());
    EXPECT_TRUE(again->usesFallbackFont());
    EXPECT_GT(coveredPixels(missing->getPicture()->image()), 0u);
    EXPECT_EQ(warnings(), 1u);
    ASSERT_FALSE(log::problems().empty());
    EXPECT_NE(log::problems().back().message.find("No Such Font.ttf"), std::string::npos);

    // A name that climbs out of the content folder is never opened, even if the file exists.
    EXPECT_TRUE(Label::create("x", "../" + folder.filename().string() + "/Marker Felt.ttf", 20)->usesFallbackFont());
    // A file that is not a font is refused the same way.
    std::FILE* f = std::fopen((folder / "broken.ttf").c_str(), "wb");
    std::fputs("not a font", f);
    std::fclose(f);
    paths::rescanContent();
    EXPECT_TRUE(Label::create("x", "broken.ttf", 20)->usesFallbackFont());
    EXPECT_EQ(warnings(), 3u);
    // An empty name asks for the system font on purpose.
    EXPECT_TRUE(Label::create("x", "", 20)->usesFallbackFont());
    EXPECT_EQ(warnings(), 3u);
    log::setQuiet(false);
    paths::setContentFolder(previousContent);
    paths::rescanContent();
    std::filesystem::remove_all(folder);
}

TEST_F(LabelTest, CharactersComeWholeFromTheFirstFontThatHasThem) {
    auto font = Font::get(systemFont(), 30);
    ASSERT_TRUE(font);
    auto glyphsOf = [&](const std::string& text) { return layoutText(*font, text).lines.at(0).glyphs; };
    // Accents typed as combining marks are drawn as the composed letter.
    ASSERT_EQ(glyphsOf("e\xCC\x81").size(), 1u);
    EXPECT_EQ(glyphsOf("e\xCC\x81")[0].glyph, glyphsOf("é")[0].glyph);
    // A mark with no composed letter sits on its letter and does not move the pen.
    const auto q = glyphsOf("q\xCC\x83x");
    ASSERT_EQ(q.size(), 3u);
    EXPECT_NE(q[1].glyph->index, 0u);
    EXPECT_EQ(q[2].x, glyphsOf("qx")[1].x);
    // Joiners and variation selectors draw nothing.
    EXPECT_EQ(glyphsOf("a\u200Db\uFE0F").size(), 2u);
    // A character no font has is one missing box, not one per code point.
    const auto none = glyphsOf("\U0010FFFD\xCC\x81\xCC\x82");
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].glyph->index, 0u);
    // Emoji the system font lacks come from the symbol font of the chain, when installed.
    const bool symbols = std::any_of(Font::fallbackFiles().begin(), Font::fallbackFiles().end(),
                                     [](const std::string& p) { return p.find("Symbola") != std::string::npos; });
    if (!symbols) GTEST_SKIP() << "no symbol font installed";
    const auto mixed = glyphsOf("aΔж🌟🦄");
    ASSERT_EQ(mixed.size(), 5u);
    for (const PlacedGlyph& g : mixed) EXPECT_NE(g.glyph->index, 0u);
    EXPECT_EQ(mixed[0].font, font.get());
    EXPECT_NE(mixed[3].font, font.get());
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(LabelTest, DumpShowsTypeAndText) {
    Label* label = Label::create("/16", systemFont(), 40);
    nlohmann::json out;
    label->dump(out);
    EXPECT_EQ(out["type"], "Label");
    EXPECT_EQ(out["text"], "/16");
}

}  // namespace
}  // namespace engine::test
