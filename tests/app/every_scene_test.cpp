// Every scene of the game, entered the way the child enters it, asks only for files that the
// generated content has.
#include <set>

#include "app/SceneRouter.h"
#include "app_fixture.h"

namespace {

struct Entry {
    const char* scene;
    int level;  // the level the map would have chosen (it picks the story intro and its voice)
};

void PrintTo(const Entry& e, std::ostream* os) { *os << e.scene << " (level " << e.level << ")"; }

class EveryScene : public GameTest, public ::testing::WithParamInterface<Entry> {};

TEST_P(EveryScene, FindsEveryFileItAsksFor) {
    if (!haveContent) GTEST_SKIP() << "no generated content in " << content;
    whichLevel = GetParam().level;
    isfromLevelScreen = true;
    engine::Scene* scene = router::create(GetParam().scene);
    ASSERT_NE(scene, nullptr);
    engine::Director::instance().runWithScene(scene);
    seconds(20);  // past every opening: intros, voices, the playground's mess at 16.3 s
    std::set<std::string> missing;
    for (const auto& problem : engine::log::problems()) missing.insert(problem.message);
    for (const auto& line : missing) ADD_FAILURE() << line;
}

INSTANTIATE_TEST_SUITE_P(Game, EveryScene,
                         ::testing::Values(Entry{"MainScreen", 4}, Entry{"LevelScreen", 4},
                                           Entry{"Phase8_PlayGroundCleanup", 1}, Entry{"Phase5_SchoolMemoryBook", 2},
                                           Entry{"Phase6_CanteenView", 3}, Entry{"Phase4_MainRoom", 4},
                                           Entry{"Phase1_ClassCleanView", 5}, Entry{"Phase3_MyDiary", 6},
                                           Entry{"Phase4_MainRoom", 7}, Entry{"Phase7_PetSelection", 8}),
                         [](const auto& info) {
                             return std::string(info.param.scene) + "_level" + std::to_string(info.param.level);
                         });

}  // namespace
