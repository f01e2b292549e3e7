#pragma once
// The state dump: one JSON object with time, frame, scene, input_enabled, globals, audio,
// messages, log and the running scene's node tree.
#include <string>

#include <nlohmann/json.hpp>

#include "tools/driver/hooks.h"

namespace tandelo::driver {

nlohmann::json makeDump(const Hooks& hooks);

// Class name of the running scene's main layer, or "" when there is none.
std::string runningSceneName();

// Writes `value` (indented) to `path`, relative to the current folder or absolute. The folder
// must exist. The file appears whole or not at all. Returns "" or what went wrong.
std::string writeJsonFile(const std::string& path, const nlohmann::json& value);

}  // namespace tandelo::driver
