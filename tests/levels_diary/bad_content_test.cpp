// The diary with a missing and a broken picture: each is logged once and shows the placeholder,
// and the level still plays to its end.
#include "diary_fixture.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/render/picture.h"

namespace diary_test {
namespace {

namespace fs = std::filesystem;

// Plays the level through on a temporary content folder of links in which one picture is absent
// and another is plain text, then counts the logged problems. The folder is switched and the
// picture cache emptied before the test body builds the scene, and TearDown undoes both.
class BadContentTest : public DiaryTest {
protected:
    void SetUp() override {
        DiaryTest::SetUp();
        if (!haveContent) GTEST_SKIP() << "needs the generated content";
        // The generated content, linked file by file, less the diary's outline and with a
        // sticker that is not a picture.
        folder = fs::temp_directory_path() / ("diary-bad-content-" + std::to_string(::getpid()));
        // A leftover folder of the same name would make create_symlink throw on links that already
        // exist.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(contentFolder)) {
            const std::string name = entry.path().filename().string();
            if (name == kMissing || name == kBroken) continue;
            fs::create_symlink(entry.path(), folder / name);
        }
        // The loop must skip kBroken: writing through a link would overwrite the generated picture
        // itself.
        std::ofstream(folder / kBroken) << "not a picture";
        engine::paths::setContentFolder(folder.string());
        engine::PictureCache::instance().emptyAll();
        engine::log::clearProblems();
    }
    void TearDown() override {
        // This also runs after a skipped SetUp, when folder is still empty, hence the check before
        // removal.
        DiaryTest::TearDown();
        engine::PictureCache::instance().emptyAll();
        if (!contentFolder.empty()) engine::paths::setContentFolder(contentFolder);
        std::error_code ec;
        // Removes the links, not the pictures they point to; with ec a failed removal does not
        // throw.
        if (!folder.empty()) fs::remove_all(folder, ec);
    }

    static constexpr const char* kMissing = "Phase3_MyDiary_Diary.png";
    static constexpr const char* kBroken = "Phase3_MyDiary_SubPanel_Tool_3_1.png";
    fs::path folder;
};

TEST_F(BadContentTest, EachBadPictureLogsOneLineAndTheLevelPlaysOn) {
    start();
    ASSERT_TRUE(level->diary()->getPicture()->isPlaceholder());
    EXPECT_TRUE(level->stickerChoice(1)->getPicture()->isPlaceholder());

    chooseSticker(1);  // the broken sticker, added twice
    chooseSticker(1);
    ASSERT_EQ(level->stickerCount(), 2);
    EXPECT_TRUE(level->sticker(2)->getPicture()->isPlaceholder());
    // Both stickers lie at kCentre and the oldest is taken, so sticker 1 moves.
    drag(kCentre, {400, 250});
    EXPECT_EQ(level->sticker(1)->getPosition(), (Vec2{400, 250}));
    chooseTool(Phase3_MyDiary::kCoverColour);
    chooseItem(3);
    EXPECT_EQ(level->cover()->getColor(), Phase3_MyDiary::swatchColour(3));
    tap(kTitleAt);
    engine::textinput::insertText("Mine");
    // The level takes the text only when the keyboard closes.
    engine::textinput::closeKeyboard();
    EXPECT_EQ(level->text(), "Mine");
    key(engine::kKeyBack);
    seconds(0.6f);
    EXPECT_EQ(runningScene(), "LevelScreen");

    const auto& problems = engine::log::problems();
    // The local variable hides the fixture's problems(), hence the qualified call.
    ASSERT_EQ(problems.size(), 2u) << SceneTest::problems();
    int missing = 0, broken = 0;
    for (const auto& p : problems) {
        missing += p.message.find(kMissing) != std::string::npos;
        broken += p.message.find(kBroken) != std::string::npos;
    }
    // One line, though the choice and both stickers use the picture.
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(broken, 1);
}

}  // namespace
}  // namespace diary_test
