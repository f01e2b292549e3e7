#pragma once
// A stand-in for the picture chooser of level 7: a plain background, and the back key to a new
// puzzle room hub. The real chooser replaces it.
#include "app/GameLayer.h"

class ChoosePaintLevel : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<ChoosePaintLevel>(); }
    static ChoosePaintLevel* create() { return engine::Node::make<ChoosePaintLevel>(); }

    bool init() override;
    void onKeyReleased(int keyCode, engine::Event* event) override;
};
