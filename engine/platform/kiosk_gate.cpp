#include "engine/platform/kiosk_gate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/sprite.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"

namespace engine::platform {
namespace {
constexpr float kBandHeight = 120;
constexpr float kBarWidth = 640, kBarHeight = 14;

// A white square of one pixel, tinted and stretched into panels and bars.
Sprite* solid(Color3B colour, uint8_t opacity) {
    Image white;
    white.width = white.height = 1;
    white.pixels = {255, 255, 255, 255};
    RefPtr<Picture> picture = Picture::fromImage(std::move(white), "kiosk-gate-solid");
    Sprite* sprite = Sprite::createWithPicture(picture.get());
    sprite->setAnchorPoint({0, 0});
    sprite->setColor(colour);
    sprite->setOpacity(opacity);
    return sprite;
}
}  // namespace

KioskGate::KioskGate(std::function<void()> passed, std::string appName)
    : onPassed_(std::move(passed)), appName_(std::move(appName)) {}

KioskGate::~KioskGate() = default;

void KioskGate::escapeDown() {
    if (down_) return;
    down_ = true;
    interrupted_ = false;
    held_ = 0;
}

bool KioskGate::escapeUp() {
    const bool shortPress = down_ && !interrupted_ && held_ < kCountdownAfter && !passed_;
    down_ = false;
    interrupted_ = false;
    held_ = 0;
    return shortPress;
}

void KioskGate::interrupt() {
    if (!down_) return;
    interrupted_ = true;
    held_ = 0;
}

void KioskGate::advance(float seconds) {
    if (!holding() || passed_) return;
    held_ += seconds;
    // A whole number of 1/60 s frames reaches the mark despite float rounding.
    if (held_ < kHoldSeconds - 1e-4f) return;
    passed_ = true;
    log::info("kiosk: Escape was held for " + std::to_string(int(kHoldSeconds)) + " s; closing");
    if (onPassed_) onPassed_();
}

int KioskGate::secondsLeft() const {
    if (!countdownShown()) return 0;
    return std::max(1, int(std::ceil(kHoldSeconds - held_ - 1e-4f)));
}

void KioskGate::buildOverlay() {
    overlay_ = Node::create();
    band_ = solid({20, 24, 40}, 215);
    track_ = solid({90, 96, 120}, 255);
    bar_ = solid({255, 214, 64}, 255);
    // The system font: this text is the frontend's own, not the game's content.
    label_ = Label::create("", Font::fallbackPath(), 30);
    label_->setTextColor({255, 255, 255, 255});
    for (Node* piece : {band_, track_, bar_, static_cast<Node*>(label_)}) overlay_->addChild(piece);
}

void KioskGate::draw(Renderer& renderer, Size design) {
    if (!countdownShown()) return;
    if (!overlay_) buildOverlay();
    const float bottom = design.height - kBandHeight;
    band_->setPosition(0, bottom);
    band_->setScale(design.width, kBandHeight);
    const float barX = (design.width - kBarWidth) / 2, barY = bottom + 22;
    track_->setPosition(barX, barY);
    track_->setScale(kBarWidth, kBarHeight);
    bar_->setPosition(barX, barY);
    bar_->setScale(kBarWidth * std::min(1.0f, held_ / kHoldSeconds), kBarHeight);
    const int left = secondsLeft();
    if (left != shownSeconds_) {
        shownSeconds_ = left;
        label_->setString("Keep holding Esc to close " + appName_ + ":  " + std::to_string(left));
    }
    label_->setPosition(design.width / 2, bottom + 78);
    overlay_->visit(renderer, Affine::identity());
}

}  // namespace engine::platform
