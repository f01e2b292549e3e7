/*
 * Runs game scenes in tests without real time passing: the director is stepped by hand, random
 * numbers start from a fixed seed and sounds are recorded instead of played. Set-up resets the
 * state shared through global services, and tear-down releases it in a fixed order. Input helpers
 * send an event and then run a frame, so the scene has reacted by the time they return. All
 * stepping goes through frames(), which uses the headless renderer once useRenderer has opened
 * one; driver scripts take the same path.
 */
#include "tests/support/scene_test.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/frontend.h"
#include "tools/driver/engine_hooks.h"
#include "tools/driver/runner.h"
#include "tools/driver/script.h"

namespace tandelo_test {

using engine::Vec2;

SceneTest::SceneTest() = default;
SceneTest::~SceneTest() = default;

void SceneTest::SetUp() {
    if (const char* build = std::getenv("TANDELO_BUILD_DIR")) {
        const std::string content = std::string(build) + "/content";
        if (std::filesystem::is_directory(content)) {
            engine::paths::setContentFolder(content);
            contentFolder = content;
            haveContent = true;
        }
    }
    // Without the generated content every picture is a placeholder and is logged as missing.
    engine::log::setQuiet(!haveContent);
    scenesBuilt.clear();
    game_state::reset();
    engine::random::seed(1);
    // The recording reads the director's clock through a callback, so its times can be compared
    // with the director's total time.
    auto recording = std::make_unique<engine::RecordingAudio>([] { return engine::Director::instance().getTotalTime(); });
    // The audio service takes ownership on the next line; sound keeps a plain pointer for the
    // queries below and is cleared in TearDown.
    sound = recording.get();
    engine::setAudioService(std::move(recording));
    engine::Director& d = director();
    d.reset();
    d.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    d.setAnimationInterval(1.0f / 60.0f);
    // Comes last, so that messages logged during set-up are not counted against the test.
    engine::log::clearProblems();
}

void SceneTest::TearDown() {
    director().reset();  // the scenes (and their render targets) go while the context is there
    if (frontend_) frontend_->close();
    frontend_.reset();
    engine::setAudioService(nullptr);
    sound = nullptr;
    // The quiet setting is global and would otherwise carry over into the next test.
    engine::log::setQuiet(false);
}

// Registers a plain scene under a real scene's name, so a test can follow a scene change without
// building the target. The name is captured by value because the router calls the factory later;
// scenesBuilt counts those calls.
void SceneTest::standIn(const std::string& className) {
    router::registerScene(className, [this, className]() {
        ++scenesBuilt[className];
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::Node::make<StandInLayer>(className));
        return scene;
    });
}

bool SceneTest::useRenderer(std::string& why) {
    auto frontend = std::make_unique<engine::platform::Frontend>();
    engine::platform::FrontendOptions options;
    options.headless = true;
    if (!frontend->open(options, why)) return false;
    // Stored only after opening has succeeded. On failure frontend_ stays as it was, and why holds
    // the reason.
    frontend_ = std::move(frontend);
    return true;
}

engine::Image SceneTest::screenshot() { return frontend_ ? frontend_->readPixels() : engine::Image{}; }

// Takes a point in the 1024 × 768 design space with y up, while image rows count from the top. In
// an image of that size, (512, 0) reads column 512, row 767. Clamping keeps points on the far
// edges inside: y 768 would give row −1 and reads row 0. Without an image the result is four
// zeros.
std::array<uint8_t, 4> SceneTest::pixelAt(Vec2 at) {
    const engine::Image image = screenshot();
    if (!image.valid()) return {};
    const int x = std::clamp(int(at.x * image.width / 1024.0f), 0, image.width - 1);
    const int y = std::clamp(image.height - 1 - int(at.y * image.height / 768.0f), 0, image.height - 1);
    const uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void SceneTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        if (frontend_)
            frontend_->drawFrame();
        else
            director().stepFrame();
    }
}

