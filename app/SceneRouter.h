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
void goTo(const std::string& className, float fadeSeconds);

// The class of a level's first scene and whether the level map fades into it; null for a
// number that is no level.
const char* firstSceneOfLevel(int level);
bool levelOpensWithFade(int level);

// Starts decoding the pictures of these content groups on worker threads (see
// PictureCache::preloadAsync). A group's pictures are listed in
// <content folder>/preload/<group>.txt, which the content generator writes; a group without a
// list is skipped without a word (tests run without content).
void preloadGroups(const std::vector<std::string>& groups);
// The content groups a scene class shows (empty for a class not in the table).
const std::vector<std::string>& groupsOfScene(const std::string& className);
// preloadGroups(groupsOfScene(className)); null does nothing, so that
// preloadScene(firstSceneOfLevel(k)) needs no check.
void preloadScene(const char* className);

}  // namespace router
