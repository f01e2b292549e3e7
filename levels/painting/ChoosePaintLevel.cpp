/*
 * Builds the chooser screen and runs it from touches and timed actions. init() hangs the pictures
 * on page layers parked to the right, slides page 0 in and starts the timers for the wiggle, the
 * spoken prompt and the read-ahead. onTouchesBegan() tests the back button, the page buttons and
 * the pictures in that order. A page button changes `page` first and then calls showNextPrev(),
 * which moves the layers and rewrites the opacities that later touches test. A chosen picture sets
 * whichPaintNo, and a short timer then opens the canvas scene.
 */
#include "levels/painting/ChoosePaintLevel.h"

#include <cstdio>
#include <string>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"
#include "engine/core/transition.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "levels/painting/Phase4_Drawing.h"
#include "shell/Particle.h"

// No `using namespace engine`: the emitter headers have an engine::Particle of their own.
using engine::Event;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;

namespace {
// Both counts must fit the kPages layers of six: letter 26 lands on page (26 − 1) / 6 = 4, the
// last one, while number 10 lands on page 1 and leaves pages 2 to 4 empty.
constexpr int kLetters = 26, kNumbers = 10;
// Where place p = (k − 1) mod 6 of a page hangs its picture from (top centre), design space.
constexpr Vec2 kPlaces[ChoosePaintLevel::kPerPage] = {{244, 684}, {511, 684}, {778, 684},
                                                      {244, 377}, {511, 377}, {778, 377}};
constexpr float kPageOut = 1000;  // window points to either side: a page out of view
constexpr float kSlideSeconds = 0.8f;
constexpr float kElasticPeriod = 0.5f;
// Pictures at 250 look almost the same as at 255, but the touch code compares with kLive exactly,
// so the small difference is what switches them off.
constexpr uint8_t kLive = 255, kAsleep = 250, kDimmed = 150;

// Elastic easing with the pages' own period (the engine's wrappers use 0.3).
class PageEaseOut : public engine::ActionEase {
public:
    static PageEaseOut* create(engine::ActionInterval* inner) { return engine::makeAction<PageEaseOut>(inner); }
    explicit PageEaseOut(engine::ActionInterval* inner) : ActionEase(inner) {}
    float ease(float t) const override { return engine::ease::elasticOut(t, kElasticPeriod); }
};
// Elastic-in swings a little around the start and then shoots off to the target, which suits a
// leaving page; elastic-out overshoots the target and settles, which suits an arriving one.
class PageEaseIn : public engine::ActionEase {
public:
    static PageEaseIn* create(engine::ActionInterval* inner) { return engine::makeAction<PageEaseIn>(inner); }
    explicit PageEaseIn(engine::ActionInterval* inner) : ActionEase(inner) {}
    float ease(float t) const override { return engine::ease::elasticIn(t, kElasticPeriod); }
};

engine::ActionInterval* slideTo(float x) { return engine::MoveTo::create(kSlideSeconds, {x, 0}); }
engine::DelayTime* wait(float s) { return engine::DelayTime::create(s); }
}  // namespace

