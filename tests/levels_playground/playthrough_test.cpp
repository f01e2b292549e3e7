// The level from the mess to the level map, stage by stage, as a child plays it.
#include <functional>

#include "playground_fixture.h"

namespace playground_test {
namespace {

using Progress = Phase8_PlayGroundCleanup::Progress;

constexpr const char* kEntryVoice = "what a mess! clean up the playground to make it playable for the kids.mp3";
constexpr const char* kFinaleVoice = "wow! well done! the playground is now ready to play for kids!.mp3";

struct Stage {
    int number;
    std::function<void()> play;
    float settle;            // seconds until the next stage's tool or container is in
    int Progress::*counter;  // its counter, and the value it ends on
    int counterEnd;
    const char* voice;       // the instruction voice that follows, or null
    int toolPicks;           // toolPick.mp3 plays the stage takes
};

TEST_F(PlaygroundTest, PlaythroughFromTheMessToTheLevelMap) {
    start();
    until(kMessShown - 0.05f);
    EXPECT_EQ(played(kEntryVoice), 0);
    for (int k = 1; k <= level->count(Mess::Leaf); ++k) EXPECT_FALSE(level->item(Mess::Leaf, k)->isVisible());
    until(kTowelHome);
    EXPECT_EQ(played(kEntryVoice), 1);
    EXPECT_TRUE(level->item(Mess::Leaf, 1)->isVisible());
    EXPECT_EQ(at(level->tool(1)), level->toolHome(1));

    const Stage stages[] = {
        {1, [this] { wipeScreen(); }, 1.0f, &Progress::scrubCount, 37,
         "move the trash into the trash can.mp3", 1},
        {2, [this] { carryAll(Mess::Leaf); }, 1.5f, &Progress::leavesDone,
         11, nullptr, 11},
        {3, [this] { carryAll(Mess::Litter); }, 1.6f, &Progress::litterDone,
         6, "now wipe up the dust.mp3", 6},
        {4, [this] { for (int k = 1; k <= 3; ++k) rubClean(2, Mess::FloorDirt, k, {0, -120}); }, 0.9f,
         &Progress::floorDirtDone, 4, "let us cut the grass.mp3", 3},
        {5, [this] { for (int k : {5, 4, 3, 2, 1}) cut(k); }, 2.9f, &Progress::grassDone, 5,
         "clean up the dust from the rides.mp3", 5},
        {6, [this] { for (int k = 1; k <= 8; ++k) rubClean(4, Mess::RideDirt, k, {0, 0}); }, 0.9f,
         &Progress::rideDirtDone, 9, "now, let us fix the broken rides.mp3", 8},
        {7, [this] { hammer(1); seconds(1.6f); hammer(2); }, 0.4f, &Progress::dentsDone, 2,
         nullptr, 2},
    };
    unsigned previousVoice = 0;  // id of the last instruction voice
    for (const Stage& s : stages) {
        SCOPED_TRACE("stage " + std::to_string(s.number));
        ASSERT_EQ(stage(), s.number);
        const int picksBefore = played("toolPick.mp3");
        const size_t soundsBefore = sound->effects().size();
        const int burstsBefore = bursts();
        s.play();
        seconds(s.settle);
        EXPECT_EQ(stage(), s.number + 1);
        EXPECT_EQ(progress().*s.counter, s.counterEnd);
        EXPECT_EQ(progress().activeTool, 0);
        EXPECT_FALSE(progress().dragging);
        EXPECT_EQ(played("toolPick.mp3") - picksBefore, s.toolPicks);
        EXPECT_GT(bursts(), burstsBefore);
        if (s.voice) {
            ASSERT_EQ(played(s.voice), 1);
            // The new instruction cuts the previous one short.
            if (previousVoice) {
                EXPECT_TRUE(sound->effect(previousVoice)->stopped);
            }
            previousVoice = lastOf(s.voice)->id;
        } else if (s.number == 2) {
            // Leaves to litter has no instruction of its own: only picks and bursts sound.
            for (size_t i = soundsBefore; i < sound->effects().size(); ++i) {
                const std::string& file = sound->effects()[i].file;
                EXPECT_TRUE(file == "toolPick.mp3" || file == "success_particle_4.mp3") << file;
            }
        }
    }

    // Every piece of mess is gone, the containers and the used tools are off the screen.
    for (Mess kind : {Mess::Leaf, Mess::Litter, Mess::FloorDirt, Mess::Grass, Mess::RideDirt})
        for (int k = 1; k <= level->count(kind); ++k) EXPECT_EQ(level->item(kind, k)->getScaleX(), 0);
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(level->item(Mess::Dent, k)->getOpacity(), 0);
    EXPECT_TRUE(offScreen(level->garbageBag()));
    EXPECT_TRUE(offScreen(level->dustbinBack()));
    EXPECT_TRUE(offScreen(level->dustbinFront()));
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(offScreen(level->tool(k))) << "tool " << k;
    EXPECT_EQ(level->tool(2)->getPicture()->fileName(), "Phase8_Tool2_1.png");
    EXPECT_EQ(level->tool(4)->getPicture()->fileName(), "Phase8_Tool4_1.png");
    // The fan has turned since the rides were clean.
    EXPECT_NE(level->fan()->getRotation(), 0);

    // The finale starts 2 s after the second dent: voice, big burst, moving rides, level map.
    const std::string swingAtRest = level->ride(2)->getPicture()->fileName();
    seconds(1.6f);
    EXPECT_EQ(played(kFinaleVoice), 0);
    seconds(0.4f);
    EXPECT_EQ(played(kFinaleVoice), 1);
    EXPECT_TRUE(sound->effect(previousVoice)->stopped);
    EXPECT_EQ(played("success_particle_1.mp3"), 0);
    seconds(0.8f);
    EXPECT_EQ(played("success_particle_1.mp3"), 1);
    EXPECT_NE(level->ride(2)->getPicture()->fileName(), swingAtRest);
    EXPECT_TRUE(offScreen(level->tool(5)));
    EXPECT_EQ(runningScene(), "Phase8_PlayGroundCleanup");
    seconds(4.5f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    seconds(0.6f);
    EXPECT_TRUE(director().getEventDispatcher().isEnabled());
    EXPECT_EQ(scenesBuilt["LevelScreen"], 1);
    if (haveContent) {
        EXPECT_TRUE(engine::log::problems().empty()) << engine::log::problems().front().message;
    }
}

}  // namespace
}  // namespace playground_test
