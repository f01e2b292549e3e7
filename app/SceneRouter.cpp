#include "app/SceneRouter.h"

#include <map>

#include "engine/core/director.h"
#include "engine/core/log.h"

namespace router {
namespace {
std::map<std::string, Factory>& factories() {
    static std::map<std::string, Factory> all;
    return all;
}

struct LevelEntry {
    const char* firstScene;
    bool fade;
};
// Levels 4 and 7 share the puzzle room hub, which goes on to the picture chooser for level 7.
constexpr LevelEntry kLevels[8] = {
    {"Phase8_PlayGroundCleanup", true}, {"Phase5_SchoolMemoryBook", false}, {"Phase6_CanteenView", true},
    {"Phase4_MainRoom", false},         {"Phase1_ClassCleanView", true},    {"Phase3_MyDiary", true},
    {"Phase4_MainRoom", false},         {"Phase7_PetSelection", true},
};
}  // namespace

void registerScene(const std::string& className, Factory factory) { factories()[className] = std::move(factory); }

bool isRegistered(const std::string& className) { return factories().count(className) > 0; }

engine::Scene* create(const std::string& className) {
    auto it = factories().find(className);
    if (it == factories().end()) {
        engine::log::error("no scene named " + className);
        return nullptr;
    }
    return it->second();
}

void goTo(const std::string& className, float fadeSeconds) {
    engine::Scene* scene = create(className);
    if (!scene) return;
    engine::Director& director = engine::Director::instance();
    director.replaceScene(fadeSeconds > 0 ? engine::TransitionFade::create(fadeSeconds, scene) : scene);
}

const char* firstSceneOfLevel(int level) { return level >= 1 && level <= 8 ? kLevels[level - 1].firstScene : nullptr; }

bool levelOpensWithFade(int level) { return level >= 1 && level <= 8 && kLevels[level - 1].fade; }

}  // namespace router
