// The generator as the build runs it, on a small manifest of its own: it makes every kind of
// file, makes the same bytes every time, remakes only what changed, removes what the manifest
// dropped, and fails loudly on an entry it cannot make.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include <cairo.h>

#include "content/gen/jobs.h"
#include "content/gen/pictures.h"
#include "content/gen/particles.h"
#include "content/gen/sounds.h"
#include "content/lib/manifest.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Binary mode and a copy of the whole buffer keep every byte, so two results can be compared
// exactly. A file that cannot be opened gives an empty string, just as an empty file does, so a
// caller that must tell the two apart has to ask fs::exists as well.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The range [1, 2] turns the first picture into two entries, so this is 3 pictures, 2 sounds, 1
// particle file, 1 skeleton and 1 font: 8 entries. The skeleton makes three files, which gives 10
// files on disk. The tests edit this text by index (pictures[0] is the tools, pictures[1] the
// background, sounds[1] the tap), so reordering it changes what they test.
const char* kFixture = R"({"scene": "fixture", "pictures": [
    {"file": "Tool%d.png", "range": [1, 2], "size": [120, 90], "kind": "tool", "shape": "towel", "label": "Tool %d"},
    {"file": "Back ground.png", "size": [64, 48], "kind": "background", "shape": "playground"}],
  "sounds": [
    {"file": "2_hello there.mp3", "kind": "voice"},
    {"file": "tap.mp3", "kind": "effect", "effect": "click"}],
  "particles": [{"file": "burst.plist", "style": "pop", "texture": "Tool1.png"}],
  "skeletons": [{"file": "kid", "character": "child", "animations": ["idle", "clap2"]}],
  "fonts": [{"file": "label.ttf", "package": "fonts-dejavu-core",
             "from": ["/no/such/font.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"]}]})";

// Gives each test a folder of its own with a manifest folder inside. Output folders are named by
// the test and stay until TearDown, so a second run into the same name meets the files of the
// first, while a run into a new name starts from nothing.
class Generator : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep tests that run at the same time, in one
        // process or several, out of each other's folders.
        root_ = fs::temp_directory_path() / ("content_gen_test_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by a run that never reached TearDown
        // is cleared first; stale output would upset the counts of made and up to date files.
        fs::remove_all(root_);
        fs::create_directories(root_ / "manifest");
        writeManifest(kFixture);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // generator started next reads the full text. Opening it also empties the old file, so a call
    // replaces the manifest rather than adding to it.
    void writeManifest(const std::string& text) { std::ofstream(root_ / "manifest" / "fixture.json") << text; }
    // Starts the real program with four jobs and waits for its exit status and output. The path is
    // relative to root_, so each name is a separate output folder.
    content::CommandResult run(const std::string& out) {
        return content::runCommand({CONTENT_GEN_PATH, "--manifest", (root_ / "manifest").string(), "--out",
                                    (root_ / out).string(), "--jobs", "4"});
    }
    fs::path root_;
};

