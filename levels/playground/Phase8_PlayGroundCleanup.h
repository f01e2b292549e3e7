#pragma once
// Level 1, the playground clean-up. A gust of wind leaves the playground in a mess, and the
// child cleans it in seven fixed stages, each with its own tool or kind of rubbish:
//   1 wipe the grime off the screen (towel)    5 cut the grass (shears)
//   2 leaves into the garbage bag              6 wipe the dirt off the rides (sponge)
//   3 litter into the dustbins                 7 hammer out the dents (hammer)
//   4 sweep the floor (broom)
// When the last dent is fixed the rides move, a big burst plays and the level map returns.
#include <array>
#include <vector>

#include "app/GameLayer.h"

namespace engine {
class Emitter;
class RenderTarget;
}  // namespace engine
class Particle;
class setting_penal;
class StoryView;

class Phase8_PlayGroundCleanup : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase8_PlayGroundCleanup>(); }
    static Phase8_PlayGroundCleanup* create() { return engine::Node::make<Phase8_PlayGroundCleanup>(); }

    ~Phase8_PlayGroundCleanup() override;
    void update(float dt) override;
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Back key: silence, cancel everything pending and fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // --- the timeline (one-shot callbacks; each may also be called directly) ---
    // The mess appears: grime over the whole screen, the leaves, litter, dirt and dents; the
    // towel comes in.
    void showDirt(float dt = 0);
    // Hides the mess items (as at creation).
    void hideDirt(float dt = 0);
    // On to the next stage: the next tool or container slides in, arrows follow.
    void changeSeq(float dt = 0);
    // Bobbing arrows over the current stage's targets that are not done yet.
    void showHint(float dt = 0);
    // Stops the previous instruction voice and plays the one the voice selector names.
    void AudioSound(float dt = 0);
    // The finale: the rides move, the last voice and the big burst; then the level map.
    void swingJumperAnimation(float dt = 0);
    void redirToLvl(float dt = 0);
    void EntrySound(float dt = 0);
    void removeStoryView(float dt = 0);

    // --- what the tools use ---
    // Ends a burst of the rubbing sound: it restarts on the next rubbing move.
    void resetSFX(float dt = 0);
    // The dropped leaf slips behind the front of the garbage bag.
    void changeLeafOrder(float dt = 0);
    // One link of the grass-cut sound chain: five snips 0.2 s apart per cut, one shared count.
    void grassCutSnd(float dt = 0);

    // --- read-only views for tests and tools (indices are 1-based, as in the stage tables) ---
    static constexpr int kScrubPoints = 35, kLeaves = 11, kLitter = 6, kFloorDirt = 3, kGrass = 5,
                         kRideDirt = 8, kDents = 2, kTools = 5, kRides = 4;
    enum class Mess { Leaf, Litter, FloorDirt, Grass, RideDirt, Dent };
    struct Progress {
        int stage, activeTool;
        bool dragging;
        int selectedLeaf, selectedLitter;
        int scrubCount, leavesDone, litterDone, floorDirtDone, grassDone, rideDirtDone, dentsDone;
        bool scrubSoundPlaying;
        unsigned scrubSoundId, voiceId;
        int voiceSelector, grassCutRepeats;
    };
    Progress progress() const;
    engine::Sprite* tool(int k) const { return tools_[k - 1]; }
    engine::Sprite* item(Mess kind, int k) const { return group(kind).at(k - 1).sprite; }
    engine::Sprite* arrow(Mess kind, int k) const { return group(kind).at(k - 1).arrow; }
    int count(Mess kind) const { return int(group(kind).size()); }
    engine::Vec2 scrubPoint(int k) const { return scrubPoints_[k - 1]; }
    engine::Vec2 toolHome(int k) const;
    engine::Sprite* background() const { return background_; }
    engine::Sprite* ride(int k) const { return rides_[k - 1]; }
    engine::Sprite* fan() const { return fan_; }
    engine::Sprite* wind() const { return wind_; }
    engine::Sprite* garbageBag() const { return garbageBag_; }
    engine::Sprite* dustbinBack() const { return dustbinBack_; }
    engine::Sprite* dustbinFront() const { return dustbinFront_; }
    engine::Sprite* probe() const { return probe_; }
    engine::Sprite* eraser() const { return eraser_; }
    engine::Sprite* screenDirt() const { return screenDirt_; }
    engine::RenderTarget* dirtLayer() const { return dirtLayer_; }
    // The drop box in front of the bag and the bins, and a scrub point's box (layer space).
    engine::Rect dropBox() const;
    engine::Rect scrubBox(engine::Vec2 point) const;
    // The scene's overlays; the story intro is null once removed.
    Particle* particleLayer() const { return particle_; }
    setting_penal* settingsPanel() const { return settings_; }
    StoryView* storyView() const { return story_; }

