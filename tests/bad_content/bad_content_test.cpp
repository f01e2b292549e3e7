// Every kind of content file (picture, skeleton, atlas, particle file, sound, font), broken every
// way that means something for it, meets the scenes that use it: each scene starts, shows a
// placeholder or stays silent, and exactly one line names the file, however many scenes load it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/GameState.h"
#include "app/RegisterScenes.h"
#include "app/SceneRouter.h"
#include "corruptions.h"
#include "engine/core/log.h"
#include "engine/core/sprite.h"
#include "engine/fx/emitter.h"
#include "engine/skeleton/skeleton.h"
#include "engine/ui/font.h"
#include "tests/support/scene_test.h"

namespace bad_content {
namespace {

namespace fs = std::filesystem;

// Each node of the running scene, depth first.
void eachNode(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
    visit(node);
    for (const auto& child : node->getChildren()) eachNode(child.get(), visit);
}

struct Target {
    Kind kind;
    const char* file;
    // The scenes that load it, visited in this order (and the first once more).
    std::vector<const char*> scenes;
};

// A file of each kind and scenes that use it. The particle file is shared by most scenes.
const Target kTargets[] = {
    {Kind::Picture, "MainScreen_Bg.png", {"MainScreen"}},
    {Kind::Skeleton, "boy-1.json", {"MainScreen"}},
    {Kind::Atlas, "boy-1.atlas", {"MainScreen"}},
    {Kind::Particles, "backgroundParticle.plist", {"MainScreen", "Phase8_PlayGroundCleanup"}},
    {Kind::Sound, "bg_music.mp3", {"MainScreen"}},
    {Kind::Font, "arial.ttf", {"Phase3_MyDiary"}},
};

struct Row {
    Target target;
    Corruption corruption;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.target.file << " " << name(row.corruption); }

std::vector<Row> allRows() {
    std::vector<Row> rows;
    for (const Target& t : kTargets)
        for (Corruption c : {Corruption::Missing, Corruption::Empty, Corruption::Truncated, Corruption::WrongMagic,
                             Corruption::AbsurdHeader, Corruption::DeepNesting, Corruption::AbsurdNumbers})
            if (applies(t.kind, c)) rows.push_back({t, c});
    return rows;
}

class BadContent : public tandelo_test::SceneTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        registerGameScenes();
        // Rows in one process read files of the same names from different folders.
        engine::PictureCache::instance().emptyAll();
        engine::Font::clearCache();  // fonts warn once per name: each row starts afresh
    }
    void TearDown() override {
        SceneTest::TearDown();
        engine::PictureCache::instance().emptyAll();
        engine::Font::clearCache();
        if (!folder.empty()) fs::remove_all(folder);
    }

    // The generated content, with the row's file broken (or left out).
    void useDamagedContent(const std::string& file, const std::optional<std::string>& bytes) {
        static int made = 0;
        folder = fs::temp_directory_path() /
                 ("tandelo_bad_content_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (auto it = fs::recursive_directory_iterator(contentFolder); it != fs::recursive_directory_iterator(); ++it) {
            const fs::directory_entry& entry = *it;
            const fs::path relative = fs::relative(entry.path(), contentFolder);
            if (relative.filename().string().front() == '.') {  // the generator's own bookkeeping
                if (entry.is_directory()) it.disable_recursion_pending();
            } else if (entry.is_directory()) {
                fs::create_directories(folder / relative);
            } else if (relative != file) {
                fs::create_symlink(entry.path(), folder / relative);
            } else if (bytes) {
                std::ofstream(folder / relative, std::ios::binary) << *bytes;
            }
        }
        engine::paths::setContentFolder(folder.string());
        engine::paths::rescanContent();
    }

    void visit(const char* scene) {
        whichLevel = std::string(scene) == "Phase3_MyDiary" ? 6 : 1;
        engine::Scene* made = router::create(scene);
        ASSERT_NE(made, nullptr) << scene;
        if (director().getRunningScene())
            director().replaceScene(made);
        else
            director().runWithScene(made);
        seconds(2);
        ASSERT_EQ(runningScene(), scene);
    }

    // What the scene shows in place of the file: a placeholder, nothing, silence.
    void expectStandIn(const Target& t) {
        int users = 0, intact = 0;
        eachNode(director().getRunningScene(), [&](engine::Node* node) {
            if (t.kind == Kind::Picture) {
                auto* sprite = dynamic_cast<engine::Sprite*>(node);
                if (!sprite || !sprite->getPicture() || sprite->getPicture()->fileName() != t.file) return;
                ++users;
                intact += !sprite->getPicture()->isPlaceholder();
            } else if (t.kind == Kind::Skeleton || t.kind == Kind::Atlas) {
                auto* skeleton = dynamic_cast<engine::Skeleton*>(node);
                if (!skeleton || skeleton->getFile() != "boy-1.json") return;
                ++users;
                intact += skeleton->isLoaded();
            } else if (t.kind == Kind::Particles) {
                auto* emitter = dynamic_cast<engine::Emitter*>(node);
                if (!emitter || emitter->getFile() != t.file) return;
                ++users;
                intact += emitter->isLoaded() || emitter->getParticleCount() > 0;
            }
        });
        if (t.kind == Kind::Sound) {
            EXPECT_EQ(sound->music().file, t.file);
            EXPECT_FALSE(sound->isBackgroundMusicPlaying());
        } else if (t.kind == Kind::Font) {
            const std::shared_ptr<engine::Font> font = engine::Font::get(t.file, 30);
            ASSERT_TRUE(font);
            EXPECT_TRUE(font->isFallback()) << "the text is drawn in the fallback font";
        } else {
            EXPECT_GT(users, 0) << "nothing in " << runningScene() << " uses " << t.file;
            EXPECT_EQ(intact, 0);
        }
    }

    fs::path folder;
};

TEST_P(BadContent, TheScenesStartWithAStandInAndOneLineNamesTheFile) {
    if (!haveContent) GTEST_SKIP() << "needs the generated content";
    const Row& row = GetParam();
    std::ifstream in(fs::path(contentFolder) / row.target.file, std::ios::binary);
    std::stringstream good;
    good << in.rdbuf();
    ASSERT_FALSE(good.str().empty()) << row.target.file;
    useDamagedContent(row.target.file, corrupt(row.target.kind, row.corruption, good.str()));

    std::vector<const char*> visits = row.target.scenes;
    visits.push_back(visits.front());
    for (const char* scene : visits) {
        SCOPED_TRACE(scene);
        visit(scene);
        expectStandIn(row.target);
    }
    ASSERT_EQ(engine::log::problems().size(), 1u) << problems();
    const std::string& line = engine::log::problems()[0].message;
    EXPECT_NE(line.find(row.target.file), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BadContent, ::testing::ValuesIn(allRows()), [](const auto& info) {
    std::string file = info.param.target.file;
    for (char& c : file)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return file + "_" + name(info.param.corruption);
});

}  // namespace
}  // namespace bad_content
