#pragma once
// Pixels kept compressed while nothing shows them: pictures a scene may need later (what one of
// its overlays opens) are read ahead and kept packed, at a small part of their decoded size, and
// unpacked in a fraction of the time a PNG decode takes. LZ4, chosen for its unpacking speed.
#include <string>
#include <vector>

namespace engine {

struct Image;  // engine/render/picture.h

struct PackedImage {
    int width = 0;
    int height = 0;
    std::vector<char> bytes;  // the LZ4 block of width * height * 4 bytes

    bool empty() const { return bytes.empty(); }
};

namespace packing {
// False (and `out` empty) when the image is empty or too large for one block.
bool pack(const Image& image, PackedImage& out);
// False with `error` set when the block does not unpack to exactly width * height * 4 bytes.
bool unpack(const PackedImage& packed, Image& out, std::string& error);
}  // namespace packing

}  // namespace engine
