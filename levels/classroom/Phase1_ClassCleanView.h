#pragma once
// Level 5, the messy classroom. The child tidies it in four fixed stages, each opened by a voice
// and pointed out by bobbing arrows:
//   1 the trash: six paper scraps into the paper bin, five food scraps into the food bin
//   2 the books: four books from the table into their places in the cupboard
//   3 the chairs: three fallen chairs tapped upright
//   4 the sweeping: the broom over six dirt patches until each has faded away
// When the last patch is gone the room is handed to the decoration scene.
#include <array>
#include <vector>

#include "app/GameLayer.h"

namespace engine {
class Emitter;
}
class Particle;
class setting_penal;
class StoryView;

class Phase1_ClassCleanView : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase1_ClassCleanView>(); }
    static Phase1_ClassCleanView* create() { return engine::Node::make<Phase1_ClassCleanView>(); }

    ~Phase1_ClassCleanView() override;
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Back key: silence, cancel everything pending and fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // The opening voice; the first instruction follows 5 s later.
    void EntrySound(float dt = 0);
    // Stops the last instruction and plays the one of the current instruction step.
    void AudioSound(float dt = 0);
    // Bobbing arrows over the current stage's targets (finished ones have scale 0).
    void showToolHint(float dt = 0);
    // Ends a burst of the broom sound: it may start again on the next sweeping move.
    void resetSFX(float dt = 0);
    // The clean room goes on to the decoration scene.
    void redirToDecorView(float dt = 0);
    void removeStoryView(float dt = 0);

    // --- read-only views for tests (items are numbered from 1, as in the layout table) ---
    static constexpr int kPapers = 6, kFood = 5, kBooks = 4, kChairs = 3, kPatches = 6;
    enum class Item { Paper, Food, Book, Chair, Patch };
    struct Progress {
        int stage, instructionStep;
        unsigned instructionId;
        bool dragging;
        int selectedPaper, selectedFood, selectedBook;
        int papersBinned, foodBinned, booksShelved, chairsRaised, patchesCleaned;
        bool sweepSoundOn;
    };
    Progress progress() const;
    // Paper and food scraps, table books, fallen chairs, dirt patches, and each one's arrow.
    engine::Sprite* item(Item kind, int k) const { return group(kind).at(k - 1).sprite; }
    engine::Sprite* arrow(Item kind, int k) const { return group(kind).at(k - 1).arrow; }
    engine::Vec2 home(Item kind, int k) const { return group(kind).at(k - 1).home; }
    engine::Sprite* shelfPlace(int k) const { return shelfPlaces_[k - 1]; }
    engine::Sprite* standingChair(int k) const { return standingChairs_[k - 1]; }
    engine::Sprite* broom() const { return broom_; }
    engine::Sprite* sweepPoint() const { return sweepPoint_; }
    engine::Emitter* broomDust() const { return broomDust_; }
    engine::Sprite* paperBinBack() const { return paperBinBack_; }
    engine::Sprite* paperBinFront() const { return paperBinFront_; }
    engine::Sprite* foodBinBack() const { return foodBinBack_; }
    engine::Sprite* foodBinFront() const { return foodBinFront_; }
    // The mouths of the two bins (layer space): a scrap whose box meets its bin's mouth falls in.
    engine::Rect paperBinMouth() const;
    engine::Rect foodBinMouth() const;
    engine::Vec2 broomHome() const;
    Particle* particleLayer() const { return particle_; }
    setting_penal* settingsPanel() const { return settings_; }
    StoryView* storyView() const { return story_; }

private:
    // A numbered item with its hint arrow and (scraps, books) the place it flies back to.
    struct Target {
        engine::Sprite* sprite = nullptr;
        engine::Sprite* arrow = nullptr;
        engine::Vec2 home;
    };
    // The two kinds of trash differ only in these.
    struct Bin {
        Item kind;
        int Phase1_ClassCleanView::*selected;
        int Phase1_ClassCleanView::*binned;
        int all;
        engine::Sprite* Phase1_ClassCleanView::*back;
        engine::Sprite* Phase1_ClassCleanView::*front;
        engine::Rect mouth;     // design units
        engine::Vec2 dropAt;    // where a scrap starts its fall
        engine::Vec2 dropEnd;   // where it ends, shrunk away
        float leaveBy;          // window points the bin moves sideways once full
    };
    static const Bin kPaperBin;
    static const Bin kFoodBin;

    std::vector<Target>& group(Item kind);
    const std::vector<Target>& group(Item kind) const;
    void buildLayout();
    engine::Sprite* addArrow(engine::Vec2 target);
    engine::Rect mouthOf(const Bin& bin) const;

    // Touch down, by stage.
    void pickScraps(engine::Vec2 at);
    void pickBook(engine::Vec2 at);
    void raiseChair(engine::Vec2 at);
    // Touch move, by stage.
    void carryScrap(const Bin& bin, engine::Vec2 at);
    void carryBook(engine::Vec2 at);
    void sweep(engine::Vec2 at);
    void finishSweeping();
    // Touch up: what was held flies home.
    void dropScrap(const Bin& bin);
    void smallBurst(engine::Vec2 at);

    int stage = 1;
    int instructionStep = 0;
    unsigned instructionId = 0;
    bool dragging = false;
    int selectedPaper = 0;
    int selectedFood = 0;
    int selectedBook = 0;
    int papersBinned = 0;
    int foodBinned = 0;
    int booksShelved = 0;
    int chairsRaised = 0;
    int patchesCleaned = 0;
    bool sweepSoundOn = false;
    unsigned sweepSoundId = 0;

    Particle* particle_ = nullptr;
    setting_penal* settings_ = nullptr;
    StoryView* story_ = nullptr;  // null once removed

    std::vector<Target> papers_, food_, books_, chairs_, patches_;
    std::array<engine::Sprite*, kBooks> shelfPlaces_{};
    std::array<engine::Sprite*, kChairs> standingChairs_{};
    engine::Sprite* paperBinBack_ = nullptr;
    engine::Sprite* paperBinFront_ = nullptr;
    engine::Sprite* foodBinBack_ = nullptr;
    engine::Sprite* foodBinFront_ = nullptr;
    engine::Sprite* broom_ = nullptr;
    engine::Sprite* sweepPoint_ = nullptr;
    engine::Emitter* broomDust_ = nullptr;
};
