/*
 * Base class of the engine tests: it resets the shared director around each test and starts a new
 * scene in a 1024 by 768 design area.
 */
#pragma once
// A fresh director with one running scene, and a way to advance frames.
#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/renderer.h"

namespace engine::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        Director::instance().setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
        Director::instance().setAnimationInterval(1.0f / 60.0f);
        log::clearProblems();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    void TearDown() override { Director::instance().reset(); }

    // Steps use the interval from SetUp, so 30 of them advance 0.5 s.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::instance().stepFrame();
    }
    static Director& director() { return Director::instance(); }

    // Holds no reference: after a test replaces the scene, compare this pointer but do not follow
    // it.
    Scene* scene = nullptr;
};

}  // namespace engine::test
