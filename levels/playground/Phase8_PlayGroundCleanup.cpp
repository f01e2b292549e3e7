/*
 * Runs a playground cleaning level as seven touch stages: scrub the grime, bag the leaves, bin the
 * litter, sweep the floor, cut the grass, wipe the rides and hammer out the dents. The number in
 * stage decides which pick and which move handler a touch reaches, while dragging tells whether
 * the current touch still carries something. Each handler counts finished targets, and the last
 * one schedules changeSeq, which advances the stage and slides in the next tool or container. Once
 * the dents are done, a closing animation plays and the level list is opened. Layout has to be
 * built before the wind, the hiding of the mess and the touches use it.
 */
#include "levels/playground/Phase8_PlayGroundCleanup.h"

#include <string>

#include "app/SceneRouter.h"
#include "engine/actions/actions.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "engine/render/render_target.h"
#include "shell/Particle.h"
#include "shell/StoryView.h"
#include "shell/setting_penal.h"

// No `using namespace engine`: the emitter headers have an engine::Particle of their own.
using engine::Action;
using engine::Event;
using engine::Rect;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;
using Mess = Phase8_PlayGroundCleanup::Mess;

namespace {
// --- layout, design space ---
constexpr Vec2 kFloorDirtAt[] = {{846, 325}, {141, 253}, {550, 132}};
// Index k - 1 holds ride k; swingJumperAnimation later animates the second and fourth entries, so
// their order matters.
constexpr Vec2 kRideAt[] = {{137, 601}, {437, 566}, {802, 542}, {199, 233}};
constexpr Vec2 kFanAt{867, 702};
constexpr Vec2 kLeafHome[] = {{88, 171},  {36, 312},  {404, 269}, {553, 144}, {553, 258}, {776, 161},
                              {806, 303}, {745, 270}, {758, 448}, {444, 518}, {542, 456}};
constexpr Vec2 kLitterHome[] = {{310, 170}, {491, 360}, {478, 420}, {848, 607}, {692, 212}, {767, 384}};
// Paired by index with kHammerAt: dent k is struck from kHammerAt[k - 1], so both tables must keep
// the same order.
constexpr Vec2 kDentAt[] = {{829, 516}, {204, 529}};
constexpr Vec2 kGrassAt[] = {{72, 406}, {345, 405}, {475, 340}, {686, 334}, {883, 385}};
constexpr Vec2 kRideDirtAt[] = {{125, 697}, {781, 621}, {777, 570}, {258, 273},
                                {285, 589}, {603, 585}, {988, 585}, {62, 702}};
// Tool k sits at index k - 1: towel, broom, shears, sponge, hammer. pickTool and changeSeq derive
// the stage from this numbering, so reordering the tools would break both.
constexpr Vec2 kToolHome[] = {{874, 253}, {924, 230}, {925, 179}, {935, 163}, {915, 173}};
// Each point is the lower corner of a box with sides of kScrubBoxSide, not its centre: {35, 738}
// covers x 35 to 135 and y 738 to 838 in design space.
constexpr Vec2 kScrubPointAt[] = {
    {35, 738},   {127, 595}, {49, 457},  {151, 299}, {63, 201},  {224, 145}, {387, 305}, {267, 401}, {392, 538},
    {237, 580},  {356, 715}, {617, 702}, {443, 555}, {623, 411}, {456, 302}, {675, 234}, {486, 143}, {757, 134},
    {755, 366},  {939, 576}, {768, 627}, {653, 729}, {877, 735}, {1000, 738}, {1012, 298}, {869, 116},
    {990, 127},  {783, 236}, {643, 402}, {337, 227}, {255, 116}, {270, 759}, {24, 101},  {1007, 105},
    {999, 749}};
// buildLayout copies kScrubPoints entries by index, so a shorter table would be read past its end.
static_assert(std::size(kScrubPointAt) == Phase8_PlayGroundCleanup::kScrubPoints);
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kWindStart{1222, 589};
// Five legs of 2 s each in startWind; the last one ends at x = -500, beyond the left edge.
constexpr Vec2 kWindPath[] = {{2, 605}, {927, 429}, {28, 244}, {998, 62}, {-500, 2}};
constexpr Vec2 kBagAt{926, 191};
constexpr Vec2 kDustbinAt{921, 177};
constexpr Vec2 kProbeParking{-5000, -5000};  // far outside the view until a tool needs it
// Covers x 922 to 1022 and y 235 to 335. Leaves and litter share it, because the bag and the bins
// stand in nearly the same spot in turn.
constexpr Rect kDropBox{922, 235, 100, 100};
constexpr float kScrubBoxSide = 100;
// Where dropped things start their fall into the bag / the bins, and where they end.
constexpr Vec2 kLeafDropAt{909, 261};
constexpr Vec2 kLitterDropAt{921, 293};
constexpr Vec2 kDropEnd{925, 150};
// The hammer stands here while it strikes each dent.
constexpr Vec2 kHammerAt[] = {{859, 485}, {233, 485}};
constexpr float kWindOffset = 500;  // window points that tools and containers move off to the right

// Stage 1 ends on the 36th scrub hit (set to 37 so that it ends once).
constexpr int kScrubDone = 36;

// Indexed by voiceSelector. AudioSound plays only 1 to 6, so slot 0 just keeps the numbering from
// 1. The scrub ends with 1, the litter with 2, the sweeping with 3, the grass with 4, the wiping
// with 5 and the finale uses 6; the leaf stage announces nothing.
const char* const kVoice[] = {
    "",
    "move the trash into the trash can.mp3",
    "now wipe up the dust.mp3",
    "let us cut the grass.mp3",
    "clean up the dust from the rides.mp3",
    "now, let us fix the broken rides.mp3",
    "wow! well done! the playground is now ready to play for kids!.mp3",
};
constexpr const char* kToolPick = "toolPick.mp3";
constexpr const char* kFlyBack = "tool_fly_back.mp3";

}  // namespace

