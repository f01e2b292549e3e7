// The checks between the file names code asks for and the manifest.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "content/lib/names.h"

using nlohmann::json;

namespace {

// Small enough to know by heart: a range of three houses, a texture used only by a particle file,
// a picture nothing uses, and two skeletons. Saved.png is under "written", so its name is known
// although no entry makes it.
content::Manifest smallManifest() {
    content::Manifest m;
    content::addDocument(m, "s", json::parse(R"({"scene": "s",
        "written": ["Saved.png"],
        "pictures": [
          {"file": "House%d.png", "range": [1, 3], "size": [10, 10], "kind": "prop", "shape": "rect"},
          {"file": "Bg.png", "size": [10, 10], "kind": "background", "shape": "rect"},
          {"file": "spark.png", "size": [8, 8], "kind": "prop", "shape": "star"},
          {"file": "Spare.png", "size": [8, 8], "kind": "prop", "shape": "star"}],
        "sounds": [{"file": "select level.mp3", "kind": "effect", "effect": "chime"}],
        "particles": [{"file": "burst.plist", "style": "pop", "texture": "spark.png"}],
        "skeletons": [{"file": "kid", "character": "child", "animations": ["idle"]},
                      {"file": "pal1", "character": "child", "animations": ["idle"]}]})"));
    content::checkUnique(m);
    return m;
}

// Plain text for the scanner, never compiled. Each statement shows one way of naming a file, or a
// string that must not be taken for one, such as the log text with %d, the animation "idle" and
// the scene "Title".
const char* kSource = R"cpp(
    // A scene asking for its files in the ways scenes do.
    auto bg = Sprite::create("Bg.png");
    for (int k = 1; k <= 3; ++k) houses[k] = Sprite::create(format("House%d.png", k));
    sound.play("select level.mp3");
    auto kid = Skeleton::create("kid.json", "kid.atlas", 1.0f);
    log("not a file name: %d items");
    auto quoted = "say \"hi\"";
    auto frames = format("Frame_%02d.png", n);
    auto missing = Sprite::create("Nowhere.png");
    auto photo = writable("Saved.png");
    auto leaf = Sprite::create("Leaf" + std::to_string(k) + ".png");
    auto bag = numbered("Bag_", k, "_open.png");
    auto kidName = numbered("pal", k, "");
    log("Score: " + std::to_string(n) + ".");
    auto house = Sprite::create(numbered("House", k + 1));
    auto label = tr("Hello world", n);
    skeleton->setAnimation(1, "idle", true);
    router::goTo("Title", 0.5f);
)cpp";

}  // namespace

TEST(ContentNames, ScanFindsLiteralsAndPrintfPatternsOfContentFilesOnly) {
    content::SourceNames names;
    content::scanSourceText(kSource, names);
    // A set, so the order in the source does not matter here.
    EXPECT_EQ(names.literals, (std::set<std::string>{"Bg.png", "select level.mp3", "kid.json", "kid.atlas",
                                                      "Nowhere.png", "Saved.png"}));
    // Patterns keep the order of the source. A prefix joined to a number becomes a pattern: "Leaf"
    // + std::to_string(k) + ".png" gives Leaf%d.png, and numbered("pal", k, "") gives pal%d with
    // no extension. "Score: " is built the same way and is left out.
    EXPECT_EQ(names.patterns,
              (std::vector<std::string>{"House%d.png", "Frame_%02d.png", "Leaf%d.png", "Bag_%d_open.png", "pal%d", "House%d"}));
    // The loop in the source stops at 3, but a pattern accepts any number.
    EXPECT_TRUE(names.mentions("House12.png"));
    EXPECT_TRUE(names.mentions("Frame_07.png"));
    EXPECT_FALSE(names.mentions("HouseA.png"));
    // The whole name has to match, from its first character on.
    EXPECT_FALSE(names.mentions("xHouse1.png"));
    EXPECT_TRUE(names.mentions("House7.json")) << "the stem pattern House%d takes any extension";
}

TEST(ContentNames, NamesNotInTheManifestAreReportedOnceInOrder) {
    auto m = smallManifest();
    ASSERT_TRUE(m.errors.empty());
    // House2.png is known through the range, kid.png through its skeleton and Saved.png through
    // "written". The other two come back in the order asked, Gone.png once although it was passed
    // twice.
    EXPECT_EQ(content::notInManifest(m, {"Bg.png", "Gone.png", "House2.png", "Gone.png", "kid.png", "Saved.png", "Also.mp3"}),
              (std::vector<std::string>{"Gone.png", "Also.mp3"}));
}

TEST(ContentNames, SourcesAgainstManifestBothWays) {
    auto m = smallManifest();
    content::SourceNames names;
    content::scanSourceText(kSource, names);
    // Asked for but not made: a literal, and a pattern that matches no manifest file.
    EXPECT_EQ(content::missingFromManifest(m, names),
              (std::vector<std::string>{"Bag_%d_open.png", "Frame_%02d.png", "Leaf%d.png", "Nowhere.png"}));
    // Made but not asked for: skeletons count as used through their JSON or their name
    // ("pal%d" matches "pal1"), the particle
    // texture through the particle file, which no source names here.
    EXPECT_EQ(content::unusedEntries(m, names), (std::vector<std::string>{"Spare.png", "burst.plist"}));
}

TEST(ContentNames, ScanSourcesWalksCodeFilesAndSkipsMissingFolders) {
    auto dir = std::filesystem::temp_directory_path() / ("content_names_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "level");
    std::ofstream(dir / "level" / "Scene.cpp") << R"(create("Bg.png");)";
    std::ofstream(dir / "Scene.h") << R"(constexpr auto kFrame = "House%d.png";)";
    // The quoted name would turn up among the literals if files other than code were read.
    std::ofstream(dir / "notes.md") << R"("Spare.png")";
    // A folder that does not exist adds no names and raises no error.
    auto names = content::scanSources({dir, dir / "absent"});
    EXPECT_EQ(names.literals, (std::set<std::string>{"Bg.png"}));
    EXPECT_EQ(names.patterns, (std::vector<std::string>{"House%d.png"}));
    std::filesystem::remove_all(dir);
}

// The game's own code: every content name it spells out (literals, printf patterns, names
// built from a prefix and a number) is made by the manifest.
TEST(ContentNames, EveryNameTheGameAsksForIsInTheManifest) {
    auto manifest = content::loadManifest(CONTENT_MANIFEST_DIR);
    // Stops here on a faulty manifest; otherwise its rejected entries could show up below as names
    // missing from the code's point of view.
    ASSERT_TRUE(manifest.errors.empty());
    const std::filesystem::path root = GAME_SOURCE_ROOT;
    auto names = content::scanSources({root / "app", root / "shell", root / "levels"});
    // Missing folders are passed over in silence, so a wrong root would give no names and nothing
    // to miss. This bound turns that into a failure.
    EXPECT_GT(names.literals.size() + names.patterns.size(), 20u) << "the scan found almost nothing";
    std::string missing;
    for (const auto& n : content::missingFromManifest(manifest, names)) missing += "  " + n + "\n";
    EXPECT_TRUE(missing.empty()) << "asked for by the code, missing from content/manifest:\n" << missing;
}
