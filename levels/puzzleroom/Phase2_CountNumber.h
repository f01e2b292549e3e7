#pragma once
// The counting puzzle: four groups of things on the left page of a book, four numbers on the
// right. The child drags from a group to the number that counts it; a right connection draws the
// line between them. When every group is joined the overlay closes itself.
#include <array>

#include "levels/puzzleroom/PuzzleOverlay.h"

namespace engine {
class Emitter;
}

class Phase2_CountNumber : public PuzzleOverlay {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase2_CountNumber>(); }
    static Phase2_CountNumber* create() { return engine::Node::make<Phase2_CountNumber>(); }
    ~Phase2_CountNumber() override;

    static constexpr int kGroups = 4;

    // --- read-only views for tests (1-based) ---
    engine::Sprite* object(int k) const { return objects_[k - 1]; }
    engine::Sprite* line(int k) const { return lines_[k - 1]; }
    engine::Sprite* number(int place) const { return numbers_[place - 1]; }
    engine::Sprite* probe() const { return probe_; }
    engine::Emitter* trail() const { return trail_; }
    bool isDragging() const { return dragging_; }
    int selectedGroup() const { return selectedGroup_; }
    int connections() const { return connections_; }

protected:
    const char* voiceFile() const override { return "lets connect the items!.mp3"; }
    std::string backgroundFile() const override { return "P2_Book.png"; }
    void chooseCategory() override;
    void buildPuzzle() override;
    void touchDown(engine::Vec2 at) override;
    void touchMove(engine::Vec2 at) override;
    void touchUp(engine::Vec2 at) override;

private:
    void connect(int place);
    void dropConnection();

    std::array<engine::Sprite*, kGroups> objects_{};
    std::array<engine::Sprite*, kGroups> lines_{};
    std::array<engine::Sprite*, kGroups> numbers_{};
    engine::Sprite* probe_ = nullptr;
    engine::Emitter* trail_ = nullptr;
    bool dragging_ = false;
    int selectedGroup_ = 0;
    int connections_ = 0;
};
