#pragma once
// Level 3, the canteen counter. This first version shows the canteen under the settings panel
// and the story intro, with the entry voice; the counter's food and cooking come with the level.
#include "app/GameLayer.h"

class setting_penal;
class StoryView;

class Phase6_CanteenView : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase6_CanteenView>(); }
    static Phase6_CanteenView* create() { return engine::Node::make<Phase6_CanteenView>(); }

    ~Phase6_CanteenView() override = default;
    void update(float dt) override {}
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    // Back key: fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // One of the two entry voices, drawn at random.
    void EntrySound(float dt);
    // Removes the story intro overlay (the intro clears isPopup itself when it ends).
    void removeStoryView(float dt);

private:
    setting_penal* settingsPanel = nullptr;
    StoryView* storyView = nullptr;  // null once removed
};
