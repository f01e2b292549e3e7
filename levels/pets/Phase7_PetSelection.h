#pragma once
// Level 8, choosing a class pet: a cat, a turtle and a dog in their houses. Touching a pet
// opens its care scene; each care scene comes back here. Entered from the level map, the story
// intro plays first (a pet may be chosen while it is still up). The back key leads to the map.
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
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Back key: fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // The voice that introduces the class pets.
    void EntrySound(float dt = 0);
    // Removes the story intro overlay.
    void removeStoryView(float dt = 0);

    // --- read-only views for tests ---
    engine::Sprite* background() const { return background_; }
    engine::Sprite* cat() const { return cat_; }
    engine::Sprite* dog() const { return dog_; }
    engine::Sprite* turtle() const { return turtle_; }
    setting_penal* settingsPanel() const { return settingsPanel_; }
    StoryView* storyView() const { return storyView_; }

private:
    void buildLayout();
    // The care scene of the pet under the touch (cat, dog, turtle in that order); null when
    // none, or while the tap lock of an earlier choice holds.
    const char* petUnder(engine::Vec2 at) const;

    setting_penal* settingsPanel_ = nullptr;
    StoryView* storyView_ = nullptr;  // null once removed; only made when entered from the map
    engine::Sprite* background_ = nullptr;  // its running delay is the tap lock
    engine::Sprite* cat_ = nullptr;
    engine::Sprite* dog_ = nullptr;
    engine::Sprite* turtle_ = nullptr;
};
