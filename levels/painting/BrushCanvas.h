#pragma once
// The paint canvas and its brush stroke, shared by the colouring canvas (level 7), the memory
// book's drawing pad (level 2) and the blackboard (level 5).
//
// The canvas is a window-sized render target centred in the window, so one canvas pixel is one
// window point. A finger move paints a chain of brush-tip dots one point apart, from the new
// touch point back towards the previous one, each dot turned to a random whole angle. The dots
// never join the scene graph: their image in the canvas is all that remains.
//
// However many moves arrive in a frame, their dots reach the canvas in one batch: they are
// queued and drawn when the canvas is next drawn (or read, or flushed), in the order painted.
// The canvas shows only the box its strokes have covered since it was last cleared, so paint
// into it through paintMove (what is drawn into it otherwise shows inside that box only).
//
// A chain of dots is stamped from runs drawn once when the canvas is made: 128, 64 ... 4, 2
// and 1 dots one point apart, each run in eight variants of random turns. Laying a run of dots
// over the canvas gives the picture of laying its dots one by one (over-composition is
// associative, and a tint or the eraser acts on a run as on each of its dots; the run's second
// pass through the texture filter softens an edge by a pixel at most), but a long move then
// costs about the pixels it covers instead of fifty times as many.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/renderer.h"
#include "engine/render/render_target.h"

class BrushCanvas : public engine::RenderTarget {
public:
    // How the dots of a stroke land on the canvas.
    struct Ink {
        enum class Kind {
            Tinted,      // the tip's picture tinted with `colour`
            OwnColours,  // the tip's picture as it is
            Eraser,      // takes paint away in proportion to the tip's alpha
        };
        Kind kind = Kind::OwnColours;
        engine::Color3B colour = engine::Color3B::white();

        static Ink tinted(engine::Color3B c) { return {Kind::Tinted, c}; }
        static Ink ownColours() { return {}; }
        static Ink eraser() { return {Kind::Eraser, engine::Color3B::white()}; }
    };
    // One dot of the last stroke: where its centre landed (window points) and its turn (degrees).
    struct Dot {
        engine::Vec2 at;
        int angle = 0;
    };

    // A transparent canvas the size of the window, placed at the window's centre. `tipPicture`
    // is the brush tip (a content file name), drawn at `tipScale` (not multiplied by the scale
    // factors).
    static BrushCanvas* create(const std::string& tipPicture, float tipScale = 0.5f);
    BrushCanvas(std::string tipPicture, float tipScale);
    bool init() override;

    // --- painting ---
    // One finger move from `previous` to `current` (window points), distance d: when d > 1 the
    // previous stroke's dots are let go and ⌊d⌋ dots are painted at current + (previous −
    // current) × k / d for k = 0 .. ⌊d⌋ − 1, each given the turn rand() % 360 (the first dot
    // of each run picks the variant the run is drawn in). A move of one point or less paints
    // nothing and keeps the previous stroke. Returns the dots painted. Dots that would fall
    // wholly outside the canvas are skipped (they could not show).
    int paintMove(engine::Vec2 previous, engine::Vec2 current, const Ink& ink);
    // The dots of the last stroke that painted, in the order they were laid.
    const std::vector<Dot>& lastStroke() const { return stroke_; }
    // Empties the canvas to transparent; strokes not yet drawn are dropped.
    void clearCanvas();
    // Draws the queued strokes into the canvas now (the canvas does so itself when drawn).
    void flushStrokes();
    // Quads waiting for the next draw (a run of dots is one).
    size_t queuedQuads() const { return queued_.size(); }

    // --- snapshots ---
    // Clears `target` to transparent and draws `drawn` into it, in order, each as if its
    // parent sat at the window origin; the `leftOut` nodes are hidden meanwhile and then get
    // their visibility back. Queued strokes of any canvas drawn land first.
    static void snapshotInto(engine::RenderTarget* target, std::initializer_list<engine::Node*> drawn,
                             std::initializer_list<engine::Node*> leftOut = {});
    // The same into a new window-sized target (not added anywhere).
    static engine::RenderTarget* snapshot(std::initializer_list<engine::Node*> drawn,
                                          std::initializer_list<engine::Node*> leftOut = {});
    // Saves `target` as PNG into the writable folder under `fileName`: its pixels are read at
    // the start of the next frame (so that this one does not wait for its drawing) and written
    // off the game thread. `done` runs on the game thread once the file is written or the write
    // failed, and only while this canvas still exists: a write that completes after its scene
    // is gone calls nothing (the file is still written).
    void saveSnapshot(engine::RenderTarget* target, const std::string& fileName, SaveCallback done);

    void visit(engine::Renderer& renderer, const engine::Affine& parentWorld, float parentOpacity) override;

private:
    // A quad out of the runs' picture, and how it lands.
    struct QueuedQuad {
        engine::Vertex corners[4];
        engine::BlendFunc blend;
    };
    static constexpr int kRunLengths[] = {128, 64, 32, 16, 8, 4, 2, 1};
    static constexpr int kLengths = 8, kVariants = 8;
    // Draws the runs once a renderer exists; false while none does.
    bool ensureRuns();
    // Queues run `lengthIndex` (variant `variant`) for dots k0 .. k0 + length − 1 of the chain
    // that starts at `start` and goes along `along` (a unit vector).
    void queueRun(engine::Vec2 start, engine::Vec2 along, int k0, int lengthIndex, int variant, const Ink& ink);
    void drawQueued();

    std::string tipName_;
    float tipScale_;
    engine::RefPtr<engine::Picture> tip_;
    engine::Size tipSize_;
    engine::RefPtr<engine::RenderTarget> runs_;  // every run, side by side
    int reach_ = 0;                              // points from a dot's centre to a run's edge
    struct Region {
        float left = 0, bottom = 0;  // of the first dot's square in the runs' picture
    };
    Region regions_[kLengths][kVariants];
    // The box of what the strokes have painted since the canvas was last cleared.
    static constexpr float kNothing = 1e9f;
    engine::Vec2 paintedLow_{kNothing, kNothing}, paintedHigh_{-kNothing, -kNothing};
    std::vector<Dot> stroke_;
    std::vector<QueuedQuad> queued_;
    std::vector<engine::Vertex> batch_;  // reused for every draw
    // Save completions hold a weak copy: once the canvas is gone they do nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
