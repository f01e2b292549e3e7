/*
 * Checks which sounds the recording back end reports as playing, and what it keeps about them,
 * against a clock that the tests set by hand. The fixture writes tone files to a temporary folder,
 * points the sound name resolver there and feeds the member now to the back end. A test starts
 * sounds, moves now and asks again, so nothing waits in real time. Resolver, quiet flag and
 * problem list are global, so SetUp prepares them and TearDown puts the resolver and the flag
 * back. The last test works on the global audio service instead.
 */
#include "engine/audio/recording_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "engine/core/log.h"
#include "tests/audio/sound_files.h"

namespace engine {
namespace {

// A recording back end with a clock the test moves, sound names resolved in a temporary folder
// holding "click.mp3" and "theme.mp3", 20-second tones (longer than any test's clock).
class RecordingAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp here, yet TearDown still runs; what it resets may be reset without
        // having been set.
        if (!test::haveLame()) GTEST_SKIP() << "lame is not installed";
        ASSERT_FALSE(folder.writeMp3Tone("click.mp3", 20).empty());
        std::filesystem::copy_file(folder.file("click.mp3"), folder.file("theme.mp3"));
        // The lambda holds this, so TearDown must clear the resolver before the fixture is
        // destroyed.
        setAudioPathResolver([this](const std::string& name) { return folder.file(name); });
        log::clearProblems();
        log::setQuiet(true);
    }
    void TearDown() override {
        log::setQuiet(false);
        setAudioPathResolver({});
    }

    test::SoundFolder folder;
    double now = 0;
    // Reads now through the fixture at each call, so assigning to now is all it takes to move the
    // clock. Declared after now, which it depends on.
    RecordingAudio audio{[this] { return now; }};
};

TEST_F(RecordingAudioTest, IdsAreNonZeroAndUniqueAlsoForMissingFiles) {
    std::set<unsigned> ids;
    unsigned click = audio.playEffect("click.mp3");
    unsigned missing = audio.playEffect("no-such-sound.mp3");
    // The fourth id comes from a separate, temporary back end. A set drops duplicates, so a size
    // of 4 means that all four differ.
    ids = {click, missing, audio.playEffect("click.mp3"), RecordingAudio().playEffect("click.mp3")};
    EXPECT_EQ(ids.size(), 4u);  // unique across back ends too
    EXPECT_EQ(ids.count(0u), 0u);

    // One entry for four plays: the three of click.mp3 log nothing.
    ASSERT_EQ(log::problems().size(), 1u);
    EXPECT_NE(log::problems()[0].message.find("no-such-sound.mp3"), std::string::npos);
    EXPECT_TRUE(audio.isEffectPlaying(click));
    EXPECT_FALSE(audio.isEffectPlaying(missing));
    // ASSERT, because the next line dereferences the record.
    ASSERT_NE(audio.effect(missing), nullptr);  // recorded, though nothing sounded
    EXPECT_FALSE(audio.effect(missing)->found);
    EXPECT_EQ(audio.effect(click)->path, folder.file("click.mp3"));
}

TEST_F(RecordingAudioTest, StopPauseAndResume) {
    unsigned a = audio.playEffect("click.mp3", true);
    unsigned b = audio.playEffect("click.mp3");
    unsigned c = audio.playEffect("click.mp3");
    audio.stopEffect(a);
    audio.stopEffect(12345678);  // unknown ids are ignored
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));

    // Acts on the effects playing at this moment: b and c fall silent, while d, started
    // afterwards, is not held back.
    audio.pauseAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(b));
    EXPECT_FALSE(audio.isEffectPlaying(c));
    unsigned d = audio.playEffect("click.mp3");  // started after the pause: plays
    EXPECT_TRUE(audio.isEffectPlaying(d));
    audio.resumeAllEffects();
    // a was stopped before the pause, so resuming all must pass it over.
    EXPECT_FALSE(audio.isEffectPlaying(a)) << "a stopped effect stays stopped";
    EXPECT_TRUE(audio.isEffectPlaying(b));
    EXPECT_TRUE(audio.isEffectPlaying(c));

    audio.pauseEffect(b);
    EXPECT_FALSE(audio.isEffectPlaying(b));
    EXPECT_TRUE(audio.isEffectPlaying(c));
    audio.resumeEffect(b);
    EXPECT_TRUE(audio.isEffectPlaying(b));

    audio.stopAllEffects();
    for (unsigned id : {a, b, c, d}) EXPECT_FALSE(audio.isEffectPlaying(id));
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(b)) << "resume does not revive stopped effects";
}

TEST_F(RecordingAudioTest, VolumesAreClamped) {
    // NaN compares false with everything, so comparisons against 0 and 1 do not by themselves
    // bring it into range; the table expects 0 for it.
    struct Case {
        float given, kept;
    } cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {3, 1}, {NAN, 0}};
    for (const Case& c : cases) {
        audio.setEffectsVolume(c.given);
        audio.setBackgroundMusicVolume(c.given);
        EXPECT_EQ(audio.getEffectsVolume(), c.kept) << c.given;
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.kept) << c.given;
    }
}

