#pragma once
// The puzzle room hub, first scene of levels 4 and 7. This first version shows the room under the
// settings panel and, when entered from the level map, the story intro; the children, their
// thought bubbles and the puzzles come with the level.
#include "app/GameLayer.h"

class setting_penal;
class StoryView;

class Phase4_MainRoom : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase4_MainRoom>(); }
    static Phase4_MainRoom* create() { return engine::Node::make<Phase4_MainRoom>(); }

    ~Phase4_MainRoom() override = default;
    void update(float dt) override {}
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    // Back key: fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // Level 7 only: one of the two art-class voices, drawn at random.
    void EntrySound(float dt);
    // Ends the intro: clears isPopup and removes the overlay.
    void removeStoryView(float dt);

private:
    setting_penal* settingsPanel = nullptr;
    StoryView* storyView = nullptr;  // null once removed; only made when entered from the map
};
