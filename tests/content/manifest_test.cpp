// The manifest's checks on small documents, and the real manifest against the layouts it
// serves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "content/lib/manifest.h"

using content::Manifest;
using nlohmann::json;

namespace {

// Adds the documents in the order given and looks for clashes once at the end, since a name used
// in two scenes can be seen only when both are in. Faults in the content gather in errors, but
// json::parse throws on text that is not JSON, so the documents passed here must at least parse.
Manifest fromDocuments(const std::vector<std::pair<std::string, std::string>>& docs) {
    Manifest m;
    for (const auto& [scene, text] : docs) content::addDocument(m, scene, json::parse(text));
    content::checkUnique(m);
    return m;
}

std::string allErrors(const Manifest& m) {
    std::string out;
    for (const auto& e : m.errors) out += e + "\n";
    return out;
}

const content::Entry* entry(const Manifest& m, const std::string& file) { return m.find(file); }

}  // namespace

TEST(ContentManifest, RangeExpandsToOneEntryPerNumberWithTheNumberInEveryString) {
    Manifest m = fromDocuments({{"s", R"({"scene": "s", "pictures": [
        {"file": "House%d.png", "range": [2, 4], "size": [10, 10], "kind": "prop", "shape": "rect",
         "label": "House %d", "detail": {"name": "h%d"}}]})"}});
    ASSERT_TRUE(m.errors.empty()) << allErrors(m);
    // Both ends of the range count: [2, 4] gives 2, 3 and 4.
    ASSERT_EQ(m.entries.size(), 3u);
    const auto* e = entry(m, "House3.png");
    ASSERT_NE(e, nullptr);
    // The index is the number put into the name, not the position in the range, which would be 1
    // here.
    EXPECT_EQ(e->index, 3);
    EXPECT_EQ(e->fields["label"], "House 3");
    // Replacement reaches strings inside nested objects too, not only the top level fields.
    EXPECT_EQ(e->fields["detail"]["name"], "h3");
    EXPECT_EQ(e->scene, "s");
    EXPECT_EQ(m.allFiles(), (std::vector<std::string>{"House2.png", "House3.png", "House4.png"}));
}

TEST(ContentManifest, SkeletonEntryStandsForItsJsonAtlasAndPage) {
    Manifest m = fromDocuments({{"s", R"({"scene": "s", "skeletons": [
        {"file": "kid", "character": "child", "animations": ["idle"]}]})"}});
    ASSERT_TRUE(m.errors.empty()) << allErrors(m);
    // The entry itself is named just "kid"; allFiles spells out the three names it stands for.
    EXPECT_EQ(m.allFiles(), (std::vector<std::string>{"kid.atlas", "kid.json", "kid.png"}));
    // Comparing pointers shows that both names lead to one and the same entry, not to equal
    // copies.
    EXPECT_EQ(m.find("kid.atlas"), m.find("kid.json"));
}

