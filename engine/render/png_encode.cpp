// PNG encoding with libpng: straight alpha, zlib level 1 and the "up" filter on every row.
// A screen-sized picture then encodes about seven times faster than with libpng's defaults
// (adaptive filters, level 6) for a file some 15 % larger; see bench/png_bench.cpp. Writing
// the chunks by hand with zlib was measured too and is no faster.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>

#include "engine/render/picture.h"

namespace engine::png {
namespace {
struct Writer {
    std::vector<uint8_t>* out;
    char message[256] = {};
};

void onError(png_structp png, png_const_charp message) {
    auto* writer = static_cast<Writer*>(png_get_error_ptr(png));
    std::snprintf(writer->message, sizeof writer->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* writer = static_cast<Writer*>(png_get_io_ptr(png));
    bool full = false;
    try {
        writer->out->insert(writer->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full) png_error(png, "out of memory");
}

void onFlush(png_structp) {}

// Premultiplied to straight alpha for one row; colour under alpha 0 is written as 0.
void unpremultiplyRow(const uint8_t* in, uint8_t* out, int width) {
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
        const unsigned a = in[3];
        if (a == 255) {
            out[0] = in[0], out[1] = in[1], out[2] = in[2];
        } else if (a == 0) {
            out[0] = out[1] = out[2] = 0;
        } else {
            for (int c = 0; c < 3; ++c) {
                const unsigned v = (in[c] * 255u + a / 2) / a;
                out[c] = uint8_t(v > 255 ? 255 : v);
            }
        }
        out[3] = uint8_t(a);
    }
}

// Everything with a destructor lives in the caller: libpng reports errors by longjmp.
bool encodeInto(const Image& image, Writer& writer, std::vector<uint8_t>& row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, onError, onWarning);
    if (!png) {
        std::snprintf(writer.message, sizeof writer.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        if (!info) std::snprintf(writer.message, sizeof writer.message, "out of memory");
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &writer, onWrite, onFlush);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_buffer_size(png, 1 << 16);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        unpremultiplyRow(image.at(0, y), row.data(), image.width);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

bool encode(const Image& premultiplied, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (!premultiplied.valid()) {
        error = "cannot encode an empty or inconsistent image";
        return false;
    }
    std::vector<uint8_t> row(size_t(premultiplied.width) * 4);
    out.reserve(premultiplied.pixels.size() / 4);
    Writer writer{&out};
    if (!encodeInto(premultiplied, writer, row)) {
        out.clear();
        error = std::string("PNG encoding failed: ") + writer.message;
        return false;
    }
    return true;
}

}  // namespace engine::png
