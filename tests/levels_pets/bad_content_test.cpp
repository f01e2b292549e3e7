// The level with some of its content files missing or broken: each logs one line, a placeholder
// stands in, and the pets are still chosen and cared for to the end.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "pets_fixture.h"

namespace pets_test {
namespace {

namespace fs = std::filesystem;

// Each test builds its own content folder and must do so before it starts a scene, so that the
// scene's files are looked up there.
class BadContentTest : public PetsTest {
protected:
    // The folder is still empty when a test skipped before building one, and then there is nothing
    // to remove. Removing it deletes the links, not the files they point to.
    void TearDown() override {
        PetsTest::TearDown();
        if (!folder.empty()) fs::remove_all(folder);
    }

    // A content folder like the generated one, without `missing` and with `broken` holding
    // bytes that are no picture or particle file.
    void useDamagedContent(const std::set<std::string>& missing, const std::set<std::string>& broken) {
        // The process id keeps test processes running side by side out of each other's folder. A
        // leftover of the same name goes first, since creating a link over an existing one throws.
        folder = fs::temp_directory_path() / ("tandelo_pets_content_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(contentFolder)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || missing.count(name)) continue;
            if (broken.count(name)) {
                // A new plain file, never a link: writing through a link would overwrite the
                // generated original.
                std::ofstream(folder / name) << "not what its name says";
                continue;
            }
            // The link stores its target as given, so contentFolder has to be an absolute path.
            fs::create_symlink(entry.path(), folder / name);
        }
        engine::paths::setContentFolder(folder.string());
    }

    // How many logged problems name `file`.
    static int linesAbout(const std::string& file) {
        // Adds 0 or 1 per entry, so a message naming the file twice still counts once.
        int n = 0;
        for (const auto& entry : engine::log::problems()) n += entry.message.find(file) != std::string::npos;
        return n;
    }

    fs::path folder;
};

TEST_F(BadContentTest, EachBadFileLogsOneLineAndEveryPetIsStillCaredForToTheEnd) {
    if (!haveContent) GTEST_SKIP() << "needs the generated content";
    const std::set<std::string> missing = {"Phase7_SelScreen_Cat.png", "Phase7_CatTool1.png", "Phase7_DogTool4.png",
                                           "Phase7_TurtleJigsawThumb2.png"};
    const std::set<std::string> broken = {"Phase7_CatPasta.png", "seedingParticles.plist", "Phase7_Cover_Open.png"};
    useDamagedContent(missing, broken);

    start<Phase7_PetSelection>("Phase7_PetSelection");
    seconds(1.0f);
    struct Visit {
        Vec2 pet;
        std::function<void(PetsTest*, Phase7_CareFrame*)> play;
    };
    // Each tap position must open the view its function casts to, as the static casts check
    // nothing.
    const Visit visits[] = {
        {{149, 360}, [](PetsTest* t, Phase7_CareFrame* p) { t->playCat(static_cast<Phase7_CatView*>(p)); }},
        {{839, 392}, [](PetsTest* t, Phase7_CareFrame* p) { t->playDog(static_cast<Phase7_DogView*>(p)); }},
        {{543, 413}, [](PetsTest* t, Phase7_CareFrame* p) { t->playTurtle(static_cast<Phase7_TurtleView*>(p)); }},
    };
    // The log is not cleared between visits, so a file reported again on a later one breaks the
    // count of one below.
    for (const Visit& visit : visits) {
        tap(visit.pet);
        seconds(0.6f);
        Phase7_CareFrame* care = running<Phase7_CareFrame>();
        ASSERT_TRUE(care);
        SCOPED_TRACE(care->className());
        visit.play(this, care);
        EXPECT_EQ(care->stepsCompleted(), Phase7_CareFrame::kCompleting);
        untilBackAtTheSelection();
        ASSERT_EQ(runningScene(), "Phase7_PetSelection");
    }
    for (const auto& file : missing) EXPECT_EQ(linesAbout(file), 1) << file;
    for (const auto& file : broken) EXPECT_EQ(linesAbout(file), 1) << file;
    // The total, 4 + 3 = 7, also catches problems that name none of these files.
    EXPECT_EQ(int(engine::log::problems().size()), int(missing.size() + broken.size())) << problems();
}

}  // namespace
}  // namespace pets_test
