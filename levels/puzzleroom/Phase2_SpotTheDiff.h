#pragma once
// Spot the difference: one picture fills the view with two nearly equal scenes side by side and
// seven differences between them. Touching a difference in either half circles it in both;
// after the seventh the overlay celebrates and closes itself.
#include <array>

#include "levels/puzzleroom/PuzzleOverlay.h"

class Phase2_SpotTheDiff : public PuzzleOverlay {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase2_SpotTheDiff>(); }
    static Phase2_SpotTheDiff* create() { return engine::Node::make<Phase2_SpotTheDiff>(); }
    ~Phase2_SpotTheDiff() override;

    static constexpr int kDifferences = 7;

    // The big burst, then the panel closes.
    void showCompletePrtcl(float dt = 0);

    // --- read-only views for tests (1-based) ---
    // The circles over difference k; hidden ones are the touch areas of the differences not found.
    engine::Sprite* rightMark(int k) const { return rightMarks_[k - 1]; }
    engine::Sprite* leftMark(int k) const { return leftMarks_[k - 1]; }
    int found() const { return found_; }

protected:
    const char* voiceFile() const override { return "lets spot the differences!.mp3"; }
    std::string backgroundFile() const override;
    engine::Vec2 backgroundAt() const override { return {512, 384}; }
    bool hasBackdrop() const override { return false; }
    void chooseCategory() override;
    void buildPuzzle() override;
    void touchDown(engine::Vec2 at) override;

private:
    void find(int k, engine::Sprite* touched);

    std::array<engine::Sprite*, kDifferences> rightMarks_{};
    std::array<engine::Sprite*, kDifferences> leftMarks_{};
    int found_ = 0;
};
