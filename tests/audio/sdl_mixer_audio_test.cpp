/*
 * Drives the SDL_mixer back end through its public calls and checks what a caller can see: which
 * ids are playing, which channel an id holds, the volumes the mixer reports and the problems in
 * the log. The fixture gives each test a new folder of sound files and a newly opened player. The
 * problem list, the path resolver and the mixer belong to the whole process, so the fixture sets
 * them up again around each test.
 */
#include "engine/audio/sdl_mixer_audio.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <stdlib.h>

#include <set>

#include "engine/core/log.h"
#include "tests/audio/sound_files.h"

namespace engine {
namespace {

// The real back end on SDL's dummy audio driver (no sound card needed), with a short MP3 tone
// "tone.mp3" made by lame and a file "broken.mp3" no decoder accepts.
class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::haveLame()) GTEST_SKIP() << "lame is not installed";
        ASSERT_FALSE(folder.writeMp3Tone("tone.mp3", 0.3).empty());
        folder.writeGarbage("broken.mp3");
        // Tests pass bare names such as "tone.mp3", which this turns into paths inside the folder.
        // The lambda holds this, so TearDown replaces it before the fixture is destroyed.
        setAudioPathResolver([this](const std::string& name) { return folder.file(name); });
        // SDL picks its driver when audio is opened, so this has to come before open().
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        log::clearProblems();
        log::setQuiet(true);
        audio = SdlMixerAudio::open();
        ASSERT_NE(audio, nullptr) << (log::problems().empty() ? "" : log::problems().back().message);
    }
    void TearDown() override {
        // TearDown runs after a skipped or failed SetUp too, when audio may still be null. Closing
        // the player here lets the next test open one, since open() returns null while another
        // exists.
        audio.reset();
        log::setQuiet(false);
        setAudioPathResolver({});
    }

    test::SoundFolder folder;
    std::unique_ptr<SdlMixerAudio> audio;
};

TEST_F(SdlMixerAudioTest, PlaysPausesAndStopsEffects) {
    unsigned a = audio->playEffect("tone.mp3", true);
    unsigned b = audio->playEffect("tone.mp3", true, 1, -0.5f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio->isEffectPlaying(a));
    EXPECT_NE(audio->channelOf(a), audio->channelOf(b));

    audio->pauseAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(a));
    audio->resumeAllEffects();
    EXPECT_TRUE(audio->isEffectPlaying(a));

    audio->stopEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(b));
    EXPECT_TRUE(log::problems().empty());
}

TEST_F(SdlMixerAudioTest, StoppingAnOldIdSparesTheEffectThatReusedItsChannel) {
    unsigned old = audio->playEffect("tone.mp3", true);
    int channel = audio->channelOf(old);
    audio->stopEffect(old);
    unsigned later = audio->playEffect("tone.mp3", true);
    // On another channel the new effect would be out of reach of the calls below anyway, and the
    // test would pass without proving anything.
    ASSERT_EQ(audio->channelOf(later), channel) << "the test needs the channel to be reused";
    audio->stopEffect(old);
    audio->pauseEffect(old);
    EXPECT_TRUE(audio->isEffectPlaying(later));
}

TEST_F(SdlMixerAudioTest, BusySceneGetsMoreChannels) {
    std::set<int> channels;
    std::vector<unsigned> ids;
    // Three times the starting number of channels, with nothing stopped in between, so the player
    // has to add channels.
    for (int i = 0; i < 3 * SdlMixerAudio::kInitialChannels; ++i) ids.push_back(audio->playEffect("tone.mp3", true));
    for (unsigned id : ids) {
        EXPECT_TRUE(audio->isEffectPlaying(id));
        channels.insert(audio->channelOf(id));
    }
    // The set drops repeated channels, so equal sizes mean that no two effects share one.
    EXPECT_EQ(channels.size(), ids.size());
    EXPECT_EQ(Mix_AllocateChannels(-1), audio->channelCount());
    EXPECT_TRUE(log::problems().empty());
}

TEST_F(SdlMixerAudioTest, VolumesReachTheMixer) {
    unsigned quiet = audio->playEffect("tone.mp3", true, 1, 0, 0.5f);
    audio->setEffectsVolume(0.5f);
    unsigned later = audio->playEffect("tone.mp3", true);
    // The effect's own volume multiplies the common one, even when the common one changes during
    // play: 0.5 * 0.5 * 128 = 32. The later effect has only the common factor, which gives 64.
    // Passing -1 reads the volume without setting it.
    EXPECT_EQ(Mix_Volume(audio->channelOf(quiet), -1), MIX_MAX_VOLUME / 4);
    EXPECT_EQ(Mix_Volume(audio->channelOf(later), -1), MIX_MAX_VOLUME / 2);
    audio->setEffectsVolume(2);
    EXPECT_EQ(Mix_Volume(audio->channelOf(later), -1), MIX_MAX_VOLUME);

    audio->setBackgroundMusicVolume(0.25f);
    audio->playBackgroundMusic("tone.mp3");
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
}

TEST_F(SdlMixerAudioTest, MusicPlaysPausesResumesAndStops) {
    audio->playBackgroundMusic("tone.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(log::problems().empty());
}

TEST_F(SdlMixerAudioTest, MissingOrBrokenFilesLogOneLineEachAndPlayNothing) {
    for (const char* name : {"missing.mp3", "broken.mp3"}) {
        log::clearProblems();
        unsigned id = audio->playEffect(name);
        // A failed start still returns a non-zero id, one that reports as not playing.
        EXPECT_NE(id, 0u);
        EXPECT_FALSE(audio->isEffectPlaying(id));
        ASSERT_EQ(log::problems().size(), 1u) << name;
        EXPECT_NE(log::problems()[0].message.find(name), std::string::npos);

        log::clearProblems();
        // Good music starts first, because a failed change of music must also end what was playing
        // before.
        audio->playBackgroundMusic("tone.mp3");
        audio->playBackgroundMusic(name);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        ASSERT_EQ(log::problems().size(), 1u) << name;
        EXPECT_NE(log::problems()[0].message.find(name), std::string::npos);
    }
}

TEST_F(SdlMixerAudioTest, CacheOverItsBudgetDropsOnlyEffectsThatAreNotSounding) {
    folder.writeMp3Tone("tone2.mp3", 0.3);
    folder.writeMp3Tone("tone3.mp3", 0.3);
    audio.reset();
    audio = SdlMixerAudio::open(1);  // every chunk is over budget
    ASSERT_NE(audio, nullptr);
    unsigned first = audio->playEffect("tone.mp3", true);
    unsigned second = audio->playEffect("tone2.mp3", true);
    EXPECT_EQ(audio->cachedEffectCount(), 2u) << "both are sounding";
    EXPECT_TRUE(audio->isEffectPlaying(first));
    audio->stopEffect(first);
    // Loading a third file drops tone.mp3, whose effect was stopped; tone2.mp3 and tone3.mp3
    // remain, which makes two.
    audio->playEffect("tone3.mp3", true);
    EXPECT_EQ(audio->cachedEffectCount(), 2u) << "the stopped one is dropped";
    EXPECT_TRUE(audio->isEffectPlaying(second));
    EXPECT_TRUE(audio->isEffectPlaying(audio->playEffect("tone.mp3")));  // read again
    EXPECT_TRUE(log::problems().empty());
}

TEST_F(SdlMixerAudioTest, OnlyOneMixerAtATime) {
    EXPECT_EQ(SdlMixerAudio::open(), nullptr);
    EXPECT_EQ(log::problems().size(), 1u);
}

}  // namespace
}  // namespace engine
