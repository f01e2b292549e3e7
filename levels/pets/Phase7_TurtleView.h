#pragma once
// Level 8, caring for the turtle: it has lost its shell, and has a wound, six dirt spots and
// three thorns. Tool 1 opens a page where the five pieces of the broken shell are put back
// together; the mended shell is then dragged back onto the turtle. The tube puts cream on the
// wound, the cloth rubs the dirt off and the plucker pulls the thorns (the turtle looks pained,
// not sad, while it is held). Built on the care-scene frame; there is no entry voice and no
// pet sound at the end.
#include "levels/pets/Phase7_CareFrame.h"

namespace engine {
class Layer;
}

class Phase7_TurtleView : public Phase7_CareFrame {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase7_TurtleView>(); }
    static Phase7_TurtleView* create() { return engine::Node::make<Phase7_TurtleView>(); }

    Phase7_TurtleView();

    enum Tool { kShellRepair = 1, kCream = 2, kCloth = 3, kPlucker = 4 };
    static constexpr int kPieces = 5, kDirt = 6, kThorns = 3;

    void painExpression(float dt = 0);

    // --- read-only views for tests (indices from 1) ---
    int piecesPlaced() const { return piecesPlaced_; }
    // The piece picked last (0 before the first pick); the piece this touch carries, 0 when
    // the touch took none or has placed it.
    int selectedPiece() const { return selectedPiece_; }
    int pieceInHand() const { return holding_ == Holding::Piece ? selectedPiece_ : 0; }
    bool isDraggingShell() const { return holding_ == Holding::Shell; }
    int dirtCleaned() const { return dirtCleaned_; }
    int thornsPulled() const { return thornsPulled_; }
    bool jigsawOpen() const;
    engine::Layer* jigsaw() const { return jigsaw_; }
    engine::Sprite* thumb(int k) const { return thumbs_[size_t(k)]; }
    engine::Sprite* piece(int k) const { return pieces_[size_t(k)]; }
    // Where thumb k rests on the page's panel and where piece k belongs (window points).
    engine::Vec2 thumbPlace(int k) const;
    engine::Vec2 piecePlace(int k) const;
    engine::Sprite* shellOnTurtle() const { return shellOnTurtle_; }
    engine::Sprite* looseShell() const { return looseShell_; }
    engine::Sprite* shellDamage() const { return shellDamage_; }
    engine::Sprite* looseShellArrow() const { return looseShellArrow_; }
    engine::Sprite* shellTargetArrow() const { return shellTargetArrow_; }
    engine::Sprite* wound() const { return wound_.sprite; }
    engine::Sprite* woundArrow() const { return wound_.arrow; }
    engine::Sprite* cream() const { return cream_; }
    engine::Sprite* dirt(int i) const { return dirt_[size_t(i - 1)].sprite; }
    engine::Sprite* dirtArrow(int i) const { return dirt_[size_t(i - 1)].arrow; }
    engine::Sprite* thorn(int i) const { return thorns_[size_t(i - 1)].sprite; }
    engine::Sprite* thornArrow(int i) const { return thorns_[size_t(i - 1)].arrow; }

private:
    // What the finger took in this touch. Moves work only on that: a piece placed in an
    // earlier touch, or a tool picked in one, is never moved or counted again.
    enum class Holding { Nothing, Tool, Piece, Shell };

    void buildLayout() override;
    void buildJigsaw();
    void touchDown(engine::Vec2 at) override;
    void pickTool(int k) override;
    int firstPickPrompt(int k) const override { return k <= kCloth ? k : 0; }
    void dragTo(engine::Vec2 finger) override;
    void letGo() override;

    // The tools at work.
    void pluckThorns(engine::Vec2 finger);
    void cleanDirt(engine::Vec2 finger);
    void creamWound(engine::Vec2 finger);

    // The shell step (Phase7_TurtleShell.cpp): the jigsaw page and the mended shell.
    void openJigsaw();
    bool pickThumbAt(engine::Vec2 at);
    void carryPiece(engine::Vec2 finger);
    bool pickLooseShellAt(engine::Vec2 at);
    void carryShell(engine::Vec2 finger);
    void releaseShell();
    void releasePiece();
    engine::Vec2 inJigsaw(engine::Vec2 at) const;

    Holding holding_ = Holding::Nothing;
    int selectedPiece_ = 0;
    int piecesPlaced_ = 0;
    int dirtCleaned_ = 0;
    int thornsPulled_ = 0;

    engine::Sprite* shellOnTurtle_ = nullptr;
    engine::Sprite* looseShell_ = nullptr;
    engine::Sprite* shellDamage_ = nullptr;
    Target wound_;
    engine::Sprite* cream_ = nullptr;
    std::vector<Target> dirt_;
    std::vector<Target> thorns_;
    engine::Layer* jigsaw_ = nullptr;
    std::array<engine::Sprite*, kPieces + 1> thumbs_{};
    std::array<engine::Sprite*, kPieces + 1> pieces_{};
    engine::Sprite* looseShellArrow_ = nullptr;
    engine::Sprite* shellTargetArrow_ = nullptr;
};
