#pragma once
// Scene changes by name: the title, the level map and each level's first scene. Shell and
// level scenes register their factories here, so that they never include each other's headers
// just to leave for one another.
#include <functional>
#include <string>

#include "engine/core/layer.h"

namespace router {

using Factory = std::function<engine::Scene*()>;

void registerScene(const std::string& className, Factory factory);
bool isRegistered(const std::string& className);
// The named scene, freshly created; null (with one log line) when no such scene is registered.
engine::Scene* create(const std::string& className);
// Replaces the running scene with the named one, through a fade of `fadeSeconds` (0: at once).
void goTo(const std::string& className, float fadeSeconds);

// The class of a level's first scene and whether the level map fades into it; null for a
// number that is no level.
const char* firstSceneOfLevel(int level);
bool levelOpensWithFade(int level);

}  // namespace router
