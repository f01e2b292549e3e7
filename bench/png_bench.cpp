// PNG encoding of a screen-sized picture: the engine's encoder against libpng's defaults (and
// stb_image_write when installed). Counters report the file size in bytes.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "engine/render/picture.h"

#ifdef TANDELO_BENCH_STB
#include <stb_image_write.h>
#endif

namespace {
using engine::Image;

// Grain can push a channel past either end: 255 + 4 becomes 255 and 0 - 4 becomes 0 instead of
// wrapping round.
uint8_t clamp8(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// A painted page: soft gradients with a little grain, filled discs, a wavy stroke and a
// half-transparent panel (premultiplied, as the renderer reads it back).
const Image& paintedPage() {
    // The lambda runs once, on the first call; later calls return the same picture, so the
    // benchmarks share identical pixels.
    static const Image image = [] {
        Image im;
        im.width = 1024;
        im.height = 768;
        im.pixels.resize(size_t(im.width) * im.height * 4);
        // A fixed seed makes the grain, and with it the encoded size, repeat from run to run.
        std::mt19937 rng(7);
        for (int y = 0; y < im.height; ++y) {
            for (int x = 0; x < im.width; ++x) {
                uint8_t* p = im.at(x, y);
                // The remainder 0 to 8 becomes -4 to 4. The three channels share one value, so
                // grain changes brightness rather than hue.
                const int grain = int(rng() % 9) - 4;
                // 1790 is 1023 + 767, the largest x + y, so the gradient reaches 255 exactly in
                // the last corner.
                p[0] = clamp8((x + y) * 255 / 1790 + grain);
                p[1] = clamp8(200 - y / 6 + grain);
                p[2] = clamp8(120 + int(60 * std::sin(x * 0.01 + y * 0.005)) + grain);
                p[3] = 255;
                // The colour formulas stay within a byte for k up to 5. Disc 4, for example, is
                // centred at 720, 380 with radius 98 and colour 160, 130, 90.
                for (int k = 0; k < 6; ++k) {
                    const int dx = x - (120 + k * 150), dy = y - (200 + (k % 3) * 180), r = 50 + k * 12;
                    if (dx * dx + dy * dy < r * r) p[0] = uint8_t(40 * k), p[1] = uint8_t(250 - 30 * k), p[2] = 90;
                }
                if (std::abs(y - (384 + int(120 * std::sin(x * 0.02)))) < 4) p[0] = p[1] = p[2] = 20;
                // The panel comes last so that it also scales the discs and the stroke below it.
                // Colours and alpha take the same factor, which keeps them premultiplied: 250
                // becomes 156, under the alpha of 160.
                if (x > 600 && x < 900 && y > 100 && y < 400) {
                    for (int c = 0; c < 3; ++c) p[c] = uint8_t(p[c] * 160 / 255);
                    p[3] = 160;
                }
            }
        }
        return im;
    }();
    return image;
}

// The other encoders take straight alpha; converting is left out of their timing.
const Image& straightPage() {
    static const Image image = [] {
        Image im = paintedPage();
        for (size_t i = 0; i < im.pixels.size(); i += 4) {
            const unsigned a = im.pixels[i + 3];
            // Divides by alpha with rounding: 100 at alpha 160 gives (25500 + 80) / 160 = 159. A
            // pixel with zero alpha is left as it is, which avoids dividing by zero.
            for (int c = 0; a && c < 3; ++c) im.pixels[i + c] = uint8_t(std::min(255u, (im.pixels[i + c] * 255u + a / 2) / a));
        }
        return im;
    }();
    return image;
}

void BM_EncodeEngine(benchmark::State& state) {
    std::vector<uint8_t> out;
    std::string error;
    for (auto _ : state) {
        if (!engine::png::encode(paintedPage(), out, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_EncodeEngine)->Unit(benchmark::kMillisecond);

// libpng hands over the file in pieces; the vector to append to is the pointer given to
// png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void BM_EncodeLibpngDefault(benchmark::State& state) {
    const Image& image = straightPage();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // clear() keeps the capacity, so after the first iteration the vector seldom has to grow
        // within the timing.
        out.clear();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, appendBytes, nullptr);
        // No compression level or filter is chosen anywhere here, so the library's defaults are
        // what gets measured.
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y) png_write_row(png, image.at(0, y));
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_EncodeLibpngDefault)->Unit(benchmark::kMillisecond);

#ifdef TANDELO_BENCH_STB
void BM_EncodeStbDefault(benchmark::State& state) {
    const Image& image = straightPage();
    std::vector<uint8_t> out;
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    for (auto _ : state) {
        out.clear();
        // The last argument is the row stride: rows are packed with no padding, four bytes to a
        // pixel.
        stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.pixels.data(), image.width * 4);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_EncodeStbDefault)->Unit(benchmark::kMillisecond);
#endif

void BM_DecodeEngine(benchmark::State& state) {
    std::vector<uint8_t> file;
    std::string error;
    // The input is encoded once, ahead of the loop, so only decoding is timed. The bytes counter
    // is therefore the size of the compressed input.
    engine::png::encode(paintedPage(), file, error);
    Image image;
    for (auto _ : state) {
        if (!engine::png::decodeMemory(file.data(), file.size(), image, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.counters["bytes"] = double(file.size());
}
BENCHMARK(BM_DecodeEngine)->Unit(benchmark::kMillisecond);

}  // namespace
