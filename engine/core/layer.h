#pragma once
// Layers and scenes: window-sized nodes whose position is their bottom-left corner and which
// scale and rotate about the window centre. Game scenes derive from Layer.
#include <vector>

#include "engine/core/node.h"

namespace engine {

struct Touch;
class Event;

class Layer : public Node {
public:
    static Layer* create() { return make<Layer>(); }
    Layer();
    const char* typeName() const override { return "Layer"; }

    // Handlers that game layers override and wire to their listeners.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onKeyReleased(int keyCode, Event* event) {}
};

class Scene : public Node {
public:
    static Scene* create() { return make<Scene>(); }
    Scene();
    const char* typeName() const override { return "Scene"; }
    // The first layer child: the game's layer that gives the scene its name in dumps.
    Layer* mainLayer() const;
};

}  // namespace engine