bool ChoosePaintLevel::init() {
    if (!GameLayer::init()) return false;
    // Decoding starts on the workers while this creation waits for each picture in turn.
    router::preloadScene("ChoosePaintLevel");
    registerKeyListener();
    computeScaleFactors();

    particle_ = Particle::create();
    addChild(particle_, 100);
    back_ = addSprite("back.png", 49, 719, 100);

    background_ = addSprite("ChoosePaintLevel_Bg.png", 512, 384);
    engine::Emitter* ambient = engine::Emitter::create("backgroundParticle.plist");
    ambient->setPosition(designPoint(512, 384));
    setDesignScale(ambient);
    addChild(ambient, 0);

    for (engine::Layer*& layer : pages_) {
        layer = engine::Layer::create();
        layer->setPosition(kPageOut, 0);
        addChild(layer, 0);
    }
    letters_ = whichPaintCategory == 1;
    const int count = letters_ ? kLetters : kNumbers;
    char name[40];
    for (int k = 1; k <= count; ++k) {
        if (letters_) std::snprintf(name, sizeof name, "SubLvlAlpha_%d.png", k);
        else std::snprintf(name, sizeof name, "SubLvlNumber_%d.png", k);
        // Example: k = 8 gives place (8 − 1) % 6 = 1, the middle of the top row, on page (8 − 1) /
        // 6 = 1.
        const Vec2 place = kPlaces[(k - 1) % kPerPage];
        Sprite* picture = addSprite(name, place.x, place.y, 0, pages_[size_t((k - 1) / kPerPage)]);
        // With the anchor at the top centre, the wiggle swings the picture from its upper edge and
        // the tap's stretch grows downwards.
        picture->setAnchorPoint({0.5f, 1.0f});
        picture->setOpacity(k <= kPerPage ? kLive : kAsleep);
        pictures_.push_back(picture);
    }

    addSprite("Phase4_Background.png", 512, 384);  // the frame, over the pages
    next_ = addSprite("SubLvlNumber_Next.png", 969, 387);
    next_->setOpacity(kLive);
    prev_ = addSprite("SubLvlNumber_Prev.png", 53, 387);
    prev_->setOpacity(kDimmed);

    // The half second matches EntrySound's delay, so the prompt starts as the first page begins to
    // slide in.
    pages_[0]->runAction(engine::Sequence::create({wait(0.5f), PageEaseOut::create(slideTo(0))}));
    schedule(&ChoosePaintLevel::randomLevelEffect, 2.5f);
    scheduleOnce(&ChoosePaintLevel::EntrySound, 0.5f);
    // The canvas comes next: its content is read meanwhile (and what the puzzle room left goes).
    scheduleOnce(&ChoosePaintLevel::preloadCanvas, 1.0f);

    registerTouchListener();
    TouchOn();
    return true;
}

// The background itself never moves: its action count serves as a lock, held until the longest
// wait put on it has run out. Any other action run on it would block the page buttons and pictures
// too.
bool ChoosePaintLevel::idle() const { return background_->getNumberOfRunningActions() == 0; }

void ChoosePaintLevel::pulseButton(Sprite* button) const {
    button->runAction(engine::Sequence::create({engine::ScaleTo::create(0.2f, 0.8f * horizontalFactor, 0.8f * verticalFactor),
                                                engine::ScaleTo::create(0.2f, horizontalFactor, verticalFactor),
                                                wait(3.0f)}));
}

void ChoosePaintLevel::EntrySound(float) {
    engine::audio().playEffect(whichPaintCategory == 1 ? "3_Select any alphabet to color.mp3"
                                                       : "2_Select alphabets or numbers to color them.mp3");
}

void ChoosePaintLevel::randomLevelEffect(float) {
    const int first = page * kPerPage + 1;
    // The last page may be short: with 26 letters, page 4 starts at 25 and the end is cut from 30
    // to 26.
    const int last = std::min(first + kPerPage - 1, pictureCount());
    Sprite* picture = this->picture(engine::random::uniformInt(first, last));
    picture->stopAllActions();
    // The angles are absolute, so a wiggle that runs to its end leaves the picture upright
    // whatever tilt it started from.
    picture->runAction(engine::Sequence::create(
        {engine::RotateTo::create(0.5f, 10), engine::RotateTo::create(0.5f, -10), engine::RotateTo::create(0.5f, 0)}));
}