// The last two numbers are the target count that ends the stage and the voice line to play then;
// here both are 3. The count must match the size of the target group, or the stage would end early
// or not at all. The probe is wide and flat and hangs 120 design points below the finger.
const Phase8_PlayGroundCleanup::RubStage Phase8_PlayGroundCleanup::kSweepFloor{
    2, {1.0f, 0.2f}, {0, -120}, Mess::FloorDirt, "broom_stick.mp3", 0.2f, "Phase8_Tool2_1.png",
    &Phase8_PlayGroundCleanup::floorDirtDone, 3, 3};
// Eight spots end this stage and voice 5 follows. With a zero offset the probe sits right under
// the finger.
const Phase8_PlayGroundCleanup::RubStage Phase8_PlayGroundCleanup::kWipeRides{
    4, {0.2f, 0.2f}, {0, 0}, Mess::RideDirt, "towel.mp3", 0.5f, "Phase8_Tool4_1.png",
    &Phase8_PlayGroundCleanup::rideDirtDone, 8, 5};

Phase8_PlayGroundCleanup::~Phase8_PlayGroundCleanup() = default;

bool Phase8_PlayGroundCleanup::init() {
    if (!GameLayer::init()) return false;
    registerKeyListener();
    // Must run before buildLayout, which multiplies sprite scales by these factors.
    computeScaleFactors();

    stage = 1;
    particle_ = Particle::create();
    addChild(particle_, 100);
    settings_ = setting_penal::create();
    addChild(settings_, 100);
    story_ = StoryView::create();
    addChild(story_, 100);

    // startWind needs wind_ and hideDirt walks the target groups, so the layout has to exist
    // before either is called.
    buildLayout();
    startWind();
    hideDirt();

    // The intro leaves at 5.3 s, the wind blows from 6.3 s to 16.3 s, then the mess is there.
    scheduleOnce(&Phase8_PlayGroundCleanup::showDirt, 16.3f);
    scheduleOnce(&Phase8_PlayGroundCleanup::EntrySound, 16.3f);
    scheduleOnce(&Phase8_PlayGroundCleanup::removeStoryView, 5.3f);

    // Touches are heard during the intro as well, but the towel waits off the screen until
    // showDirt brings it in, so stage 1 has nothing to pick before then.
    registerTouchListener();
    scheduleUpdate();
    TouchOn();
    return true;
}