TEST(ContentManifest, ReportsFaultyDocuments) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> docs;
        const char* error;  // part of the expected message
    };
    // Fields that are correct for a picture, shared by the cases so that only the fault under test
    // is wrong in them.
    const std::string picture = R"("size": [10, 10], "kind": "prop", "shape": "rect")";
    // A skeleton "kid" claims kid.png, so a picture of that name clashes although the two entries
    // are spelled differently. For the ranges, the distance between the ends of int is 4294967295,
    // more than an int holds. The pair 4294967296 and 4294967297 is in the right order, but cut to
    // 32 bits it would read as [0, 1] and pass, so it has to be refused before it is narrowed.
    // Both give the same message as a backwards range.
    const Case cases[] = {
        {"same file in two scenes",
         {{"a", R"({"scene": "a", "sounds": [{"file": "x.mp3", "kind": "voice"}]})"},
          {"b", R"({"scene": "b", "sounds": [{"file": "x.mp3", "kind": "voice"}]})"}},
         "already listed in a"},
        {"skeleton page clashing with a picture",
         {{"a", R"({"scene": "a", "skeletons": [{"file": "kid", "character": "child", "animations": ["idle"]}],
                    "pictures": [{"file": "kid.png", )" + picture + "}]}"}},
         "already listed"},
        {"wrong extension", {{"a", R"({"scene": "a", "sounds": [{"file": "x.wav", "kind": "voice"}]})"}}, "must end in .mp3"},
        {"folder in the name", {{"a", R"({"scene": "a", "pictures": [{"file": "../x.png", )" + picture + "}]}"}}, "unsafe file name"},
        {"hidden name", {{"a", R"({"scene": "a", "pictures": [{"file": ".x.png", )" + picture + "}]}"}}, "unsafe file name"},
        {"range without %d", {{"a", R"({"scene": "a", "pictures": [{"file": "x.png", "range": [1, 2], )" + picture + "}]}"}}, "exactly one %d"},
        {"%d without range", {{"a", R"({"scene": "a", "pictures": [{"file": "x%d.png", )" + picture + "}]}"}}, "needs a \"range\""},
        {"backwards range", {{"a", R"({"scene": "a", "pictures": [{"file": "x%d.png", "range": [3, 1], )" + picture + "}]}"}}, "first <= last"},
        // Ends far apart or beyond int are refused, not subtracted or counted through.
        {"range across all of int", {{"a", R"({"scene": "a", "pictures": [{"file": "x%d.png", "range": [-2147483648, 2147483647], )" + picture + "}]}"}}, "first <= last"},
        {"range beyond int", {{"a", R"({"scene": "a", "pictures": [{"file": "x%d.png", "range": [4294967296, 4294967297], )" + picture + "}]}"}}, "first <= last"},
        {"zero size", {{"a", R"({"scene": "a", "pictures": [{"file": "x.png", "size": [0, 10], "kind": "prop", "shape": "rect"}]})"}}, "\"size\""},
        {"unknown kind", {{"a", R"({"scene": "a", "pictures": [{"file": "x.png", "size": [1, 1], "kind": "blob", "shape": "rect"}]})"}}, "\"kind\""},
        {"bad colour", {{"a", R"({"scene": "a", "pictures": [{"file": "x.png", "colors": ["red"], )" + picture + "}]}"}}, "\"colors\""},
        {"effect without its name", {{"a", R"({"scene": "a", "sounds": [{"file": "x.mp3", "kind": "effect"}]})"}}, "\"effect\""},
        {"skeleton without animations", {{"a", R"({"scene": "a", "skeletons": [{"file": "kid", "character": "child"}]})"}}, "\"animations\""},
        {"skeleton named with extension", {{"a", R"({"scene": "a", "skeletons": [{"file": "kid.json", "character": "c", "animations": ["idle"]}]})"}}, "without extension"},
        {"font without source", {{"a", R"({"scene": "a", "fonts": [{"file": "a.ttf", "package": "p"}]})"}}, "\"from\""},
        {"scene name not the file's", {{"a", R"({"scene": "b"})"}}, "must equal the file name"},
        {"unknown section", {{"a", R"({"scene": "a", "picture": []})"}}, "unknown section"},
        {"entry without file", {{"a", R"({"scene": "a", "sounds": [{"kind": "voice"}]})"}}, "needs a \"file\""},
        {"written name with a folder", {{"a", R"({"scene": "a", "written": ["a/b.png"]})"}}, "\"written\""},
    };
    for (const auto& c : cases) {
        Manifest m = fromDocuments(c.docs);
        // Looks for a part of the message anywhere in the joined errors, so further errors or
        // other wording around it do not fail the case.
        EXPECT_NE(allErrors(m).find(c.error), std::string::npos) << c.what << ": got\n" << allErrors(m);
    }
}

