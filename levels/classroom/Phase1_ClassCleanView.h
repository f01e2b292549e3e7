#pragma once
// Level 5, the messy classroom. This first version shows the classroom under the settings panel
// and the story intro, with the entry voice; the cleaning stages come with the level.
#include "app/GameLayer.h"

class setting_penal;
class StoryView;

class Phase1_ClassCleanView : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase1_ClassCleanView>(); }
    static Phase1_ClassCleanView* create() { return engine::Node::make<Phase1_ClassCleanView>(); }

    ~Phase1_ClassCleanView() override = default;
    void update(float dt) override {}
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    // Back key: fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // The voice that opens the cleaning.
    void EntrySound(float dt);
    // Removes the story intro overlay (the intro clears isPopup itself when it ends).
    void removeStoryView(float dt);

private:
    setting_penal* settingsPanel = nullptr;
    StoryView* storyView = nullptr;  // null once removed
};
