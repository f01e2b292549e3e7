#pragma once
// Level 3, the canteen counter. A hungry child stands behind the counter with a thought bubble
// of one of the three foods on display; the child playing drags that food onto the big plate.
// The bubble then shows the dish to cook (whichFoodCook: 1 burger, 2 cheese sandwich), and 3 s
// later the cooking station opens over the counter. When the station hands back (isFoodCook),
// the cooked dish is shown, the child claps and the level map returns 3.5 s later.
#include <array>
#include <string>
#include <vector>

#include "app/GameLayer.h"

namespace engine {
class Skeleton;
}
class Particle;
class setting_penal;
class StoryView;

class Phase6_CanteenView : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase6_CanteenView>(); }
    static Phase6_CanteenView* create() { return engine::Node::make<Phase6_CanteenView>(); }

    ~Phase6_CanteenView() override;
    // Waits for the cooking station's hand-back.
    void update(float dt) override;
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Back key: silence, cancel everything pending and fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // Draws the requested food and the dish, and dresses the bubble and the cooked dish.
    void genRandomNo();
    // One round of the child's idle cycle; the background's timer starts the next one.
    void characterAnim(float dt = 0);
    void EntrySound(float dt = 0);
    void removeStoryView(float dt = 0);
    // Hides the bubble and opens the cooking station over the counter.
    void openCookView(float dt = 0);
    void redirToLvl(float dt = 0);

    // --- read-only views for tests (foods are 1-based) ---
    static constexpr int kFoods = 3;
    static const std::array<const char*, 5> kSkeletonNames;  // indices 1..4
    int requestedFood() const { return requestedFood_; }
    int draggedFood() const { return draggedFood_; }
    bool isDragging() const { return dragging_; }
    const std::string& childName() const { return childName_; }
    engine::Sprite* food(int k) const { return foods_[k - 1]; }
    engine::Vec2 home(int k) const { return homes_[k - 1]; }
    engine::Sprite* background() const { return background_; }
    engine::Sprite* bigPlate() const { return bigPlate_; }
    engine::Sprite* servedFood() const { return servedFood_; }
    engine::Sprite* cookedDish() const { return cookedDish_; }
    engine::Sprite* bubble() const { return bubble_; }
    engine::Sprite* bubblePicture() const { return bubblePicture_; }
    engine::Skeleton* child() const { return child_; }
    // The square a food must touch to be served (layer space).
    engine::Rect dropSquare() const;
    Particle* particleLayer() const { return particle_; }
    setting_penal* settingsPanel() const { return settings_; }
    StoryView* storyView() const { return story_; }

private:
    void buildLayout();
    void serve();
    // Clears the child's tracks and queues on track 1: first, second, "idle-eb", then "idle" for ever.
    void childRound(const char* first, const char* second);
    // The big plate pulses while a food is in the hand.
    void stopPlatePulse();

    int requestedFood_ = 1;
    int draggedFood_ = 0;
    bool dragging_ = false;
    std::string childName_;
    std::array<engine::Vec2, kFoods> homes_{};

    Particle* particle_ = nullptr;
    setting_penal* settings_ = nullptr;
    StoryView* story_ = nullptr;  // null once removed

    engine::Sprite* background_ = nullptr;
    engine::Skeleton* child_ = nullptr;
    std::array<engine::Sprite*, kFoods> foods_{};
    engine::Sprite* bigPlate_ = nullptr;
    engine::Sprite* servedFood_ = nullptr;
    engine::Sprite* cookedDish_ = nullptr;
    engine::Sprite* bubble_ = nullptr;
    engine::Sprite* bubblePicture_ = nullptr;
};
