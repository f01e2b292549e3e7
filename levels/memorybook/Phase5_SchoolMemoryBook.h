#pragma once
// Level 2, the school memory book: an open book with four picture boxes, each opening an
// activity. Box 1 opens one of the four puzzle overlays at random; box 2 the drawing pad, whose
// saved drawing is pasted back into the box; box 3 the time-table page, where six subject
// pictures go back into their cells; box 4 the pet-photo page, whose photo is pasted into the
// box. There is no end: the child fills the boxes in any order, as often as wanted, and leaves
// with the back key or the settings panel.
//
// The source is split by stage: Phase5_SchoolMemoryBook.cpp builds the book and routes the
// touches, Phase5_TimeTable.cpp is the time-table page, Phase5_PetPhoto.cpp the pet-photo page,
// Phase5_BookActivities.cpp the puzzle and the drawing pad, and PastedPicture pastes a picture
// the game has written back into its box.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "engine/render/picture.h"
#include "levels/memorybook/PastedPicture.h"
#include "levels/memorybook/Phase5_DrawingView.h"

namespace engine {
class Skeleton;
}
class setting_penal;
class StoryView;

class Phase5_SchoolMemoryBook : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase5_SchoolMemoryBook>(); }
    static Phase5_SchoolMemoryBook* create() { return engine::Node::make<Phase5_SchoolMemoryBook>(); }

    static constexpr int kBoxes = 4;
    static constexpr int kCells = 25;
    static constexpr int kPieces = 6;
    static constexpr int kTiles = 6;
    static constexpr int kPets = 3;
    static constexpr int kCharacters = 4;
    static constexpr int kParts = 3;
    // The files the book reads back: the pet photo it takes, the drawing the pad writes.
    static constexpr const char* kPetPhotoFile = "P5PetPhoto.png";
    static constexpr const char* kDrawingFile = "P5Photo.png";

    ~Phase5_SchoolMemoryBook() override;
    bool init() override;
    void update(float dt) override {}
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Back key: silence, cancel everything pending and fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // The story intro speaks for this scene: no voice of its own.
    void EntrySound(float dt = 0);
    // Ends the intro: clears isPopup and removes the overlay.
    void removeStoryView(float dt = 0);
    // Decoration: a random letter tile swings, a random pet icon hops.
    void randomABCEffect(float dt = 0);
    void randomPetEffect(float dt = 0);
    // Deals the time table anew: six cells go blank and their pictures fly to the palette.
    void rndmPeriodGen(float dt = 0);
    void arrangeTimeTableVocal(float dt = 0);
    void takePicVocal(float dt = 0);
    // Builds the subjects of the pet photo: four children and three pets, one of each shown.
    void createCharacter(float dt = 0);
    // Takes the pet photo and writes it; saveImage pastes it into box 4 once it is written.
    void clickPhoto();
    void saveImage(float dt = 0);
    // Polls the drawing pad; once it has closed, pastes its drawing into box 2.
    void checkIsDrawingDone(float dt = 0);

    // --- read-only views for tests (1-based) ---
    struct Progress {
        int piecesPlaced, selectedPiece;
        int shownPet, shownCharacter;  // 0 before the photo page first opens
        int puzzlesOpened;
        bool photoPending;  // from the camera button until the photo is pasted or given up
    };
    Progress progress() const;
    engine::Sprite* box(int k) const { return boxes_[size_t(k)]; }
    engine::Sprite* board(int k) const { return boards_[size_t(k)]; }
    engine::Sprite* tile(int k) const { return tiles_[size_t(k)]; }
    engine::Sprite* petIcon(int k) const { return petIcons_[size_t(k)]; }
    engine::Sprite* puzzlePart(int k) const { return puzzleParts_[size_t(k)]; }
    engine::Layer* timeTablePage() const { return timeTableLayer_; }
    engine::Sprite* cell(int i) const { return cells_[size_t(i)]; }
    engine::Sprite* piece(int k) const { return pieces_[size_t(k)]; }
    engine::Vec2 pieceHome(int k) const { return pieceHomes_[size_t(k)]; }
    int blankCell(int k) const { return blankCells_[size_t(k)]; }
    // The picture number (1..6) of cell i in the fixed table.
    static int periodOfCell(int i);
    engine::Layer* photoPage() const { return photoLayer_; }
    engine::Sprite* cameraButton() const { return cameraButton_; }
    engine::Sprite* photoPet(int k) const { return photoPets_[size_t(k)]; }
    engine::Skeleton* photoCharacter(int k) const { return characters_[size_t(k)]; }
    engine::Sprite* flash() const { return flash_; }
    engine::Sprite* pastedPhoto() const { return pastedPhoto_->sprite(); }
    engine::Sprite* pastedDrawing() const { return pastedDrawing_->sprite(); }
    // The drawing pad while it is open, and until its drawing has been taken (or null).
    Phase5_DrawingView* drawingPad() const { return pad_.get(); }
    setting_penal* settingsPanel() const { return settingsPanel_; }
    // The class of the puzzle overlay box 1 opened last ("" before the first).
    const std::string& lastPuzzle() const { return lastPuzzle_; }

