#pragma once
// The 16-piece jigsaw. One of three pictures is shown finished, its pieces fly one by one into a
// basket, and a column of four thumbnails shows the next pieces to place. The child drags the top
// thumbnail onto the picture: as soon as it overlaps its own spot the piece pops into place and
// the column moves up. After the sixteenth piece the whole picture shows, a big burst plays and
// the overlay closes itself.
#include <array>

#include "levels/puzzleroom/PuzzleOverlay.h"

namespace engine {
class Label;
}

class Phase2_Jigsaw : public PuzzleOverlay {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase2_Jigsaw>(); }
    static Phase2_Jigsaw* create() { return engine::Node::make<Phase2_Jigsaw>(); }
    ~Phase2_Jigsaw() override;

    static constexpr int kPieces = 16;
    static constexpr int kPlaces = 4;
    // The current thumbnail reads this once every piece is placed.
    static constexpr int kSolved = kPieces + 1;

    // Scatters the pieces into the basket; the basket leaves and the thumbnails follow.
    void entryEffect(float dt = 0);
    // Fills the permutation with a random order of 1..count and dresses the first count
    // thumbnails with it. The second argument is not used.
    void Random_number(int count, int);
    // Pops up the first four thumbnails.
    void showPannelItems(float dt = 0);
    // Moves the queue on after a placed piece; after the sixteenth the puzzle is solved.
    void showNextThumb();

    // --- read-only views for tests (1-based) ---
    engine::Sprite* picture() const { return picture_; }
    engine::Sprite* piece(int k) const { return pieces_[k - 1]; }
    engine::Sprite* thumbnail(int i) const { return thumbnails_[i - 1]; }
    engine::Sprite* basket() const { return basket_; }
    engine::Label* counterLabel() const { return counter_; }
    engine::Label* totalLabel() const { return total_; }
    engine::Vec2 target(int k) const { return targets_[k - 1]; }
    engine::Vec2 place(int p) const { return places_[p - 1]; }
    int permutation(int i) const { return permutation_[i - 1]; }
    int currentThumbnail() const { return current_; }
    bool isDragging() const { return dragging_; }
    // Where a piece takes its thumbnail: lower-left corner at the piece's centre.
    engine::Rect dropRect(int k) const;

protected:
    const char* voiceFile() const override { return "now, lets solve the jigsaw puzzles!.mp3"; }
    std::string backgroundFile() const override { return "Phase2_Jigsaw_Bg.png"; }
    engine::Vec2 backgroundAt() const override { return {511, 423}; }
    void chooseCategory() override;
    void buildPuzzle() override;
    void touchDown(engine::Vec2 at) override;
    void touchMove(engine::Vec2 at) override;
    void touchUp(engine::Vec2 at) override;

private:
    engine::Sprite* head() const { return thumbnails_[current_ - 1]; }
    void placePiece(int k);
    void moveToPlace(int i, int p);

    engine::Sprite* picture_ = nullptr;
    std::array<engine::Sprite*, kPieces> pieces_{};
    std::array<engine::Sprite*, kPieces> thumbnails_{};
    std::array<engine::Vec2, kPieces> targets_{};
    std::array<engine::Vec2, kPlaces> places_{};
    engine::Sprite* basket_ = nullptr;
    engine::Label* counter_ = nullptr;
    engine::Label* total_ = nullptr;
    int current_ = 1;
    bool dragging_ = false;
    std::array<int, kPieces> permutation_{};
    std::array<bool, kPieces> filled_{};
    int lastDraw_ = 0;
    bool duplicateSeen_ = false;
    int duplicateCount_ = 0;
};
