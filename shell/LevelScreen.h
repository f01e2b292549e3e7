#pragma once
// The level map: a tall illustrated map with eight houses, dragged up and down and tapped to
// start a level. The first visit of a run glides the map up into place; later visits open
// where the map was left.
#include "app/GameLayer.h"

class LevelScreen : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<LevelScreen>(); }
    static LevelScreen* create() { return engine::Node::make<LevelScreen>(); }

    ~LevelScreen() override = default;
    void update(float dt) override {}
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Back key: fade to the title screen.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // One-shot: replaces the map with the first scene of `whichLevel`.
    void redirectToLevels(float dt);
    // One-shot: fades back to the title screen.
    void redirectToMain(float dt);
    // The map has no entry voice.
    void EntrySound(float dt) {}

    static constexpr int kHouses = 8;
    // How far the map may be dragged down from its resting place, and its first-visit start.
    static constexpr float kScrollRange = 220;
    // A touch that ends closer than this to where it began is a tap, not a drag.
    static constexpr float kTapDistance = 35;

private:
    void addMap();
    void addDecoration(int k, engine::Vec2 at);
    void chooseHouse(int k);

    engine::Layer* scrollingLayer = nullptr;
    engine::Sprite* houses[kHouses + 1] = {};  // indexed 1..8
    engine::Sprite* backButton = nullptr;
    engine::Vec2 touchDownPoint;  // scene layer space
    engine::Vec2 touchPointInList;  // scrolling layer space
};
