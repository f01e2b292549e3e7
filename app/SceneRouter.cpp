#include "app/SceneRouter.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "engine/audio/audio_service.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/fx/emitter_cache.h"
#include "engine/render/picture.h"
#include "engine/skeleton/skeleton_cache.h"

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
        {"ChoosePaintLevel", {"painting", "celebration", "common"}},
        {"Phase4_Drawing", {"painting", "story", "common"}},
    };
    return table;
}

// The groups of what a scene may open over itself later: the memory book's box 1 opens one of
// the puzzle room's overlays, box 2 the painting level's sheet. They are read with the scene, so
// that a box opens without reading a file, but their pictures stay packed until one is shown:
// decoded, the two levels' pictures would double what the book holds.
const std::map<std::string, std::vector<std::string>>& laterGroups() {
    static const std::map<std::string, std::vector<std::string>> table = {
        {"Phase5_SchoolMemoryBook", {"puzzleroom", "painting"}},
    };
    return table;
}

// A line of a preload list that is a bare file name; anything that could name a file outside
// the content folder is left out.
bool bareName(const std::string& name) {
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string::npos;
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// What the content generator lists for one group: <group>.txt (pictures), and
// <group>.skeletons.txt (JSON and atlas, tab-separated), <group>.particles.txt,
// <group>.sounds.txt where the group has them.
struct GroupContent {
    std::vector<std::string> pictures, particles, sounds;
    std::vector<std::pair<std::string, std::string>> skeletons;

    void add(const GroupContent& other) {
        pictures.insert(pictures.end(), other.pictures.begin(), other.pictures.end());
        particles.insert(particles.end(), other.particles.begin(), other.particles.end());
        sounds.insert(sounds.end(), other.sounds.begin(), other.sounds.end());
        skeletons.insert(skeletons.end(), other.skeletons.begin(), other.skeletons.end());
    }
};

GroupContent readGroup(const std::string& folder, const std::string& group) {
    GroupContent c;
    const std::string base = folder + "/preload/" + group;
    for (const std::string& name : readLines(base + ".txt"))
        if (bareName(name)) c.pictures.push_back(name);
    for (const std::string& name : readLines(base + ".particles.txt"))
        if (bareName(name)) c.particles.push_back(name);
    for (const std::string& name : readLines(base + ".sounds.txt"))
        if (bareName(name)) c.sounds.push_back(name);
    for (const std::string& line : readLines(base + ".skeletons.txt")) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string json = line.substr(0, tab), atlas = line.substr(tab + 1);
        if (bareName(json) && bareName(atlas)) c.skeletons.emplace_back(std::move(json), std::move(atlas));
    }
    return c;
}

// The lists of these groups, read once per content folder (they change only with the content).
GroupContent contentOf(const std::vector<std::string>& groups) {
    static std::map<std::string, GroupContent> read;
    const std::string& folder = engine::paths::contentFolder();
    GroupContent all;
    if (folder.empty()) return all;
    for (const std::string& group : groups) {
        const std::string key = folder + '\n' + group;
        auto it = read.find(key);
        if (it == read.end()) it = read.emplace(key, readGroup(folder, group)).first;
        all.add(it->second);
    }
    return all;
}

// TANDELO_PRELOAD=0 turns reading ahead off, to measure what it saves.
bool preloadingOn() {
    const char* setting = std::getenv("TANDELO_PRELOAD");
    return !setting || std::strcmp(setting, "0") != 0;
}

// The title and the level map: the back key reaches them from anywhere at once, leaving no
// time to read their content again, so it stays.
const char* const kAlwaysKept[] = {"MainScreen", "LevelScreen"};

// Drops the cached content nothing holds and no scene near needs: kept is what `incoming`, the
// running scene (still on screen through a fade), the title and the map show. So the caches
// hold at most the content of two scenes besides the title's and the map's.
void releaseEarlierContent(const std::string& incoming) {
    std::set<std::string> groups;
    const auto keep = [&](const std::string& className) {
        for (const std::string& g : groupsOfScene(className)) groups.insert(g);
        for (const std::string& g : laterGroupsOfScene(className)) groups.insert(g);
    };
    keep(incoming);
    for (const char* hub : kAlwaysKept) keep(hub);
    if (engine::Scene* running = engine::Director::instance().getRunningScene())
        if (engine::Layer* layer = running->mainLayer()) keep(layer->className());
    const GroupContent kept = contentOf({groups.begin(), groups.end()});
    std::vector<std::string> keptSkeletons;
    for (const auto& files : kept.skeletons) keptSkeletons.push_back(files.first);
    engine::PictureCache::instance().dropUnused(kept.pictures);
    engine::SkeletonCache::instance().dropUnused(keptSkeletons);
#ifdef __GLIBC__
    // Pictures are decoded on worker threads, each with a heap of its own: without this, what
    // they freed stays with the process and memory creeps up from visit to visit (a few tenths
    // of a millisecond).
    malloc_trim(0);
#endif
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
    engine::Director& director = engine::Director::instance();
    // Two handlers of one touch or key (an overlay's and its host's) may both ask to leave: the
    // first request of a frame wins, and the later one builds nothing.
    if (director.hasPendingScene()) {
        engine::log::debug("scene change to " + className + " ignored: another one is on its way");
        return;
    }
    if (isRegistered(className)) releaseEarlierContent(className);
    engine::Scene* scene = create(className);
    if (!scene) return;
    director.replaceScene(fadeSeconds > 0 ? engine::TransitionFade::create(fadeSeconds, scene) : scene);
}

const char* firstSceneOfLevel(int level) { return level >= 1 && level <= 8 ? kLevels[level - 1].firstScene : nullptr; }

bool levelOpensWithFade(int level) { return level >= 1 && level <= 8 && kLevels[level - 1].fade; }

void preloadGroups(const std::vector<std::string>& groups, bool picturesPacked) {
    if (!preloadingOn()) return;
    const GroupContent c = contentOf(groups);
    engine::PictureCache& pictures = engine::PictureCache::instance();
    if (!c.pictures.empty()) {
        if (picturesPacked)
            pictures.preloadPackedAsync(c.pictures);
        else
            pictures.preloadAsync(c.pictures);
    }
    if (!c.skeletons.empty()) engine::SkeletonCache::instance().preloadAsync(c.skeletons);
    if (!c.particles.empty()) engine::EmitterCache::instance().preloadAsync(c.particles);
    if (!c.sounds.empty()) engine::audio().preloadEffects(c.sounds);
}

namespace {
const std::vector<std::string>& groupsIn(const std::map<std::string, std::vector<std::string>>& table,
                                         const std::string& className) {
    static const std::vector<std::string> none;
    auto it = table.find(className);
    return it == table.end() ? none : it->second;
}
}  // namespace

const std::vector<std::string>& groupsOfScene(const std::string& className) {
    return groupsIn(sceneGroups(), className);
}

const std::vector<std::string>& laterGroupsOfScene(const std::string& className) {
    return groupsIn(laterGroups(), className);
}

void preloadScene(const char* className) {
    if (!className) return;
    // What an earlier scene left goes before the next scene's content is read, not after.
    releaseEarlierContent(className);
    preloadGroups(groupsOfScene(className));
    preloadGroups(laterGroupsOfScene(className), true);
}

}  // namespace router
