#pragma once
// Level 5, the clean classroom is decorated. A side panel offers four topics: the wall, the
// floor and the desk open a panel of choices that restyle the room; the alphabet opens a 3 × 3
// letter grid whose four missing letters are dragged back into place. Touching the small
// blackboard opens the blackboard painting overlay once per visit; a board painted there is
// hung over the small one. With a wall, a floor and a desk chosen, the puzzle solved and the
// blackboard opened, a closing voice plays and the settings panel points to the level map.
#include <array>
#include <vector>

#include "app/GameLayer.h"

class Particle;
class Phase1_BoardPaint;
class setting_penal;

class Phase1_ClassDecorView : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase1_ClassDecorView>(); }
    static Phase1_ClassDecorView* create() { return engine::Node::make<Phase1_ClassDecorView>(); }

    ~Phase1_ClassDecorView() override;
    // Hangs the painted board once the overlay has closed with something drawn.
    void update(float dt) override;
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Back key: silence, cancel everything pending and fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // Stops the last instruction and plays the one of the current instruction step.
    void AudioSound(float dt = 0);
    // The picture the overlay wrote goes over the small blackboard.
    void changeBoard(float dt = 0);
    // The scene has no entry voice.
    void EntrySound(float dt = 0) {}

    // --- read-only views for tests (numbered from 1, as in the layout table) ---
    static constexpr int kTopics = 4, kChoices = 6, kGridLetters = 9, kPuzzleLetters = 4;
    struct Progress {
        int topic, wallDone, floorDone, deskDone, puzzleDone, boardOpened, allDone;
        bool dragging;
        int heldLetter, lettersPlaced, instructionStep;
        unsigned instructionId;
    };
    Progress progress() const;
    engine::Sprite* wall() const { return wall_; }
    engine::Sprite* floorSprite() const { return floor_; }
    engine::Sprite* desk() const { return desk_; }
    engine::Sprite* blackboard() const { return blackboard_; }
    // Null until a painted board is hung.
    engine::Sprite* paintedBoard() const { return paintedBoard_; }
    engine::Layer* mainPanel() const { return mainPanel_; }
    engine::Layer* choicePanel() const { return choicePanel_; }
    engine::Layer* puzzlePopup() const { return popup_; }
    engine::Sprite* topicButton(int d) const { return topicButtons_[d - 1]; }
    engine::Sprite* choiceButton(int j) const { return choiceButtons_[j - 1]; }
    engine::Sprite* nextButton() const { return next_; }
    engine::Sprite* previousButton() const { return previous_; }
    engine::Sprite* choiceCloseButton() const { return choiceClose_; }
    engine::Sprite* popupCloseButton() const { return popupClose_; }
    engine::Sprite* gridLetter(int k) const { return gridLetters_[k - 1]; }
    engine::Sprite* puzzleLetter(int k) const { return puzzleLetters_[k - 1]; }
    engine::Vec2 letterHome(int k) const;
    // Null while the blackboard overlay is not open (or after it has gone).
    Phase1_BoardPaint* boardOverlay() const;
    Particle* particleLayer() const { return particle_; }
    setting_penal* settingsPanel() const { return settings_; }

private:
    void buildRoom();
    void buildPanels();
    void buildPopup();

    // Touch down, by what is in place.
    void openBlackboard(engine::Vec2 at);
    void chooseTopic(engine::Vec2 at);
    void chooseStyle(engine::Vec2 at);
    void pageChoices(engine::Vec2 at);
    void touchPopup(engine::Vec2 at);
    void openPuzzle();
    // Panel moves shared by several taps.
    void mainPanelLeaves();
    void mainPanelReturns();
    void pulse(engine::Sprite* button, float to, float back) const;
    // Touch move: the held letter over the grid.
    void carryLetter(engine::Vec2 at);
    bool takes(const engine::Sprite* grid, const engine::Sprite* held) const;

    int topic = 0;
    int wallDone = 0, floorDone = 0, deskDone = 0, puzzleDone = 0, boardOpened = 0, allDone = 0;
    bool dragging = false;
    int heldLetter = 0;
    int lettersPlaced = 0;
    int instructionStep = 0;
    unsigned instructionId = 0;

    Particle* particle_ = nullptr;
    setting_penal* settings_ = nullptr;

    engine::Sprite* wall_ = nullptr;
    engine::Sprite* blackboard_ = nullptr;
    engine::Sprite* floor_ = nullptr;
    engine::Sprite* desk_ = nullptr;
    engine::Sprite* paintedBoard_ = nullptr;
    engine::Layer* mainPanel_ = nullptr;
    std::array<engine::Sprite*, kTopics> topicButtons_{};
    engine::Layer* choicePanel_ = nullptr;
    engine::Sprite* next_ = nullptr;
    engine::Sprite* previous_ = nullptr;
    engine::Sprite* choiceClose_ = nullptr;
    std::array<engine::Sprite*, kChoices> choiceButtons_{};
    engine::Layer* popup_ = nullptr;
    engine::Sprite* popupClose_ = nullptr;
    std::array<engine::Sprite*, kGridLetters> gridLetters_{};
    std::array<engine::Sprite*, kPuzzleLetters> puzzleLetters_{};
};
