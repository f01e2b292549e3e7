#pragma once
// The frame the three pet care scenes share (cat, dog, turtle). The pet sits in the middle with
// things to put right; a panel on the left holds four tools. The child picks a tool (the pet
// looks sad while it is held and arrows bob over the tool's targets), drags it until an
// invisible working point near the finger meets a target, and the pet is happy for 3 s after
// each finished step. When the four steps are done, praise, a big burst and the way back to
// the pet selection follow. The back button and the back key lead there at any time.
//
// The background sprite's running actions are the tap lock: each hit puts a plain delay on it,
// and no tool can be picked while a hit's animation plays. A target still counts while its
// opacity is 255; the arrow of a finished target is set to scale 0, so it stays unseen.
//
// Each pet's class builds its own layout with the helpers below and fills in its steps through
// the hooks (touchDown, pickTool, dragTo, letGo). Indices of tools and targets start at 1.
#include <array>
#include <functional>
#include <vector>

#include "app/GameLayer.h"

namespace engine {
class Emitter;
}
class Particle;

class Phase7_CareFrame : public GameLayer {
public:
    static constexpr int kTools = 4;
    static constexpr int kSteps = 4;
    // Steps completed is set to this once the scene's completion has started.
    static constexpr int kCompleting = 5;

    // What differs from pet to pet in the frame's own behaviour.
    struct Pet {
        const char* entryVoice;               // null: no entry voice
        std::array<const char*, 6> prompts;   // by voice index 1..5 (0 unused)
        const char* lipsNormal;
        const char* lipsSad;
        const char* lipsHappy;
        bool promptAfterPickSound;  // a first-pick prompt comes after "toolPick.mp3" and stops it
        bool releaseKeepsTool;      // the selected tool stays selected after a release
        bool toolTurnsBackHome;     // a released tool turns back to 0° on its way home
        // The end: the pet's sound at once (null: none), then after `finaleDelay` the praise
        // and the big burst; with `praiseFirst` the praise is scheduled before the burst.
        const char* petSound;
        float finaleDelay;
        bool praiseFirst;
    };
    // A target sprite and its hint arrow.
    struct Target {
        engine::Sprite* sprite = nullptr;
        engine::Sprite* arrow = nullptr;
    };

    // Silences what played before, adds the celebration layer, builds the pet's layout, plans
    // its entry voice and switches input on.
    bool init() override;
    void update(float dt) override {}
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Back key: silence, cancel everything pending and fade back to the pet selection.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // The pet's entry voice (the turtle has none).
    void EntrySound(float dt = 0);
    // Stops all effects and the previous prompt, then plays the prompt the voice index names.
    void AudioSound(float dt = 0);
    void normalExpression(float dt = 0);
    void sadExpression(float dt = 0);
    // Happy for 3 s, then normal again.
    void happyExpression(float dt = 0);
    // Bobbing arrows over the selected tool's targets.
    virtual void showHint(float dt = 0);
    // Stops and hides every arrow.
    void hideHint(float dt = 0);
    // Gives the tools that change their picture while dragged their panel picture back.
    virtual void changeToolTexture(float dt = 0) {}
    // Ends a burst of a rubbing or blowing sound: the next move starts it again.
    void resetSFX(float dt = 0);
    // Fades back to the pet selection.
    void reditToBack(float dt = 0);

    // --- read-only views for tests (indices from 1) ---
    int selectedTool() const { return selectedTool_; }
    bool isDragging() const { return dragging_; }
    int stepsCompleted() const { return stepsCompleted_; }
    int voiceIndex() const { return voiceIndex_; }
    unsigned voiceId() const { return voiceId_; }
    unsigned effectId() const { return effectId_; }
    bool isSoundOn() const { return soundOn_; }
    bool tapLockFree() const;
    engine::Sprite* tool(int k) const { return tools_[k]; }
    engine::Vec2 toolHome(int k) const { return homes_[k]; }
    engine::Sprite* background() const { return background_; }
    engine::Sprite* backButton() const { return backButton_; }
    engine::Sprite* petBody() const { return body_; }
    engine::Sprite* lips() const { return lips_; }
    engine::Sprite* closedEyes() const { return closedEyes_; }
    engine::Sprite* workingPoint() const { return workingPoint_; }
    engine::Emitter* dryerAir() const { return dryerAir_; }
    Particle* particleLayer() const { return particle_; }
    // Every hint arrow of the scene, in creation order.
    const std::vector<engine::Sprite*>& arrows() const { return arrows_; }

protected:
    // Where the working point and the dryer's air wait while they are not needed: far outside
    // the view.
    static constexpr float kFarAway = 1.2346e10f;

    explicit Phase7_CareFrame(const Pet& pet) : pet_(pet) {}

    // --- building the layout (each pet in its table order) ---
    virtual void buildLayout() = 0;
    // The background (the tap lock), the ambient particles over it and the back button.
    void addSceneBase(const char* backgroundFile);
    // The pet's body, its lips (normal) and the blink overlay that blinks for ever.
    void addPet(const char* bodyFile, engine::Vec2 bodyAt, engine::Vec2 lipsAt, const char* eyesFile, engine::Vec2 eyesAt);
    // A target sprite at a design position, with design scale.
    Target addTarget(const std::string& file, engine::Vec2 at);
    // The tool panel and its four tools, each a picture named after `stem` and its number, at
    // their homes.
    void addToolPanel(const char* stem, const std::array<engine::Vec2, kTools>& homes);
    // The hidden working point (the dot at 0.3 × design scale), behind the background.
    void addWorkingPoint(engine::Vec2 at);
    // The dryer's air, parked far away, mirrored and stopped.
    void addDryerAir();
    // A hidden arrow at `at` (window points), scale 0.5, turned 30°, over everything but the
    // back button.
    engine::Sprite* addArrow(engine::Vec2 at);
    // The arrow of a target that `tool` points out: made on the target, shown by showHint.
    void addHintArrow(int tool, Target& target);

