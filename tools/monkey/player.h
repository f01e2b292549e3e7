#pragma once
// The monkey's hands: from what the scene offers, the next gesture as scenario script lines.
// Taps, drags and strokes aim at what is drawn (small things more often than backgrounds);
// waits let timers fire; now and then come the back key, going to the background and back,
// typing into an open text field, and touches a child's hand makes out of order (an up with no
// down, a second down, a cancel, a long press across a scene change). On the title and the map
// it mostly heads for its level's house, and in the puzzle room for its thinking bubbles, so
// that a session spends its time in the level and what the level opens.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/monkey/view.h"

namespace tandelo::monkey {

class Player {
public:
    // `level` 1..8 is the house to head for; 0 heads nowhere.
    Player(uint64_t seed, int level);

    // The next gesture: script lines run one after the other. `typing` says that a text field
    // has the keyboard.
    std::vector<std::string> next(const View& view, bool typing);

private:
    using Lines = std::vector<std::string>;
    double uniform(double lo, double hi);
    bool chance(double p);
    // A point inside a target (or anywhere on the window when there is none).
    void pointIn(const Target* t, double& x, double& y);
    const Target* pickTarget(const View& view);
    Lines tap(const View& view);
    Lines drag(const View& view);
    Lines stroke(const View& view);
    Lines wait();
    Lines stray(const View& view);
    Lines type();
    Lines towardsLevel(const View& view);
    // Empty when the scene is no hub of this level or the roll says not now.
    Lines throughHub(const View& view);

    std::mt19937_64 rng_;
    int level_;
};

// A coordinate or time as scripts write it: one decimal, no exponent.
std::string number(double value);

}  // namespace tandelo::monkey
