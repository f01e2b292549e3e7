// The picture cache: one picture per full path, the placeholder for missing or broken files,
// and emptying without pulling pictures away from their holders.
#include <chrono>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/picture_preloader.h"
#include "tests/render/picture_test_util.h"

namespace {
using engine::Picture;
using engine::PictureCache;
using engine::RefPtr;
using picture_test::encodeOrFail;
using picture_test::solidImage;
using picture_test::TempFolder;
using picture_test::writeBytes;

class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setQuiet(true);
        engine::log::clearProblems();
        engine::paths::setContentFolder(content);
        engine::paths::setWritableFolder(writable);
        cache.emptyAll();
    }
    void TearDown() override {
        cache.emptyAll();
        engine::paths::setContentFolder("");
        engine::paths::setWritableFolder("");
    }
    void addPicture(const std::string& path, uint8_t red) { writeBytes(path, encodeOrFail(solidImage(5, 3, red, 0, 0))); }
    size_t errors() const { return engine::log::problems().size(); }

    PictureCache& cache = PictureCache::instance();
    TempFolder root;
    std::string content = root / "content";
    std::string writable = root / "writable";
};

TEST_F(PictureCacheTest, MissingOrBrokenFileLogsOnceAndGivesThePlaceholder) {
    writeBytes(content + "/broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    writeBytes(root / "outside.png", encodeOrFail(solidImage(2, 2, 9, 9, 9)));
    for (const char* name : {"missing.png", "broken.png", "../outside.png"}) {
        SCOPED_TRACE(name);
        engine::log::clearProblems();
        RefPtr<Picture> first = cache.load(name);
        RefPtr<Picture> again = cache.load(name);
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->isPlaceholder());
        EXPECT_EQ(first->width(), PictureCache::kPlaceholderSize);
        EXPECT_EQ(first->height(), PictureCache::kPlaceholderSize);
        EXPECT_EQ(first, again);
        ASSERT_EQ(errors(), 1u);
        EXPECT_EQ(engine::log::problems()[0].level, engine::log::Level::Error);
        EXPECT_NE(engine::log::problems()[0].message.find(name), std::string::npos)
            << engine::log::problems()[0].message;
    }
}