// The z values carry meaning: mess lies at 0 and 1, the bins and the bag at 5 and 6, the grime
// layer at 10, tools and arrows at 11 and the wind at 15. Grime therefore covers the mess and the
// containers but not the towel that wipes it.
void Phase8_PlayGroundCleanup::buildLayout() {
    background_ = addSprite("Phase8_PlayGroundCleanup_Bg.png", kCentre.x, kCentre.y);
    ambient_ = engine::Emitter::create("backgroundParticle.plist");
    ambient_->setPosition(designPoint(kCentre.x, kCentre.y));
    setDesignScale(ambient_);
    addChild(ambient_, 0);

    // A piece of mess at its place (for leaves and litter, the home they fly back to).
    auto mess = [this](const std::string& file, Vec2 at, int z = 0) {
        // The arrow stays null here and is filled in by the loop near the end of buildLayout;
        // showHint and the tool handlers use it without a null check.
        return Target{addSprite(file, at.x, at.y, z), nullptr, designPoint(at.x, at.y)};
    };
    for (int k = 1; k <= kFloorDirt; ++k) floorDirt_.push_back(mess(numberedFile("Phase8_FloorDirt", k), kFloorDirtAt[k - 1]));
    for (int k = 1; k <= kRides; ++k) {
        Sprite* ride = Sprite::create(numberedFile("Phase8_BGObject", k));
        ride->setPosition(designPoint(kRideAt[k - 1].x, kRideAt[k - 1].y));
        // Only the vertical factor is applied, so the horizontal scale stays as Sprite::create
        // left it.
        ride->setScaleY(verticalFactor);
        addChild(ride, 0);
        rides_[k - 1] = ride;
    }
    fan_ = addSprite("Phase8_Fan.png", kFanAt.x, kFanAt.y);
    for (int k = 1; k <= kLeaves; ++k) leaves_.push_back(mess(numberedFile("Phase8_Leaf", k), kLeafHome[k - 1]));
    for (int k = 1; k <= kLitter; ++k) litter_.push_back(mess(numberedFile("Phase8_Dust", k), kLitterHome[k - 1]));
    for (int k = 1; k <= kDents; ++k) dents_.push_back(mess(numberedFile("Phase8_Dent", k), kDentAt[k - 1]));
    for (int k = 1; k <= kGrass; ++k) grass_.push_back(mess("Phase8_Grass.png", kGrassAt[k - 1], 1));
    for (int k = 1; k <= kRideDirt; ++k)
        rideDirt_.push_back(mess(numberedFile("Phase8_BGObjectsDirt", k), kRideDirtAt[k - 1]));

    // Only ever drawn into the dirt layer, to paint the grime over the whole screen.
    screenDirt_ = addSprite("Phase8_ScreenDirt.png", kCentre.x, kCentre.y);
    // showDirt makes it visible just long enough to draw it into dirtLayer_.
    screenDirt_->setVisible(false);

    wind_ = addSprite("Phase8_Wind1.png", kWindStart.x, kWindStart.y, 15);

    // Added to positions already in window points, so this shift is not scaled. The slide in
    // changeSeq aims at the absolute place and does not depend on the distance.
    const Vec2 right{kWindOffset, 0};
    garbageBag_ = addSprite("Phase8_GarbageBag_Open.png", kBagAt.x, kBagAt.y, 6);
    garbageBag_->setPosition(garbageBag_->getPosition() + right);
    dustbinBack_ = addSprite("Phase1_FoodDustbin1.png", kDustbinAt.x, kDustbinAt.y, 5);
    dustbinBack_->setPosition(dustbinBack_->getPosition() + right);
    dustbinFront_ = addSprite("Phase1_FoodDustbin2.png", kDustbinAt.x, kDustbinAt.y, 6);
    dustbinFront_->setPosition(dustbinFront_->getPosition() + right);
    for (int k = 1; k <= kTools; ++k) {
        // Created at home and then parked off the screen: the towel comes in with showDirt, the
        // other tools with changeSeq when their stage starts.
        tools_[k - 1] = addSprite(numberedFile("Phase8_Tool", k), kToolHome[k - 1].x, kToolHome[k - 1].y, 11);
        tools_[k - 1]->setPosition(offScreen(toolHome(k)));
    }

    // The probe follows the finger for the hit tests of stages 4 to 7; it sits behind the
    // background, so it is never seen.
    probe_ = addSprite("dot.png", kProbeParking.x, kProbeParking.y, -1);
    probe_->setScale(0.3f * horizontalFactor, 0.3f * verticalFactor);
    // The towel's shape, drawn with the erase blend into the dirt layer where the towel wipes.
    eraser_ = addSprite("Phase8_Tool1.png", kCentre.x, kCentre.y, -1);
    // A tenth larger than the picture's design size, so the wiped trail reaches slightly past that
    // size.
    eraser_->setScale(1.1f * horizontalFactor, 1.1f * verticalFactor);
    eraser_->setBlendFunc(engine::BlendFunc::erase());
    eraser_->setVisible(false);  // shown only while it is drawn into the dirt layer

    dirtLayer_ = engine::RenderTarget::create(1024, 768, engine::RenderTarget::Format::RGBA8);
    dirtLayer_->setPosition(512, 384);  // window points: the target covers the window
    addChild(dirtLayer_, 10);

    // Runs after all six groups are filled, since each arrow is placed from its sprite. From here
    // on an arrow scaled to 0 marks a finished target.
    for (Mess kind : {Mess::Leaf, Mess::Litter, Mess::FloorDirt, Mess::Grass, Mess::RideDirt, Mess::Dent})
        for (Target& target : group(kind)) target.arrow = addArrow(target.sprite->getPosition());

    // Converted once to window points, because scrub compares them with the towel's box and
    // overwrites them as they are hit.
    for (int k = 1; k <= kScrubPoints; ++k) scrubPoints_[k - 1] = designPoint(kScrubPointAt[k - 1].x, kScrubPointAt[k - 1].y);
}

Sprite* Phase8_PlayGroundCleanup::addArrow(Vec2 at) { return addHintArrow(at, 11); }

void Phase8_PlayGroundCleanup::startWind() {
    wind_->runAction(engine::RepeatForever::create(
        engine::Animate::create({"Phase8_Wind2.png", "Phase8_Wind3.png", "Phase8_Wind1.png"}, 0.2f)));
    // The wait of 6.3 s plus five legs of 2 s ends at 16.3 s, the moment init schedules showDirt.
    // A change to either timing has to be made in both places.
    std::vector<Action*> path{engine::DelayTime::create(6.3f)};
    for (Vec2 leg : kWindPath) path.push_back(engine::MoveTo::create(2.0f, designPoint(leg.x, leg.y)));
    path.push_back(engine::Hide::create());
    wind_->runAction(engine::Sequence::create(path));
}

std::vector<Phase8_PlayGroundCleanup::Target>& Phase8_PlayGroundCleanup::group(Mess kind) {
    switch (kind) {
        case Mess::Leaf: return leaves_;
        case Mess::Litter: return litter_;
        case Mess::FloorDirt: return floorDirt_;
        case Mess::Grass: return grass_;
        case Mess::RideDirt: return rideDirt_;
        case Mess::Dent: break;
    }
    // Dents leave the switch by break and end here, so every path returns a reference.
    return dents_;
}

const std::vector<Phase8_PlayGroundCleanup::Target>& Phase8_PlayGroundCleanup::group(Mess kind) const {
    return const_cast<Phase8_PlayGroundCleanup*>(this)->group(kind);
}

