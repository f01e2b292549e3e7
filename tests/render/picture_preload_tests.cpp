// Preloading pictures on worker threads: the same pictures as a synchronous load, each file read
// once however load() and the workers meet, failures logged once, and emptying or stopping
// throwing away what was read before.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/render/picture_preloader.h"
#include "tests/render/picture_test_util.h"

namespace {
using engine::Image;
using engine::Picture;
using engine::PictureCache;
using engine::RefPtr;
using engine::detail::PicturePreloader;
using picture_test::encodeOrFail;
using picture_test::solidImage;
using picture_test::TempFolder;
using picture_test::writeBytes;
using namespace std::chrono_literals;

// Counts every read by path; reads on worker threads wait while the gate is closed, so a test
// can hold decodes in flight. Reads on the test's own thread never wait.
class Decoder {
public:
    bool operator()(const std::string& path, Image& out, std::string& error) {
        std::unique_lock lock(mutex_);
        ++reads_[path];
        if (std::this_thread::get_id() == testThread_) {
            ++testThreadReads_[path];
        } else {
            ++workerStarts_;
            changed_.notify_all();
            // Bounded, so that a faulty preloader fails the test instead of hanging it.
            changed_.wait_for(lock, 10s, [this] { return open_; });
        }
        lock.unlock();
        return engine::png::decodeFile(path, out, error);
    }
    void setOpen(bool open) {
        std::lock_guard lock(mutex_);
        open_ = open;
        changed_.notify_all();
    }
    bool waitForWorkerStarts(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return workerStarts_ >= count; });
    }
    int reads(const std::string& path) {
        std::lock_guard lock(mutex_);
        return reads_[path];
    }
    int testThreadReads(const std::string& path) {
        std::lock_guard lock(mutex_);
        return testThreadReads_[path];
    }
    int totalReads() {
        std::lock_guard lock(mutex_);
        int total = 0;
        for (const auto& [path, n] : reads_) total += n;
        return total;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, int> reads_, testThreadReads_;
    int workerStarts_ = 0;
    bool open_ = true;
    std::thread::id testThread_ = std::this_thread::get_id();
};

class PicturePreloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setQuiet(true);
        engine::log::clearProblems();
        engine::paths::setContentFolder(content);
        cache.stopPreloading();
        cache.emptyAll();
        PicturePreloader::instance().setDecoder([this](const std::string& p, Image& out, std::string& e) {
            return decoder(p, out, e);
        });
    }
    void TearDown() override {
        decoder.setOpen(true);
        cache.stopPreloading();
        PicturePreloader::instance().setDecoder(nullptr);
        cache.emptyAll();
        engine::paths::setContentFolder("");
    }
    // Pictures 7 × 5 whose red channel is `red`, named pic0.png, pic1.png, ...
    std::vector<std::string> writePictures(int count, uint8_t red = 10) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back("pic" + std::to_string(i) + ".png");
            writeBytes(content + "/" + names.back(), encodeOrFail(solidImage(7, 5, uint8_t(red + i), 0, 0)));
        }
        return names;
    }
    void waitUntilIdle() { ASSERT_TRUE(PicturePreloader::instance().waitUntilIdle(10s)); }
    size_t errors() const { return engine::log::problems().size(); }

    PictureCache& cache = PictureCache::instance();
    Decoder decoder;
    TempFolder root;
    std::string content = root / "content";
};

