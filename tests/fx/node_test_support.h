/*
 * Gives a test a clean engine: its own content folder, an empty picture cache, a reset director
 * and a scene that has entered. Tests write files, step the director with frames(), then call
 * draw() to see the batches of one drawn scene. The director, cache, content folder and log are
 * global, so SetUp and TearDown reset them and can be repeated within one test.
 */
#pragma once
// Shared by the emitter and skeleton node tests: a running scene, a scratch content folder and
// a renderer that records what it is asked to draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/renderer.h"
#include "engine/render/picture.h"

namespace engine::test {

struct DrawCall {
    Picture* picture;
    BlendFunc blend;
    // A copy, four vertices to a quad, so it outlives the buffer passed to drawQuads().
    std::vector<Vertex> vertices;
    size_t quads() const { return vertices.size() / 4; }
};

class RecordingRenderer : public Renderer {
public:
    void drawQuads(Picture* picture, BlendFunc blend, const Vertex* v, size_t quadCount) override {
        calls.push_back({picture, blend, std::vector<Vertex>(v, v + quadCount * 4)});
    }
    std::vector<DrawCall> calls;
};

// A content folder of its own for each test, removed afterwards.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tandelo-fx-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        paths::setContentFolder(folder);
        paths::rescanContent();
        // Tests reuse file names such as spark.png, so a picture cached from an earlier folder
        // must not answer for this one.
        PictureCache::instance().emptyAll();
        Director::instance().reset();
        Director::instance().setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
        Director::instance().setAnimationInterval(1.0f / 60.0f);
        log::clearProblems();
        log::setQuiet(true);
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        Director::instance().stepFrame();  // the scene enters
    }
    void TearDown() override {
        Director::instance().reset();
        PictureCache::instance().emptyAll();
        log::setQuiet(false);
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the rescan.
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
        paths::rescanContent();
    }
    void writePicture(const std::string& name, int width, int height) const {
        Image image;
        image.width = width;
        image.height = height;
        // Four bytes per pixel, all 255: opaque white. An 8 x 8 picture takes 256 bytes.
        image.pixels.assign(size_t(width) * height * 4, 255);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(png::encode(image, bytes, error)) << error;
        ASSERT_TRUE(png::writeFileAtomic(folder + "/" + name, bytes, error)) << error;
        paths::rescanContent();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::instance().stepFrame();
    }
    RecordingRenderer draw() const {
        RecordingRenderer r;
        Director::instance().drawScene(r);
        return r;
    }
    // Log lines (warnings and errors) since the test began that contain `text`.
    static int logged(const std::string& text) {
        // Counts entries, not occurrences: a line that holds the text twice adds 1.
        int n = 0;
        for (const log::Entry& e : log::problems()) n += e.message.find(text) != std::string::npos;
        return n;
    }

    std::string folder;
    Scene* scene = nullptr;
};

}  // namespace engine::test
