#pragma once
// The frame every puzzle overlay shares. A host scene (the puzzle room, the memory book) sets
// isPopup, creates an overlay and adds it with z-order 100; the overlay pops its panel in, speaks
// its instruction after 0.5 s, and when it is solved, closed with its close button or left with
// the back key, shrinks away and removes itself, clearing isPopup and setting isActivityDone.
// The overlay knows nothing of its host: it talks to it only through those two flags.
//
// A puzzle class gives its voice, its background picture and its own content and touches; the
// frame does the rest. Touch points reach the puzzle in the overlay's own coordinates.
#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "levels/puzzleroom/PictureName.h"

class Particle;

class PuzzleOverlay : public GameLayer {
public:
    ~PuzzleOverlay() override;

    // The frame's creation: particle layer, key listener, factors, category, panel and frame
    // sprites, the puzzle's content, the voice after 0.5 s, then touches and the frame hook.
    bool init() final;
    void update(float dt) override {}
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) final;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) final;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) final;
    // Back key: silence, cancel everything pending, shrink away and remove itself 0.6 s later.
    void onKeyReleased(int keyCode, engine::Event* event) final;
    // Going away in any way (removed, or with its host scene) drops its claim on isPopup.
    void onExit() override;

    // Plays the puzzle's instruction once.
    void EntrySound(float dt = 0);
    // The puzzle is solved: the panel shrinks and the overlay removes itself 0.6 s later.
    void viewComplete(float dt = 0);
    // Leaves the host and hands back: isPopup cleared, isActivityDone set.
    void removeItSelf(float dt = 0);
    // Replaces the running scene with a new puzzle room at once (the flow never calls it).
    void reditToBack(float dt = 0);

    // --- read-only views for tests ---
    engine::Layer* panel() const { return panel_; }
    engine::Sprite* closeButton() const { return closeButton_; }
    engine::Sprite* backdrop() const { return backdrop_; }
    engine::Sprite* background() const { return background_; }
    Particle* particleLayer() const { return particle_; }

protected:
    PuzzleOverlay() = default;

    // What each puzzle gives the frame.
    virtual const char* voiceFile() const = 0;
    // The background picture (also the close button's tap lock) and where it stands.
    virtual std::string backgroundFile() const = 0;
    virtual engine::Vec2 backgroundAt() const { return {508, 438}; }
    // Only spot the difference goes without the see-through backdrop.
    virtual bool hasBackdrop() const { return true; }
    // Draws the puzzle's category before anything is built (puzzles without one do nothing).
    virtual void chooseCategory() {}
    // Adds the puzzle's own sprites to the panel and schedules its own callbacks.
    virtual void buildPuzzle() = 0;
    // The puzzle's touches, in overlay coordinates; down runs after the close-button check.
    virtual void touchDown(engine::Vec2 at) {}
    virtual void touchMove(engine::Vec2 at) {}
    virtual void touchUp(engine::Vec2 at) {}

    // A sprite with design scale at a design-space position in the panel.
    engine::Sprite* addToPanel(const std::string& file, engine::Vec2 at, int z = 0);
    // The small burst for a right move, at a point of the panel.
    void smallBurst(engine::Vec2 at, float delay);
    // The big burst for a solved puzzle, at the middle of the view.
    void bigBurst(float delay);
    // The panel shrinks away; the overlay removes itself 0.6 s later.
    void closePanel();

    // Where overlays park what is not needed yet: far outside the view, in layer coordinates.
    static constexpr engine::Vec2 kParked{12345678848.0f, 12345678848.0f};

private:
    void buildFrame();
    void pressCloseButton(engine::Vec2 at);

    Particle* particle_ = nullptr;
    engine::Layer* panel_ = nullptr;
    engine::Sprite* backdrop_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* closeButton_ = nullptr;
};
