#include "tools/monkey/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/driver/recorder.h"

namespace tandelo::monkey {
namespace {

constexpr double kWidth = 1024, kHeight = 768;

// What children type: words, accents, emoji, spaces at the ends, something long.
const char* const kTexts[] = {
    "Mia", "Ben and Lea", "  spaced  ", "é à ü ñ", "日記", "🐱🐶", "12345", "a#b", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
};

std::string point(const char* command, double x, double y) {
    return std::string(command) + " " + number(x) + " " + number(y);
}

}  // namespace

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return std::string(text) == "-0.0" ? "0.0" : text;
}

Player::Player(uint64_t seed, int level) : rng_(seed), level_(level) {}

double Player::uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
bool Player::chance(double p) { return uniform(0, 1) < p; }

void Player::pointIn(const Target* t, double& x, double& y) {
    if (!t) {
        x = uniform(0, kWidth);
        y = uniform(0, kHeight);
        return;
    }
    // Mostly near the middle, where the picture is; sometimes at the edge of its box.
    const double spread = chance(0.8) ? 0.3 : 0.5;
    x = t->centreX() + uniform(-spread, spread) * t->w;
    y = t->centreY() + uniform(-spread, spread) * t->h;
}

// Small things (buttons, tools, items) are picked far more often than what fills the window.
const Target* Player::pickTarget(const View& view) {
    if (view.targets.empty()) return nullptr;
    std::vector<double> weights;
    for (const Target& t : view.targets) {
        const double share = (t.w * t.h) / (kWidth * kHeight);
        weights.push_back(share > 0.5 ? 0.05 : 1.0 / std::clamp(share * 40, 0.2, 10.0));
    }
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    return &view.targets[pick(rng_)];
}

Player::Lines Player::tap(const View& view) {
    double x, y;
    pointIn(pickTarget(view), x, y);
    return {point("tap", x, y)};
}

Player::Lines Player::drag(const View& view) {
    double x1, y1, x2, y2;
    pointIn(pickTarget(view), x1, y1);
    pointIn(chance(0.85) ? pickTarget(view) : nullptr, x2, y2);
    return {"drag " + number(x1) + " " + number(y1) + " " + number(x2) + " " + number(y2) + " " +
            number(uniform(0.1, 1.5))};
}

// Rubbing and painting: down on one thing, many small moves back and forth over another, up.
Player::Lines Player::stroke(const View& view) {
    double x, y, tx, ty;
    pointIn(pickTarget(view), x, y);
    const Target* over = pickTarget(view);
    Lines lines = {point("down", x, y)};
    const int moves = int(uniform(5, 60));
    for (int i = 0; i < moves; ++i) {
        pointIn(over, tx, ty);
        // Steps of a finger: towards the target, with a wobble.
        x += (tx - x) * uniform(0.2, 0.7) + uniform(-15, 15);
        y += (ty - y) * uniform(0.2, 0.7) + uniform(-15, 15);
        lines.push_back(point("move", std::clamp(x, 0.0, kWidth), std::clamp(y, 0.0, kHeight)));
        if (chance(0.1)) lines.push_back("wait " + number(uniform(0.1, 0.6)));
    }
    lines.push_back(point("up", std::clamp(x, 0.0, kWidth), std::clamp(y, 0.0, kHeight)));
    return lines;
}

Player::Lines Player::wait() {
    // Mostly short; now and then long enough for a scene's timers and voices.
    return {"wait " + number(chance(0.85) ? uniform(0.1, 2.0) : uniform(3, 8))};
}

// Touches out of order, as a second finger, a palm or a leaving window make them.
Player::Lines Player::stray(const View& view) {
    double x, y, x2, y2;
    pointIn(pickTarget(view), x, y);
    pointIn(pickTarget(view), x2, y2);
    switch (int(uniform(0, 6))) {
        case 0: return {point("up", x, y)};
        case 1: return {point("move", x, y)};
        case 2: return {point("down", x, y), point("down", x2, y2), point("up", x2, y2)};
        case 3: return {point("down", x, y), point("move", x2, y2), point("cancel", x2, y2)};
        case 4: return {point("down", x, y), "background", "wait 0.5", point("up", x2, y2), "foreground"};
        default: return {point("down", x, y), "wait " + number(uniform(1, 4)), point("up", x2, y2)};
    }
}

Player::Lines Player::type() {
    const double roll = uniform(0, 1);
    if (roll < 0.6) return {driver::typeLine(kTexts[size_t(uniform(0, std::size(kTexts)))])};
    if (roll < 0.85) return {"erase"};
    return {"enter"};
}

// The title's play button, then the map's house of the level (dragging the map when the house
// is off the window).
Player::Lines Player::towardsLevel(const View& view) {
    if (view.scene == "MainScreen") {
        if (const Target* play = view.withPicture("MainScreen_Play.png")) return {point("tap", play->centreX(), play->centreY())};
        return wait();
    }
    const Target* house = view.withPicture("LS_House" + std::to_string(level_) + ".png");
    if (!house) return wait();
    const double y = house->centreY();
    if (y < 40 || y > kHeight - 40) {
        // The map follows a drag only while the whole drag stays within its range: short ones.
        const double shift = std::clamp(kHeight / 2 - y, -100.0, 100.0);
        return {"drag 512.0 384.0 512.0 " + number(384 + shift) + " 0.5", "wait 0.5"};
    }
    return {point("tap", house->centreX(), y), "wait 1"};
}

// Past the map, the puzzle room is a hub: its thinking bubbles lead on to level 4's puzzles and
// to level 7's picture chooser, which random taps alone reach only after minutes.
Player::Lines Player::throughHub(const View& view) {
    if (view.scene != "Phase4_MainRoom" || (level_ != 4 && level_ != 7)) return {};
    std::vector<const Target*> bubbles;
    for (const Target& t : view.sprites)
        if (t.picture == "P4_thinking-popup.png") bubbles.push_back(&t);
    if (bubbles.empty() || !chance(0.25)) return {};
    double x, y;
    pointIn(bubbles[size_t(uniform(0, double(bubbles.size())))], x, y);
    return {point("tap", x, y), "wait 1"};
}

std::vector<std::string> Player::next(const View& view, bool typing) {
    const bool onShell = view.scene == "MainScreen" || view.scene == "LevelScreen";
    if (level_ > 0 && onShell && chance(0.92)) return towardsLevel(view);
    if (Lines hub = throughHub(view); !hub.empty()) return hub;
    if (typing && chance(0.3)) return type();
    const double roll = uniform(0, 100);
    if (roll < 34) return tap(view);
    if (roll < 52) return drag(view);
    if (roll < 64) return stroke(view);
    if (roll < 82) return wait();
    if (roll < 86) return {point("tap", uniform(0, kWidth), uniform(0, kHeight))};
    if (roll < 91) return stray(view);
    // Rare: every back key leaves the level for a while.
    if (roll < 92.5) {
        // The back key on the title ends the game: never there.
        if (view.scene == "MainScreen") return wait();
        const double which = uniform(0, 1);
        return {which < 0.7 ? "key back" : which < 0.9 ? "press escape" : "press backspace"};
    }
    if (roll < 94) return {"background", "wait " + number(uniform(0, 3)), "foreground"};
    return wait();
}

}  // namespace tandelo::monkey
