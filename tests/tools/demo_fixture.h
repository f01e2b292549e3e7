/*
 * Runs script text against the demo application and keeps what the run leaves behind for a test to
 * check. SetUp launches the demo on a fresh director; run parses the text, hands it to a Runner
 * with the current hooks and stores its output and the line where the game ended. The director is
 * shared by the whole process and is not reset between runs, so a second run in the same test goes
 * on with the same scene, globals and frame count.
 */
#pragma once
// A fresh director running the demo scene, and a way to run script text against it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "tools/demo/demo_app.h"
#include "tools/driver/runner.h"

namespace tandelo::driver::test {

class DemoRun : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        engine::log::clearProblems();
        app = std::make_unique<demo::DemoApplication>();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        hooks.globals = demo::globals;
    }
    void TearDown() override {
        // The director is reset while the application still exists, and the application is
        // destroyed after it.
        engine::Director::instance().reset();
        app.reset();
    }

    int run(const std::string& text) {
        // Cleared for each run, so a test compares the messages of its latest run alone.
        out.str("");
        err.str("");
        const ParseResult parsed = parseScript(text, "s.txt");
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns int.
        EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.errors[0].message);
        Runner runner(hooks, out, err);
        const int status = runner.run(parsed.script);
        endedAt = runner.endedAtLine();
        return status;
    }

    static uint64_t frame() { return engine::Director::instance().getFrameCount(); }
    static nlohmann::json global(const std::string& name) { return demo::globals().at(name); }
    static engine::Node* sprite(int tag) {
        // Needs a running scene: the pointers are followed without a check.
        return engine::Director::instance().getRunningScene()->mainLayer()->getChildByTag(tag);
    }

    // A new empty folder for files a test writes.
    static std::string tempFolder() {
        std::string pattern = ::testing::TempDir() + "tandelo-driver-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        return pattern;
    }

    std::unique_ptr<demo::DemoApplication> app;
    Hooks hooks;
    std::ostringstream out, err;
    int endedAt = 0;
};

}  // namespace tandelo::driver::test