TEST(ContentManifest, LoadsEveryJsonFileOfAFolderAndReportsBrokenOnes) {
    auto dir = std::filesystem::temp_directory_path() / ("content_manifest_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Each stream closes at the end of its statement, so the files are complete before the folder
    // is loaded.
    auto write = [&](const char* name, const char* text) {
        std::ofstream(dir / name) << text;
    };
    write("a.json", R"({"scene": "a", "sounds": [{"file": "x.mp3", "kind": "voice"}]})");
    write("b.json", R"({"scene": "b", "sounds": [{"file": "y.mp3", "kind": "voice"}]})");
    // This text would be reported as broken JSON if it were read, so the empty error list below
    // also shows that only .json files are taken.
    write("notes.txt", "not a manifest");
    Manifest good = content::loadManifest(dir);
    EXPECT_TRUE(good.errors.empty()) << allErrors(good);
    EXPECT_EQ(good.allFiles(), (std::vector<std::string>{"x.mp3", "y.mp3"}));
    // The two good files are still in the folder. The broken one is reported under its file name
    // in the error list; loading does not throw.
    write("c.json", "{ broken");
    Manifest bad = content::loadManifest(dir);
    EXPECT_NE(allErrors(bad).find("c.json: not valid JSON"), std::string::npos) << allErrors(bad);
    std::filesystem::remove_all(dir);
}

// The real manifest: well-formed, and sized for the layouts the scenes use.
class RealManifest : public ::testing::Test {
protected:
    // Loaded once for the whole suite, as the tests only read it. It is deleted after the last of
    // them, so no reference to it may be kept beyond the suite.
    static void SetUpTestSuite() { manifest_ = new Manifest(content::loadManifest(CONTENT_MANIFEST_DIR)); }
    static void TearDownTestSuite() { delete manifest_; }
    static const Manifest& manifest() { return *manifest_; }
    // Gives {0, 0} for a file the manifest does not know and for an entry without a size, such as
    // a sound. No valid picture can have that size, since a zero side is reported as a fault.
    static std::pair<int, int> size(const std::string& file) {
        const auto* e = manifest().find(file);
        if (!e || !e->fields.contains("size")) return {0, 0};
        return {e->fields["size"][0].get<int>(), e->fields["size"][1].get<int>()};
    }

private:
    static Manifest* manifest_;
};
// A static data member that is not inline needs this one definition outside the class. It stays
// null until SetUpTestSuite has run, so manifest() may be called only from within the suite's
// tests.
Manifest* RealManifest::manifest_ = nullptr;

TEST_F(RealManifest, IsWellFormed) {
    EXPECT_TRUE(manifest().errors.empty()) << allErrors(manifest());
    // An empty manifest has no errors either, and the loops in the tests below would pass without
    // checking an entry. The lower bound rules that out.
    EXPECT_GT(manifest().entries.size(), 100u);
}

TEST_F(RealManifest, BackgroundsFillTheDesignScreen) {
    // The section is tested first because only pictures are sure to have a "kind", and reading a
    // missing key from a const JSON object is not allowed. The level map is left out here because
    // it is taller than the screen and has its own test.
    for (const auto& e : manifest().entries)
        if (e.section == content::Section::Picture && e.fields["kind"] == "background" && e.file != "LevelScreen_Bg.png") {
            EXPECT_EQ(size(e.file), (std::pair{1024, 768})) << e.file;
        }
}

TEST_F(RealManifest, LevelMapCoversTheViewAtBothEndsOfItsScroll) {
    // The map sits at (512, 506) in a layer that scrolls from 0 down to -220: the layer's
    // band [0, 768 + 220] must be covered, full width.
    auto [w, h] = size("LevelScreen_Bg.png");
    EXPECT_EQ(w, 1024);
    // Dividing by 2.0 keeps the half pixel of an odd height. With the centre at 506, this bound
    // needs h >= 1012 and the other one h >= 2 * (988 - 506) = 964, so the first decides: 1012 is
    // the smallest height that passes.
    EXPECT_LE(506 - h / 2.0, 0.0);
    EXPECT_GE(506 + h / 2.0, 768 + 220.0);
}

TEST_F(RealManifest, ToolsAreEasyToGrabAndHintsSmall) {
    for (const auto& e : manifest().entries) {
        // Skips on the section before looking at "kind", which entries of other sections may not
        // have.
        if (e.section != content::Section::Picture || e.fields["kind"] != "tool") continue;
        auto [w, h] = size(e.file);
        // The longer side counts, so a long thin tool is fine: 120 x 40 passes, 90 x 90 does not.
        EXPECT_GE(std::max(w, h), 100) << e.file;
        EXPECT_LE(std::max(w, h), 180) << e.file;
    }
    auto [aw, ah] = size("commonHint_arrow.png");
    EXPECT_LE(std::max(aw, ah), 120);
}

// Buttons placed by their centres reach at most 45 points to either side when they are 90 wide, so
// neighbours can touch but not overlap.
TEST_F(RealManifest, RowButtonsFitTheirSpacing) {
    // The settings row slides out with its buttons 90 points apart.
    for (int k = 1; k <= 5; ++k) EXPECT_LE(size("Setting_" + std::to_string(k) + ".png").first, 90) << k;
}

TEST_F(RealManifest, FramesOfOneAnimationShareASize) {
    std::map<std::string, std::pair<int, int>> groups;
    for (const auto& e : manifest().entries) {
        if (e.section != content::Section::Picture || !e.fields.contains("group")) continue;
        // emplace adds the size only if the group is new; otherwise it changes nothing and returns
        // what is stored. The first picture of a group therefore sets the size that the later ones
        // are compared with, and a failure names the later picture even if the first is the odd
        // one.
        auto [it, fresh] = groups.emplace(e.fields["group"].get<std::string>(), size(e.file));
        if (!fresh) {
            EXPECT_EQ(it->second, size(e.file)) << e.file;
        }
    }
}
