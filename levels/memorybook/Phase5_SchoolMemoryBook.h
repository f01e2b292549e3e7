#pragma once
// Level 2, the school memory book. This first version shows the book page under the settings
// panel and the story intro; the picture boxes and their activities come with the level.
#include "app/GameLayer.h"

class setting_penal;
class StoryView;

class Phase5_SchoolMemoryBook : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase5_SchoolMemoryBook>(); }
    static Phase5_SchoolMemoryBook* create() { return engine::Node::make<Phase5_SchoolMemoryBook>(); }

    ~Phase5_SchoolMemoryBook() override = default;
    void update(float dt) override {}
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    // Back key: fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // The story intro speaks for this scene: no voice of its own.
    void EntrySound(float dt);
    // Ends the intro: clears isPopup and removes the overlay.
    void removeStoryView(float dt);

private:
    setting_penal* settingsPanel = nullptr;
    StoryView* storyView = nullptr;  // null once removed
};