void ChoosePaintLevel::showNextPrev() {
    next_->setOpacity(kLive);
    prev_->setOpacity(kLive);
    // Covers two slides of 0.8 s, the old page leaving and the new one arriving; it has to grow
    // with kSlideSeconds, or touches would be answered while pages still move.
    background_->runAction(wait(1.6f));
    const int k = page;
    if (k == 0) {
        pages_[1]->runAction(PageEaseOut::create(slideTo(kPageOut)));
        pages_[0]->runAction(PageEaseOut::create(slideTo(0)));
        prev_->setOpacity(kDimmed);
    } else {
        // Both neighbours are sent out because the direction of the turn is not known here. Going
        // from page 0 to 1, page 0 leaves to the left while page 2 is already at the right and
        // stays put; going from 2 to 1, it is page 2 that leaves. Page 1 waits for that slide to
        // finish before coming in.
        pages_[size_t(k - 1)]->runAction(PageEaseIn::create(slideTo(-kPageOut)));
        pages_[size_t(k)]->runAction(engine::Sequence::create({wait(kSlideSeconds), PageEaseOut::create(slideTo(0))}));
        if (k < lastPage()) pages_[size_t(k + 1)]->runAction(PageEaseIn::create(slideTo(kPageOut)));
        if (k == lastPage()) next_->setOpacity(kDimmed);
    }
    for (int n = 1; n <= pictureCount(); ++n)
        picture(n)->setOpacity((n - 1) / kPerPage == k ? kLive : kAsleep);
}

void ChoosePaintLevel::redirToPaintArea(float) {
    engine::Director::instance().replaceScene(engine::TransitionZoomFlipX::create(0.5f, Phase4_Drawing::createScene()));
}

void ChoosePaintLevel::preloadCanvas(float) { router::preloadScene("Phase4_Drawing"); }

void ChoosePaintLevel::reditToBack(float) { router::goTo("Phase4_MainRoom", 0.0f); }

void ChoosePaintLevel::onKeyReleased(int keyCode, Event*) {
    if (keyCode != engine::kKeyBack) return;
    leaveFor("Phase4_MainRoom");
}

void ChoosePaintLevel::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 at = firstTouchInLayer(touches);

    if (back_->getBoundingBox().containsPoint(at)) {
        engine::audio().playEffect("buttons.mp3");
        pulseButton(back_);
        background_->runAction(wait(3.0f));
        reditToBack();
        // The checks below still see this touch; the wait just started makes them refuse.
    }

    // The opacity test is also the range check on `page`: showNextPrev() dims this button on the
    // last page and the other one on page 0, so the index never runs off either end.
    if (next_->getBoundingBox().containsPoint(at) && next_->getOpacity() == kLive && idle()) {
        engine::audio().playEffect("buttons.mp3");
        ++page;
        showNextPrev();
    } else if (prev_->getBoundingBox().containsPoint(at) && prev_->getOpacity() == kLive && idle()) {
        engine::audio().playEffect("buttons.mp3");
        --page;
        showNextPrev();
    }

    // Picture boxes are in their page's space, the same on every page: the live marker alone
    // says which page answers.
    for (int k = 1; k <= pictureCount(); ++k) {
        // A page turn made by this same touch has already started the background's wait, so idle()
        // refuses here and one touch cannot both turn the page and choose a picture.
        Sprite* chosen = picture(k);
        if (!chosen->getBoundingBox().containsPoint(at) || !idle() || chosen->getOpacity() != kLive) continue;
        // The position is the picture's top edge, hence the step down into it. Page coordinates
        // serve for the particle layer because the current page rests at x = 0.
        particle_->showParticle(chosen->getPosition() - Vec2{0, 50 * verticalFactor}, false, 0.2f);
        chosen->stopAllActions();
        // Letters pulse for 2 × 0.1 = 0.2 s and numbers for 2 × 0.2 = 0.4 s; the delays of 0.5 s
        // and 0.4 s before the scene change below are chosen by the same flag and must not be
        // shorter than the pulse.
        const float stretch = letters_ ? 1.3f : 1.1f, half = letters_ ? 0.1f : 0.2f;
        chosen->runAction(engine::Sequence::create({engine::ScaleTo::create(half, horizontalFactor, stretch * verticalFactor),
                                                    engine::ScaleTo::create(half, horizontalFactor, verticalFactor)}));
        // Outlasts the delay before the scene change, so no second picture can be chosen
        // meanwhile.
        background_->runAction(wait(3.0f));
        whichPaintNo = k;
        // Outlines are not decoded with the rest: the chosen one is, while the picture pulses.
        engine::PictureCache::instance().preloadAsync({Phase4_Drawing::outlineName()});
        scheduleOnce(&ChoosePaintLevel::redirToPaintArea, letters_ ? 0.5f : 0.4f);
        break;
    }
}