// Rounds to the nearest frame: 1.26 seconds is 75.6 frames and runs 76, where truncation would run
// 75.
void SceneTest::seconds(float s) { frames(int(std::lround(s * 60))); }

// t is a total time on the director's clock, not a span. The small allowance avoids an extra frame
// when the summed steps end a hair below t.
void SceneTest::until(float t) {
    while (director().getTotalTime() + 1e-6 < t) frames(1);
}

void SceneTest::down(Vec2 at) {
    director().touchDown(0, at);
    frames(1);
}
void SceneTest::move(Vec2 at) {
    director().touchMove(0, at);
    frames(1);
}
void SceneTest::up(Vec2 at) {
    director().touchUp(0, at);
    frames(1);
}
void SceneTest::tap(Vec2 at) {
    down(at);
    up(at);
}
void SceneTest::key(int code) {
    director().keyReleased(code);
    frames(1);
}
// Takes steps + 2 frames: the press, the evenly spaced moves and the release. With 4 steps the
// moves land at 1/4, 1/2, 3/4 and exactly on the end point.
void SceneTest::drag(Vec2 from, Vec2 to, int steps) {
    down(from);
    for (int i = 1; i <= steps; ++i) move(from + (to - from) * (float(i) / float(steps)));
    up(to);
}

std::string SceneTest::runningScene() {
    engine::Scene* scene = director().getRunningScene();
    if (!scene || !scene->mainLayer()) return "";
    if (auto* standInLayer = dynamic_cast<StandInLayer*>(scene->mainLayer())) return standInLayer->name;
    return scene->mainLayer()->className();
}

// A node's position is in its parent's space, so the parent does the conversion; the node must
// have one.
Vec2 SceneTest::at(const engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

int SceneTest::played(const std::string& file) const {
    int n = 0;
    for (const auto& effect : sound->effects()) n += effect.file == file;
    return n;
}

// Null when the file was never played; otherwise it points into the recording's own list.
const engine::RecordingAudio::Effect* SceneTest::lastOf(const std::string& file) const {
    const engine::RecordingAudio::Effect* last = nullptr;
    for (const auto& effect : sound->effects())
        if (effect.file == file) last = &effect;
    return last;
}

std::vector<double> SceneTest::startTimes(const std::string& file) const {
    std::vector<double> times;
    for (const auto& effect : sound->effects())
        if (effect.file == file) times.push_back(effect.time);
    return times;
}

std::string SceneTest::problems() {
    std::string all;
    for (const auto& entry : engine::log::problems()) all += entry.message + "\n";
    return all;
}

// Runs a driver script, given by its path under the source folder, and returns its status. An
// unreadable file or a parse error gives kStatusBadInput, with the reason in messages; of several
// parse errors only the first is reported.
int SceneTest::runScript(const std::string& sourcePath, std::string& messages, std::function<void()> watch) {
    std::ifstream in(std::string(TANDELO_SOURCE_DIR) + "/" + sourcePath);
    if (!in) {
        messages = "cannot read " + sourcePath;
        return tandelo::driver::kStatusBadInput;
    }
    std::stringstream text;
    text << in.rdbuf();
    const tandelo::driver::ParseResult parsed = tandelo::driver::parseScript(text.str(), sourcePath);
    if (!parsed.ok()) {
        messages = parsed.errors.front().message;
        return tandelo::driver::kStatusBadInput;
    }
    tandelo::driver::Hooks hooks;
    // Sound, message boxes and the text field's `type` and `enter`, as the game binary has them.
    tandelo::driver::addEngineHooks(hooks);
    // Each script frame is an ordinary test frame, followed by watch if one was given, so a test
    // can check the scene throughout the run.
    hooks.frame = [this, watch] {
        frames(1);
        if (watch) watch();
    };
    hooks.globals = [] { return game_state::toJson(); };
    std::ostringstream out, err;
    tandelo::driver::Runner runner(hooks, out, err);
    const int status = runner.run(parsed.script);
    messages = err.str();
    return status;
}

}  // namespace tandelo_test
