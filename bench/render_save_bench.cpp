// Saving a 1024 × 768 render target as PNG: how long the game thread stalls in saveToFile()
// (reading the pixels back and queueing them), how long the worker encodes and writes, and the
// file size; with libpng at its default level and stb_image_write (when built with it) encoding
// the same picture for comparison.
//
//   render_save_bench [--saves N]
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/sprite.h"
#include "engine/platform/frontend.h"
#include "engine/render/async_image_writer.h"
#include "engine/render/render_target.h"

#ifdef TANDELO_BENCH_STB
#include <stb_image_write.h>
#endif

namespace {
using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Works on a copy, which matters to main(): stalls.front() must still be the first save after the
// median is taken. An empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A painted page: a soft gradient background with grain, then discs and a half-transparent panel.
engine::Image background() {
    engine::Image im;
    im.width = 1024;
    im.height = 768;
    im.pixels.resize(size_t(im.width) * im.height * 4);
    uint32_t seed = 7;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            // A linear congruential step that wraps modulo 2^32. The low bits of such a generator
            // repeat quickly, so the grain is taken from the top three.
            seed = seed * 1664525u + 1013904223u;
            // The top three bits give 0 to 7, so the grain runs from -4 to 3.
            const int grain = int(seed >> 29) - 4;
            uint8_t* p = im.at(x, y);
            // 1790 is the largest x + y (1023 + 767), so the gradient spans 0 to 255 before grain;
            // the clamp catches what grain pushes outside.
            p[0] = uint8_t(std::clamp((x + y) * 255 / 1790 + grain, 0, 255));
            p[1] = uint8_t(std::clamp(200 - y / 6 + grain, 0, 255));
            p[2] = uint8_t(std::clamp(120 + int(60 * std::sin(x * 0.01 + y * 0.005)) + grain, 0, 255));
            p[3] = 255;
        }
    return im;
}

