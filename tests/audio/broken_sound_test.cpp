// Broken sound files meet both back ends: the recording one (headless, tests) must say what the
// desktop's mixer says, one line naming the file however often it is played, and sound nothing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "engine/audio/recording_audio.h"
#include "engine/audio/sdl_mixer_audio.h"
#include "engine/core/log.h"
#include "tests/audio/sound_files.h"

namespace engine {
namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int linesNaming(const std::string& name) {
    int n = 0;
    for (const log::Entry& e : log::problems()) n += e.message.find(name) != std::string::npos;
    return n;
}

TEST(BrokenSounds, BothBackEndsLogOneLinePerFileAndPlayNothing) {
    if (!test::haveLame()) GTEST_SKIP() << "lame is not installed";
    test::SoundFolder folder;
    const std::string tone = slurp(folder.writeMp3Tone("tone.mp3", 1));
    ASSERT_GT(tone.size(), 2000u);
    std::string randomBytes;
    for (int i = 0; i < 4096; ++i) randomBytes += char((i * 7919 + 13) % 251 + 3);
    struct Case {
        const char* file;
        std::string bytes;
        bool plays;  // what the desktop does with it
    };
    const Case cases[] = {
        {"empty.mp3", "", false},
        {"random.mp3", randomBytes, false},
        {"id3-then-noise.mp3", std::string("ID3\x04\0\0\0\0\0\x10", 10) + randomBytes, false},
        {"header-only.mp3", tone.substr(0, 100), false},
        {"text.mp3", "this is not a sound file\n", false},
        // Junk before the first frame: the decoder would skip it, the desktop's mixer does not.
        {"junk-then-tone.mp3", "\x7f" "ELF" + tone.substr(4), false},
        {"id3-of-256-mb.mp3", std::string("ID3\x04\0\0\x7f\x7f\x7f\x7f", 10) + tone, false},
        // A file cut in the middle still plays what it holds, on the desktop too.
        {"half.mp3", tone.substr(0, tone.size() / 2), true},
    };
    for (const Case& c : cases) folder.writeBytes(c.file, c.bytes);
    setAudioPathResolver([&](const std::string& name) { return folder.file(name); });
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    log::setQuiet(true);

    const std::function<std::unique_ptr<AudioService>()> backEnds[] = {
        [] { return std::make_unique<RecordingAudio>(); },
        []() -> std::unique_ptr<AudioService> { return SdlMixerAudio::open(); },
    };
    for (size_t b = 0; b < std::size(backEnds); ++b) {
        for (const Case& c : cases) {
            log::clearProblems();
            std::unique_ptr<AudioService> audio = backEnds[b]();
            ASSERT_NE(audio, nullptr) << "back end " << b;
            const unsigned first = audio->playEffect(c.file, true);
            const unsigned second = audio->playEffect(c.file, true);
            audio->playBackgroundMusic(c.file);
            EXPECT_EQ(audio->isEffectPlaying(first), c.plays) << c.file << ", back end " << b;
            EXPECT_EQ(audio->isEffectPlaying(second), c.plays) << c.file << ", back end " << b;
            EXPECT_EQ(audio->isBackgroundMusicPlaying(), c.plays) << c.file << ", back end " << b;
            EXPECT_EQ(int(log::problems().size()), c.plays ? 0 : 1) << c.file << ", back end " << b;
            EXPECT_EQ(linesNaming(c.file), c.plays ? 0 : 1) << c.file << ", back end " << b;
        }
    }
    log::setQuiet(false);
    setAudioPathResolver({});
}

}  // namespace
}  // namespace engine