Vec2 Phase8_PlayGroundCleanup::toolHome(int k) const { return designPoint(kToolHome[k - 1].x, kToolHome[k - 1].y); }

Rect Phase8_PlayGroundCleanup::dropBox() const {
    // The corner goes through designPoint while the size takes only the scale factors, so the box
    // follows the layout when the window differs from design space.
    const Vec2 corner = designPoint(kDropBox.minX(), kDropBox.minY());
    return {corner.x, corner.y, kDropBox.size.width * horizontalFactor, kDropBox.size.height * verticalFactor};
}

Rect Phase8_PlayGroundCleanup::scrubBox(Vec2 point) const {
    // The point is already in window points and only the side is scaled. A point reset to (0, 0)
    // thus gives a box in the bottom-left corner of the window.
    return {point.x, point.y, kScrubBoxSide * horizontalFactor, kScrubBoxSide * verticalFactor};
}

// Filled by position, so the order here must match the order of the fields in Progress.
Phase8_PlayGroundCleanup::Progress Phase8_PlayGroundCleanup::progress() const {
    return {stage,       activeTool,   dragging,          selectedLeaf,  selectedLitter,  scrubCount,
            leavesDone,  litterDone,   floorDirtDone,     grassDone,     rideDirtDone,    dentsDone,
            scrubSoundPlaying, scrubSoundId, voiceId,     voiceSelector, grassCutRepeats};
}

void Phase8_PlayGroundCleanup::update(float) {}

// --- the timeline ---

void Phase8_PlayGroundCleanup::hideDirt(float) {
    // Grass is missing from this list, so the tufts stand in view from the start, through the
    // intro and the wind.
    for (Mess kind : {Mess::Dent, Mess::FloorDirt, Mess::Litter, Mess::RideDirt, Mess::Leaf})
        for (Target& target : group(kind)) target.sprite->setVisible(false);
}

void Phase8_PlayGroundCleanup::showDirt(float) {
    screenDirt_->setVisible(true);
    // Cleared to transparent first, so that the layer holds only the grime drawn next; the eraser
    // then cuts holes through which the playground shows.
    dirtLayer_->clear(0, 0, 0, 0);
    dirtLayer_->begin();
    dirtLayer_->visitNode(screenDirt_);
    dirtLayer_->end();
    screenDirt_->setVisible(false);

    // The towel arrives 0.8 s after the grime: 0.3 s of waiting and 0.5 s of flight.
    tools_[0]->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f), engine::EaseBackIn::create(engine::MoveTo::create(0.5f, toolHome(1)))}));

    for (Mess kind : {Mess::Dent, Mess::FloorDirt, Mess::Litter, Mess::RideDirt, Mess::Leaf})
        for (Target& target : group(kind)) target.sprite->setVisible(true);
}

void Phase8_PlayGroundCleanup::changeSeq(float) {
    // With no active tool, a new tool has to be picked by a fresh touch before any move can use
    // it.
    activeTool = 0;
    // The old number selects what slides in, while stage already holds the new one for showHint
    // and the touch handlers. When 7 ends, stage becomes 8, which no handler accepts, so play
    // stops.
    const int ended = stage++;
    auto slideIn = [](Sprite* sprite, Vec2 to) {
        sprite->runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.5f, to)));
    };
    switch (ended) {
        case 1: slideIn(garbageBag_, designPoint(kBagAt.x, kBagAt.y)); break;
        case 2:
            slideIn(dustbinBack_, designPoint(kDustbinAt.x, kDustbinAt.y));
            slideIn(dustbinFront_, designPoint(kDustbinAt.x, kDustbinAt.y));
            break;
        case 3: case 4: case 5: case 6: {
            // For example, when stage 3 ends, tool 2 slides in, and pickTool accepts tool 2 in
            // stage 2 + 2 = 4.
            const int tool = ended - 1;  // the broom after the litter ... the hammer after the rides
            slideIn(tools_[tool - 1], toolHome(tool));
            break;
        }
        default: break;
    }
    // Later than the slide of 0.5 s, so the arrows start once the tool or container is in place.
    scheduleOnce(&Phase8_PlayGroundCleanup::showHint, 0.8f);
}

void Phase8_PlayGroundCleanup::showHint(float) {
    Mess kind;
    switch (stage) {
        case 2: kind = Mess::Leaf; break;
        case 3: kind = Mess::Litter; break;
        case 4: kind = Mess::FloorDirt; break;
        case 5: kind = Mess::Grass; break;
        case 6: kind = Mess::RideDirt; break;
        case 7: kind = Mess::Dent; break;
        default: return;
    }
    const bool carried = kind == Mess::Leaf || kind == Mess::Litter;
    const Vec2 high = designPoint(30, 50), low = designPoint(20, 30);
    // Arrows of targets already done have scale 0 and stay unseen.
    for (Target& target : group(kind)) {
        // A released leaf or litter item is still on its way back when onTouchesEnded calls this,
        // so its arrow is placed from the home and not from the current position.
        const Vec2 at = carried ? target.home : target.sprite->getPosition();
        // showHint can run several times in one stage; without this, a second loop would pull the
        // same arrow against the first.
        target.arrow->stopAllActions();
        target.arrow->setVisible(true);
        target.arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveTo::create(0.5f, at + high), engine::MoveTo::create(0.5f, at + low)})));
    }
}