private:
    // Creation steps.
    void buildBook();
    void buildTimeTablePage();
    void buildPhotoPage();

    // Touch-down routes, by what is open.
    void touchBook(engine::Vec2 at);
    void touchTimeTable(engine::Vec2 at);
    void touchPhotoPage(engine::Vec2 at);
    // The four activities.
    void openPuzzle();
    void openDrawingPad();
    void openTimeTable();
    void openPhotoPage();
    // A dragged palette piece over the cells: the first blank cell of its own picture takes it.
    void dropPieceOnCells(engine::Sprite* piece);
    // The photo is written (or failed) / the pasted picture is ready.
    void photoWritten(bool ok, const std::string& path);

    setting_penal* settingsPanel_ = nullptr;
    StoryView* storyView_ = nullptr;  // null once removed
    int piecesPlaced_ = 0;
    int selectedPiece_ = 0;

    engine::Sprite* book_ = nullptr;
    std::array<engine::Sprite*, kBoxes + 1> boxes_{}, boards_{};
    engine::Sprite* timeTableIcon_ = nullptr;
    std::array<engine::Sprite*, kPets + 1> petIcons_{};
    std::array<engine::Vec2, kPets + 1> petIconHomes_{};
    std::array<engine::Sprite*, kTiles + 1> tiles_{};
    std::array<engine::Sprite*, kParts + 1> puzzleParts_{};

    engine::Layer* timeTableLayer_ = nullptr;
    std::array<engine::Sprite*, kCells + 1> cells_{};
    std::array<engine::Sprite*, kPieces + 1> pieces_{};
    std::array<engine::Vec2, kPieces + 1> pieceHomes_{};
    std::array<int, kPieces + 1> blankCells_{};

    engine::Layer* photoLayer_ = nullptr;
    engine::Sprite* photoBackdrop_ = nullptr;
    std::array<engine::Sprite*, kPets + 1> photoPets_{};
    std::array<engine::Skeleton*, kCharacters + 1> characters_{};
    int shownPet_ = 0, shownCharacter_ = 0;
    engine::Sprite* flash_ = nullptr;
    engine::Sprite* cameraButton_ = nullptr;
    // Kept from creation: emptying the picture cache before a photo costs no decode for it.
    engine::RefPtr<engine::Picture> flashPicture_;
    bool photoPending_ = false;
    // The photo's write and its 0.8-s wait: the photo is read once both are over.
    bool photoWriteDone_ = false, photoWaitDone_ = false;
    std::string photoPath_;

    PastedPicture* pastedPhoto_ = nullptr;
    PastedPicture* pastedDrawing_ = nullptr;
    engine::RefPtr<Phase5_DrawingView> pad_;  // held until its drawing's path is taken
    // The page under the pad's paper, hidden while the pad is up so that frames do not draw
    // it unseen; shown again as the pad goes.
    std::vector<engine::RefPtr<engine::Node>> hiddenUnderPad_;
    void showPageUnderPad();
    std::string lastPuzzle_;
    int puzzlesOpened_ = 0;

    // Write completions hold a weak copy: once the book is gone they do nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
