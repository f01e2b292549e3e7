/*
 * Checks that message boxes are recorded in call order, both in the default Record mode and when a
 * native dialog fails. The list of boxes, the mode and the log are shared state, so the tests
 * clear or restore what they use.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/ui/message_box.h"

namespace engine::test {
namespace {

TEST(MessageBoxTest, RecordsEveryBoxInOrderWithoutShowingByDefault) {
    clearShownMessageBoxes();
    EXPECT_EQ(messageBoxMode(), MessageBoxMode::Record);
    showMessageBox("Image Save Successfully!!", "Photo Save");
    showMessageBox("Second", "");
    ASSERT_EQ(shownMessageBoxes().size(), 2u);
    // The first argument is the title and the second the text.
    EXPECT_EQ(shownMessageBoxes()[0].title, "Image Save Successfully!!");
    EXPECT_EQ(shownMessageBoxes()[0].text, "Photo Save");
    EXPECT_EQ(shownMessageBoxes()[1].title, "Second");
    clearShownMessageBoxes();
    EXPECT_TRUE(shownMessageBoxes().empty());
}

TEST(MessageBoxTest, ANativeBoxThatCannotBeShownIsLoggedAndStillRecorded) {
    // No display to show it on: the dialog fails, which must not stop the game.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    clearShownMessageBoxes();
    log::clearProblems();
    log::setQuiet(true);
    setMessageBoxMode(MessageBoxMode::Native);
    showMessageBox("Title", "Text \xFF with a stray byte");
    // Mode and log are put back before the checks, because a failing ASSERT leaves the test at
    // once and would skip the restore.
    setMessageBoxMode(MessageBoxMode::Record);
    log::setQuiet(false);
    ASSERT_EQ(shownMessageBoxes().size(), 1u);
    ASSERT_EQ(log::problems().size(), 1u);
    EXPECT_NE(log::problems()[0].message.find("message box"), std::string::npos);
}

}  // namespace
}  // namespace engine::test