void Phase8_PlayGroundCleanup::AudioSound(float) {
    // The previous line is cut off first, so two instructions do not talk over each other.
    // voiceSelector is read when the timer fires, not when it was scheduled.
    engine::audio().stopEffect(voiceId);
    if (voiceSelector >= 1 && voiceSelector <= 6) voiceId = engine::audio().playEffect(kVoice[voiceSelector]);
}

// The finale, scheduled by the last dent. The voice starts 0.3 s in, the two rides loop until the
// scene changes, and redirToLvl leaves after 5.5 s.
void Phase8_PlayGroundCleanup::swingJumperAnimation(float) {
    voiceSelector = 6;
    scheduleOnce(&Phase8_PlayGroundCleanup::AudioSound, 0.3f);
    particle_->showParticle(designPoint(kCentre.x, kCentre.y), true, 1.0f);
    rides_[1]->runAction(engine::RepeatForever::create(engine::Animate::create(
        {"Phase8_BGObject2_1.png", "Phase8_BGObject2_2.png", "Phase8_BGObject2_3.png", "Phase8_BGObject2_2.png",
         "Phase8_BGObject2_1.png", "Phase8_BGObject2.png"},
        0.2f)));
    rides_[3]->runAction(engine::RepeatForever::create(engine::Animate::create(
        {"Phase8_BGObject4_1.png", "Phase8_BGObject4.png", "Phase8_BGObject4_2.png", "Phase8_BGObject4.png"}, 0.3f)));
    scheduleOnce(&Phase8_PlayGroundCleanup::redirToLvl, 5.5f);
}

void Phase8_PlayGroundCleanup::redirToLvl(float) { router::goTo("LevelScreen", 0.5f); }

void Phase8_PlayGroundCleanup::EntrySound(float) {
    engine::audio().playEffect("what a mess! clean up the playground to make it playable for the kids.mp3");
}

void Phase8_PlayGroundCleanup::removeStoryView(float) {
    if (story_) story_->removeFromParent();
    // Cleared so that the pointer does not outlive the removed view and a second call does
    // nothing.
    story_ = nullptr;
}

void Phase8_PlayGroundCleanup::onKeyReleased(int keyCode, Event*) {
    if (keyCode != engine::kKeyBack) return;
    leaveFor("LevelScreen");
}

// --- sounds the tools share ---

void Phase8_PlayGroundCleanup::resetSFX(float) {
    scrubSoundPlaying = false;
    engine::audio().stopEffect(scrubSoundId);
}

void Phase8_PlayGroundCleanup::rubbingSound(const char* file, float burst) {
    // Called on every rubbing move, so the flag lets one sound start per burst: with a burst of
    // 0.5 s, moves in the next half second add nothing until resetSFX stops the sound and clears
    // the flag.
    if (scrubSoundPlaying) return;
    scrubSoundPlaying = true;
    scrubSoundId = engine::audio().playEffect(file);
    scheduleOnce(&Phase8_PlayGroundCleanup::resetSFX, burst);
}

void Phase8_PlayGroundCleanup::changeLeafOrder(float) {
    // Called 0.1 s after a drop: the leaf goes from z 7, in front of the bag at 6, to z 5 behind
    // it, and so seems to fall inside.
    if (selectedLeaf >= 1) reorderChild(leaves_[selectedLeaf - 1].sprite, 5);
}

// One cut gives five snips 0.2 s apart: calls at 0, 0.2, 0.4, 0.6 and 0.8 s raise the count from 0
// to 5, and the call at 1.0 s finds 5 > 4, resets it and stops.
void Phase8_PlayGroundCleanup::grassCutSnd(float) {
    // Every cut calls this, so a second cut while a chain runs adds to the same count and both
    // chains end on the same snip.
    if (grassCutRepeats > 4) {
        grassCutRepeats = 0;
        unschedule(&Phase8_PlayGroundCleanup::grassCutSnd);
        background_->stopAllActions();
        return;
    }
    ++grassCutRepeats;
    scrubSoundId = engine::audio().playEffect("grass_cut.mp3");
    // The background serves as the timer for the chain, which is why stopping its actions above
    // ends any other chain as well. Another action put on this sprite would be stopped too.
    background_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.2f), engine::CallFunc::create([this] { grassCutSnd(); })}));
}

void Phase8_PlayGroundCleanup::smallBurst(Vec2 at, float delay) { particle_->showParticle(at, false, delay); }

// --- touch down: picking ---

void Phase8_PlayGroundCleanup::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Vec2 at = firstTouchInLayer(touches);
    if (stage == 1 && pickTool(1, at)) return;
    if (stage == 2) {
        pickItems(Mess::Leaf, at, selectedLeaf);
        return;
    }
    if (stage == 3) {
        pickItems(Mess::Litter, at, selectedLitter);
        return;
    }
    // Each of these tools belongs to a different stage, so at most one can match. In stage 1, a
    // touch that missed the towel passes through here without effect.
    for (int k = 2; k <= kTools; ++k)
        if (pickTool(k, at)) return;
}