// Lists only the regular files directly in the folder; subfolders such as .tmp and preload do not
// show up. A directory iterator promises no order, so the names are sorted to make them comparable
// with a written list.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir))
        if (item.is_regular_file()) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(Generator, MakesEveryFileAndTheSameBytesEachTime) {
    auto first = run("a");
    ASSERT_EQ(first.status, 0) << first.output;
    auto second = run("b");
    ASSERT_EQ(second.status, 0) << second.output;
    // In the byte order that filesIn sorts by: digits, then capitals, then small letters. A new
    // name has to go in its sorted place or the comparison fails.
    const std::vector<std::string> expected = {"2_hello there.mp3", "Back ground.png", "Tool1.png", "Tool2.png", "burst.plist",
                                               "kid.atlas", "kid.json", "kid.png", "label.ttf", "tap.mp3"};
    EXPECT_EQ(filesIn(root_ / "a"), expected);
    for (const auto& f : expected) {
        EXPECT_FALSE(readFile(root_ / "a" / f).empty()) << f;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the bytes of both files; only
        // the name is shown.
        EXPECT_TRUE(readFile(root_ / "a" / f) == readFile(root_ / "b" / f)) << f << " differs between runs";
    }
    // The font came from the first candidate that exists.
    EXPECT_TRUE(readFile(root_ / "a" / "label.ttf") == readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // fs::is_empty throws for a path that does not exist, so this asks for two things: the .tmp
    // folder is there after the run, and nothing was left in it.
    EXPECT_TRUE(fs::is_empty(root_ / "a" / ".tmp"));
}

TEST_F(Generator, RemakesOnlyWhatChangedAndRemovesWhatWasDropped) {
    ASSERT_EQ(run("out").status, 0);
    auto again = run("out");
    ASSERT_EQ(again.status, 0) << again.output;
    // All 8 entries of the fixture are counted, the skeleton as one although it is three files.
    EXPECT_NE(again.output.find("0 made, 8 up to date"), std::string::npos) << again.output;

    // Read before the manifest changes, because the next run writes to the same path.
    std::string before = readFile(root_ / "out" / "Tool2.png");
    json changed = json::parse(kFixture);
    changed["pictures"][0]["label"] = "Mop %d";                   // both tools
    changed["skeletons"][0]["animations"] = json::array({"idle"});  // the skeleton
    changed["sounds"].erase(1);                                    // tap.mp3 dropped
    writeManifest(changed.dump());
    auto edited = run("out");
    ASSERT_EQ(edited.status, 0) << edited.output;
    // Seven entries remain after the tap is dropped. Made: Tool1, Tool2 and the kid skeleton. Up
    // to date: the background, the voice, the font and burst.plist, which stays so although its
    // texture Tool1.png was redrawn. The stale file is tap.mp3.
    EXPECT_NE(edited.output.find("3 made, 4 up to date, 0 failed, 1 stale files removed"), std::string::npos) << edited.output;
    EXPECT_TRUE(readFile(root_ / "out" / "Tool2.png") != before);
    EXPECT_FALSE(fs::exists(root_ / "out" / "tap.mp3"));
    EXPECT_EQ(json::parse(readFile(root_ / "out" / "kid.json"))["animations"].size(), 1u);
}

TEST_F(Generator, WritesEachGroupsPreloadListOnlyWhenItChanges) {
    // A document with a scene name and no sections is a valid group, which makes it the case for
    // an empty list.
    std::ofstream(root_ / "manifest" / "empty.json") << R"({"scene": "empty"})";
    auto first = run("out");
    ASSERT_EQ(first.status, 0) << first.output;
    // Pictures and skeleton pages, in manifest order, ranges expanded; a group without any
    // still has its (empty) list.
    EXPECT_EQ(readFile(root_ / "out" / "preload" / "fixture.txt"), "Tool1.png\nTool2.png\nBack ground.png\nkid.png\n");
    EXPECT_TRUE(fs::exists(root_ / "out" / "preload" / "empty.txt"));
    // readFile gives the same empty string for a missing file, so this means something only
    // together with the exists check before it.
    EXPECT_EQ(readFile(root_ / "out" / "preload" / "empty.txt"), "");
    // The other kinds read ahead, each in a list of its own when the group has any.
    EXPECT_EQ(readFile(root_ / "out" / "preload" / "fixture.skeletons.txt"), "kid.json\tkid.atlas\n");
    EXPECT_EQ(readFile(root_ / "out" / "preload" / "fixture.particles.txt"), "burst.plist\n");
    EXPECT_EQ(readFile(root_ / "out" / "preload" / "fixture.sounds.txt"), "2_hello there.mp3\ntap.mp3\n");
    EXPECT_FALSE(fs::exists(root_ / "out" / "preload" / "empty.sounds.txt"));

    const auto written = fs::last_write_time(root_ / "out" / "preload" / "fixture.txt");
    auto again = run("out");
    // A run that changes no list leaves the words out of its output altogether, rather than
    // reporting zero written.
    EXPECT_EQ(again.output.find("preload lists"), std::string::npos) << again.output;
    // The content would be equal after a rewrite too; the unchanged time shows that the file was
    // not touched.
    EXPECT_EQ(fs::last_write_time(root_ / "out" / "preload" / "fixture.txt"), written);

    fs::remove(root_ / "manifest" / "empty.json");
    json changed = json::parse(kFixture);
    // Index 1 is the background, so the fixture's picture list loses one name. Its skeleton,
    // particle and sound lists stay as they were and are not counted below: the one written is
    // fixture.txt, the one removed is empty.txt.
    changed["pictures"].erase(1);
    writeManifest(changed.dump());
    auto edited = run("out");
    ASSERT_EQ(edited.status, 0) << edited.output;
    EXPECT_NE(edited.output.find("preload lists: 1 written, 1 removed"), std::string::npos) << edited.output;
    EXPECT_EQ(readFile(root_ / "out" / "preload" / "fixture.txt"), "Tool1.png\nTool2.png\nkid.png\n");
    EXPECT_FALSE(fs::exists(root_ / "out" / "preload" / "empty.txt"));

    // An entry marked "preload": false is made but left out of the list.
    changed["pictures"][0]["preload"] = false;
    writeManifest(changed.dump());
    ASSERT_EQ(run("out").status, 0);
    // The flag sits on the ranged entry, so it covers both tools. Only the skeleton's page is
    // left.
    EXPECT_EQ(readFile(root_ / "out" / "preload" / "fixture.txt"), "kid.png\n");
    EXPECT_TRUE(fs::exists(root_ / "out" / "Tool1.png"));

    // "also_preload" names the picture in another group's list too (made once, as before).
    std::ofstream(root_ / "manifest" / "second.json")
        << R"({"scene": "second", "pictures": [{"file": "Own.png", "size": [4, 4], "kind": "prop", "shape": "rect"}]})";
    // With the flag gone the tools return to their own group's list, so the next check sees
    // "also_preload" adding to that list and not replacing it.
    changed["pictures"][0].erase("preload");
    // A braced list with one string becomes a JSON array, ["second"], not a plain string.
    changed["pictures"][0]["also_preload"] = {"second"};
    writeManifest(changed.dump());
    const auto withAlso = run("out");
    ASSERT_EQ(withAlso.status, 0) << withAlso.output;
    EXPECT_EQ(readFile(root_ / "out" / "preload" / "fixture.txt"), "Tool1.png\nTool2.png\nkid.png\n");
    // The tools from fixture.json come before the picture that second.json lists itself.
    EXPECT_EQ(readFile(root_ / "out" / "preload" / "second.txt"), "Tool1.png\nTool2.png\nOwn.png\n");
}

TEST_F(Generator, AnEntryItCannotMakeFailsTheRunAndLeavesNoFile) {
    writeManifest(R"({"scene": "fixture", "pictures": [
        {"file": "Odd.png", "size": [10, 10], "kind": "prop", "shape": "no-such-shape"},
        {"file": "Fine.png", "size": [10, 10], "kind": "prop", "shape": "rect"}],
      "sounds": [{"file": "odd.mp3", "kind": "effect", "effect": "no-such-effect"}]})");
    auto r = run("out");
    // One bad entry is enough for status 1, but the run goes on: both faults are reported and
    // Fine.png is still made.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Odd.png: no drawing for shape \"no-such-shape\""), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("odd.mp3: unknown effect"), std::string::npos) << r.output;
    // Neither failed entry may leave a partial file under its final name.
    EXPECT_EQ(filesIn(root_ / "out"), (std::vector<std::string>{"Fine.png"}));
    // The failed entries are tried again on the next run, not taken as made.
    EXPECT_NE(run("out").output.find("1 up to date, 2 failed"), std::string::npos);
}

