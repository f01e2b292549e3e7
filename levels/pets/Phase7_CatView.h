#pragma once
// Level 8, caring for the cat: cream on her three wounds, the hair dryer on four dust spots,
// scissors on two tangled threads, then two spoonfuls of pasta from a table that slides in.
// Built on the care-scene frame; the finale is her meow and the praise.
#include "levels/pets/Phase7_CareFrame.h"

namespace engine {
class Layer;
}

class Phase7_CatView : public Phase7_CareFrame {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase7_CatView>(); }
    static Phase7_CatView* create() { return engine::Node::make<Phase7_CatView>(); }

    Phase7_CatView();

    enum Tool { kCream = 1, kDryer = 2, kScissors = 3, kFood = 4 };
    static constexpr int kWounds = 3, kDust = 4, kThreads = 2;

    // The spoon arrow follows the spoon: on the plate while it is empty, at the mouth once full.
    void showHint(float dt = 0) override;
    void changeToolTexture(float dt = 0) override;
    // One snip of the scissors; the first cut chains two of them, 0.2 s apart, and no more.
    void scissorSnd(float dt = 0);

    // --- read-only views for tests (indices from 1) ---
    int creamsApplied() const { return wounds_.applied; }
    int dustBlown() const { return dust_.blown; }
    int threadsCut() const { return threadsCut_; }
    bool spoonLoaded() const { return spoonLoaded_; }
    int scissorSoundCount() const { return scissorSoundCount_; }
    engine::Sprite* wound(int i) const { return wounds_.wounds[size_t(i - 1)].sprite; }
    engine::Sprite* woundArrow(int i) const { return wounds_.wounds[size_t(i - 1)].arrow; }
    engine::Sprite* cream(int i) const { return wounds_.creams[size_t(i - 1)]; }
    engine::Sprite* dust(int i) const { return dust_.spots[size_t(i - 1)].sprite; }
    engine::Sprite* dustArrow(int i) const { return dust_.spots[size_t(i - 1)].arrow; }
    engine::Sprite* thread(int i) const { return threads_[size_t(i - 1)].sprite; }
    engine::Sprite* threadArrow(int i) const { return threads_[size_t(i - 1)].arrow; }
    engine::Layer* tableLayer() const { return tableLayer_; }
    engine::Sprite* plate() const { return plate_; }
    engine::Sprite* pasta() const { return pasta_; }
    engine::Sprite* spoon() const { return spoon_; }
    engine::Sprite* spoonArrow() const { return spoonArrow_; }
    // The spoon's place on the screen (it sits in the table layer).
    engine::Vec2 spoonOnScreen() const;

private:
    void buildLayout() override;
    void touchDown(engine::Vec2 at) override;
    void pickTool(int k) override;
    int firstPickPrompt(int k) const override;
    void dragTo(engine::Vec2 finger) override;
    void letGo() override;

    // The food step: the table slides in, the spoon scoops from the plate and feeds the mouth.
    void callTable();
    bool pickSpoonAt(engine::Vec2 at);
    void carrySpoon(engine::Vec2 finger);
    void feed();
    void cutThreads(engine::Vec2 finger);

    int threadsCut_ = 0;
    bool spoonLoaded_ = false;
    int scissorSoundCount_ = 0;
    bool tableCalledInThisTouch_ = false;
    std::vector<Target> threads_;
    engine::Layer* tableLayer_ = nullptr;
    engine::Sprite* plate_ = nullptr;
    engine::Sprite* pasta_ = nullptr;
    engine::Sprite* spoon_ = nullptr;
    engine::Sprite* spoonArrow_ = nullptr;
};
