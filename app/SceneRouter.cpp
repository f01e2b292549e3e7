#include "app/SceneRouter.h"

#include <fstream>
#include <map>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/render/picture.h"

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

// The content groups (manifest files) whose pictures a scene shows: its own first, then the
// shared ones (settings panel, story intro, celebration bursts, common files).
const std::map<std::string, std::vector<std::string>>& sceneGroups() {
    static const std::map<std::string, std::vector<std::string>> table = {
        {"MainScreen", {"title", "common", "celebration"}},
        {"LevelScreen", {"levelmap", "common", "settings", "celebration"}},
        {"Phase8_PlayGroundCleanup", {"playground", "settings", "story", "celebration", "common"}},
        {"Phase5_SchoolMemoryBook", {"memorybook", "settings", "story", "celebration", "common"}},
        {"Phase6_CanteenView", {"canteen", "settings", "story", "celebration", "common"}},
        {"Phase4_MainRoom", {"puzzleroom", "settings", "story", "celebration", "common"}},
        {"Phase1_ClassCleanView", {"classroom", "settings", "story", "celebration", "common"}},
        {"Phase1_ClassDecorView", {"classroom", "settings", "story", "celebration", "common"}},
        {"Phase3_MyDiary", {"diary", "settings", "story", "celebration", "common"}},
        {"Phase7_PetSelection", {"pets", "settings", "story", "celebration", "common"}},
        {"Phase7_CatView", {"pets", "celebration", "common"}},
        {"Phase7_DogView", {"pets", "celebration", "common"}},
        {"Phase7_TurtleView", {"pets", "story", "celebration", "common"}},
    };
    return table;
}

// The lines of a preload list that are bare file names; anything that could name a file
// outside the content folder is left out.
std::vector<std::string> readPreloadList(const std::string& path) {
    std::vector<std::string> names;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '.' || line.find_first_of("/\\") != std::string::npos) continue;
        names.push_back(line);
    }
    return names;
}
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

void preloadGroups(const std::vector<std::string>& groups) {
    const std::string& content = engine::paths::contentFolder();
    if (content.empty()) return;
    std::vector<std::string> names;
    for (const std::string& group : groups) {
        const std::vector<std::string> list = readPreloadList(content + "/preload/" + group + ".txt");
        names.insert(names.end(), list.begin(), list.end());
    }
    if (!names.empty()) engine::PictureCache::instance().preloadAsync(names);
}

const std::vector<std::string>& groupsOfScene(const std::string& className) {
    static const std::vector<std::string> none;
    auto it = sceneGroups().find(className);
    return it == sceneGroups().end() ? none : it->second;
}

void preloadScene(const char* className) {
    if (className) preloadGroups(groupsOfScene(className));
}

}  // namespace router