private:
    // One piece of mess with its hint arrow and (leaves, litter) the place it flies back to.
    struct Target {
        engine::Sprite* sprite = nullptr;
        engine::Sprite* arrow = nullptr;
        engine::Vec2 home;
    };
    // The rubbing stages (4 broom on the floor, 6 sponge on the rides) differ only in these.
    struct RubStage {
        int tool;
        engine::Vec2 probeScale;   // × design scale
        engine::Vec2 probeOffset;  // from the finger, design units
        Mess targets;
        const char* sound;
        float soundBurst;  // seconds until resetSFX
        const char* donePicture;
        int Phase8_PlayGroundCleanup::*counter;
        int doneAt;
        int voice;
    };
    static const RubStage kSweepFloor;
    static const RubStage kWipeRides;

    std::vector<Target>& group(Mess kind);
    const std::vector<Target>& group(Mess kind) const;

    void buildLayout();
    void startWind();
    engine::Sprite* addArrow(engine::Vec2 at);

    // Touch down: what the finger picks in the current stage.
    bool pickTool(int k, engine::Vec2 at);
    void pickItems(Mess kind, engine::Vec2 at, int& selected);
    // Touch move, by stage.
    void scrub(engine::Vec2 at);
    void endScrub();
    void carryLeaf(engine::Vec2 at);
    void carryLitter(engine::Vec2 at);
    void rub(const RubStage& rubbing, engine::Vec2 at);
    void cutGrass(engine::Vec2 at);
    void hammerDent(engine::Vec2 at);
    // Starts the rubbing sound unless a burst of it is playing; resetSFX ends the burst.
    void rubbingSound(const char* file, float burst);
    void smallBurst(engine::Vec2 at, float delay);
    // A tool that is done with its stage leaves to the right, off the screen.
    engine::Vec2 offScreen(engine::Vec2 home) const { return home + engine::Vec2{500, 0}; }

    int stage = 1;
    int activeTool = 0;
    bool dragging = false;
    int selectedLeaf = 0;
    int selectedLitter = 0;
    int scrubCount = 0;
    int leavesDone = 0;
    int litterDone = 0;
    int floorDirtDone = 0;
    int grassDone = 0;
    int rideDirtDone = 0;
    int dentsDone = 0;
    bool scrubSoundPlaying = false;
    unsigned scrubSoundId = 0;
    unsigned voiceId = 0;
    int voiceSelector = 0;
    int grassCutRepeats = 0;
    std::array<engine::Vec2, kScrubPoints> scrubPoints_{};

    Particle* particle_ = nullptr;
    setting_penal* settings_ = nullptr;
    StoryView* story_ = nullptr;  // null once removed

    engine::Sprite* background_ = nullptr;
    engine::Emitter* ambient_ = nullptr;
    std::array<engine::Sprite*, kRides> rides_{};
    engine::Sprite* fan_ = nullptr;
    std::vector<Target> leaves_, litter_, floorDirt_, grass_, rideDirt_, dents_;
    engine::Sprite* screenDirt_ = nullptr;
    engine::Sprite* wind_ = nullptr;
    engine::Sprite* garbageBag_ = nullptr;
    engine::Sprite* dustbinBack_ = nullptr;
    engine::Sprite* dustbinFront_ = nullptr;
    std::array<engine::Sprite*, kTools> tools_{};
    engine::Sprite* probe_ = nullptr;
    engine::Sprite* eraser_ = nullptr;
    engine::RenderTarget* dirtLayer_ = nullptr;
};