TEST_F(PicturePreloadTest, PreloadedPicturesEnterTheCacheWithTheSamePixelsAsLoads) {
    // Opaque, see-through (premultiplied on decoding) and in a sub-folder found by file name.
    Image gradient;
    gradient.width = 16, gradient.height = 3;
    for (int i = 0; i < 48; ++i) gradient.pixels.insert(gradient.pixels.end(), {uint8_t(i * 5), 40, 200, uint8_t(i * 5)});
    writeBytes(content + "/solid.png", encodeOrFail(solidImage(9, 4, 30, 60, 90)));
    writeBytes(content + "/gradient.png", encodeOrFail(gradient));
    writeBytes(content + "/sub/deep.png", encodeOrFail(solidImage(3, 8, 1, 2, 3)));
    const std::vector<std::string> names = {"solid.png", "gradient.png", "deep.png"};

    std::vector<Image> expected;
    for (const auto& name : names) expected.push_back(cache.load(name)->image());
    cache.emptyAll();

    cache.preloadAsync({"solid.png", "gradient.png", "deep.png", "solid.png"});
    cache.preloadAsync(names);  // still on their way: not queued again
    waitUntilIdle();
    EXPECT_EQ(cache.size(), 0u) << "decoded pictures wait for the game thread";
    cache.collectPreloaded();
    ASSERT_EQ(cache.size(), 3u);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string path = engine::paths::resolve(names[i]);
        Picture* preloaded = cache.find(path);
        ASSERT_NE(preloaded, nullptr);
        EXPECT_FALSE(preloaded->isPlaceholder());
        EXPECT_EQ(preloaded->image().width, expected[i].width);
        EXPECT_TRUE(preloaded->image().pixels == expected[i].pixels);
        EXPECT_EQ(cache.load(names[i]).get(), preloaded);
        EXPECT_EQ(decoder.reads(path), 2) << "one synchronous load, one preload";
    }
    EXPECT_EQ(engine::paths::resolve("deep.png"), content + "/sub/deep.png");

    // Cached names are not read again.
    cache.preloadAsync(names);
    waitUntilIdle();
    EXPECT_EQ(decoder.totalReads(), 6);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(PicturePreloadTest, LoadOfAPendingNameWaitsForItsDecodeAndNeverReadsTwice) {
    const std::vector<std::string> names = writePictures(8);
    decoder.setOpen(false);
    cache.preloadAsync(names);
    const int workers = int(std::min(PicturePreloader::workerCount(), unsigned(names.size())));
    ASSERT_LT(workers, int(names.size()));
    ASSERT_TRUE(decoder.waitForWorkerStarts(workers));

    // The last name is still queued (the workers are held on the first ones): load() reads it
    // on this thread at once instead of waiting for a worker.
    RefPtr<Picture> queued = cache.load(names.back());
    EXPECT_FALSE(queued->isPlaceholder());
    EXPECT_EQ(queued->image().at(0, 0)[0], 10 + 7);
    EXPECT_EQ(decoder.testThreadReads(content + "/" + names.back()), 1);

    // The first is being read by a held worker: load() waits until it is let go.
    std::atomic<bool> released{false};
    std::thread release([&] {
        std::this_thread::sleep_for(50ms);
        released = true;
        decoder.setOpen(true);
    });
    RefPtr<Picture> inFlight = cache.load(names.front());
    EXPECT_TRUE(released);
    release.join();
    EXPECT_FALSE(inFlight->isPlaceholder());
    EXPECT_EQ(inFlight->image().at(0, 0)[0], 10);

    for (const auto& name : names) EXPECT_FALSE(cache.load(name)->isPlaceholder()) << name;
    waitUntilIdle();
    for (const auto& name : names) EXPECT_EQ(decoder.reads(content + "/" + name), 1) << name;
    EXPECT_EQ(cache.size(), names.size());
    EXPECT_EQ(errors(), 0u);
}

