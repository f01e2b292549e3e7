/*
 * Stacks five button sprites in one place and turns touches into row slides or scene changes.
 * onTouchesBegan asks tappable, which wants busy_ clear and the active tag on the button hit; the
 * branch taken then starts the animation and leaves the real work to a scheduleOnce callback. The
 * gear flips open_ and schedules the slide, and the slide methods switch the tags that decide
 * which buttons answer next. Touch_true clears busy_ again after a start or a tap that set it.
 */
#include "shell/setting_penal.h"

#include <string>

#include "app/GameState.h"

#include "engine/actions/actions.h"
#include "engine/audio/audio_service.h"

using namespace engine;

namespace {
constexpr float kRowY = 720;
constexpr float kStackX = 60;
// Where buttons 2 to 5 stand while the row is out.
constexpr float kRowX[4] = {150, 240, 330, 420};
constexpr float kSlideSeconds = 0.5f;
constexpr float kBusyAtStart = 1.5f;
// Longer than the 0.5 s slide and the 0.6 s shrink, so a second gear tap cannot reverse a row that
// is still moving.
constexpr float kBusyAfterTap = 0.8f;
constexpr const char* kButtonSound = "buttons.mp3";
}  // namespace

setting_penal* setting_penal::create() { return Node::make<setting_penal>(); }

setting_penal::~setting_penal() = default;

bool setting_penal::init() {
    if (!GameLayer::init()) return false;
    winSize_ = Director::instance().getWinSize();
    computeScaleFactors();
    buttonScale_ = 1.0f;

    for (int k = 1; k <= 5; ++k) {
        Sprite* sprite = Sprite::create("Setting_" + std::to_string(k) + ".png");
        sprite->setPosition(designPoint(kStackX, kRowY));
        sprite->setScale(horizontalFactor * buttonScale_, verticalFactor * buttonScale_);
        sprite->setTag(kInactiveTag);
        addChild(sprite, 5 - k);  // the gear on top of the stack
        buttons_[k - 1] = sprite;
    }
    button(1)->setTag(kActiveTag);
    // Button 5 still moves and changes tag with the row, but at scale 0 nothing of it is seen.
    button(5)->setScale(0);

    busy_ = true;
    scheduleOnce(&setting_penal::Touch_true, kBusyAtStart);
    registerTouchListener();
    return true;
}

void setting_penal::Touch_true(float) { busy_ = false; }

void setting_penal::Setting_btn_effect_Open(float) {
    for (int k = 2; k <= 5; ++k) {
        // k - 2 turns buttons 2 to 5 into indexes 0 to 3 of kRowX: button 3 goes to x = 240.
        button(k)->runAction(MoveTo::create(kSlideSeconds, designPoint(kRowX[k - 2], kRowY)));
        button(k)->setTag(kActiveTag);
    }
}

void setting_penal::Setting_btn_effect_Close(float) {
    for (int k = 2; k <= 5; ++k) {
        button(k)->runAction(MoveTo::create(kSlideSeconds, designPoint(kStackX, kRowY)));
        // The tag changes as the slide starts, not when it ends, so a button on its way back
        // already refuses taps.
        button(k)->setTag(kInactiveTag);
    }
}

void setting_penal::level_btn_effect() {
    button(3)->runAction(RepeatForever::create(Sequence::create({
        // With buttonScale_ at 1 the pulse runs between 0.95 and 1 times meanFactor, 0.6 s a
        // round.
        ScaleTo::create(0.3f, meanFactor * (buttonScale_ - 0.05f)),
        ScaleTo::create(0.3f, meanFactor * buttonScale_),
    })));
}

// Both targets are absolute scales, so the button ends at the size init gave it, whatever its
// scale was when the action began.
Action* setting_penal::shrinkAndReturn() const {
    return Sequence::create({
        ScaleTo::create(0.3f, (buttonScale_ - 0.05f) * horizontalFactor, (buttonScale_ - 0.05f) * verticalFactor),
        ScaleTo::create(0.3f, buttonScale_ * horizontalFactor, buttonScale_ * verticalFactor),
    });
}

bool setting_penal::tappable(int k, Vec2 point) const {
    return button(k)->getBoundingBox().containsPoint(point) && !busy_ && button(k)->getTag() == kActiveTag;
}

void setting_penal::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (isPopup || touches.empty()) return;
    const Vec2 point = firstTouchInLayer(touches);

    // While the row is in, buttons 2 to 5 lie under the gear with the inactive tag, so a tap on
    // the stack can count for the gear alone.
    if (tappable(1, point)) {
        audio().playEffect(kButtonSound);
        busy_ = true;
        scheduleOnce(&setting_penal::Touch_true, kBusyAfterTap);
        // Either way the target is a whole number of turns, so the gear ends upright.
        const float turn = open_ ? -720.0f : 720.0f;
        if (open_) {
            open_ = false;
            scheduleOnce(&setting_penal::Setting_btn_effect_Close, 0);
        } else {
            open_ = true;
            scheduleOnce(&setting_penal::Setting_btn_effect_Open, 0);
        }
        button(1)->runAction(Spawn::create({shrinkAndReturn(), RotateTo::create(0.3f, turn)}));
    } else if (tappable(2, point)) {
        audio().playEffect(kButtonSound);
        scheduleOnce(&setting_penal::Home_page, 0.2f);
        button(2)->runAction(shrinkAndReturn());
    } else if (tappable(3, point)) {
        audio().playEffect(kButtonSound);
        busy_ = true;
        button(3)->setScale(meanFactor * buttonScale_);
        button(3)->stopAllActions();  // ends a level_btn_effect pulse
        scheduleOnce(&setting_penal::Touch_true, kBusyAfterTap);
        // Fires before Touch_true at 0.8 s, so the panel is still busy when the level map is asked
        // for.
        scheduleOnce(&setting_penal::Level_page, 0.4f);
        // Must follow stopAllActions, which would cancel this action too.
        button(3)->runAction(shrinkAndReturn());
    }
}

void setting_penal::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void setting_penal::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void setting_penal::onKeyReleased(int, Event*) {}

// Both buttons leave at once, without a fade.
void setting_penal::Home_page(float) {
    stopAllActions();
    leaveFor("MainScreen", 0.0f);
}

void setting_penal::Level_page(float) {
    stopAllActions();
    leaveFor("LevelScreen", 0.0f);
}
