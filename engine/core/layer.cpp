/*
 * Sizes layers and scenes to the design size at construction, so the design resolution must be set
 * before they are made.
 */
#include "engine/core/layer.h"

#include "engine/core/director.h"

namespace engine {

Layer::Layer() {
    ignoreAnchorForPosition_ = true;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
}

Scene::Scene() {
    ignoreAnchorForPosition_ = true;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
}

Layer* Scene::mainLayer() const {
    // Children are in z order, so a layer added later with a lower z wins.
    for (const auto& child : getChildren())
        if (auto* layer = dynamic_cast<Layer*>(child.get())) return layer;
    return nullptr;
}

}  // namespace engine