// Tool k belongs to stage 1 (towel) or to stage k + 2 (broom 4, shears 5, sponge 6, hammer 7).
bool Phase8_PlayGroundCleanup::pickTool(int k, Vec2 at) {
    const int toolStage = k == 1 ? 1 : k + 2;
    // A tool that lies in view but belongs to another stage cannot be picked up.
    if (stage != toolStage || !tools_[k - 1]->getBoundingBox().containsPoint(at)) return false;
    engine::audio().playEffect(kToolPick);
    activeTool = k;
    dragging = true;
    return true;
}

// Every item under the finger is taken; the one with the highest number is dragged. An item
// already dropped (its arrow has scale 0) is on its way into the container and stays there.
void Phase8_PlayGroundCleanup::pickItems(Mess kind, Vec2 at, int& selected) {
    std::vector<Target>& items = group(kind);
    for (int k = 1; k <= int(items.size()); ++k) {
        Target& item = items[k - 1];
        if (item.arrow->getScaleX() == 0 || !item.sprite->getBoundingBox().containsPoint(at)) continue;
        // Stays hidden while the item is carried; the showHint call on release brings it back.
        item.arrow->setVisible(false);
        engine::audio().playEffect(kToolPick);
        // Overwritten by each further hit, hence the highest number wins. When nothing is hit the
        // old number remains, and dragging is what decides whether a move may use it.
        selected = k;
        dragging = true;
    }
}

// --- touch move: the tools at work ---

void Phase8_PlayGroundCleanup::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    // A handler that delivers its target clears dragging in mid-touch, so the rest of that gesture
    // moves nothing.
    if (!dragging || touches.empty()) return;
    const Vec2 at = firstTouchInLayer(touches);
    if (stage == 1 && activeTool == 1) scrub(at);
    else if (stage == 2) carryLeaf(at);
    else if (stage == 3) carryLitter(at);
    else if (stage == 4 && activeTool == kSweepFloor.tool) rub(kSweepFloor, at);
    else if (stage == 5 && activeTool == 3) cutGrass(at);
    else if (stage == 6 && activeTool == kWipeRides.tool) rub(kWipeRides, at);
    else if (stage == 7 && activeTool == 5) hammerDent(at);
}

void Phase8_PlayGroundCleanup::scrub(Vec2 at) {
    Sprite* towel = tools_[0];
    towel->setPosition(at);
    eraser_->setPosition(at);
    // A node has to be visible to be drawn into the target; it is hidden again right after, so the
    // eraser does not show in the scene itself.
    eraser_->setVisible(true);
    dirtLayer_->begin();
    dirtLayer_->visitNode(eraser_);
    dirtLayer_->end();
    eraser_->setVisible(false);

    // A point that was hit moves to (0, 0) and stays in the table, so the bottom-left corner
    // counts again on every move that touches it: the stage may end before every point is hit.
    const Rect towelBox = towel->getBoundingBox();
    for (Vec2& point : scrubPoints_) {
        if (!towelBox.intersectsRect(scrubBox(point))) continue;
        ++scrubCount;
        point = Vec2{0, 0};
        rubbingSound("towel.mp3", 0.5f);
        // Checked at every hit: one move over the corner can count many points at once.
        if (scrubCount == kScrubDone) {
            endScrub();
            return;
        }
    }
}

void Phase8_PlayGroundCleanup::endScrub() {
    scrubCount = kScrubDone + 1;
    // Keeps onTouchesEnded from sending the towel home while it is flying off the screen.
    dragging = false;
    dirtLayer_->clear(0, 0, 0, 0);  // whatever grime is left goes at once
    tools_[0]->runAction(engine::MoveTo::create(0.5f, offScreen(toolHome(1))));
    smallBurst(designPoint(kCentre.x, kCentre.y), 0.5f);
    // Stage 2 begins at 0.3 s, so the hint due at 0.8 s already finds the leaves as its targets.
    scheduleOnce(&Phase8_PlayGroundCleanup::changeSeq, 0.3f);
    scheduleOnce(&Phase8_PlayGroundCleanup::showHint, 0.8f);
    voiceSelector = 1;
    scheduleOnce(&Phase8_PlayGroundCleanup::AudioSound, 0.8f);
}

void Phase8_PlayGroundCleanup::carryLeaf(Vec2 at) {
    // Selections count from 1 and 0 means none, so this guards the index below.
    if (selectedLeaf < 1) return;
    Target& leaf = leaves_[selectedLeaf - 1];
    leaf.sprite->setPosition(at);
    // In front of the bag at z 6 while the finger carries it.
    reorderChild(leaf.sprite, 7);
    if (!leaf.sprite->getBoundingBox().intersectsRect(dropBox())) return;

    scheduleOnce(&Phase8_PlayGroundCleanup::changeLeafOrder, 0.1f);
    // The leaf is delivered: later moves of this touch must not drag it out again, and the release
    // must not fly it home.
    dragging = false;
    ++leavesDone;
    leaf.sprite->setPosition(designPoint(kLeafDropAt.x, kLeafDropAt.y));
    leaf.sprite->runAction(engine::Spawn::create(
        {engine::MoveTo::create(0.5f, designPoint(kDropEnd.x, kDropEnd.y)), engine::ScaleTo::create(0.5f, 0)}));
    // Marks the leaf as done, so pickItems skips it even while it is still falling and shrinking.
    leaf.arrow->setScale(0);
    smallBurst(garbageBag_->getPosition(), 0.5f);
    if (leavesDone == kLeaves) {
        // The wait of 0.5 s lets the last leaf finish its fall; the bag then needs 0.5 s to leave,
        // and changeSeq follows at 1.0 s.
        garbageBag_->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.5f),
             engine::EaseBackIn::create(engine::MoveBy::create(0.5f, Vec2{kWindOffset * horizontalFactor, 0}))}));
        scheduleOnce(&Phase8_PlayGroundCleanup::changeSeq, 1.0f);
        scheduleOnce(&Phase8_PlayGroundCleanup::showHint, 1.2f);
    }
}

