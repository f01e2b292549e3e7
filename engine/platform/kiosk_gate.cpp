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
constexpr int kWhiteSide = 260;

// One white picture, tinted and stretched into the panel and the bars. It is bigger than the
// renderer packs into shared atlas pages, so that sending it up never writes into a page the
// frame before is still drawing from (a long wait on a software renderer).
Sprite* solid(Picture* white, Color3B colour, uint8_t opacity) {
    Sprite* sprite = Sprite::createWithPicture(white);
    sprite->setAnchorPoint({0, 0});
    sprite->setColor(colour);
    sprite->setOpacity(opacity);
    return sprite;
}
}  // namespace

KioskGate::KioskGate(std::function<void()> passed, std::string appName)
    : onPassed_(std::move(passed)), appName_(std::move(appName)) {
    // Made now, so that the frame the countdown first shows in only sends pictures up.
    buildOverlay();
}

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
    Image white;
    white.width = white.height = kWhiteSide;
    white.pixels.assign(size_t(kWhiteSide) * kWhiteSide * 4, 255);
    RefPtr<Picture> picture = Picture::fromImage(std::move(white), "kiosk-gate-white");
    band_ = solid(picture.get(), {20, 24, 40}, 215);
    track_ = solid(picture.get(), {90, 96, 120}, 255);
    bar_ = solid(picture.get(), {255, 214, 64}, 255);
    for (Node* piece : {band_, track_, bar_}) overlay_->addChild(piece);
    for (int left = 1; left <= 3; ++left) {
        // The system font: this text is the frontend's own, not the game's content.
        Label* label = Label::create("Keep holding Esc to close " + appName_ + ":  " + std::to_string(left),
                                     Font::fallbackPath(), 30);
        label->setTextColor({255, 255, 255, 255});
        overlay_->addChild(label);
        labels_[left - 1] = label;
    }
}

void KioskGate::draw(Renderer& renderer, Size design) {
    if (!countdownShown()) return;
    const float bottom = design.height - kBandHeight;
    band_->setPosition(0, bottom);
    const float unit = 1.0f / float(kWhiteSide);
    band_->setScale(design.width * unit, kBandHeight * unit);
    const float barX = (design.width - kBarWidth) / 2, barY = bottom + 22;
    track_->setPosition(barX, barY);
    track_->setScale(kBarWidth * unit, kBarHeight * unit);
    bar_->setPosition(barX, barY);
    bar_->setScale(kBarWidth * std::min(1.0f, held_ / kHoldSeconds) * unit, kBarHeight * unit);
    for (int i = 0; i < 3; ++i) {
        labels_[i]->setVisible(i + 1 == secondsLeft());
        labels_[i]->setPosition(design.width / 2, bottom + 78);
    }
    overlay_->visit(renderer, Affine::identity());
}

}  // namespace engine::platform
