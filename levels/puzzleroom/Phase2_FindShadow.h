#pragma once
// Shadow matching: five things and five dark silhouettes scattered over a book. The child drags
// each thing onto its own shadow, where it snaps into place; after the fifth the overlay
// celebrates and closes itself.
#include <array>

#include "levels/puzzleroom/PuzzleOverlay.h"

class Phase2_FindShadow : public PuzzleOverlay {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase2_FindShadow>(); }
    static Phase2_FindShadow* create() { return engine::Node::make<Phase2_FindShadow>(); }
    ~Phase2_FindShadow() override;

    static constexpr int kObjects = 5;
    // A placed object keeps this opacity; only objects at 255 can be picked up.
    static constexpr uint8_t kPlacedOpacity = 250;

    // The big burst, then the panel closes.
    void showCompletePrtcl(float dt = 0);

    // --- read-only views for tests (1-based) ---
    engine::Sprite* object(int k) const { return objects_[k - 1]; }
    engine::Sprite* shadow(int k) const { return shadows_[k - 1]; }
    engine::Vec2 home(int k) const;
    engine::Sprite* probe() const { return probe_; }
    bool isDragging() const { return dragging_; }
    int selectedObject() const { return selectedObject_; }
    int matched() const { return matched_; }

protected:
    const char* voiceFile() const override { return "match the objects with their correct shadow.mp3"; }
    std::string backgroundFile() const override { return "P2_Book.png"; }
    void buildPuzzle() override;
    void touchDown(engine::Vec2 at) override;
    void touchMove(engine::Vec2 at) override;
    void touchUp(engine::Vec2 at) override;

private:
    void snap(int k);

    std::array<engine::Sprite*, kObjects> objects_{};
    std::array<engine::Sprite*, kObjects> shadows_{};
    engine::Sprite* probe_ = nullptr;
    bool dragging_ = false;
    int selectedObject_ = 0;
    int matched_ = 0;
};
