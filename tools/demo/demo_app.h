#pragma once
// A tiny scene of the engine's own that `tandelo` runs until the game exists: a star and a ball
// that pop when touched and follow a drag; the back key ends the application.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/sprite.h"

namespace tandelo::demo {

enum Tag { kStarTag = 1, kBallTag = 2 };
// Where the two sprites start, in design units.
inline constexpr engine::Vec2 kStarAt{312, 384};
inline constexpr engine::Vec2 kBallAt{712, 384};

class DemoLayer : public engine::Layer {
public:
    static DemoLayer* create() { return make<DemoLayer>(); }
    bool init() override;

private:
    engine::Sprite* spriteAt(engine::Vec2 point) const;
    void touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);

    engine::Sprite* star_ = nullptr;
    engine::Sprite* ball_ = nullptr;
    engine::Sprite* held_ = nullptr;
};

class DemoApplication : public engine::Application {
public:
    DemoApplication();
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The demo's shared state, as `expect global` and dumps see it:
// taps, last_tapped ("star", "ball" or ""), moves (touch moves that dragged a sprite),
// in_background.
nlohmann::json globals();

}  // namespace tandelo::demo