engine::Image disc(int size, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
    engine::Image im;
    im.width = im.height = size;
    // Starts fully transparent, so the corners that the loop skips stay zero in colour and alpha.
    im.pixels.assign(size_t(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distances are measured from pixel centres, which keeps the disc symmetric: at size
            // 60, pixels 29 and 30 lie at -0.5 and 0.5.
            const float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
            // size * size / 4 is the squared radius: 900 for size 60, a radius of 30.
            if (dx * dx + dy * dy > size * size / 4.0f) continue;
            uint8_t* p = im.at(x, y);
            // Premultiplied by alpha: 250 at alpha 160 is stored as 156.
            p[0] = uint8_t(r * alpha / 255), p[1] = uint8_t(g * alpha / 255), p[2] = uint8_t(b * alpha / 255);
            p[3] = alpha;
        }
    return im;
}

// Turns premultiplied colours into straight ones, on its own copy of the picture.
engine::Image straight(engine::Image im) {
    for (size_t i = 0; i < im.pixels.size(); i += 4) {
        const unsigned a = im.pixels[i + 3];
        // Adding a / 2 rounds the division: 100 at alpha 160 becomes 159. The min caps a channel
        // that exceeds its alpha, and zero alpha skips the pixel, so nothing divides by zero.
        for (int c = 0; a && c < 3; ++c) im.pixels[i + c] = uint8_t(std::min(255u, (im.pixels[i + c] * 255u + a / 2) / a));
    }
    return im;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

size_t encodeLibpngDefault(const engine::Image& image) {
    // A fresh vector on each call, so its growth is part of the measured time; only the size
    // leaves the function.
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) png_write_row(png, image.at(0, y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.size();
}

#ifdef TANDELO_BENCH_STB
size_t encodeStb(const engine::Image& image) {
    size_t length = 0;
    // Adds up the lengths and drops the bytes, so this figure includes no output copying. It
    // captures nothing, as a plain callback requires, and reaches the total through context.
    auto count = [](void* context, void*, int size) { *static_cast<size_t*>(context) += size_t(size); };
    stbi_write_png_to_func(count, &length, image.width, image.height, 4, image.pixels.data(), image.width * 4);
    return length;
}
#endif
}  // namespace

int main(int argc, char** argv) {
    int saves = 15;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--saves") saves = std::stoi(argv[i + 1]);
    engine::platform::Frontend frontend;
    engine::platform::FrontendOptions options;
    options.headless = true;
    std::string error;
    if (!frontend.open(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Measured as on the desktop: the frame does not wait for the worker.
    engine::AsyncImageWriter& writer = engine::AsyncImageWriter::instance();
    writer.setDeterministic(false);
    const std::string folder = std::filesystem::temp_directory_path() / "tandelo-save-bench";
    engine::paths::setWritableFolder(folder);
    engine::log::setQuiet(true);

    auto bg = engine::Picture::fromImage(background(), "/bench/bg.png");
    std::vector<engine::RefPtr<engine::Picture>> discs;
    // Sizes run from 60 to 160, and opaque discs alternate with ones at alpha 160, so the page
    // gets both solid and blended areas.
    for (int i = 0; i < 6; ++i) discs.push_back(engine::Picture::fromImage(
                                    disc(60 + 20 * i, uint8_t(40 * i), uint8_t(250 - 30 * i), 90, i % 2 ? 160 : 255),
                                    "/bench/disc" + std::to_string(i) + ".png"));
    engine::RefPtr<engine::RenderTarget> target = engine::RenderTarget::create(1024, 768);
    // Everything visited between begin() and end() goes into the target; the page comes first so
    // that the discs land on top of it.
    target->begin();
    engine::Sprite* page = engine::Sprite::createWithPicture(bg.get());
    page->setPosition(512, 384);
    target->visitNode(page);
    for (int i = 0; i < 60; ++i) {
        engine::Sprite* s = engine::Sprite::createWithPicture(discs[size_t(i % 6)].get());
        // Stepping by 173 and 97 with wrap-around scatters the discs the same way on every run:
        // number 6 lands at 14, 582. Each of the six pictures is used ten times.
        s->setPosition(float((i * 173) % 1024), float((i * 97) % 768));
        target->visitNode(s);
    }
    target->end();

    std::vector<double> stalls, encodes, writes;
    size_t bytes = 0;
    for (int i = 0; i < saves; ++i) {
        const auto start = Clock::now();
        target->saveToFile("bench.png", {});
        // Taken before waitIdle(), so it holds only what the calling thread spent in saveToFile().
        stalls.push_back(msSince(start));
        // Waiting here makes lastTiming() belong to this save, and the next save starts with no
        // earlier one still being written.
        writer.waitIdle();
        const auto timing = writer.lastTiming();
        encodes.push_back(timing.encodeMs);
        writes.push_back(timing.writeMs);
        bytes = timing.bytes;
        engine::Director::instance().stepFrame();  // delivers the completion
    }
    // The first save also pays for fresh memory; later ones reuse what the worker gave back.
    std::printf("save stall_ms=%.3f first_stall_ms=%.3f encode_ms=%.2f write_ms=%.2f bytes=%zu\n", median(stalls),
                stalls.front(), median(encodes), median(writes), bytes);

    // Read back and converted once, outside the timed loops, because the other encoders take
    // straight alpha.
    const engine::Image shown = straight(target->readPixels());
    std::vector<double> libpng;
    size_t libpngBytes = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        // The picture is the same in all five runs, so keeping the last size is enough.
        libpngBytes = encodeLibpngDefault(shown);
        libpng.push_back(msSince(start));
    }
    std::printf("libpng_default encode_ms=%.2f bytes=%zu\n", median(libpng), libpngBytes);
#ifdef TANDELO_BENCH_STB
    std::vector<double> stb;
    size_t stbBytes = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        stbBytes = encodeStb(shown);
        stb.push_back(msSince(start));
    }
    // The ratio is the engine's median encode time over stb's: 10 ms against 40 ms would print
    // 0.25, so below 1 the engine is faster.
    std::printf("stb_image_write encode_ms=%.2f bytes=%zu ratio_ours_to_stb=%.2f\n", median(stb), stbBytes,
                median(encodes) / median(stb));
#endif
    // Lets go of the render target while the frontend is still open, rather than leaving it to the
    // end of main().
    target = nullptr;
    engine::Director::instance().reset();
    // Each save was waited for in the loop, so the worker is no longer writing into this folder.
    std::filesystem::remove_all(folder);
    return 0;
}
