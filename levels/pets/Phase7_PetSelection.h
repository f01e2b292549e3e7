#pragma once
// Level 8, choosing a class pet. This first version shows the pet houses' background under the
// settings panel and, when entered from the level map, the story intro, with the entry voice;
// the pets and their care scenes come with the level.
#include "app/GameLayer.h"

class setting_penal;
class StoryView;

class Phase7_PetSelection : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase7_PetSelection>(); }
    static Phase7_PetSelection* create() { return engine::Node::make<Phase7_PetSelection>(); }

    ~Phase7_PetSelection() override = default;
    void update(float dt) override {}
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    // Back key: fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // The voice that introduces the class pets.
    void EntrySound(float dt);
    // Removes the story intro overlay (the intro clears isPopup itself when it ends).
    void removeStoryView(float dt);

private:
    setting_penal* settingsPanel = nullptr;
    StoryView* storyView = nullptr;  // null once removed; only made when entered from the map
};
