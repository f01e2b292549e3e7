#pragma once
// A headless GL context shared by the renderer tests, and small picture helpers.
// Tests that need GL skip when no context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/platform/frontend.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/picture.h"

namespace gl_test {

// The shared window is 800 × 600 pixels showing the 1024 × 768 design area.
// It stays open until the process exits, like the game's window.
inline engine::platform::Frontend* frontend() {
    static engine::platform::Frontend* shared = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto* f = new engine::platform::Frontend;
        engine::platform::FrontendOptions options;
        options.headless = true;
        options.width = 800;
        options.height = 600;
        std::string error;
        if (f->open(options, error)) {
            shared = f;
        } else {
            std::fprintf(stderr, "no GL context: %s\n", error.c_str());
            delete f;
        }
    }
    return shared;
}

#define REQUIRE_GL()                                           \
    do {                                                       \
        if (!gl_test::frontend()) GTEST_SKIP() << "no GL context"; \
    } while (0)

// Each test starts from a fresh director and ends with its scenes gone.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        if (frontend()) {
            // A test may have opened a window of its own, or used another renderer.
            frontend()->activate();
        }
        engine::log::clearProblems();
    }
    void TearDown() override { engine::Director::instance().reset(); }
};

// Pixels given straight (as a person reads colours) are stored premultiplied.
inline engine::Image solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    engine::Image image;
    image.width = w;
    image.height = h;
    auto pm = [a](uint8_t c) { return uint8_t((c * a + 127) / 255); };
    for (int i = 0; i < w * h; ++i) image.pixels.insert(image.pixels.end(), {pm(r), pm(g), pm(b), a});
    return image;
}

inline engine::RefPtr<engine::Picture> picture(engine::Image image, const std::string& name = "test") {
    return engine::Picture::fromImage(std::move(image), "/test/" + name + ".png");
}

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline Rgba at(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}
// Equal within `tolerance` per channel (GPU rounding).
inline ::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tolerance = 1) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    std::ostringstream os;
    os << "got " << got << ", want " << want;
    return ::testing::AssertionFailure() << os.str();
}

// A fresh folder under the system temp folder, removed at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tandelo-gl-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace gl_test
