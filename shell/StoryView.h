#pragma once
// The spoken story that opens a level: a backdrop, the level's story picture and a narrator
// who lip-syncs, then closes the picture and walks off to the right. Picture, voice and timing
// depend only on whichLevel. The overlay keeps isPopup set until the narrator leaves or the
// overlay goes away; it takes no touches, so the scene below still receives them.
#include <vector>

#include "app/GameLayer.h"

namespace engine {
class Skeleton;
}

class StoryView : public GameLayer {
public:
    static StoryView* create();
    ~StoryView() override;

    void update(float dt) override;
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Back key: silence and cancel the pending exit; the scene's own handler changes scenes.
    void onKeyReleased(int keyCode, engine::Event* event) override;
    // Removed before the narrator left (the scene dropped the intro early, or went away with
    // it, after a back key or a quick choice): the intro is gone, so is its isPopup. An intro
    // made since then keeps its own.
    void onExit() override;

    // Plays the level's story voice and keeps its id.
    void EntrySound(float dt = 0);
    // The story picture closes and the narrator leaves; isPopup is cleared.
    void characterExitEffect(float dt = 0);

    // Seconds from creation to the narrator's exit for a level; negative for a number that is
    // no level (then no exit is scheduled).
    static float exitDelayForLevel(int level);

    engine::Sprite* backdrop() const { return backdrop_; }
    engine::Sprite* storyPicture() const { return storyPicture_; }
    engine::Skeleton* character() const { return character_; }
    unsigned voiceId() const { return voiceId_; }

private:
    engine::Sprite* backdrop_ = nullptr;
    engine::Sprite* storyPicture_ = nullptr;
    engine::Skeleton* character_ = nullptr;
    unsigned voiceId_ = 0;
};
