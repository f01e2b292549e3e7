#pragma once
// The settings panel in the top-left corner of a level scene: a gear that slides out a row of
// buttons, one home to the title screen and one back to the level map. A scene adds it with
// z-order 100; it has no back-key handling and never switches event delivery itself.
#include <vector>

#include "app/GameLayer.h"

class setting_penal : public GameLayer {
public:
    static setting_penal* create();
    ~setting_penal() override;

    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // No key listener is registered: the panel leaves the back key to its scene.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // Ends a busy time: taps work again.
    void Touch_true(float dt = 0);
    // Slides buttons 2 to 5 out along the top edge and makes them active. Leaves the open flag
    // alone, so a scene may call it directly to show the row.
    void Setting_btn_effect_Open(float dt = 0);
    // Slides buttons 2 to 5 back under the gear and makes them inactive.
    void Setting_btn_effect_Close(float dt = 0);
    // Makes the level-map button pulse until it is tapped.
    void level_btn_effect();
    // Leave at once for the title screen / the level map.
    void Home_page(float dt = 0);
    void Level_page(float dt = 0);

    // Button k (1..5): 1 gear, 2 home, 3 level map, 4 and 5 travel with the row only.
    engine::Sprite* button(int k) const { return buttons_[k - 1]; }
    bool isOpen() const { return open_; }
    bool isBusy() const { return busy_; }

    static constexpr int kActiveTag = 10;
    static constexpr int kInactiveTag = 100;

private:
    // Shrinks a button a little and brings it back, over 0.6 s in all.
    engine::Action* shrinkAndReturn() const;
    bool tappable(int k, engine::Vec2 point) const;

    engine::Size winSize_;
    float buttonScale_ = 1.0f;
    engine::Sprite* buttons_[5] = {};
    bool open_ = false;
    bool busy_ = true;
};
