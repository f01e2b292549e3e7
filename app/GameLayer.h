#pragma once
// The scene skeleton every scene and overlay class of the game follows: static createScene()
// and create(), the creation steps shared by all, the input switches and the back key helper.
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/sprite.h"

// The scene holding one layer of class T (T::create() runs its creation hook).
template <class T>
engine::Scene* createSceneWithLayer() {
    engine::Scene* scene = engine::Scene::create();
    if (T* layer = T::create()) scene->addChild(layer);
    return scene;
}

// Content files numbered from 1 share a stem: the stem, the number, then the tail (.png by default).
inline std::string numberedFile(const char* stem, int k, const char* tail = ".png") {
    return stem + std::to_string(k) + tail;
}

class GameLayer : public engine::Layer {
public:
    // Switch the engine's whole event delivery on or off (every layer's listeners, not only
    // this one's). The float lets them be scheduled as one-shot callbacks.
    void TouchOn(float dt = 0);
    void TouchOff(float dt = 0);

protected:
    // Creation step 3: the key listener calls onKeyReleased.
    void registerKeyListener();
    // Creation step 4: the three factors from the window size in points.
    void computeScaleFactors();
    // Creation step 8: began → touch-down, moved → touch-move, ended and cancelled → touch-up.
    void registerTouchListener();

    // A design-space point placed in the window: (x × horizontal, y × vertical).
    engine::Vec2 designPoint(float x, float y) const { return {x * horizontalFactor, y * verticalFactor}; }
    // Gives a node the design scale (horizontal factor, vertical factor).
    void setDesignScale(engine::Node* node) const { node->setScale(horizontalFactor, verticalFactor); }
    // A sprite with design scale at a design-space position, added to `parent` (this layer by default).
    engine::Sprite* addSprite(const std::string& file, float x, float y, int z = 0, engine::Node* parent = nullptr);
    // The hint arrow the levels bob over what to touch next: the shared arrow picture at half
    // the design scale, tilted 30 degrees, hidden until a hint shows it.
    engine::Sprite* addHintArrow(engine::Vec2 at, int z);
    // The first touch's location converted into this layer's space.
    engine::Vec2 firstTouchInLayer(const std::vector<engine::Touch*>& touches) const;

    // The back key of a scene: stop all sound effects, cancel the per-frame update and all
    // scheduled callbacks, and replace the running scene with the named one through a fade.
    void leaveFor(const std::string& sceneName, float fadeSeconds = 0.5f);

    float horizontalFactor = 1;
    float verticalFactor = 1;
    float meanFactor = 1;
};
