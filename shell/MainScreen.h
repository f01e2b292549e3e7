#pragma once
// The title screen: an animated classroom with the game's title, the play button that opens
// the level map, and the sound switch that turns music and effects on or off for the whole run.
#include "app/GameLayer.h"

class MainScreen : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<MainScreen>(); }
    static MainScreen* create() { return engine::Node::make<MainScreen>(); }

    ~MainScreen() override = default;
    void update(float dt) override {}
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    // Back key: stop everything and end the application.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // One-shot: lifts the play button above the other sprites once it has jumped in.
    void changePlayOrder(float dt);
    // Repeating: swaps the door between its closed and open pictures.
    void scheduleOpenDoor(float dt);
    // The title has no entry voice.
    void EntrySound(float dt) {}

private:
    void addClassroom();
    void addSeatedChild(int k, engine::Vec2 chairPosition);
    void addPuzzlePiece(int k, engine::Vec2 target);
    void addSoundButton();
    // Music and effect volumes for the switch's state; `withClick` plays the switch's sound.
    void applySoundSetting(bool withClick);
    // The shrink-and-return the sound button makes on every tap.
    void pulseSoundButton();

    engine::Sprite* playButton = nullptr;
    engine::Sprite* soundButton = nullptr;
    engine::Sprite* door = nullptr;
    bool doorOpen = false;
    // Set by the play tap: the level map's creation switches input on again at once, so a second
    // tap delivered in the same frame must not start a second scene change.
    bool leaving = false;
};