TEST_F(PicturePreloadTest, FailedPreloadLogsOneLineAndGivesThePlaceholder) {
    writeBytes(content + "/broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    writeBytes(root / "outside.png", encodeOrFail(solidImage(2, 2, 9, 9, 9)));
    struct Case {
        const char* name;
        bool collectFirst;  // collected by the frame before any load, or loaded straight away
        int reads;          // a name that leaves the folders is refused without reading
    };
    for (const Case& c : {Case{"missing.png", true, 1}, Case{"missing.png", false, 1}, Case{"broken.png", true, 1},
                          Case{"broken.png", false, 1}, Case{"../outside.png", true, 0}}) {
        SCOPED_TRACE(std::string(c.name) + (c.collectFirst ? " collected first" : " loaded at once"));
        cache.emptyAll();
        engine::log::clearProblems();
        cache.preloadAsync({c.name});
        if (c.collectFirst) {
            waitUntilIdle();
            cache.collectPreloaded();
        }
        RefPtr<Picture> first = cache.load(c.name);
        RefPtr<Picture> again = cache.load(c.name);
        cache.collectPreloaded();
        EXPECT_TRUE(first->isPlaceholder());
        EXPECT_EQ(first->width(), PictureCache::kPlaceholderSize);
        EXPECT_EQ(first, again);
        ASSERT_EQ(errors(), 1u);
        EXPECT_EQ(engine::log::problems()[0].level, engine::log::Level::Error);
        EXPECT_NE(engine::log::problems()[0].message.find(c.name), std::string::npos) << engine::log::problems()[0].message;
    }
    EXPECT_EQ(decoder.reads(content + "/missing.png"), 2);
    EXPECT_EQ(decoder.reads(content + "/broken.png"), 2);
    EXPECT_EQ(decoder.reads(content + "/../outside.png"), 0);
}

TEST_F(PicturePreloadTest, EmptyAllThrowsAwayQueuedRunningAndFinishedPreloads) {
    const std::vector<std::string> names = writePictures(8, 10);
    writeBytes(content + "/done.png", encodeOrFail(solidImage(2, 2, 10, 0, 0)));
    cache.preloadAsync({"done.png"});
    waitUntilIdle();  // finished, not collected

    decoder.setOpen(false);
    cache.preloadAsync(names);
    const int workers = int(std::min(PicturePreloader::workerCount(), unsigned(names.size())));
    ASSERT_TRUE(decoder.waitForWorkerStarts(1 + workers));  // done.png was a worker's too
    // The files change under the held decodes, and the cache is emptied to read them anew.
    writePictures(8, 100);
    writeBytes(content + "/done.png", encodeOrFail(solidImage(2, 2, 100, 0, 0)));
    cache.emptyAll();
    decoder.setOpen(true);
    waitUntilIdle();
    cache.collectPreloaded();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(decoder.totalReads(), 1 + workers) << "queued work was dropped unread";

    EXPECT_EQ(cache.load("done.png")->image().at(0, 0)[0], 100);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(cache.load(names[i])->image().at(0, 0)[0], 100 + i) << names[i];
}

TEST_F(PicturePreloadTest, StopWaitsForDecodesInFlightAndPreloadingStartsAgain) {
    const std::vector<std::string> names = writePictures(2);
    decoder.setOpen(false);
    cache.preloadAsync(names);
    ASSERT_TRUE(decoder.waitForWorkerStarts(1));
    std::thread release([&] {
        std::this_thread::sleep_for(20ms);
        decoder.setOpen(true);
    });
    cache.stopPreloading();
    release.join();
    cache.collectPreloaded();
    EXPECT_EQ(cache.size(), 0u);

    cache.preloadAsync(names);
    waitUntilIdle();
    cache.collectPreloaded();
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_NE(cache.find(content + "/" + names[1]), nullptr);
}

}  // namespace