void Phase8_PlayGroundCleanup::carryLitter(Vec2 at) {
    if (selectedLitter < 1) return;
    Target& item = litter_[selectedLitter - 1];
    item.sprite->setPosition(at);
    reorderChild(item.sprite, 6);
    if (!item.sprite->getBoundingBox().intersectsRect(dropBox())) return;

    // As with a leaf, this ends the carry, so neither a later move nor the release touches the
    // falling item.
    dragging = false;
    ++litterDone;
    item.sprite->setPosition(designPoint(kLitterDropAt.x, kLitterDropAt.y));
    item.sprite->runAction(engine::Spawn::create(
        {engine::MoveTo::create(0.5f, designPoint(kDropEnd.x, kDropEnd.y)), engine::ScaleTo::create(0.5f, 0)}));
    item.arrow->setScale(0);
    smallBurst(dustbinBack_->getPosition(), 0.5f);
    if (litterDone == kLitter) {
        // Both halves of the bin fly to the same point with the same timing, so they leave as one.
        const Vec2 gone = offScreen(designPoint(kDustbinAt.x, kDustbinAt.y));
        for (Sprite* bin : {dustbinBack_, dustbinFront_})
            bin->runAction(engine::Sequence::create(
                {engine::DelayTime::create(0.5f), engine::EaseBackIn::create(engine::MoveTo::create(0.5f, gone))}));
        scheduleOnce(&Phase8_PlayGroundCleanup::changeSeq, 1.0f);
        voiceSelector = 2;
        scheduleOnce(&Phase8_PlayGroundCleanup::AudioSound, 1.0f);
    }
}

// Shared by the broom and the sponge; the RubStage supplies everything that differs. The probe,
// not the tool's picture, decides what is touched, and several spots under it fade in the same
// move.
void Phase8_PlayGroundCleanup::rub(const RubStage& rubbing, Vec2 at) {
    Sprite* tool = tools_[rubbing.tool - 1];
    probe_->setScale(rubbing.probeScale.x * horizontalFactor, rubbing.probeScale.y * verticalFactor);
    probe_->setPosition(at + designPoint(rubbing.probeOffset.x, rubbing.probeOffset.y));
    tool->setPosition(at);
    const Rect probeBox = probe_->getBoundingBox();
    // A reference to the member the stage names, so the increment below also shows up in
    // progress().
    int& done = this->*rubbing.counter;
    for (Target& target : group(rubbing.targets)) {
        Sprite* dirt = target.sprite;
        if (!dirt->getBoundingBox().intersectsRect(probeBox)) continue;
        if (dirt->getOpacity() >= 3) {
            // 128 moves take a target from full opacity to clean.
            dirt->setOpacity(uint8_t(dirt->getOpacity() - 2));
            rubbingSound(rubbing.sound, rubbing.soundBurst);
            continue;
        }
        // Swaps in the used-looking picture as soon as the first spot is clean; later spots set
        // the same picture again.
        tool->setTexture(rubbing.donePicture);
        target.arrow->setScale(0);
        dirt->setOpacity(0);
        // A finished spot has opacity 0 and would come through here again if the probe still met
        // its box, so the scale serves as the mark that it was counted.
        if (dirt->getScaleX() == 0) continue;  // counted already
        ++done;
        dirt->setScale(0);
        smallBurst(dirt->getPosition(), 0.2f);
        if (done == rubbing.doneAt) {
            // One past the goal, so the equality cannot hold a second time: progress() reports 4
            // after the floor and 9 after the rides.
            done = rubbing.doneAt + 1;
            dragging = false;
            tool->runAction(engine::MoveTo::create(0.3f, offScreen(toolHome(rubbing.tool))));
            scheduleOnce(&Phase8_PlayGroundCleanup::changeSeq, 0.3f);
            voiceSelector = rubbing.voice;
            scheduleOnce(&Phase8_PlayGroundCleanup::AudioSound, 0.3f);
            // Clean rides: the fan turns from now on.
            if (&rubbing == &kWipeRides)
                fan_->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.5f, 360)));
            return;
        }
    }
}

