/*
 * Builds three possible pictures from a table of circle positions and turns touches into found
 * differences. The base class's init draws the category first, then asks for the background, then
 * calls buildPuzzle, so whichSpotDiffCategory picks both the picture and its row of positions. A
 * circle sprite is both touch target and answer: hidden it can be hit, visible it is done. A touch
 * runs from touchDown to find, and the seventh find starts the timed ending.
 */
#include "levels/puzzleroom/Phase2_SpotTheDiff.h"

#include "app/GameState.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"

using engine::Sprite;
using engine::Vec2;

namespace {
using Marks = Vec2[Phase2_SpotTheDiff::kDifferences];
// By category: the circles of the right half, then of the left half, differences 1 to 7.
constexpr Marks kRightAt[3] = {
    {{979, 663}, {876, 640}, {973, 519}, {953, 284}, {978, 156}, {794, 318}, {616, 309}},
    {{988, 679}, {770, 704}, {667, 612}, {816, 479}, {641, 302}, {911, 210}, {967, 418}},
    {{775, 696}, {898, 589}, {794, 582}, {748, 318}, {881, 276}, {885, 179}, {707, 148}},
};
// Row and column must match kRightAt, because buildPuzzle joins the two tables by index. Both
// halves show a difference at the same height: category 1, difference 1 is {979, 663} on the right
// and {456, 663} on the left.
constexpr Marks kLeftAt[3] = {
    {{456, 663}, {354, 640}, {446, 519}, {439, 284}, {457, 156}, {273, 318}, {92, 309}},
    {{474, 679}, {257, 704}, {152, 612}, {296, 479}, {125, 302}, {394, 210}, {452, 418}},
    {{256, 696}, {373, 589}, {271, 582}, {224, 318}, {357, 276}, {363, 179}, {185, 148}},
};
// Hidden circles are built at 80% of full size, which sets the touch area and the size from which
// find grows them.
constexpr float kHiddenMarkScale = 0.8f;
}  // namespace

Phase2_SpotTheDiff::~Phase2_SpotTheDiff() = default;

// The range must stay equal to the number of rows in both position tables, as buildPuzzle indexes
// them with the category minus 1.
void Phase2_SpotTheDiff::chooseCategory() { whichSpotDiffCategory = engine::random::uniformInt(1, 3); }

std::string Phase2_SpotTheDiff::backgroundFile() const {
    return pictureName("P2_SpotDiff_%d.png", whichSpotDiffCategory);
}

void Phase2_SpotTheDiff::buildPuzzle() {
    auto addMark = [this](Vec2 at) {
        Sprite* mark = addToPanel("P2_Hint.png", at);
        mark->setScale(kHiddenMarkScale * horizontalFactor, kHiddenMarkScale * verticalFactor);
        mark->setVisible(false);
        return mark;
    };
    const int c = whichSpotDiffCategory - 1;
    for (int k = 1; k <= kDifferences; ++k) {
        rightMarks_[k - 1] = addMark(kRightAt[c][k - 1]);
        leftMarks_[k - 1] = addMark(kLeftAt[c][k - 1]);
    }
}

// A hidden mark is the touch area of a difference not found yet; the lower number wins.
void Phase2_SpotTheDiff::touchDown(Vec2 at) {
    for (int k = 1; k <= kDifferences; ++k) {
        for (Sprite* mark : {rightMarks_[k - 1], leftMarks_[k - 1]}) {
            // Skipping visible marks keeps a difference from counting twice: find shows both of
            // its circles at once, so a later touch on either half finds nothing to hit.
            if (mark->isVisible() || !mark->getBoundingBox().containsPoint(at)) continue;
            find(k, mark);
            return;
        }
    }
}

void Phase2_SpotTheDiff::find(int k, Sprite* touched) {
    engine::audio().playEffect("toolPick.mp3");
    ++found_;
    for (Sprite* mark : {rightMarks_[k - 1], leftMarks_[k - 1]}) {
        mark->setVisible(true);
        mark->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, horizontalFactor, verticalFactor)));
    }
    smallBurst(touched->getPosition(), 0.3f);
    // The last touch leads to the big burst after 0.8 s, closePanel after another 0.8 s and
    // removal 0.6 s later, about 2.2 s in all.
    if (found_ == kDifferences) scheduleOnce(&Phase2_SpotTheDiff::showCompletePrtcl, 0.8f);
}

void Phase2_SpotTheDiff::showCompletePrtcl(float) {
    bigBurst(0.3f);
    scheduleOnce(&PuzzleOverlay::viewComplete, 0.8f);
}
