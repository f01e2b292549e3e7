#pragma once
// The puzzle room hub, first scene of levels 4 and 7: four children at their desks in a class
// room, and a large figure standing in front.
//   Level 4: every few seconds one child, drawn at random, raises a hand under a thought bubble;
//   touching it opens that child's puzzle as an overlay over the running room (1 counting,
//   2 shadows, 3 jigsaw, 4 spot the difference). When the overlay closes the child claps, and 2 s
//   later another child is offered.
//   Level 7: two children raise their hands, one under the alphabet bubble and one under the
//   number bubble; touching one stores whichPaintCategory and cross-fades to the picture chooser.
// The back key leads to the level map.
#include <array>
#include <vector>

#include "app/GameLayer.h"

namespace engine {
class Skeleton;
}
class Particle;
class setting_penal;
class StoryView;

class Phase4_MainRoom : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase4_MainRoom>(); }
    static Phase4_MainRoom* create() { return engine::Node::make<Phase4_MainRoom>(); }

    ~Phase4_MainRoom() override;
    // Reacts to a puzzle overlay that has closed itself: the child claps, the next offer follows.
    void update(float dt) override;
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    // Back key: silence, cancel everything pending and fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // The four children at their seats, idling (0.1 s after creation).
    void createCharacter(float dt = 0);
    // Level 4: a random child raises a hand under its bubble. Level 7: two children, under the
    // alphabet and the number bubble.
    void rndmCloudShow(float dt = 0);
    // One step of child i's idle cycle; each step schedules the next on the child's timer sprite.
    void character1Anim(float dt = 0);
    void character2Anim(float dt = 0);
    void character3Anim(float dt = 0);
    void character4Anim(float dt = 0);
    // Level 4: opens the selected puzzle over the room. Level 7: on to the picture chooser.
    void redirToSubLevel(float dt = 0);
    // A new hub at once, without a transition.
    void redirToSelf(float dt = 0);
    // Level 7 only: one of the two art-class voices, drawn at random.
    void EntrySound(float dt = 0);
    // Ends the intro: clears isPopup and removes the overlay.
    void removeStoryView(float dt = 0);

    static constexpr int kChildren = 4;

    // --- read-only views for tests (children, seats and bubbles are 1-based) ---
    int chosenChild() const { return chosenChild_; }
    int selectedPuzzle() const { return selectedPuzzle_; }
    engine::Sprite* background() const { return background_; }
    engine::Sprite* chair(int i) const { return chairs_[i - 1]; }
    engine::Sprite* timerSprite(int i) const { return timers_[i - 1]; }
    engine::Sprite* desk(int i) const { return desks_[i - 1]; }
    engine::Sprite* deskBook(int i) const { return books_[i - 1]; }
    engine::Sprite* bubble(int i) const { return bubbles_[i - 1]; }
    // Null until createCharacter has run.
    engine::Skeleton* child(int i) const { return children_[i - 1]; }
    engine::Skeleton* figure() const { return figure_; }
    // Level 4: the four puzzle pictures; level 7: 1 alphabets, 2 numbers. Empty in other levels.
    const std::vector<engine::Sprite*>& categoryPictures() const { return categoryPictures_; }
    // Level 7: the children under the alphabet and the number bubble for a pair code 1..4.
    static std::array<int, 2> pairOf(int code);
    Particle* particleLayer() const { return particle_; }
    setting_penal* settingsPanel() const { return settings_; }
    StoryView* storyView() const { return story_; }

private:
    void buildRoom();
    void addFigure();
    void addCategoryPictures();
    void idleCycle(int i);
    void scheduleIdleCycles();
    // Stops child i's idle cycle and raises its hand.
    void raiseHand(int i);
    void clap(int i);
    // Animation calls that skip a child whose skeleton did not load (its one log line is enough).
    void setAnimation(engine::Skeleton* skeleton, const char* name, bool loop);
    void addAnimation(engine::Skeleton* skeleton, const char* name, bool loop);
    void offerLevel4();
    void offerLevel7();
    void touchBubble(int i);

    int chosenChild_ = 0;
    int selectedPuzzle_ = 0;

    Particle* particle_ = nullptr;
    setting_penal* settings_ = nullptr;
    StoryView* story_ = nullptr;  // null once removed; only made when entered from the map

    engine::Sprite* background_ = nullptr;
    std::array<engine::Sprite*, kChildren> chairs_{};
    std::array<engine::Sprite*, kChildren> timers_{};
    std::array<engine::Sprite*, kChildren> desks_{};
    std::array<engine::Sprite*, kChildren> books_{};
    std::array<engine::Sprite*, kChildren> bubbles_{};
    std::array<engine::Skeleton*, kChildren> children_{};
    engine::Skeleton* figure_ = nullptr;
    std::vector<engine::Sprite*> categoryPictures_;
};
