// Every file of the build's content folder, loaded the way the engine loads it: pictures
// decode at their manifest size, sounds are MPEG audio of a sensible length, particle files
// and skeletons parse, and what they name is there too.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "content/lib/manifest.h"
#include "engine/audio/mp3_duration.h"
#include "engine/fx/emitter_config.h"
#include "engine/render/picture.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"

namespace fs = std::filesystem;
using content::Section;

namespace {

// Returns the bytes unchanged, or an empty string when the file cannot be opened, which is why
// tests that look at single bytes check the size first.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Loads the manifest once for the whole suite, as the tests only read it. The two static pointers
// are valid only between SetUpTestSuite and TearDownTestSuite, so manifest() and path() must not
// be called outside a running test, for example to build a list of test parameters.
class GeneratedContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        manifest_ = new content::Manifest(content::loadManifest(CONTENT_MANIFEST_DIR));
        dir_ = new fs::path(CONTENT_DIR);
    }
    static void TearDownTestSuite() {
        delete manifest_;
        delete dir_;
    }
    static const content::Manifest& manifest() { return *manifest_; }
    static fs::path path(const std::string& file) { return *dir_ / file; }

    // A failed decode is recorded against the running test but does not stop it. The caller still
    // gets an image and has to check valid() where it depends on the pixels.
    static engine::Image decode(const std::string& file) {
        engine::Image image;
        std::string error;
        EXPECT_TRUE(engine::png::decodeFile(path(file).string(), image, error)) << file << ": " << error;
        return image;
    }

private:
    static content::Manifest* manifest_;
    static fs::path* dir_;
};
content::Manifest* GeneratedContent::manifest_ = nullptr;
fs::path* GeneratedContent::dir_ = nullptr;

}  // namespace

TEST_F(GeneratedContent, EveryManifestFileIsThereAndNoOtherContent) {
    ASSERT_TRUE(manifest().errors.empty());
    auto files = manifest().allFiles();
    for (const auto& f : files) EXPECT_TRUE(fs::is_regular_file(path(f))) << f << " was not generated";
    // The folder is also where the build keeps this module's own files; only content counts.
    const std::set<std::string> contentTypes = {".png", ".mp3", ".plist", ".json", ".atlas", ".ttf"};
    // The comparison runs both ways: each listed file must exist, and each content file found must
    // be listed, so a leftover from an earlier manifest fails the test.
    std::set<std::string> listed(files.begin(), files.end());
    for (const auto& item : fs::directory_iterator(path("")))
        if (item.is_regular_file() && contentTypes.count(item.path().extension().string())) {
            EXPECT_TRUE(listed.count(item.path().filename().string())) << item.path() << " is not in the manifest";
        }
}

TEST_F(GeneratedContent, PicturesDecodeAtTheirSizeAndShowSomething) {
    for (const auto& e : manifest().entries) {
        if (e.section != Section::Picture) continue;
        engine::Image image = decode(e.file);
        ASSERT_TRUE(image.valid()) << e.file;
        EXPECT_EQ(image.width, e.fields["size"][0].get<int>()) << e.file;
        EXPECT_EQ(image.height, e.fields["size"][1].get<int>()) << e.file;
        int maxAlpha = 0;
        // Pixels are four bytes with alpha last, so the scan starts at 3 and steps by 4. One pixel
        // with alpha above 100 out of 255 is enough.
        for (size_t i = 3; i < image.pixels.size(); i += 4) maxAlpha = std::max<int>(maxAlpha, image.pixels[i]);
        EXPECT_GT(maxAlpha, 100) << e.file << " is (nearly) empty";
    }
}

TEST_F(GeneratedContent, BackgroundsAreOpaqueAndOverlaysSeeThrough) {
    // The share of fully opaque pixels: four pixels with alpha 255, 255, 254 and 0 give 0.5. A
    // result of 0 therefore does not mean an invisible picture, only one without a pixel at 255.
    auto coverage = [&](const std::string& file) {
        engine::Image image = decode(file);
        size_t opaque = 0;
        for (size_t i = 3; i < image.pixels.size(); i += 4) opaque += image.pixels[i] == 255;
        return double(opaque) / (image.pixels.size() / 4);
    };
    // Comparing with exactly 1.0 works because equal counts divide to exactly 1; a single pixel at
    // 254 fails it.
    for (const char* bg : {"MainScreen_Bg.png", "LevelScreen_Bg.png", "Phase8_PlayGroundCleanup_Bg.png"})
        EXPECT_EQ(coverage(bg), 1.0) << bg;
    // The story backdrop darkens the scene without hiding it; the grime lets the playground show.
    EXPECT_EQ(coverage("CV_TransparentBG.png"), 0.0);
    EXPECT_LT(coverage("Phase8_ScreenDirt.png"), 0.05);
}

TEST_F(GeneratedContent, FramesOfOneAnimationLookDifferent) {
    std::map<std::string, std::vector<std::string>> groups;
    for (const auto& e : manifest().entries)
        if (e.section == Section::Picture && e.fields.contains("group")) groups[e.fields["group"]].push_back(e.file);
    // Without this, a manifest that has lost its groups would pass, since the loop below would
    // check nothing.
    EXPECT_GE(groups.size(), 5u);
    for (const auto& [group, frames] : groups) {
        EXPECT_GE(frames.size(), 2u) << group;
        // Each pair is compared once: three frames give 0-1, 0-2 and 1-2.
        for (size_t i = 0; i < frames.size(); ++i)
            for (size_t j = i + 1; j < frames.size(); ++j)
                EXPECT_TRUE(decode(frames[i]).pixels != decode(frames[j]).pixels) << frames[i] << " looks like " << frames[j];
    }
}

