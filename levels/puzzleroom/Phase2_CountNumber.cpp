/*
 * Runs a drag-to-match puzzle in which the finger moves only an unseen probe and a trail, while
 * the groups stay where they are. A touch on a group stores its number, moves carry the probe
 * along, and the release tests the probe against the numbers. A number accepts the group whose own
 * number it carries as its tag. Either outcome of a release ends the drag and parks probe and
 * trail, and the fourth join closes the overlay.
 */
#include "levels/puzzleroom/Phase2_CountNumber.h"

#include "app/GameState.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"
#include "engine/fx/emitter.h"

using engine::Sprite;
using engine::Vec2;

namespace {
constexpr Vec2 kObjectAt[2][Phase2_CountNumber::kGroups] = {
    {{172, 667}, {160, 526}, {160, 380}, {168, 247}},
    {{246, 650}, {237, 498}, {239, 357}, {231, 230}},
};
constexpr Vec2 kLineAt[] = {{550, 453}, {540, 476}, {526, 506}, {536, 390}};
constexpr Vec2 kNumberAt[] = {{866, 670}, {876, 537}, {888, 402}, {885, 263}};
// The group each number place counts: a group matches the number whose tag is its own number.
constexpr int kNumberTag[] = {3, 4, 2, 1};
constexpr Vec2 kProbeStart{508, 438};

}  // namespace

Phase2_CountNumber::~Phase2_CountNumber() = default;

// Must give 1 or 2 and run before buildPuzzle, which uses the value minus one as the row of
// kObjectAt.
void Phase2_CountNumber::chooseCategory() { whichCountNoCategory = engine::random::uniformInt(1, 2); }

void Phase2_CountNumber::buildPuzzle() {
    probe_ = addToPanel("dot.png", kProbeStart);
    probe_->setScale(0.3f * horizontalFactor, 0.3f * verticalFactor);
    probe_->setVisible(false);

    const int category = whichCountNoCategory;
    for (int k = 1; k <= kGroups; ++k) {
        objects_[k - 1] = addToPanel(pictureName("P2_CountNo_Obj%d_%d.png", category, k), kObjectAt[category - 1][k - 1]);
        objects_[k - 1]->setTag(k);
        lines_[k - 1] = addToPanel(pictureName("P2_CountNo_Lines1_%d.png", k), kLineAt[k - 1], 2);
        lines_[k - 1]->setVisible(false);
        numbers_[k - 1] = addToPanel(pictureName("P2_CountNo_Numbers%d_%d.png", category, k), kNumberAt[k - 1]);
    }
    // With the tags 3, 4, 2, 1 from top to bottom, group 1 at the top left belongs to the lowest
    // number, place 4.
    for (int place = 1; place <= kGroups; ++place) numbers_[place - 1]->setTag(kNumberTag[place - 1]);

    trail_ = engine::Emitter::create("MatchMove.plist");
    trail_->setScale(0.8f * horizontalFactor, 0.8f * verticalFactor);
    trail_->setPosition(kParked);
    addChild(trail_);
}

void Phase2_CountNumber::touchDown(Vec2 at) {
    for (int k = 1; k <= kGroups; ++k) {
        if (!objects_[k - 1]->getBoundingBox().containsPoint(at)) continue;
        engine::audio().playEffect("toolPick.mp3");
        dragging_ = true;
        selectedGroup_ = k;
        return;
    }
}

void Phase2_CountNumber::touchMove(Vec2 at) {
    if (!dragging_) return;
    trail_->setPosition(at);
    probe_->setPosition(at);
}

// The release point is ignored: the probe's box, left where the last move put it, decides. A
// number that overlaps the probe but carries another tag is passed over, so a neighbour cannot
// spoil a right drop.
void Phase2_CountNumber::touchUp(Vec2) {
    if (!dragging_) return;
    const engine::Rect probeBox = probe_->getBoundingBox();
    for (int place = 1; place <= kGroups; ++place) {
        Sprite* number = numbers_[place - 1];
        if (!number->getBoundingBox().intersectsRect(probeBox)) continue;
        if (number->getTag() != selectedGroup_) continue;
        // A group already joined counts once: joining it again is a dropped connection.
        if (lines_[selectedGroup_ - 1]->isVisible()) break;
        connect(place);
        return;
    }
    dropConnection();
}

void Phase2_CountNumber::connect(int place) {
    trail_->setPosition(kParked);
    ++connections_;
    // Lines are indexed by group, not by place. A visible line is also the record that the group
    // is joined, which touchUp checks.
    lines_[selectedGroup_ - 1]->setVisible(true);
    dragging_ = false;
    probe_->setPosition(kParked);
    smallBurst(numbers_[place - 1]->getPosition(), 0.2f);
    if (connections_ == kGroups) scheduleOnce(&PuzzleOverlay::viewComplete, 0.6f);
}

// The probe is parked too, so that a later tap on a group, without a drag, cannot find a number
// under a probe left where the last drag ended.
void Phase2_CountNumber::dropConnection() {
    dragging_ = false;
    trail_->setPosition(kParked);
    probe_->setPosition(kParked);
}