// A broken file gives one line per run, also when the cache lets go of it and it is read again;
// once it loads (mended, or rewritten by the game) it is forgotten, and breaking again is news.
TEST_F(PictureCacheTest, ABrokenFileIsReportedOncePerRunUntilItLoadsAgain) {
    writeBytes(content + "/flaky.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    EXPECT_TRUE(cache.load("flaky.png")->isPlaceholder());
    cache.emptyAll();
    EXPECT_TRUE(cache.load("flaky.png")->isPlaceholder());
    cache.dropUnused();
    EXPECT_TRUE(cache.load("flaky.png")->isPlaceholder());
    EXPECT_EQ(errors(), 1u);

    addPicture(content + "/flaky.png", 7);
    cache.emptyAll();
    EXPECT_FALSE(cache.load("flaky.png")->isPlaceholder());
    writeBytes(content + "/flaky.png", {});
    cache.emptyAll();
    EXPECT_TRUE(cache.load("flaky.png")->isPlaceholder());
    ASSERT_EQ(errors(), 2u);
    EXPECT_NE(engine::log::problems()[1].message.find("flaky.png"), std::string::npos);
}

// A picture over the size limit says what the limit is (libpng alone calls the header invalid).
TEST_F(PictureCacheTest, APictureOverTheLimitSaysSo) {
    std::vector<uint8_t> bytes = encodeOrFail(solidImage(2, 2, 1, 2, 3));
    bytes[16] = 0, bytes[17] = 0, bytes[18] = 0x23, bytes[19] = 0x28;  // width 9000 in the IHDR chunk
    writeBytes(content + "/wide.png", bytes);
    EXPECT_TRUE(cache.load("wide.png")->isPlaceholder());
    ASSERT_EQ(errors(), 1u);
    EXPECT_NE(engine::log::problems()[0].message.find("wide.png"), std::string::npos);
    EXPECT_NE(engine::log::problems()[0].message.find("9000 x 2 pixels, over the limit of 8192 pixels a side"),
              std::string::npos)
        << engine::log::problems()[0].message;
}

TEST_F(PictureCacheTest, PlaceholderIsOpaqueCheckerInADarkFrame) {
    RefPtr<Picture> picture = cache.load("missing.png");
    const engine::Image& image = picture->image();
    ASSERT_TRUE(image.valid());
    bool magenta = false, white = false;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        EXPECT_EQ(image.pixels[i + 3], 255);
        const uint8_t* p = &image.pixels[i];
        magenta |= p[0] == 255 && p[1] == 0 && p[2] == 255;
        white |= p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
    EXPECT_TRUE(magenta && white);
    EXPECT_LT(image.at(0, 0)[0], 64);
    EXPECT_LT(image.at(PictureCache::kPlaceholderSize - 1, PictureCache::kPlaceholderSize / 2)[1], 64);
}

TEST_F(PictureCacheTest, SamePathGivesSamePictureUntilEmptied) {
    addPicture(content + "/sub/pic.png", 100);
    RefPtr<Picture> byName = cache.load("pic.png");
    ASSERT_FALSE(byName->isPlaceholder());
    EXPECT_EQ(byName->path(), content + "/sub/pic.png");
    EXPECT_EQ(byName->fileName(), "pic.png");
    EXPECT_EQ(cache.load(content + "/sub/pic.png"), byName);
    EXPECT_EQ(cache.find(content + "/sub/pic.png"), byName.get());
    EXPECT_EQ(cache.size(), 1u);

    // After emptying, the file is read anew; the old holder keeps the old pixels.
    addPicture(content + "/sub/pic.png", 200);
    cache.emptyAll();
    EXPECT_EQ(cache.find(content + "/sub/pic.png"), nullptr);
    RefPtr<Picture> reloaded = cache.load("pic.png");
    EXPECT_NE(reloaded, byName);
    EXPECT_EQ(reloaded->image().at(0, 0)[0], 200);
    ASSERT_TRUE(byName->image().valid());
    EXPECT_EQ(byName->image().at(0, 0)[0], 100);
    EXPECT_TRUE(engine::log::problems().empty());
}

// The game writes its photos and drawings again under the same names in the writable folder
// (a temporary file renamed into place); the next load must show the new picture.
TEST_F(PictureCacheTest, AWritableFileWrittenAgainIsReadAnewByLoadsAndPreloads) {
    const std::string photo = writable + "/photo.png";
    const auto writeAgain = [&](uint8_t red) {
        addPicture(photo + ".tmp", red);
        std::filesystem::rename(photo + ".tmp", photo);
    };
    writeAgain(10);
    RefPtr<Picture> first = cache.load("photo.png");
    EXPECT_EQ(cache.load(photo), first) << "unchanged: the cached picture";

    writeAgain(20);
    EXPECT_EQ(cache.find(photo), nullptr);
    RefPtr<Picture> second = cache.load(photo);
    EXPECT_EQ(second->image().at(0, 0)[0], 20);
    EXPECT_EQ(first->image().at(0, 0)[0], 10) << "a holder keeps what it had";

    // A preload reads the new version; one asked for before a write is not served after it.
    writeAgain(30);
    cache.preloadAsync({"photo.png"});
    ASSERT_TRUE(engine::detail::PicturePreloader::instance().waitUntilIdle(std::chrono::seconds(10)));
    writeAgain(40);
    EXPECT_EQ(cache.load(photo)->image().at(0, 0)[0], 40);

    // A missing file's placeholder gives way once the file is there.
    const std::string later = writable + "/later.png";
    EXPECT_TRUE(cache.load(later)->isPlaceholder());
    addPicture(later, 50);
    EXPECT_FALSE(cache.load(later)->isPlaceholder());
    size_t errorLines = 0;
    for (const engine::log::Entry& entry : engine::log::problems()) errorLines += entry.level == engine::log::Level::Error;
    EXPECT_EQ(errorLines, 1u) << "only the missing file's line";
}

TEST_F(PictureCacheTest, DropUnusedKeepsOnlyHeldPicturesAndPlaceholders) {
    addPicture(content + "/held.png", 1);
    addPicture(writable + "/loose.png", 2);
    addPicture(writable + "/named.png", 3);
    RefPtr<Picture> held = cache.load("held.png");
    cache.load("loose.png");
    cache.load("named.png");
    cache.load("missing.png");
    ASSERT_EQ(cache.size(), 4u);
    cache.dropUnused({"named.png"});
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.find(content + "/held.png"), held.get());
    EXPECT_EQ(cache.find(writable + "/loose.png"), nullptr);
    EXPECT_NE(cache.find(writable + "/named.png"), nullptr) << "named to be kept";
    // The placeholder of a missing file stays, so that its line is logged once per run.
    ASSERT_NE(cache.find(engine::paths::resolve("missing.png")), nullptr);
    EXPECT_TRUE(cache.find(engine::paths::resolve("missing.png"))->isPlaceholder());
}

TEST_F(PictureCacheTest, InsertPutsAPictureUnderItsPathReplacingTheOlder) {
    RefPtr<Picture> first = Picture::fromImage(solidImage(2, 2, 1, 1, 1), "/made/up/key");
    RefPtr<Picture> second = Picture::fromImage(solidImage(3, 3, 2, 2, 2), "/made/up/key");
    cache.insert(first);
    EXPECT_EQ(cache.load("/made/up/key"), first);
    cache.insert(second);
    EXPECT_EQ(cache.find("/made/up/key"), second.get());
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(first->referenceCount(), 1);
}

}  // namespace
