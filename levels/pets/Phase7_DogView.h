#pragma once
// Level 8, caring for the dog: the tissue wipes his two tears away, the tube puts cream on two
// wounds, the hair dryer blows five dust spots off and the food bag fills his bowl. Built on
// the care-scene frame; the finale is his bark and the praise.
#include "levels/pets/Phase7_CareFrame.h"

class Phase7_DogView : public Phase7_CareFrame {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase7_DogView>(); }
    static Phase7_DogView* create() { return engine::Node::make<Phase7_DogView>(); }

    Phase7_DogView();

    enum Tool { kTissue = 1, kCream = 2, kDryer = 3, kFoodBag = 4 };
    static constexpr int kTears = 2, kWounds = 2, kDust = 5;

    void changeToolTexture(float dt = 0) override;

    // --- read-only views for tests (indices from 1) ---
    int tearsWiped() const { return tearsWiped_; }
    int creamsApplied() const { return wounds_.applied; }
    int dustBlown() const { return dust_.blown; }
    engine::Sprite* tear(int i) const { return tears_[size_t(i - 1)].sprite; }
    engine::Sprite* tearArrow(int i) const { return tears_[size_t(i - 1)].arrow; }
    engine::Sprite* wound(int i) const { return wounds_.wounds[size_t(i - 1)].sprite; }
    engine::Sprite* woundArrow(int i) const { return wounds_.wounds[size_t(i - 1)].arrow; }
    engine::Sprite* cream(int i) const { return wounds_.creams[size_t(i - 1)]; }
    engine::Sprite* dust(int i) const { return dust_.spots[size_t(i - 1)].sprite; }
    engine::Sprite* dustArrow(int i) const { return dust_.spots[size_t(i - 1)].arrow; }
    engine::Sprite* food() const { return food_.sprite; }
    engine::Sprite* foodArrow() const { return food_.arrow; }
    engine::Emitter* foodPouring() const { return pouring_; }

private:
    void buildLayout() override;
    void pickTool(int k) override;
    int firstPickPrompt(int k) const override { return k; }
    void dragTo(engine::Vec2 finger) override;

    void wipeTears(engine::Vec2 finger);
    void pourFood(engine::Vec2 finger);

    int tearsWiped_ = 0;
    std::vector<Target> tears_;
    Target food_;
    engine::Emitter* pouring_ = nullptr;
};