TEST_F(Generator, RefusesABrokenManifest) {
    writeManifest(R"({"scene": "fixture", "pictures": [{"file": "../escape.png", "size": [1, 1], "kind": "prop", "shape": "rect"}]})");
    auto r = run("out");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("unsafe file name"), std::string::npos) << r.output;
    // Seen from the folder "out", "../escape.png" is root_/escape.png, so that is where a file
    // would land if the name were used as given.
    EXPECT_FALSE(fs::exists(root_ / "escape.png"));
}

TEST(ContentSounds, VoicesSayTheirFileNameWithoutNumberPrefixOrTheirText) {
    struct Case {
        const char* fields;
        const char* words;
    };
    // A number is dropped only with an underscore after it: "2_blower" becomes "blower", while
    // "2019" has none and is kept. Other underscores turn into spaces. Only the final ".mp3" goes,
    // so "first..mp3" keeps its full stop. A "text" field wins over the file name.
    const Case cases[] = {
        {R"({"file": "now wipe up the dust.mp3"})", "now wipe up the dust"},
        {R"({"file": "2_apply some cream.mp3"})", "apply some cream"},
        {R"({"file": "1_let us wipe up his tears first..mp3"})", "let us wipe up his tears first."},
        {R"({"file": "2_blower.mp3"})", "blower"},
        {R"({"file": "grass_cut.mp3"})", "grass cut"},
        {R"({"file": "2019.mp3"})", "2019"},
        {R"({"file": "StorySnd1.mp3", "text": "Once upon a time"})", "Once upon a time"},
    };
    for (const auto& c : cases) {
        content::Entry e;
        e.fields = json::parse(c.fields);
        // The entry is built by hand, without the manifest loader, so the file name has to be set
        // beside the fields it came from.
        e.file = e.fields["file"];
        EXPECT_EQ(content::spokenText(e), c.words) << c.fields;
    }
}