void Phase8_PlayGroundCleanup::cutGrass(Vec2 at) {
    Sprite* shears = tools_[2];
    probe_->setScale(0.2f * horizontalFactor, 0.2f * verticalFactor);
    probe_->setPosition(at + designPoint(30, 30));
    shears->setPosition(at);
    const Rect probeBox = probe_->getBoundingBox();
    for (Target& grass : grass_) {
        Sprite* tuft = grass.sprite;
        // Opacity below 255 means the tuft is already fading, so it is cut and counted once.
        if (!tuft->getBoundingBox().intersectsRect(probeBox) || tuft->getOpacity() != 255) continue;
        // One cut ends the drag. The shears then stay beside the tuft, since the release does
        // nothing, and have to be picked up there for the next one.
        dragging = false;
        ++grassDone;
        shears->runAction(engine::Animate::create({"Phase8_Tool3_1.png", "Phase8_Tool3.png"}, 0.2f, 4));
        grassCutSnd();
        shears->setPosition(tuft->getPosition() - designPoint(40, 40));
        // The scale drops to 0 only after the fade, so the tuft stays in view for the full 2 s.
        tuft->runAction(engine::Sequence::create(
            {engine::FadeOut::create(2.0f), engine::CallFunc::create([tuft] { tuft->setScale(0); })}));
        smallBurst(tuft->getPosition(), 2.0f);
        grass.arrow->setScale(0);
        if (grassDone == kGrass) {
            // Waits out the fade of 2.0 s and takes 0.3 s to leave, which matches the 2.3 s set
            // for changeSeq and the voice.
            shears->runAction(engine::Sequence::create(
                {engine::DelayTime::create(2.0f), engine::MoveTo::create(0.3f, offScreen(toolHome(3)))}));
            scheduleOnce(&Phase8_PlayGroundCleanup::changeSeq, 2.3f);
            voiceSelector = 4;
            scheduleOnce(&Phase8_PlayGroundCleanup::AudioSound, 2.3f);
        }
    }
}

void Phase8_PlayGroundCleanup::hammerDent(Vec2 at) {
    Sprite* hammer = tools_[4];
    hammer->setPosition(at);
    probe_->setScale(0.2f * horizontalFactor, 0.2f * verticalFactor);
    // The probe sits up and to the left of the finger, at (-30, 40) in design units.
    probe_->setPosition(at + designPoint(-30, 40));
    const Rect probeBox = probe_->getBoundingBox();
    for (int k = 1; k <= kDents; ++k) {
        Target& dent = dents_[k - 1];
        // As with the grass, a dent that has begun to fade is not struck or counted again.
        if (!dent.sprite->getBoundingBox().intersectsRect(probeBox) || dent.sprite->getOpacity() != 255) continue;
        dent.arrow->setScale(0);
        dragging = false;
        engine::audio().playEffect("hammer.mp3");
        hammer->setPosition(designPoint(kHammerAt[k - 1].x, kHammerAt[k - 1].y));
        // Two strikes of 0.2 s each, so the hammer is still again after 0.4 s, well before it
        // starts home at 1.2 s.
        hammer->runAction(engine::Repeat::create(
            engine::Sequence::create({engine::RotateTo::create(0.1f, 50), engine::RotateTo::create(0.1f, 0)}), 2));
        // The dent is gone after 0.3 s, that is, during the second strike.
        dent.sprite->runAction(engine::Sequence::create(
            {engine::FadeTo::create(0.1f, 150), engine::DelayTime::create(0.1f), engine::FadeTo::create(0.1f, 0)}));
        hammer->runAction(engine::Sequence::create(
            {engine::DelayTime::create(1.2f), engine::MoveTo::create(0.3f, toolHome(5))}));
        smallBurst(dent.sprite->getPosition(), 1.2f);
        ++dentsDone;
        if (dentsDone == kDents) {
            // Runs beside the flight home and, being the later action, ends off the screen.
            hammer->runAction(engine::Sequence::create(
                {engine::DelayTime::create(1.2f), engine::MoveTo::create(0.5f, offScreen(toolHome(5)))}));
            // Moves stage on to 8, so the hammer can no longer be picked up while it waits to
            // leave.
            scheduleOnce(&Phase8_PlayGroundCleanup::changeSeq, 0.3f);
            // The hammer is off the screen after 1.2 + 0.5 = 1.7 s, so the finale starts on a
            // clear view.
            scheduleOnce(&Phase8_PlayGroundCleanup::swingJumperAnimation, 2.0f);
        }
    }
}

// --- touch up: whatever was not delivered flies home ---

void Phase8_PlayGroundCleanup::onTouchesEnded(const std::vector<Touch*>&, Event*) {
    // False when nothing was picked or the target was already delivered; in both cases nothing has
    // to fly back.
    if (!dragging) return;
    dragging = false;
    auto flyHome = [](Sprite* sprite, Vec2 home) {
        engine::audio().playEffect(kFlyBack);
        sprite->runAction(engine::MoveTo::create(0.3f, home));
    };
    if (activeTool == 1) {
        flyHome(tools_[0], toolHome(1));
    } else if (stage == 3) {
        // Shows the arrows again that pickItems hid, including those of items that were picked
        // together with the dragged one.
        showHint();
        if (selectedLitter < 1) return;
        Target& item = litter_[selectedLitter - 1];
        // Back to the z it was built with, below the bins and the grime layer.
        reorderChild(item.sprite, 0);
        flyHome(item.sprite, item.home);
    } else if (stage == 2) {
        showHint();
        if (selectedLeaf < 1) return;
        Target& leaf = leaves_[selectedLeaf - 1];
        flyHome(leaf.sprite, leaf.home);
        reorderChild(leaf.sprite, 0);
    } else if (activeTool >= 2) {
        // Reached with the broom, shears, sponge or hammer when the touch ends before the work
        // does; spots partly rubbed keep the opacity they have.
        flyHome(tools_[activeTool - 1], toolHome(activeTool));
    }
}
