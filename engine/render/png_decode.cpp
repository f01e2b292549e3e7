// PNG decoding with libpng into premultiplied RGBA8, whatever the file's colour type and depth.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/render/picture.h"

namespace engine::png {
namespace {
// Larger pictures than this are refused before any pixel memory is allocated.
constexpr uint32_t kMaxSide = 8192;

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t offset = 0;
    char message[256] = {};
    char warning[256] = {};  // the first warning: libpng often explains an error in one
};

void onError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp message) {
    auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
    if (!reader->warning[0]) std::snprintf(reader->warning, sizeof reader->warning, "%s", message);
}

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The size the header declares, checked before libpng sees it, so that a picture over the limit
// says so (libpng only calls its header invalid). "" when the size is within the limit.
std::string sizeOverLimit(const uint8_t* data, size_t size) {
    // Signature (8), then the IHDR chunk: length (4), type (4), width (4), height (4).
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return "";
    const uint32_t width = bigEndian32(data + 16), height = bigEndian32(data + 20);
    if (width <= kMaxSide && height <= kMaxSide) return "";
    return std::to_string(width) + " x " + std::to_string(height) + " pixels, over the limit of " +
           std::to_string(kMaxSide) + " pixels a side";
}

void onRead(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (reader->size - reader->offset < length) png_error(png, "the file is truncated");
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

void premultiply(std::vector<uint8_t>& pixels) {
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned a = pixels[i + 3];
        if (a == 255) continue;
        for (size_t c = 0; c < 3; ++c) pixels[i + c] = uint8_t((pixels[i + c] * a + 127) / 255);
    }
}

// Everything with a destructor lives in the caller: libpng reports errors by longjmp.
bool decodeInto(Reader& reader, Image& out, std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, onError, onWarning);
    if (!png) {
        std::snprintf(reader.message, sizeof reader.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        if (!info) std::snprintf(reader.message, sizeof reader.message, "out of memory");
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, onRead);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    // Only the chunks that make the pixels are read (IHDR, PLTE, tRNS, IDAT, IEND); text,
    // colour profiles and the rest are skipped unread, so a huge or broken one costs nothing.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);

    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // Normalise to 8-bit RGBA: palette and low-depth gray expand, tRNS becomes alpha,
    // 16-bit channels are scaled (rounded) to 8, gray is copied to RGB, opaque files get 0xFF.
    png_set_expand(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected pixel layout after conversion");

    out.width = int(width);
    out.height = int(height);
    out.pixels.resize(size_t(width) * height * 4);
    rows.resize(height);
    for (uint32_t y = 0; y < height; ++y) rows[y] = out.pixels.data() + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    // The pixels are complete here; what follows the image data (text, IEND) is not read.
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
}  // namespace

bool decodeMemory(const uint8_t* data, size_t size, Image& out, std::string& error) {
    out = Image{};
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    if (const std::string over = sizeOverLimit(data, size); !over.empty()) {
        error = over;
        return false;
    }
    Reader reader{data, size};
    std::vector<png_bytep> rows;
    Image image;
    if (!decodeInto(reader, image, rows)) {
        error = std::string("broken PNG: ") + reader.message;
        if (reader.warning[0] && std::strcmp(reader.warning, reader.message) != 0)
            error += std::string(" (") + reader.warning + ")";
        return false;
    }
    premultiply(image.pixels);
    out = std::move(image);
    return true;
}

bool decodeFile(const std::string& path, Image& out, std::string& error) {
    out = Image{};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::string("cannot read: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "not a regular file";
        ::close(fd);
        return false;
    }
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot read: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;  // the file shrank while being read
        done += size_t(n);
    }
    ::close(fd);
    bytes.resize(done);
    return decodeMemory(bytes.data(), bytes.size(), out, error);
}

}  // namespace engine::png
