/*
 * Packs an image's pixels into one LZ4 block and back. The block does not carry its unpacked size,
 * so the width and height kept beside it tell unpack how many bytes to expect. Both functions
 * empty `out` first and fill it only once LZ4 has succeeded.
 */
#include "engine/render/packed_image.h"

#include <lz4.h>

#include <cstdint>

#include "engine/render/picture.h"

namespace engine::packing {

bool pack(const Image& image, PackedImage& out) {
    out = {};
    if (!image.valid() || image.pixels.size() > size_t(LZ4_MAX_INPUT_SIZE)) return false;
    const int size = int(image.pixels.size());
    // LZ4's worst case is a little larger than the input, so pixels that do not compress still
    // fit.
    std::vector<char> bytes(size_t(LZ4_compressBound(size)));
    const int packedSize = LZ4_compress_default(reinterpret_cast<const char*>(image.pixels.data()), bytes.data(), size,
                                                int(bytes.size()));
    if (packedSize <= 0) return false;
    bytes.resize(size_t(packedSize));
    bytes.shrink_to_fit();
    out.width = image.width;
    out.height = image.height;
    out.bytes = std::move(bytes);
    return true;
}

bool unpack(const PackedImage& packed, Image& out, std::string& error) {
    out = {};
    // A negative side wraps to a huge number here; the next check rejects it before the size is
    // used.
    const uint64_t size = uint64_t(packed.width) * uint64_t(packed.height) * 4;
    if (packed.width <= 0 || packed.height <= 0 || packed.empty() || size > uint64_t(LZ4_MAX_INPUT_SIZE)) {
        error = "no packed pixels";
        return false;
    }
    std::vector<uint8_t> pixels(size);
    const int got = LZ4_decompress_safe(packed.bytes.data(), reinterpret_cast<char*>(pixels.data()),
                                        int(packed.bytes.size()), int(size));
    if (got != int(size)) {
        error = "the packed pixels are damaged";
        return false;
    }
    out.width = packed.width;
    out.height = packed.height;
    out.pixels = std::move(pixels);
    return true;
}

}  // namespace engine::packing
