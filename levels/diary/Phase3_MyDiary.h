#pragma once
// Level 6, the diary. This first version shows the diary scene's background under the settings
// panel and the story intro, with the entry voice; the cover tools come with the level.
#include "app/GameLayer.h"

class setting_penal;
class StoryView;

class Phase3_MyDiary : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase3_MyDiary>(); }
    static Phase3_MyDiary* create() { return engine::Node::make<Phase3_MyDiary>(); }

    ~Phase3_MyDiary() override = default;
    void update(float dt) override {}
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    // Back key: fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // The voice that invites the child to decorate the diary.
    void EntrySound(float dt);
    // Removes the story intro overlay and lets the entry voice follow half a second later.
    void removeStoryView(float dt);

private:
    setting_penal* settingsPanel = nullptr;
    StoryView* storyView = nullptr;  // null once removed
};
