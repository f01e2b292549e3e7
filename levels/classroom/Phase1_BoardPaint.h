#pragma once
// The blackboard of the classroom, full screen over the decoration scene: ten chalks on two
// pages and a duster to draw and wipe with. Paint is clipped to the board's outline by a mask
// compositor laid over the canvas. Closing (the close button or the back key) takes a snapshot
// of the overlay, cuts the board out of it into "PaintedBoard.png" and hands back through
// isPaintOpen and isBoardPainted; the decoration scene then hangs the picture.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/GameLayer.h"

class BrushCanvas;
class SpriteMask;

class Phase1_BoardPaint : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase1_BoardPaint>(); }
    static Phase1_BoardPaint* create() { return engine::Node::make<Phase1_BoardPaint>(); }

    ~Phase1_BoardPaint() override;
    void update(float dt) override {}
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    // Back key: silence, cancel what is pending and close as the close button does.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // Snapshot of the whole overlay into "FullScreen1.png"; the crop follows once it is written.
    void saveBoard(float dt = 0);
    // Cuts the board out of the snapshot and writes "PaintedBoard.png"; the overlay goes once
    // that is written.
    void cropBoard(float dt = 0);
    // isPaintOpen = false; the overlay leaves its parent.
    void removePaintView(float dt = 0);
    // The overlay has no voice.
    void EntrySound(float dt = 0) {}

    // A picture this overlay wrote, read from its file and kept out of the picture cache, so
    // that it is never an older copy and is gone with the sprite showing it. Null (with one
    // log line) when the file cannot be read.
    static engine::RefPtr<engine::Picture> readBack(const std::string& fullPath);

    static constexpr int kChalks = 10;
    // Chalk colour i (1..10).
    static engine::Color3B chalkColour(int i);

    // --- read-only views for tests ---
    struct Progress {
        bool chalkChosen, dusterOn, closing;
        int chalk;
        std::string snapshotPath;
    };
    Progress progress() const;
    engine::Sprite* chalkButton(int i) const { return chalks_[i - 1]; }
    engine::Sprite* duster() const { return duster_; }
    engine::Sprite* nextButton() const { return next_; }
    engine::Sprite* previousButton() const { return previous_; }
    engine::Sprite* closeButton() const { return close_; }
    engine::Sprite* board() const { return board_; }
    BrushCanvas* canvas() const { return canvas_; }
    SpriteMask* compositor() const { return compositor_; }

private:
    // One file write of the closing and the step that follows it: the step runs once the write
    // has completed and its own delay has passed, whichever comes last.
    struct PendingWrite {
        void (Phase1_BoardPaint::*step)(float);
        bool written = false;
        bool ok = false;
        bool waited = false;
    };
    void writeDone(PendingWrite& write, bool ok);
    void delayDone(PendingWrite& write);
    void waitFor(PendingWrite& write, float delay, const char* key);
    // The completion of a save into the writable folder (called only while the canvas exists).
    std::function<void(bool, const std::string&)> completion(PendingWrite Phase1_BoardPaint::*write);

    void pageTo(bool second);
    void pulse(engine::Sprite* button, float to, float back, float seconds) const;

    bool chalkChosen = false;
    bool dusterOn = false;
    int chalk = 0;
    bool closing = false;
    std::string snapshotPath;
    PendingWrite snapshot_{&Phase1_BoardPaint::cropBoard};
    PendingWrite crop_{&Phase1_BoardPaint::removePaintView};

    engine::Sprite* board_ = nullptr;
    BrushCanvas* canvas_ = nullptr;
    SpriteMask* compositor_ = nullptr;
    engine::Sprite* next_ = nullptr;
    engine::Sprite* previous_ = nullptr;
    engine::Sprite* close_ = nullptr;
    std::array<engine::Sprite*, kChalks> chalks_{};
    engine::Sprite* duster_ = nullptr;
};
