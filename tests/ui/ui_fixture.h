#pragma once
// A fresh director with a running scene, and a renderer that records the quads it is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/renderer.h"
#include "engine/render/picture.h"
#include "engine/ui/font.h"

namespace engine::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        Director::instance().setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
        log::clearProblems();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    void TearDown() override { Director::instance().reset(); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::instance().stepFrame();
    }
    // One touch with id 0 going down and up at a point (window points), dispatched.
    static void tap(Vec2 at) {
        Director::instance().touchDown(0, at);
        Director::instance().touchUp(0, at);
        frames(1);
    }

    Scene* scene = nullptr;
};

struct RecordingRenderer : Renderer {
    struct Draw {
        Picture* picture;
        BlendFunc blend;
        std::vector<Vertex> vertices;
    };
    std::vector<Draw> draws;
    void drawQuads(Picture* picture, BlendFunc blend, const Vertex* v, size_t quads) override {
        draws.push_back({picture, blend, std::vector<Vertex>(v, v + 4 * quads)});
    }
};

// Pixels with any coverage.
inline size_t coveredPixels(const Image& image) {
    size_t n = 0;
    for (size_t i = 3; i < image.pixels.size(); i += 4) n += image.pixels[i] > 0;
    return n;
}

// The system font every test machine has (fonts-dejavu-core).
inline std::string systemFont() { return Font::fallbackPath(); }

}  // namespace engine::test