    // --- the hooks ---
    // Touch down: by default the back button, then the tools.
    virtual void touchDown(engine::Vec2 at);
    // Picks tool k: sad face, first-pick prompt, the pick sound, dragging, hints.
    virtual void pickTool(int k);
    // The prompt (voice index) that the first pick of tool k plays; 0 for none.
    virtual int firstPickPrompt(int k) const { return 0; }
    // Plays that prompt if tool k has not played it yet.
    void playFirstPickPrompt(int k);
    // Touch move while dragging.
    virtual void dragTo(engine::Vec2 finger) = 0;
    // Touch up: the sound burst ends; a tool still dragged flies home.
    virtual void letGo();

    // --- building blocks of the steps ---
    // The back button (tap lock free): the button pulses, the lock holds 3 s, the scene leaves.
    bool pressBackButton(engine::Vec2 at);
    // The first tool (1..4) under the touch while the lock is free, picked; 0 when none.
    int pickToolAt(engine::Vec2 at);
    void lockTaps(float seconds);
    // The working point at the finger plus a design offset.
    void placeWorkingPoint(engine::Vec2 finger, engine::Vec2 offset);
    // A target still untouched (opacity 255) whose box meets the working point's.
    bool workingPointMeets(const engine::Sprite* target) const;
    // The first such target of a group (1-based), 0 when none.
    int firstMet(const std::vector<Target>& targets) const;
    // A design offset (or point) in window points.
    engine::Vec2 design(engine::Vec2 p) const { return designPoint(p.x, p.y); }
    engine::Rect design(engine::Rect r) const {
        return {r.minX() * horizontalFactor, r.minY() * verticalFactor, r.size.width * horizontalFactor,
                r.size.height * verticalFactor};
    }
    void playPrompt(int voiceIndex);
    void finishStep() { ++stepsCompleted_; }
    // When all steps are done: the pet's sound, the praise, the big burst, the way back.
    void checkCompletion();
    void smallBurst(engine::Vec2 at, float delay);
    // The tool waits `wait` seconds, then moves home in 0.5 s.
    void sendHome(int k, float wait);
    void parkDryerAir();
    // A bobbing arrow between at + (30, 50) and at + (20, 30), 0.5 s each way; with a delay it
    // stays hidden that long, then shows at `at` and bobs.
    void bounceArrow(engine::Sprite* arrow, engine::Vec2 at, float delay = 0);

    // Cream on wounds (cat and dog): the cream pops up, both fade, a small burst.
    struct Wounds {
        std::vector<Target> wounds;
        std::vector<engine::Sprite*> creams;
        int applied = 0;
    };
    void treatWound(engine::Sprite* wound, engine::Sprite* cream);
    // The tube (tool k) on the finger, its working point at `offset`: the first untreated
    // wound it meets is treated; the last one ends the step.
    void creamWounds(int k, engine::Vec2 finger, engine::Vec2 offset, const char* sound);

    // Dust blown away by the dryer (cat and dog): every spot flies off to its own point.
    struct Dust {
        std::vector<Target> spots;
        std::vector<engine::Vec2> flyTo;  // design positions
        int blown = 0;
    };
    // Rubbing (the dog's tears, the turtle's dirt): every target under the working point fades
    // by 2 on each move, with the rubbing sound in bursts, while its opacity is at least
    // `wearsDownFrom`; below that it is gone: its arrow and its box go, a small burst follows
    // and `gone` is told (true ends the rubbing for this move).
    void rubTargets(std::vector<Target>& targets, uint8_t wearsDownFrom, const char* sound, float soundBurst,
                    const std::function<bool(Target&)>& gone);

    // The dryer (tool k) at work: its picture, air and noise follow the finger; one spot per
    // move is blown, and dragging goes on until the last one.
    void blowDust(int k, engine::Vec2 finger);

    const Pet pet_;
    int selectedTool_ = 0;
    bool dragging_ = false;
    int stepsCompleted_ = 0;
    int voiceIndex_ = 0;
    unsigned voiceId_ = 0;
    unsigned effectId_ = 0;
    bool soundOn_ = false;  // a rubbing or blowing sound is playing
    std::array<bool, kTools + 1> promptPlayed_{};
    Wounds wounds_;
    Dust dust_;

    Particle* particle_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* backButton_ = nullptr;
    engine::Sprite* body_ = nullptr;
    engine::Sprite* lips_ = nullptr;
    engine::Sprite* closedEyes_ = nullptr;
    engine::Sprite* workingPoint_ = nullptr;
    engine::Emitter* dryerAir_ = nullptr;
    std::array<engine::Sprite*, kTools + 1> tools_{};
    std::array<engine::Vec2, kTools + 1> homes_{};
    std::vector<engine::Sprite*> arrows_;
    std::array<std::vector<Target>, kTools + 1> hints_;
};