// Pictures read ahead packed wait outside the cache at a fraction of their size; a load unpacks
// the same pixels without reading the file again, whether the decode had finished or was still
// running; dropping and emptying let go of them; a broken file still gives the placeholder once.
TEST_F(PicturePreloadTest, PackedPreloadsWaitOutsideTheCacheUntilALoadUnpacksThem) {
    Image bands;  // flat colours pack well, as drawn content does
    bands.width = 256, bands.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            bands.pixels.insert(bands.pixels.end(), {uint8_t(x / 32 * 30), uint8_t(y / 16 * 60), 90, 255});
    writeBytes(content + "/big.png", encodeOrFail(bands));
    std::vector<std::string> names = writePictures(2);
    names.push_back("big.png");
    std::vector<Image> expected;
    for (const auto& name : names) expected.push_back(cache.load(name)->image());
    cache.emptyAll();
    const int readsBefore = decoder.totalReads();

    cache.preloadPackedAsync(names);
    waitUntilIdle();
    cache.collectPreloaded();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.packedCount(), 3u);
    EXPECT_LT(cache.packedBytes(), size_t(256 * 64 * 4) / 4);
    cache.preloadPackedAsync(names);
    cache.preloadAsync(names);
    waitUntilIdle();
    EXPECT_EQ(decoder.totalReads(), readsBefore + 3) << "packed pictures are not read again";

    RefPtr<Picture> big = cache.load("big.png");
    EXPECT_EQ(big->image().pixels, expected[2].pixels);
    EXPECT_EQ(cache.packedCount(), 2u);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(decoder.totalReads(), readsBefore + 3);

    // Dropping keeps the packed pictures named, emptying lets go of all.
    cache.dropUnused({names[0]});
    EXPECT_EQ(cache.packedCount(), 1u);
    EXPECT_EQ(cache.load(names[0])->image().pixels, expected[0].pixels);
    cache.emptyAll();
    EXPECT_EQ(cache.packedCount(), 0u);

    // Still being decoded when it is asked for: the load waits and unpacks the worker's result.
    decoder.setOpen(false);
    cache.preloadPackedAsync({names[1]});
    ASSERT_TRUE(decoder.waitForWorkerStarts(1));
    std::thread release([&] {
        std::this_thread::sleep_for(50ms);
        decoder.setOpen(true);
    });
    EXPECT_EQ(cache.load(names[1])->image().pixels, expected[1].pixels);
    release.join();
    EXPECT_EQ(decoder.reads(content + "/" + names[1]), 3) << "the load for the pixels, the first preload and this one";

    writeBytes(content + "/broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    cache.preloadPackedAsync({"broken.png"});
    waitUntilIdle();
    cache.collectPreloaded();
    EXPECT_EQ(cache.packedCount(), 0u);
    EXPECT_TRUE(cache.load("broken.png")->isPlaceholder());
    EXPECT_EQ(errors(), 1u);
}

// A packed preload still queued when a load asks for it is decoded by the load, once, and handed
// over unpacked; the others stay packed.
TEST_F(PicturePreloadTest, AQueuedPackedPreloadIsDecodedByTheLoadAndTheOthersStayPacked) {
    const int workers = int(PicturePreloader::workerCount());
    const std::vector<std::string> names = writePictures(workers + 1);
    decoder.setOpen(false);
    cache.preloadPackedAsync(names);
    ASSERT_TRUE(decoder.waitForWorkerStarts(workers));
    RefPtr<Picture> queued = cache.load(names.back());
    EXPECT_EQ(queued->image().at(0, 0)[0], 10 + workers);
    EXPECT_EQ(decoder.testThreadReads(content + "/" + names.back()), 1);
    decoder.setOpen(true);
    waitUntilIdle();
    cache.collectPreloaded();
    EXPECT_EQ(cache.packedCount(), size_t(workers));
    EXPECT_EQ(decoder.totalReads(), workers + 1);
}

// A writable-folder picture packed ahead and written again since is read anew, never unpacked
// stale.
TEST_F(PicturePreloadTest, APackedPictureWhoseFileChangedIsReadAnew) {
    const std::string writable = root / "writable";
    engine::paths::setWritableFolder(writable);
    writeBytes(writable + "/drawing.png", encodeOrFail(solidImage(4, 4, 10, 0, 0)));
    cache.preloadPackedAsync({writable + "/drawing.png"});
    waitUntilIdle();
    cache.collectPreloaded();
    ASSERT_EQ(cache.packedCount(), 1u);
    std::this_thread::sleep_for(10ms);  // a new modification time, whatever the file system's grain
    writeBytes(writable + "/drawing.png", encodeOrFail(solidImage(6, 6, 200, 0, 0)));
    RefPtr<Picture> drawing = cache.load(writable + "/drawing.png");
    EXPECT_EQ(drawing->width(), 6);
    EXPECT_EQ(drawing->image().at(0, 0)[0], 200);
    engine::paths::setWritableFolder("");
}
