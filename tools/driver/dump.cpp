/*
 * Collects the engine's current state into one JSON object and writes JSON values to disk.
 * makeDump reads time, scene, input state, log and node tree from the engine itself and asks the
 * hooks for the rest. An unset hook is replaced by an empty or silent default, except for the
 * window, whose key is then left out. Writing is a separate step that takes any JSON value and
 * reports a failed write as text.
 */
#include "tools/driver/dump.h"

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/render/picture.h"

namespace tandelo::driver {
namespace {

const char* levelName(engine::log::Level level) {
    switch (level) {
        case engine::log::Level::Debug: return "debug";
        case engine::log::Level::Info: return "info";
        case engine::log::Level::Warning: return "warning";
        case engine::log::Level::Error: return "error";
    }
    // Reached only by a value outside the four levels; it is reported as the most severe one.
    return "error";
}

// What the sound service shows before it has been asked for anything.
nlohmann::json silentAudio() {
    // Used only when there is no audio hook, so that readers still find the music, the volumes and
    // an empty effects list.
    return {{"music", {{"file", ""}, {"playing", false}, {"volume", 1.0}}},
            {"effects_volume", 1.0},
            {"effects", nlohmann::json::array()}};
}

}  // namespace

std::string runningSceneName() {
    // Both the scene and its main layer may be missing; either case ends in an empty name.
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    engine::Layer* layer = scene ? scene->mainLayer() : nullptr;
    return layer ? layer->className() : std::string();
}

nlohmann::json makeDump(const Hooks& hooks) {
    engine::Director& director = engine::Director::instance();
    nlohmann::json out = nlohmann::json::object();
    out["time"] = director.getTotalTime();
    out["frame"] = director.getFrameCount();
    const std::string scene = runningSceneName();
    // An empty name becomes JSON null, so a missing layer is not shown as a layer called "".
    out["scene"] = scene.empty() ? nlohmann::json() : nlohmann::json(scene);
    out["input_enabled"] = director.getEventDispatcher().isEnabled();
    out["globals"] = hooks.globals ? hooks.globals() : nlohmann::json::object();
    out["audio"] = hooks.audio ? hooks.audio() : silentAudio();
    out["messages"] = hooks.messages ? hooks.messages() : nlohmann::json::array();
    if (hooks.window) out["window"] = hooks.window();
    nlohmann::json log = nlohmann::json::array();
    for (const engine::log::Entry& e : engine::log::problems())
        log.push_back({{"level", levelName(e.level)}, {"message", e.message}});
    out["log"] = std::move(log);
    nlohmann::json tree;  // null without a running scene
    if (engine::Scene* running = director.getRunningScene()) running->dump(tree);
    out["tree"] = std::move(tree);
    return out;
}

std::string writeJsonFile(const std::string& path, const nlohmann::json& value) {
    // Replaced rather than thrown on: game text that is not valid UTF-8 must not lose the dump.
    const std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // The text is complete before the file is touched. The writer takes bytes, hence the copy into
    // a vector.
    std::string error;
    if (!engine::png::writeFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()), error))
        return "cannot write " + path + ": " + error;
    return "";
}

}  // namespace tandelo::driver