// The effective volume is the effect's own gain times the effects volume: 0.5 * 0.5 = 0.25 for the
// effect already playing, 1 * 0.5 for the later one. In the third call pan 5 and gain 7 both come
// down to 1, so it gives 0.5 as well.
TEST_F(RecordingAudioTest, EffectsVolumeAppliesToPlayingAndLaterEffects) {
    unsigned before = audio.playEffect("click.mp3", true, 1, 0, 0.5f);
    audio.setEffectsVolume(0.5f);
    unsigned after = audio.playEffect("click.mp3", true);
    unsigned loud = audio.playEffect("click.mp3", true, 1, 5, 7);  // gain and pan clamped
    EXPECT_FLOAT_EQ(audio.effectiveVolume(*audio.effect(before)), 0.25f);
    EXPECT_FLOAT_EQ(audio.effectiveVolume(*audio.effect(after)), 0.5f);
    EXPECT_FLOAT_EQ(audio.effectiveVolume(*audio.effect(loud)), 0.5f);
    EXPECT_EQ(audio.effect(loud)->pan, 1.f);
}

TEST_F(RecordingAudioTest, MusicThroughPlayPauseResumeStop) {
    audio.pauseBackgroundMusic();  // nothing to pause: no effect
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("theme.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // No loop argument was passed: music loops by default, unlike effects.
    EXPECT_TRUE(audio.music().loop);
    EXPECT_EQ(audio.backgroundMusicFile(), "theme.mp3");
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Pausing keeps the music and marks it; after a stop there is nothing left for a resume to
    // pick up.
    EXPECT_TRUE(audio.music().paused);
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << "resume does not restart stopped music";

    audio.playBackgroundMusic("theme.mp3");
    audio.playBackgroundMusic("missing-tune.mp3");  // replaces the music, plays nothing
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // The file name is kept even though nothing sounds, so a test can see what was asked for.
    EXPECT_EQ(audio.backgroundMusicFile(), "missing-tune.mp3");
    ASSERT_EQ(log::problems().size(), 1u);
    EXPECT_NE(log::problems()[0].message.find("missing-tune.mp3"), std::string::npos);
}

TEST_F(RecordingAudioTest, JsonView) {
    audio.setBackgroundMusicVolume(0.3f);
    audio.setEffectsVolume(0.8f);
    audio.playBackgroundMusic("theme.mp3");
    // An effect's time is the clock at its start, so now is set before each play whose time
    // matters.
    now = 1.5;
    audio.playEffect("click.mp3");
    now = 2.25;
    unsigned stopped = audio.playEffect("click.mp3");
    audio.stopEffect(stopped);
    unsigned missing = audio.playEffect("gone.mp3");

    // Ids are handed out one after another, so the first click has the id just before stopped. The
    // volumes were set as floats, and 0.3f widened to double is not equal to 0.3; the comparison
    // is exact, so toJson has to give the short decimal values.
    nlohmann::json expected = {
        {"music", {{"file", "theme.mp3"}, {"playing", true}, {"volume", 0.3}}},
        {"effects_volume", 0.8},
        {"effects",
         {{{"id", stopped - 1}, {"file", "click.mp3"}, {"time", 1.5}, {"playing", true}},
          {{"id", stopped}, {"file", "click.mp3"}, {"time", 2.25}, {"playing", false}},
          {{"id", missing}, {"file", "gone.mp3"}, {"time", 2.25}, {"playing", false}}}},
    };
    EXPECT_EQ(audio.toJson(), expected) << audio.toJson().dump(1);
}

// One-shot sounds end after their decoded length; paused time does not count.
TEST_F(RecordingAudioTest, OneShotEffectsEndAfterTheirLength) {
    ASSERT_FALSE(folder.writeMp3Tone("half.mp3", 0.5).empty());

    now = 1;
    unsigned once = audio.playEffect("half.mp3");
    unsigned looped = audio.playEffect("half.mp3", true);
    // The times below are worked out from a length of 0.5 s, so the test ends here if the decoded
    // length is off by more than 0.01.
    ASSERT_NEAR(audio.effect(once)->duration, 0.5, 0.01);
    now = 1.4;
    EXPECT_TRUE(audio.isEffectPlaying(once));
    // Paused at 1.4 after 0.4 s of sound. The 3.6 s until the resume at 5 do not count, so the end
    // moves from 1.5 to about 5.1, between the two checks that follow.
    audio.pauseAllEffects();
    now = 5;
    audio.resumeAllEffects();
    now = 5.05;  // 0.45 s played
    EXPECT_TRUE(audio.isEffectPlaying(once));
    now = 5.15;  // 0.55 s played
    EXPECT_FALSE(audio.isEffectPlaying(once));
    // A looped effect has no end, however far past its length the clock goes.
    EXPECT_TRUE(audio.isEffectPlaying(looped));
    audio.pauseEffect(once);  // a finished effect cannot be paused back to life
    audio.resumeEffect(once);
    EXPECT_FALSE(audio.isEffectPlaying(once));

    // Started at 5.15 without looping, the music is over at about 5.65, before the check at 6.
    audio.playBackgroundMusic("half.mp3", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    now = 6;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

// Uses the global service, so it relies on earlier tests in the same process having left the
// default in place.
TEST(AudioServiceTest, DefaultIsARecordingBackEndAndCanBeReplaced) {
    EXPECT_NE(dynamic_cast<RecordingAudio*>(&audio()), nullptr);
    auto own = std::make_unique<RecordingAudio>();
    // The plain pointer is taken before the move, to compare addresses once the service owns the
    // object. It must not be used after the reset to null below.
    RecordingAudio* chosen = own.get();
    setAudioService(std::move(own));
    EXPECT_EQ(&audio(), chosen);
    audio().setEffectsVolume(0.2f);
    setAudioService(nullptr);  // back to a fresh recording back end
    EXPECT_NE(dynamic_cast<RecordingAudio*>(&audio()), nullptr);
    // Full volume again: the 0.2 belonged to the replaced back end and is not carried over.
    EXPECT_EQ(audio().getEffectsVolume(), 1.f);
}

}  // namespace
}  // namespace engine
