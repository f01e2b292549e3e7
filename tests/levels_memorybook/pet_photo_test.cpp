// The pet-photo page: its subjects, the camera, the written "P5PetPhoto.png" and the photo
// pasted into box 4 (drawn, by pixels), a second photo replacing the first, a failed write
// keeping the old one, a slow write holding the paste back, and the back key during a save.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/render/picture.h"
#include "engine/skeleton/skeleton.h"
#include "levels/memorybook/PastedPicture.h"
#include "memorybook_fixture.h"

namespace memorybook_test {
namespace {

namespace fs = std::filesystem;
using Pixel = std::array<uint8_t, 4>;

// Where the pet's body shows in the pasted photo: the pet stands at (596, 222) with its anchor
// 0.3 up and at 0.6; a quarter up its 300-point picture is its body (or shell). The photo is the
// page at 0.28 around box 4's middle, 2 points up.
constexpr Vec2 kPetBodyOnPage{596, 222 + (0.25f - 0.3f) * 300 * 0.6f};
constexpr Vec2 kPastedAt{751, 237};
constexpr Vec2 kPetBodyInBox{kPastedAt.x + (kPetBodyOnPage.x - 512) * 0.28f, kPastedAt.y + (kPetBodyOnPage.y - 384) * 0.28f};
// The body colours of the cat, the dog and the turtle's shell.
constexpr engine::Color3B kPetColour[] = {{}, {0xFF, 0xA7, 0x26}, {0xA1, 0x88, 0x7F}, {0x8D, 0x6E, 0x63}};

bool near(const Pixel& p, engine::Color3B c, int tolerance) {
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

std::string show(const Pixel& p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
}

class PetPhotoTest : public MemoryBookTest {
protected:
    void SetUp() override {
        MemoryBookTest::SetUp();
        std::string why;
        if (!useRenderer(why)) GTEST_SKIP() << "no GL context: " << why;
    }
    int visiblePets() const {
        int n = 0;
        for (int k = 1; k <= Book::kPets; ++k) n += book->photoPet(k)->isVisible();
        return n;
    }
    int visibleCharacters() const {
        int n = 0;
        for (int k = 1; k <= Book::kCharacters; ++k) n += book->photoCharacter(k)->isVisible();
        return n;
    }
    bool iconsShown() const { return book->petIcon(1)->isVisible(); }
};

TEST_F(PetPhotoTest, PageOpensWithOnePetAndOneChild) {
    startAfterIntro();
    for (int k = 1; k <= Book::kCharacters; ++k) {
        ASSERT_TRUE(book->photoCharacter(k));
        EXPECT_EQ(book->photoCharacter(k)->getPosition(), (Vec2{431, 115}));  // on the page, at the origin
    }
    for (int k = 1; k <= Book::kPets; ++k) {
        EXPECT_EQ(book->photoPet(k)->getPosition(), (Vec2{596, 222}));
        EXPECT_EQ(book->photoPet(k)->getAnchorPoint(), (Vec2{0.5f, 0.3f}));
    }
    EXPECT_EQ(book->photoCharacter(4)->getFile(), "girl-2.json");
    tap(kBoxAt[4]);
    seconds(0.5f);
    EXPECT_EQ(book->photoPage()->getScale(), 1);
    EXPECT_EQ(visiblePets(), 1);
    EXPECT_EQ(visibleCharacters(), 1);
    EXPECT_TRUE(book->photoPet(book->progress().shownPet)->isVisible());
    EXPECT_TRUE(book->photoCharacter(book->progress().shownCharacter)->isVisible());
    seconds(0.05f);
    EXPECT_EQ(played("Let us take a picture with your favorite pet.mp3"), 1);
    // The camera: pressed, it shrinks and comes back, and 1.1 s after the press the photo is taken.
    tap(kCameraAt);
    seconds(1.0f);
    EXPECT_EQ(played("btn_camera.mp3"), 0);
    seconds(0.12f);
    EXPECT_EQ(played("btn_camera.mp3"), 1);
    ASSERT_TRUE(book->flash());
    EXPECT_EQ(book->flash()->getLocalZOrder(), 10000000);
}

// Two photos in one visit: each is written whole, read anew (never the cached first one) and
// pasted into box 4, where the screen shows the new one's pet.
TEST_F(PetPhotoTest, EachPhotoIsWrittenAndPastedAndTheSecondReplacesTheFirst) {
    startAfterIntro();
    int firstPet = 0;
    engine::Picture* firstPicture = nullptr;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        takePhoto();
        // The second round goes on photographing until another pet comes up: its pixels differ.
        for (int more = 0; round == 2 && more < 20 && book->progress().shownPet == firstPet; ++more) takePhoto();
        const int pet = book->progress().shownPet;
        if (round == 2) ASSERT_NE(pet, firstPet);
        ASSERT_FALSE(book->progress().photoPending);
        ASSERT_TRUE(book->pastedPhoto());
        EXPECT_EQ(at(book->pastedPhoto()), kPastedAt);
        EXPECT_NEAR(book->pastedPhoto()->getScaleX(), 0.28f, 1e-4f);
        EXPECT_EQ(book->photoPage()->getScale(), 0);
        EXPECT_FALSE(iconsShown());

        // The file is a real picture of the page, 1024 × 768.
        engine::Image file;
        std::string error;
        ASSERT_TRUE(engine::png::decodeFile(writtenFile(Book::kPetPhotoFile), file, error)) << error;
        EXPECT_EQ(file.width, 1024);
        EXPECT_EQ(file.height, 768);
        // What is pasted is what was written.
        const engine::Image& shown = book->pastedPhoto()->getPicture()->image();
        ASSERT_EQ(shown.width, file.width);
        EXPECT_EQ(shown.pixels, file.pixels);

        frames(1);
        const Pixel body = pixelAt(kPetBodyInBox);
        EXPECT_TRUE(near(body, kPetColour[pet], 10)) << "pet " << pet << " shows " << show(body);
        if (round == 1) {
            firstPet = pet;
            firstPicture = book->pastedPhoto()->getPicture();
        } else {
            EXPECT_NE(book->pastedPhoto()->getPicture(), firstPicture);
        }
        // Only one photo lies in the box.
        EXPECT_EQ(book->pastedPhoto()->getParent()->getChildrenCount(), 1u);
    }
    if (haveContent) {
        EXPECT_EQ(problems(), "");
    }
}

// A photo that cannot be written leaves the box as it was (the icons, or the last photo), is
// logged once, and the camera works again afterwards.
TEST_F(PetPhotoTest, AFailedWriteKeepsWhatTheBoxShowed) {
    startAfterIntro();
    // The file's place is taken by a folder with something in it: the write cannot replace it.
    const fs::path blocker = writtenFile(Book::kPetPhotoFile);
    auto block = [&] {
        fs::remove_all(blocker);
        fs::create_directories(blocker);
        std::ofstream(blocker / "keep") << "x";
    };
    block();
    engine::log::clearProblems();
    takePhoto();
    EXPECT_EQ(book->pastedPhoto(), nullptr);
    EXPECT_TRUE(iconsShown()) << "the box lost its icons for a photo that was never written";
    EXPECT_EQ(book->photoPage()->getScale(), 0);
    EXPECT_EQ(engine::log::problems().size(), 1u) << problems();

    fs::remove_all(blocker);
    takePhoto();
    ASSERT_TRUE(book->pastedPhoto());
    engine::Sprite* good = book->pastedPhoto();
    EXPECT_FALSE(iconsShown());

    block();
    engine::log::clearProblems();
    takePhoto();
    EXPECT_EQ(book->pastedPhoto(), good);
    EXPECT_NEAR(good->getScaleX(), 0.28f, 1e-4f);
    EXPECT_EQ(engine::log::problems().size(), 1u) << problems();
    EXPECT_NE(problems().find(Book::kPetPhotoFile), std::string::npos) << problems();
    EXPECT_FALSE(book->progress().photoPending);
}

// On a slow disk the photo is read once its write has completed, never at the fixed 0.8 s and
// never before it.
TEST_F(PetPhotoTest, ThePasteWaitsForTheWrite) {
    startAfterIntro();
    tap(kBoxAt[4]);
    seconds(0.6f);
    bool slowDone = false;
    holdTheWriter(slowDone);
    tap(kCameraAt);
    seconds(1.1f);
    const double taken = lastOf("btn_camera.mp3")->time;
    until(float(taken) + 0.78f);
    EXPECT_EQ(book->pastedPhoto(), nullptr) << "pasted before 0.8 s";
    until(float(taken) + 0.85f);
    const bool held = !slowDone;
    if (held) {
        EXPECT_EQ(book->pastedPhoto(), nullptr) << "pasted while the photo was still being written";
        EXPECT_TRUE(book->progress().photoPending);
    }
    for (int i = 0; i < 3000 && book->progress().photoPending; ++i) {
        frames(1);
        if (book->pastedPhoto()) {
            EXPECT_TRUE(slowDone) << "pasted before the write ahead of it had finished";
        }
    }
    ASSERT_TRUE(book->pastedPhoto());
    releaseTheWriter();
    if (!held) GTEST_SKIP() << "the writer finished within 0.8 s: the hold was not shown";
}

// The back key while the photo is still being written: the write completes after the book is
// gone and finds nothing of it.
TEST_F(PetPhotoTest, APhotoWrittenAfterTheBookIsGoneTouchesNothing) {
    startAfterIntro();
    tap(kBoxAt[4]);
    seconds(0.6f);
    bool slowDone = false;
    holdTheWriter(slowDone);
    tap(kCameraAt);
    seconds(1.15f);
    ASSERT_EQ(played("btn_camera.mp3"), 1);
    key(engine::kKeyBack);
    seconds(0.6f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    book = {};
    releaseTheWriter();  // the photo's completion runs now, with the book destroyed
    frames(5);
    EXPECT_TRUE(fs::exists(writtenFile(Book::kPetPhotoFile)));
    EXPECT_EQ(runningScene(), "LevelScreen");
}

// The pasting on its own: a second version of a file is read anew even where the picture cache
// holds the first, and a file that cannot be read keeps the picture shown.
TEST_F(MemoryBookTest, PastedPictureReadsEachVersionAnewAndKeepsTheOldOneOnABadFile) {
    auto writePicture = [this](engine::Color3B colour) {
        engine::Image image;
        image.width = 8;
        image.height = 8;
        image.pixels.assign(8 * 8 * 4, 255);
        for (size_t i = 0; i < image.pixels.size(); i += 4) {
            image.pixels[i] = colour.r;
            image.pixels[i + 1] = colour.g;
            image.pixels[i + 2] = colour.b;
        }
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(engine::png::encode(image, bytes, error)) << error;
        ASSERT_TRUE(engine::png::writeFileAtomic(writtenFile("pasted.png"), bytes, error)) << error;
    };
    // As in headless runs: each read is over in the frame after it starts.
    engine::AsyncImageWriter::instance().setDeterministic(true);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    director().runWithScene(scene.get());
    PastedPicture* pasted = PastedPicture::create({100, 50});
    scene->addChild(pasted);
    int calls = 0;
    engine::Sprite* last = nullptr;
    auto readAndWait = [&] {
        pasted->read(writtenFile("pasted.png"), [&](engine::Sprite* fresh) {
            ++calls;
            last = fresh;
        });
        EXPECT_TRUE(pasted->isReading());
        frames(1);
        ASSERT_FALSE(pasted->isReading());
    };

    writePicture({255, 0, 0});
    // Something else has the file in the picture cache, as it is now.
    const engine::RefPtr<engine::Picture> cached = engine::PictureCache::instance().load(writtenFile("pasted.png"));
    readAndWait();
    ASSERT_TRUE(last);
    EXPECT_EQ(pasted->sprite(), last);
    EXPECT_EQ(last->getPosition(), (Vec2{100, 50}));
    EXPECT_EQ(last->getScaleX(), 0);
    EXPECT_EQ(last->getPicture()->image().pixels[0], 255);

    writePicture({0, 0, 255});
    readAndWait();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->getPicture()->image().pixels[2], 255);
    EXPECT_EQ(last->getPicture()->image().pixels[0], 0);
    EXPECT_EQ(pasted->getChildrenCount(), 1u);

    engine::Sprite* blue = last;
    std::ofstream(writtenFile("pasted.png"), std::ios::trunc) << "not a picture";
    engine::log::clearProblems();
    readAndWait();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(pasted->sprite(), blue);
    EXPECT_EQ(engine::log::problems().size(), 1u) << problems();
    engine::AsyncImageWriter::instance().setDeterministic(false);
}

}  // namespace
}  // namespace memorybook_test
