/*
 * Runs a scene of two generated sprites that can be tapped and dragged, and counts what happens to
 * them. DemoApplication sets up the director, the scene and the layer at launch; the layer's
 * listeners then turn touches into changes to the held sprite and to one state shared by the whole
 * file, which globals() copies out as JSON. That state is reset when a DemoApplication is
 * constructed, not when a layer is created.
 */
#include "tools/demo/demo_app.h"

#include "engine/actions/actions.h"
#include "engine/input/events.h"
#include "engine/render/picture.h"

namespace tandelo::demo {
namespace {

struct State {
    int taps = 0;
    std::string lastTapped;
    int moves = 0;
    bool inBackground = false;
};
State state;

// A filled square or disc, drawn in memory so the demo needs no content files.
engine::RefPtr<engine::Picture> makePicture(const std::string& key, int side, engine::Color3B colour, bool disc) {
    engine::Image image;
    image.width = image.height = side;
    image.pixels.assign(size_t(side) * side * 4, 0);
    const float r = side * 0.5f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Distances are measured from pixel centres. For side 160 the radius is 80: pixel (0,
            // 80) gives 79.5² + 0.5² = 6320.5, within 6400, and is filled, while the corner (0, 0)
            // gives 12640.5 and stays transparent.
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            if (disc && dx * dx + dy * dy > r * r) continue;
            uint8_t* p = image.at(x, y);
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = 255;
        }
    return engine::Picture::fromImage(std::move(image), "demo:" + key);
}

engine::Sprite* addSprite(engine::Layer* layer, const std::string& key, int side, engine::Color3B colour,
                          bool disc, engine::Vec2 at, int tag) {
    // The local RefPtr keeps the picture alive while the sprite is created and gives up its own
    // reference on return.
    engine::RefPtr<engine::Picture> picture = makePicture(key, side, colour, disc);
    engine::Sprite* sprite = engine::Sprite::createWithPicture(picture.get());
    sprite->setPosition(at);
    // Both sprites get the same order 1, so the sequence of the calls decides which one lies on
    // top.
    layer->addChild(sprite, 1, tag);
    return sprite;
}

}  // namespace

bool DemoLayer::init() {
    star_ = addSprite(this, "star", 120, {250, 210, 40}, false, kStarAt, kStarTag);
    ball_ = addSprite(this, "ball", 160, {220, 60, 60}, true, kBallAt, kBallTag);

    auto* touches = engine::EventListenerTouchAllAtOnce::create();
    // Only the first touch of an event is used, here and for moves, so the list must hold at least
    // one.
    touches->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event*) { touchBegan(*t[0]); };
    touches->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event*) { touchMoved(*t[0]); };
    // Ending and cancelling both just let go; later moves are ignored until a touch begins on a
    // sprite again.
    touches->onTouchesEnded = [this](const std::vector<engine::Touch*>&, engine::Event*) { held_ = nullptr; };
    touches->onTouchesCancelled = [this](const std::vector<engine::Touch*>&, engine::Event*) { held_ = nullptr; };
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [](int code, engine::Event*) {
        if (code == engine::kKeyBack) engine::Director::instance().end();
    };
    auto& dispatcher = engine::Director::instance().getEventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(touches, this);
    dispatcher.addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

// Tests the bounding box, not the drawn shape, so the transparent corners of the ball count as the
// ball. Gives nullptr when neither sprite is hit.
engine::Sprite* DemoLayer::spriteAt(engine::Vec2 point) const {
    // The ball is added last, so it is drawn on top and answers first.
    for (engine::Sprite* s : {ball_, star_})
        if (s->getBoundingBox().containsPoint(point)) return s;
    return nullptr;
}

void DemoLayer::touchBegan(const engine::Touch& touch) {
    // Assigned before the check, so a touch on empty space also lets go of a sprite still held,
    // and is not counted as a tap.
    held_ = spriteAt(touch.getLocation());
    if (!held_) return;
    ++state.taps;
    state.lastTapped = held_ == star_ ? "star" : "ball";
    // A tap during a running pop must start afresh: without the stop two sequences would drive the
    // scale at once, and without the reset the new one would begin from a size in between.
    held_->stopAllActions();
    held_->setScale(1);
    held_->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f)}));
}

void DemoLayer::touchMoved(const engine::Touch& touch) {
    if (!held_) return;
    ++state.moves;
    // Moving by the delta keeps the grabbed spot under the finger; setting the touch location
    // would make the sprite's position jump to it.
    held_->setPosition(held_->getPosition() + touch.getDelta());
}

// The state outlives the application object, so a second one in the same process would otherwise
// continue the old counts.
DemoApplication::DemoApplication() { state = State(); }

bool DemoApplication::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    director.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    engine::Scene* scene = engine::Scene::create();
    DemoLayer* layer = DemoLayer::create();
    // Checked before either pointer is used; on false no scene has been started.
    if (!scene || !layer) return false;
    scene->addChild(layer);
    director.runWithScene(scene);
    return true;
}

void DemoApplication::applicationDidEnterBackground() {
    state.inBackground = true;
    engine::Director::instance().pause();
}

void DemoApplication::applicationWillEnterForeground() {
    state.inBackground = false;
    engine::Director::instance().resume();
}

// A snapshot built on each call; later taps do not change a value already returned.
nlohmann::json globals() {
    return {{"taps", state.taps}, {"last_tapped", state.lastTapped}, {"moves", state.moves},
            {"in_background", state.inBackground}};
}

}  // namespace tandelo::demo
