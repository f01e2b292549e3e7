#pragma once
// Scene changes by name: the title, the level map and each level's first scene. Shell and
// level scenes register their factories here, so that they never include each other's headers
// just to leave for one another.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/layer.h"

namespace router {

using Factory = std::function<engine::Scene*()>;

void registerScene(const std::string& className, Factory factory);
bool isRegistered(const std::string& className);
// The named scene, freshly created; null (with one log line) when no such scene is registered.
engine::Scene* create(const std::string& className);
// Replaces the running scene with the named one, through a fade of `fadeSeconds` (0: at once).
// While a replacement asked for in this frame is pending, a further request does nothing.
// First the caches let go of what earlier scenes left that nothing holds, keeping the content
// groups of the incoming scene, the running one, the title and the map.
void goTo(const std::string& className, float fadeSeconds);

// The class of a level's first scene and whether the level map fades into it; null for a
// number that is no level.
const char* firstSceneOfLevel(int level);
bool levelOpensWithFade(int level);

// Starts reading the content of these groups on worker threads: pictures, skeletons, particle
// files and sound effects (PictureCache, SkeletonCache, EmitterCache, AudioService). The content
// generator lists a group's files in <content folder>/preload/<group>.txt and
// <group>.{skeletons,particles,sounds}.txt; a missing list is skipped without a word (tests run
// without content). TANDELO_PRELOAD=0 in the environment turns it off. With `picturesPacked`
// the pictures are kept packed until a load asks for one (PictureCache::preloadPackedAsync).
void preloadGroups(const std::vector<std::string>& groups, bool picturesPacked = false);
// The content groups a scene class shows (empty for a class not in the table).
const std::vector<std::string>& groupsOfScene(const std::string& className);
// The groups of what a scene may open over itself later (another level's overlays), read with
// it and kept packed.
const std::vector<std::string>& laterGroupsOfScene(const std::string& className);
// Lets go of what earlier scenes left (as goTo does), then preloadGroups(groupsOfScene(className))
// and the later groups, packed; null does nothing, so that preloadScene(firstSceneOfLevel(k))
// needs no check.
void preloadScene(const char* className);

}  // namespace router