TEST(ContentParticles, StyleKeysThenColoursTextureAndOverrides) {
    content::Entry e;
    e.file = "x.plist";
    // The first colour sets the start keys and the second the finish keys, as fractions of 255: FF
    // gives 1, and the alpha 80 is 128 / 255 = 0.501961. The name with "&" checks that text is
    // escaped for XML.
    e.fields = json::parse(R"({"style": "pop", "colors": ["#FF0000", "#0000FF80"], "texture": "a&b.png",
                             "keys": {"duration": 2, "blendAdditive": true}})");
    std::string text = content::particleFile(e);
    EXPECT_NE(text.find("<key>startColorRed</key> <real>1</real>"), std::string::npos) << text;
    EXPECT_NE(text.find("<key>finishColorBlue</key> <real>1</real>"), std::string::npos);
    EXPECT_NE(text.find("<key>finishColorAlpha</key> <real>0.501961</real>"), std::string::npos);
    EXPECT_NE(text.find("<key>textureFileName</key> <string>a&amp;b.png</string>"), std::string::npos);
    EXPECT_NE(text.find("<key>duration</key> <real>2</real>"), std::string::npos);
    EXPECT_NE(text.find("<key>blendAdditive</key> <true/>"), std::string::npos);
    // Searches again from one past the first match. Finding nothing shows that the override took
    // the place of the style's own duration; the check on its value has already shown that the key
    // is there.
    EXPECT_EQ(text.find("<key>duration</key>", text.find("<key>duration</key>") + 1), std::string::npos) << "key twice";
    e.fields["style"] = "nope";
    EXPECT_THROW(content::particleFile(e), std::runtime_error);
}

namespace {

// Draws one picture entry and returns its alpha at the given points (y down).
std::vector<int> alphaAt(const char* fields, const std::vector<std::pair<int, int>>& points) {
    content::Entry e;
    e.fields = json::parse(fields);
    e.file = e.fields["file"];
    // Each call in this process uses the same path, which works because the calls follow one
    // another and each removes its file at the end.
    fs::path file = fs::temp_directory_path() / ("content_picture_" + std::to_string(::getpid()) + ".png");
    content::drawPicture(e, file);
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    std::vector<int> alpha;
    // The pixels belong to the surface, so they must be read before it is destroyed.
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // Rows are stride bytes apart and a pixel takes 4 bytes. In a 200 wide picture the stride is
    // 800, so the alpha of (5, 5) is at 5 * 800 + 5 * 4 + 3 = 4023. Points are not checked against
    // the size; a caller must keep them inside the picture.
    for (auto [x, y] : points) alpha.push_back(data[y * stride + x * 4 + 3]);  // ARGB32, little-endian
    cairo_surface_destroy(s);
    fs::remove(file);
    return alpha;
}

}  // namespace

TEST(ContentPictures, ColouringOutlinesAreSeeThroughInsideAndMasksOpaqueWhereTheyCut) {
    // An "O": its outline is drawn, its inside and middle hole stay clear; with "outside" the
    // area around the letter is filled.
    auto plain = alphaAt(R"({"file": "O.png", "size": [200, 200], "kind": "outline", "shape": "glyph_outline", "text": "O"})",
                         {{100, 100}, {5, 5}});
    // (100, 100) is the middle of the hole and (5, 5) lies near the corner, outside the letter;
    // without "outside" both stay clear.
    EXPECT_EQ(plain, (std::vector<int>{0, 0}));
    auto framed = alphaAt(R"({"file": "O.png", "size": [200, 200], "kind": "outline", "shape": "glyph_outline", "text": "O",
                              "outside": "#FFFFFF"})", {{100, 100}, {5, 5}});
    EXPECT_EQ(framed[0], 255) << "the hole of the O is outside the letter";
    EXPECT_EQ(framed[1], 255);
    auto mask = alphaAt(R"({"file": "M.png", "size": [100, 80], "kind": "mask", "shape": "cutout",
                            "cut": [20, 10, 60, 40], "cut_shape": "rect"})", {{50, 30}, {10, 30}, {50, 70}});
    // The first point is within the cut and opaque. The second is left of it and the third below
    // it, and both are clear.
    EXPECT_EQ(mask, (std::vector<int>{255, 0, 0}));
}
