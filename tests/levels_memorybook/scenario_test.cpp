// The scenario scripts under scenarios/, run by the headless driver's runner from the real title
// screen and level map, as the game binary runs them. Each frame the book is watched: the
// puzzles box 1 opens are noted, and every photo pasted into box 4 is checked against the file
// just written and, drawn, by the colour of its pet on the screen; every drawing pasted into
// box 2 likewise, by the colour of its stroke.
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/random.h"
#include "engine/render/picture.h"
#include "levels/memorybook/Phase5_DrawingView.h"
#include "levels/painting/ColourPanel.h"
#include "memorybook_fixture.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "shell/setting_penal.h"
#include "tools/driver/runner.h"
#include "tools/driver/script.h"

namespace memorybook_test {
namespace {

using Pixel = std::array<uint8_t, 4>;

// The pet's body in the pasted photo (see pet_photo_test.cpp), and its colour per pet.
constexpr Vec2 kPetBodyInBox{751 + (596 - 512) * 0.28f, 237 + (222 - 9 - 384) * 0.28f};
constexpr engine::Color3B kPetColour[] = {{}, {0xFF, 0xA7, 0x26}, {0xA1, 0x88, 0x7F}, {0x8D, 0x6E, 0x63}};

bool near(const Pixel& p, engine::Color3B c, int tolerance) {
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

class ScenarioTest : public MemoryBookTest {
protected:
    void SetUp() override {
        MemoryBookTest::SetUp();
        router::registerScene("MainScreen", &MainScreen::createScene);
        router::registerScene("LevelScreen", &LevelScreen::createScene);
        whichLevel = 4;  // as a new run starts: the map sets it
    }

    int runScript(const std::string& name, std::string& messages) {
        // A script's own seed, taken before the title is built, as the game binary does.
        const std::string path = "tests/levels_memorybook/scenarios/" + name;
        std::ifstream in(std::string(TANDELO_SOURCE_DIR) + "/" + path);
        std::stringstream text;
        text << in.rdbuf();
        if (const auto seed = tandelo::driver::parseScript(text.str(), path).script.seed) engine::random::seed(*seed);
        director().runWithScene(MainScreen::createScene());
        return SceneTest::runScript("tests/levels_memorybook/scenarios/" + name, messages, [this] { watch(); });
    }

    struct Paste {
        engine::RefPtr<engine::Picture> picture;
        int pet = 0;
        bool matchesFile = false;
        Pixel body{};
        bool bodySeen = false;
    };

    void watch() {
        engine::Scene* scene = director().getRunningScene();
        auto* seen = scene ? dynamic_cast<Book*>(scene->mainLayer()) : nullptr;
        if (!seen) return;
        book = seen;
        if (book->progress().puzzlesOpened > int(puzzles.size())) puzzles.push_back(book->lastPuzzle());
        if (engine::Sprite* photo = book->pastedPhoto(); photo && (photos.empty() || photos.back().picture.get() != photo->getPicture())) {
            Paste paste;
            paste.picture = photo->getPicture();
            paste.pet = book->progress().shownPet;
            engine::Image file;
            std::string error;
            paste.matchesFile = engine::png::decodeFile(writtenFile(Book::kPetPhotoFile), file, error) &&
                                file.pixels == paste.picture->image().pixels;
            photos.push_back(paste);
        }
        // Once grown into the box, the photo's pet shows on the screen.
        if (!photos.empty() && !photos.back().bodySeen && hasRenderer() && grown(book->pastedPhoto())) {
            photos.back().body = pixelAt(kPetBodyInBox);
            photos.back().bodySeen = true;
        }

        if (engine::Sprite* drawing = book->pastedDrawing();
            drawing && (drawings.empty() || drawings.back().picture.get() != drawing->getPicture())) {
            Paste paste;
            paste.picture = drawing->getPicture();
            engine::Image file;
            std::string error;
            paste.matchesFile = engine::png::decodeFile(writtenFile(Phase5_DrawingView::kFramedFile), file, error) &&
                                file.pixels == paste.picture->image().pixels;
            drawings.push_back(paste);
        }
        if (!drawings.empty() && !drawings.back().bodySeen && hasRenderer() && grown(book->pastedDrawing())) {
            drawings.back().body = pixelAt(inBox2({265, 200}));
            drawings.back().bodySeen = true;
        }
    }
    static bool grown(engine::Sprite* pasted) {
        return pasted && std::abs(pasted->getScaleX() - 0.28f) < 1e-4f && pasted->getNumberOfRunningActions() == 0;
    }

    std::vector<Paste> photos;
    std::vector<Paste> drawings;  // body: the stroke's pixel
    std::vector<std::string> puzzles;  // the overlays box 1 opened, in order
};

TEST_F(ScenarioTest, PlaythroughFillsEveryBoxTwiceAndReturnsToTheMap) {
    std::string why;
    const bool drawn = useRenderer(why);
    std::string messages;
    ASSERT_EQ(runScript("playthrough.txt", messages), tandelo::driver::kStatusOk) << messages;
    EXPECT_EQ(runningScene(), "LevelScreen");
    ASSERT_TRUE(book);

    // Box 1: two draws, each puzzle played to its end (every right move has its small burst,
    // the jigsaw its big one), each handing back.
    EXPECT_EQ(puzzles, (std::vector<std::string>{"Phase2_CountNumber", "Phase2_Jigsaw"}));
    EXPECT_EQ(played("lets connect the items!.mp3"), 1);
    EXPECT_EQ(played("now, lets solve the jigsaw puzzles!.mp3"), 1);
    ASSERT_TRUE(lastOf("StorySnd2.mp3"));
    int bookBursts = 0;  // the title's Play has one too
    for (double t : startTimes("success_particle_4.mp3")) bookBursts += t > lastOf("StorySnd2.mp3")->time;
    EXPECT_EQ(bookBursts, 4 + 16);
    EXPECT_EQ(played("success_particle_1.mp3"), 1);
    EXPECT_FALSE(isPopup);

    // The time table, solved twice.
    EXPECT_EQ(played("Arrange the subjects in the time table.mp3"), 2);
    EXPECT_EQ(played("put sound.mp3"), 16 + 12);  // the jigsaw's pieces, then the subjects
    EXPECT_EQ(played("pop_up_close.mp3"), 2);
    EXPECT_EQ(book->timeTablePage()->getScale(), 0);

    // Two photos, each the file just written, the second replacing the first.
    EXPECT_EQ(played("Let us take a picture with your favorite pet.mp3"), 2);
    ASSERT_EQ(photos.size(), 2u);
    for (const Paste& p : photos) EXPECT_TRUE(p.matchesFile);
    EXPECT_EQ(book->pastedPhoto()->getPicture(), photos[1].picture.get());
    EXPECT_FALSE(book->petIcon(1)->isVisible());
    // Two drawings, each the framed file just written, the second replacing the first.
    ASSERT_EQ(drawings.size(), 2u);
    for (const Paste& d : drawings) EXPECT_TRUE(d.matchesFile);
    EXPECT_EQ(book->pastedDrawing()->getPicture(), drawings[1].picture.get());
    EXPECT_EQ(book->pastedDrawing()->getParent()->getChildrenCount(), 1u);
    EXPECT_FALSE(book->tile(1)->isVisible());
    EXPECT_EQ(played("btn_camera.mp3"), 2 + 2);
    EXPECT_FALSE(book->settingsPanel()->isOpen());

    EXPECT_EQ(played("StorySnd2.mp3"), 1);
    EXPECT_EQ(played("general_click.mp3"), 6 + 2 + 2);  // the boxes, then the pad's brush tool
    if (haveContent) {
        EXPECT_EQ(problems(), "");
    }

    if (!drawn) GTEST_SKIP() << "no GL context, pixels not checked: " << why;
    for (size_t i = 0; i < photos.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(photos[i].bodySeen);
        EXPECT_TRUE(near(photos[i].body, kPetColour[photos[i].pet], 10))
            << "pet " << photos[i].pet << ": " << int(photos[i].body[0]) << "," << int(photos[i].body[1]) << "," << int(photos[i].body[2]);
    }
    const int brushes[] = {1, 3};
    for (size_t i = 0; i < drawings.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(drawings[i].bodySeen);
        const Pixel& p = drawings[i].body;
        EXPECT_TRUE(near(p, ColourPanel::colour(brushes[i]), 40)) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
}

// Another seed, the two other draws of box 1, each played to its end (each closes on its big
// burst), then the back key with the pad open: the pad's capture is still written after the
// book is gone, and nothing is pasted into a book that was left.
TEST_F(ScenarioTest, AnotherSeedPlaysTheOtherTwoPuzzlesAndLeavesFromThePad) {
    std::string why;
    useRenderer(why);
    std::string messages;
    ASSERT_EQ(runScript("other_puzzles.txt", messages), tandelo::driver::kStatusOk) << messages;
    EXPECT_EQ(runningScene(), "LevelScreen");
    ASSERT_TRUE(book);
    EXPECT_EQ(puzzles, (std::vector<std::string>{"Phase2_SpotTheDiff", "Phase2_FindShadow"}));
    EXPECT_EQ(played("success_particle_1.mp3"), 2);
    EXPECT_EQ(played("match the objects with their correct shadow.mp3"), 1);
    EXPECT_FALSE(isPopup);
    EXPECT_FALSE(isPhase5DrawingViewOpen);
    if (hasRenderer()) {
        EXPECT_TRUE(std::filesystem::exists(writtenFile(Phase5_DrawingView::kCaptureFile)));
    }
    EXPECT_TRUE(drawings.empty());
    EXPECT_EQ(book->pastedDrawing(), nullptr);
    if (haveContent) {
        EXPECT_EQ(problems(), "");
    }
}

TEST_F(ScenarioTest, ShortScriptsLeaveForTheMapMidLevel) {
    struct Case {
        const char* script;
        int photosTaken;
    } cases[] = {{"settings_panel.txt", 0}, {"back_key_photo.txt", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TearDown();
        SetUp();
        photos.clear();
        book = {};
        std::string why;
        useRenderer(why);  // so that the photo is really written, after the book is left
        std::string messages;
        ASSERT_EQ(runScript(c.script, messages), tandelo::driver::kStatusOk) << messages;
        EXPECT_EQ(runningScene(), "LevelScreen");
        ASSERT_TRUE(book);
        EXPECT_EQ(played("btn_camera.mp3"), c.photosTaken);
        EXPECT_TRUE(photos.empty()) << "a photo was pasted into a book that had been left";
    }
}

}  // namespace
}  // namespace memorybook_test
