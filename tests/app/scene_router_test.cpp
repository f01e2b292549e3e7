// The router's reading ahead (every kind a group lists) and what it lets go of at a scene change.
#include <filesystem>
#include <fstream>

#include "app/SceneRouter.h"
#include "app_fixture.h"
#include "engine/fx/emitter.h"
#include "engine/fx/emitter_cache.h"
#include "engine/render/picture_preloader.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_cache.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SceneRouter : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (!haveContent) GTEST_SKIP() << "no generated content in " << content;
        engine::PictureCache::instance().emptyAll();
        engine::SkeletonCache::instance().emptyAll();
        engine::EmitterCache::instance().emptyAll();
    }
    void TearDown() override {
        engine::PictureCache::instance().emptyAll();
        engine::SkeletonCache::instance().emptyAll();
        engine::EmitterCache::instance().emptyAll();
        if (!folder.empty()) {
            engine::paths::setContentFolder(content);
            fs::remove_all(folder);
        }
        GameTest::TearDown();
    }
    static bool cached(const std::string& name) {
        return engine::PictureCache::instance().find(engine::paths::resolve(name)) != nullptr;
    }
    fs::path folder;
};

TEST_F(SceneRouter, ReadsAheadEveryKindAGroupLists) {
    // A content folder of one group: a picture, a skeleton (with its page), a particle file.
    folder = fs::path(::testing::TempDir()) / "tandelo-router-content";
    fs::remove_all(folder);
    fs::create_directories(folder / "preload");
    for (const char* file : {"back.png", "boy-1.json", "boy-1.atlas", "boy-1.png", "fruit.plist", "particle_star.png"})
        fs::copy_file(fs::path(content) / file, folder / file);
    std::ofstream(folder / "preload" / "g.txt") << "back.png\nboy-1.png\n../outside.png\n";
    std::ofstream(folder / "preload" / "g.skeletons.txt") << "boy-1.json\tboy-1.atlas\n";
    std::ofstream(folder / "preload" / "g.particles.txt") << "fruit.plist\n";
    engine::paths::setContentFolder(folder.string());

    router::preloadGroups({"g"});
    ASSERT_TRUE(engine::detail::PicturePreloader::instance().waitUntilIdle(10s));
    ASSERT_TRUE(engine::SkeletonCache::instance().waitUntilIdle(10s));
    ASSERT_TRUE(engine::EmitterCache::instance().waitUntilIdle(10s));
    // Read ahead means read already: with the files gone, everything still loads.
    for (const char* file : {"back.png", "boy-1.json", "boy-1.atlas", "boy-1.png", "fruit.plist"})
        fs::remove(folder / file);
    EXPECT_FALSE(engine::PictureCache::instance().load("back.png")->isPlaceholder());
    EXPECT_TRUE(engine::Skeleton::create("boy-1.json", "boy-1.atlas")->isLoaded());
    EXPECT_TRUE(engine::Emitter::create("fruit.plist")->isLoaded());
    EXPECT_TRUE(engine::log::problems().empty()) << engine::log::problems().front().message;
}

TEST_F(SceneRouter, AChangeOfSceneLetsGoOfWhatEarlierScenesLeftButNotTheTitleOrTheMap) {
    engine::Director::instance().runWithScene(router::create("LevelScreen"));
    seconds(0.1f);
    // Left by an earlier visit to the playground, and held by nothing now.
    engine::PictureCache::instance().load("Phase8_PlayGroundCleanup_Bg.png");
    engine::PictureCache::instance().load("MainScreen_Bg.png");
    router::goTo("Phase3_MyDiary", 0.5f);
    seconds(0.1f);
    EXPECT_FALSE(cached("Phase8_PlayGroundCleanup_Bg.png")) << "the playground's background stays after the playground is gone";
    EXPECT_TRUE(cached("MainScreen_Bg.png")) << "the title's pictures are kept";
    EXPECT_TRUE(cached("LevelScreen_Bg.png")) << "the map is on screen through the fade";
    EXPECT_TRUE(cached("Phase3_MyDiary_Bg.png"));
}

}  // namespace
