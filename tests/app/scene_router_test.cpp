// The router's reading ahead (every kind a group lists) and what it lets go of at a scene change.
#include <unistd.h>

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
    // The process id: another checkout's suite may run this test at the same time.
    folder = fs::path(::testing::TempDir()) / ("tandelo-router-content-" + std::to_string(::getpid()));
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

// The memory book reads the puzzle room's and the painting level's pictures with its own, for
// what its boxes open, but keeps those packed; they stay through the book's own scene changes.
TEST_F(SceneRouter, TheMemoryBookKeepsWhatItsBoxesOpenPacked) {
    engine::PictureCache& cache = engine::PictureCache::instance();
    engine::Director::instance().runWithScene(router::create("LevelScreen"));
    seconds(0.1f);
    router::preloadScene("Phase5_SchoolMemoryBook");
    ASSERT_TRUE(engine::detail::PicturePreloader::instance().waitUntilIdle(10s));
    cache.collectPreloaded();
    EXPECT_TRUE(cached("Phase5_Book.png")) << "the book's own pictures are decoded";
    EXPECT_FALSE(cached("P2_JigsawFullImage1.png"));
    EXPECT_FALSE(cached("P4_bigWhiteBG.png"));
    const size_t packed = cache.packedCount();
    EXPECT_GT(packed, 50u);
    router::goTo("Phase5_SchoolMemoryBook", 0);
    seconds(0.1f);
    const size_t inBook = cache.packedCount();
    EXPECT_GT(inBook + 5, packed) << "entering the book keeps them (the few it shows itself are unpacked)";
    EXPECT_FALSE(cache.load("P2_JigsawFullImage1.png")->isPlaceholder());
    EXPECT_EQ(cache.packedCount(), inBook - 1);
    router::goTo("LevelScreen", 0);
    seconds(0.1f);
    router::goTo("Phase6_CanteenView", 0);
    seconds(0.1f);
    EXPECT_EQ(cache.packedCount(), 0u) << "a scene after the book lets go of them";
}

}  // namespace