TEST_F(GeneratedContent, SoundsAreMpegAudioOfASensibleLength) {
    for (const auto& e : manifest().entries) {
        if (e.section != Section::Sound) continue;
        std::string bytes = readFile(path(e.file));
        ASSERT_GE(bytes.size(), 4u) << e.file;
        // lame writes no tag here: the file starts with a frame header (sync, MPEG layer III).
        auto b0 = uint8_t(bytes[0]), b1 = uint8_t(bytes[1]);
        // The sync is eleven set bits, all of b0 and the top three of b1. The last part picks the
        // two layer bits, where 1 means layer III. For b1 = 0xFB, 0xFB & 0xE0 is 0xE0 and (0xFB >>
        // 1) & 3 is 1.
        EXPECT_TRUE(b0 == 0xFF && (b1 & 0xE0) == 0xE0 && ((b1 >> 1) & 3) == 1) << e.file << " has no MP3 frame header";
        double seconds = engine::mp3DurationSeconds(path(e.file).string());
        std::string kind = e.fields["kind"];
        // Voices may last 0.6 to 12 s, music 0.03 to 40 s and other sounds 0.03 to 2 s.
        double lo = kind == "voice" ? 0.6 : 0.03, hi = kind == "voice" ? 12 : kind == "music" ? 40 : 2;
        EXPECT_GE(seconds, lo) << e.file;
        EXPECT_LE(seconds, hi) << e.file;
    }
}

TEST_F(GeneratedContent, StoryVoicesFitTheirIntro) {
    // The narrator leaves after 3.2 s at the earliest and the scene drops the intro soon after;
    // a story voice far longer would run on under the level.
    for (int level = 1; level <= 8; ++level) {
        double seconds = engine::mp3DurationSeconds(path("StorySnd" + std::to_string(level) + ".mp3").string());
        EXPECT_GT(seconds, 1.5) << level;
        EXPECT_LT(seconds, 6.5) << level;
    }
}

TEST_F(GeneratedContent, ParticleFilesParseAndTheirPicturesExist) {
    for (const auto& e : manifest().entries) {
        if (e.section != Section::Particle) continue;
        std::string text = readFile(path(e.file)), error;
        engine::EmitterConfig config;
        ASSERT_TRUE(engine::parseEmitterConfig(text.data(), text.size(), config, error)) << e.file << ": " << error;
        EXPECT_GT(config.maxParticles, 0) << e.file;
        ASSERT_FALSE(config.textureFileName.empty()) << e.file;
        // This asks the manifest, not the disk; the first test ties the two together.
        EXPECT_NE(manifest().find(config.textureFileName), nullptr) << e.file << " uses " << config.textureFileName;
    }
}

TEST_F(GeneratedContent, SkeletonsParseWithEveryAnimationTheManifestNames) {
    int skeletons = 0;
    for (const auto& e : manifest().entries) {
        if (e.section != Section::Skeleton) continue;
        ++skeletons;
        engine::Atlas atlas;
        std::string error;
        ASSERT_TRUE(engine::Atlas::parse(readFile(path(e.file + ".atlas")), atlas, error)) << e.file << ": " << error;
        // The checks below look only at page 0, so a second page would go unseen.
        ASSERT_EQ(atlas.pages().size(), 1u);
        engine::Image page = decode(atlas.pages()[0].file);
        EXPECT_EQ(page.width, atlas.pages()[0].width) << e.file;
        EXPECT_EQ(page.height, atlas.pages()[0].height) << e.file;

        engine::SkeletonData data;
        ASSERT_TRUE(engine::SkeletonData::parse(readFile(path(e.file + ".json")), atlas, 1.0f, data, error)) << e.file << ": " << error;
        for (const auto& name : e.fields["animations"]) {
            const auto* animation = data.findAnimation(name.get<std::string>());
            ASSERT_NE(animation, nullptr) << e.file << " lacks " << name;
            EXPECT_GT(animation->duration, 0.2f) << e.file << " " << name;
        }
        // Alive: the eyes blink in the idle loop.
        const auto* idle = data.findAnimation("idle");
        ASSERT_NE(idle, nullptr);
        int eyes = data.findSlot("eyes");
        // A negative slot number must not reach data.slots below, so the test stops here.
        ASSERT_GE(eyes, 0) << e.file;
        int closed = data.slots[eyes].findAttachment("eyes-closed");
        bool blinks = false;
        // One key on the eyes slot that switches to the closed eyes is enough; keys on other slots
        // do not count.
        for (const auto& timeline : idle->attachments)
            for (const auto& key : timeline.keys) blinks = blinks || (timeline.slot == eyes && key.attachment == closed);
        EXPECT_TRUE(blinks) << e.file;
    }
    // Keeps the test from passing with nothing checked if the manifest lists no skeletons.
    EXPECT_GE(skeletons, 4);
}

TEST_F(GeneratedContent, FontsAreTrueType) {
    for (const auto& e : manifest().entries) {
        if (e.section != Section::Font) continue;
        std::string bytes = readFile(path(e.file));
        ASSERT_GE(bytes.size(), 1000u) << e.file;
        // The length 4 is needed because the text starts with a zero byte; without it the expected
        // string would be empty.
        EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x01\x00\x00", 4)) << e.file;
    }
}
