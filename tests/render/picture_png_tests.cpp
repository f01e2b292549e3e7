// PNG decoding of every colour type to premultiplied RGBA, encoding back, and broken input.
#include <png.h>
#include <zlib.h>

#include <random>

#include "tests/render/picture_test_util.h"

namespace {
using engine::Image;

// A PNG fixture described sample by sample and written with libpng exactly as given.
struct Fixture {
    const char* name;
    int width, height;
    int colorType, bitDepth;
    bool interlaced;
    std::vector<uint16_t> samples;     // row by row, channel by channel, in the file's depth
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;  // tRNS for palette files
    std::vector<uint16_t> keyColour;   // tRNS for gray (1 value) or RGB (3 values) files
    std::vector<uint8_t> expected;     // premultiplied RGBA8, top row first
};

// Samples stored per pixel, not colours shown: a palette pixel is one index. The default covers
// RGBA, the one remaining type in the fixtures.
int channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: case PNG_COLOR_TYPE_PALETTE: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        default: return 4;
    }
}

// Packs samples into file rows: MSB-first bits below 8, big-endian pairs at 16.
std::vector<std::vector<uint8_t>> packRows(const Fixture& f) {
    // Counted in samples, not pixels: a row of 2 RGB pixels has 6.
    const int perRow = f.width * channels(f.colorType);
    std::vector<std::vector<uint8_t>> rows(f.height);
    for (int y = 0; y < f.height; ++y) {
        auto& row = rows[y];
        // Rounds up to whole bytes: three 1-bit samples give (3 + 7) / 8 = 1 byte. The zero fill
        // matters because samples below 8 bits are ORed in.
        row.assign((size_t(perRow) * f.bitDepth + 7) / 8, 0);
        for (int i = 0; i < perRow; ++i) {
            // The index is unchecked, so a fixture must list width × height × channels samples.
            const uint16_t v = f.samples[size_t(y) * perRow + i];
            if (f.bitDepth == 16) {
                row[2 * i] = uint8_t(v >> 8), row[2 * i + 1] = uint8_t(v);
            } else if (f.bitDepth == 8) {
                row[i] = uint8_t(v);
            } else {
                const int bit = i * f.bitDepth;
                // The first sample lands in the highest bits. The 2-bit samples 0, 1, 2, 3 shift
                // by 6, 4, 2 and 0 and make 0x1B. Depths 1, 2 and 4 divide 8, so no sample
                // straddles two bytes, but a value too big for its depth would spill into its
                // neighbour.
                row[bit / 8] |= uint8_t(v << (8 - f.bitDepth - bit % 8));
            }
        }
    }
    return rows;
}

// libpng calls this for each piece of output; the io pointer is the vector that writeFixture
// registered.
void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Fixtures must describe valid PNGs: with null error handlers and no setjmp here, an error inside
// libpng ends the process instead of returning.
std::vector<uint8_t> writeFixture(const Fixture& f) {
    std::vector<uint8_t> out;
    // libpng is given only pointers to these rows, so they must stay alive and unmoved until
    // png_write_png returns.
    auto rows = packRows(f);
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows) rowPointers.push_back(row.data());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colorType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (!f.palette.empty()) png_set_PLTE(png, info, f.palette.data(), int(f.palette.size()));
    if (!f.paletteAlpha.empty())
        png_set_tRNS(png, info, f.paletteAlpha.data(), int(f.paletteAlpha.size()), nullptr);
    // The key is compared with samples as stored, so it is given in the file's own depth and not
    // scaled to 8 bits.
    if (!f.keyColour.empty()) {
        png_color_16 key{};
        if (f.keyColour.size() == 1) key.gray = f.keyColour[0];
        else key.red = f.keyColour[0], key.green = f.keyColour[1], key.blue = f.keyColour[2];
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_set_rows(png, info, rowPointers.data());
    // The identity transform leaves the packed bytes as they are. For an interlaced fixture libpng
    // picks the pixels of each pass out of the full rows itself.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Values follow the field order of Fixture. Expected colours are scaled to 8 bits, multiplied by
// alpha and rounded to nearest: gray 200 with alpha 200 is 200 × 200 / 255 = 156.9, so 157. In 16
// bits 0x00FF is 255 / 257 = 0.99 and gives 1, where keeping just the high byte would give 0. A
// pixel matching the key colour becomes four zeros.
const Fixture kFixtures[] = {
    {"gray8 two rows", 2, 2, PNG_COLOR_TYPE_GRAY, 8, false, {0, 128, 255, 7}, {}, {}, {},
     {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 7, 7, 7, 255}},
    {"gray1 scales to full range", 3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {1, 0, 1}, {}, {}, {},
     {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
    {"gray16 rounds to 8", 3, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0x8080, 0xFFFF, 0x00FF}, {}, {}, {},
     {128, 128, 128, 255, 255, 255, 255, 255, 1, 1, 1, 255}},
    {"gray8 with key colour", 2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {50, 60}, {}, {}, {50},
     {0, 0, 0, 0, 60, 60, 60, 255}},
    {"gray+alpha8 rounds", 1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {200, 200}, {}, {}, {},
     {157, 157, 157, 200}},
    {"palette2 with tRNS", 4, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {0, 1, 2, 3},
     {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}}, {255, 0, 128}, {},
     // the fourth entry has no tRNS value and stays opaque
     {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 128, 128, 10, 20, 30, 255}},
    {"palette8 opaque", 1, 2, PNG_COLOR_TYPE_PALETTE, 8, false, {1, 0}, {{1, 2, 3}, {200, 100, 50}}, {}, {},
     {200, 100, 50, 255, 1, 2, 3, 255}},
    {"rgb8 with key colour", 2, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 1, 2, 4}, {}, {}, {1, 2, 3},
     {0, 0, 0, 0, 1, 2, 4, 255}},
    {"rgb16", 1, 1, PNG_COLOR_TYPE_RGB, 16, false, {0xFFFF, 0x0000, 0x8080}, {}, {}, {},
     {255, 0, 128, 255}},
    {"rgba8 premultiplies", 2, 2, PNG_COLOR_TYPE_RGBA, 8, false,
     {255, 0, 0, 0, 100, 200, 50, 255, 255, 255, 255, 64, 90, 60, 30, 170}, {}, {}, {},
     {0, 0, 0, 0, 100, 200, 50, 255, 64, 64, 64, 64, 60, 40, 20, 170}},
    {"rgba16", 1, 1, PNG_COLOR_TYPE_RGBA, 16, false, {0xFFFF, 0x8080, 0, 0x8080}, {}, {}, {},
     {128, 64, 0, 128}},
    {"rgb8 interlaced", 3, 3, PNG_COLOR_TYPE_RGB, 8, true,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}, {}, {}, {},
     {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255,
      19, 20, 21, 255, 22, 23, 24, 255, 25, 26, 27, 255}},
};

TEST(PngDecode, EveryColourTypeGivesPremultipliedRgba) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.name);
        const auto bytes = writeFixture(f);
        Image image;
        std::string error;
        // An assertion here ends the whole test, so fixtures after the first undecodable one are
        // not tried.
        ASSERT_TRUE(engine::png::decodeMemory(bytes.data(), bytes.size(), image, error)) << error;
        EXPECT_EQ(image.width, f.width);
        EXPECT_EQ(image.height, f.height);
        EXPECT_TRUE(image.valid());
        EXPECT_EQ(image.pixels, f.expected);
    }
}

// Straight RGBA as a plain libpng reader sees the file.
std::vector<uint8_t> readStraight(const std::vector<uint8_t>& file, int& width, int& height) {
    // The simplified libpng API needs a zeroed struct with its version set. Any failure returns an
    // empty vector and leaves width and height untouched.
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&reader, file.data(), file.size())) return {};
    // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format: 64 × 9 pixels at
    // 4 bytes take 2304.
    reader.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(reader));
    if (!png_image_finish_read(&reader, nullptr, pixels.data(), 0, nullptr)) return {};
    width = int(reader.width), height = int(reader.height);
    return pixels;
}

TEST(PngEncode, RoundTripKeepsPremultipliedPixelsAndWritesStraightAlpha) {
    // Every alpha from 0 to 255 with colours up to it, plus random ones.
    Image image;
    // 576 pixels: the first 256 step through the alphas, the other 320 are random.
    image.width = 64, image.height = 9;
    // The fixed seed gives the same pixels on every run.
    std::mt19937 rng(3);
    for (int i = 0; i < image.width * image.height; ++i) {
        const int a = i < 256 ? i : int(rng() % 256);
        // A premultiplied colour can't exceed its alpha, so the draw is from 0 to a; with alpha 0
        // it has to be 0.
        const auto c = [&] { return uint8_t(a ? rng() % (a + 1) : 0); };
        image.pixels.insert(image.pixels.end(), {c(), c(), c(), uint8_t(a)});
    }
    // Pixel 300 lies in the random part, so overwriting it loses none of the stepped alphas. Its
    // blue is 32 × 255 / 64 = 127.5 when made straight, which rounds to 128.
    image.pixels[4 * 300 + 0] = 64, image.pixels[4 * 300 + 1] = 0, image.pixels[4 * 300 + 2] = 32;
    image.pixels[4 * 300 + 3] = 64;  // straight (255, 0, 128, 64)

    const auto file = picture_test::encodeOrFail(image);
    Image decoded;
    std::string error;
    ASSERT_TRUE(engine::png::decodeMemory(file.data(), file.size(), decoded, error)) << error;
    ASSERT_EQ(decoded.width, image.width);
    ASSERT_EQ(decoded.height, image.height);
    // Going to straight alpha and back rounds twice, so a channel may end one step off.
    for (size_t i = 0; i < image.pixels.size(); ++i)
        ASSERT_NEAR(decoded.pixels[i], image.pixels[i], 1) << "byte " << i << " (pixel " << i / 4 << ")";

    // Read by libpng directly, because an encoder and decoder sharing the same mistake would still
    // pass the round trip.
    int width = 0, height = 0;
    const auto straight = readStraight(file, width, height);
    // Must stop the test on a mismatch: the slices below would run past the end of an empty
    // result.
    ASSERT_EQ(straight.size(), image.pixels.size());
    EXPECT_EQ(std::vector<uint8_t>(straight.begin() + 4 * 300, straight.begin() + 4 * 301),
              (std::vector<uint8_t>{255, 0, 128, 64}));
    // Pixel 0 has alpha 0, where there is no colour to divide back out.
    EXPECT_EQ(std::vector<uint8_t>(straight.begin(), straight.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(PngEncode, RefusesAnInconsistentImage) {
    Image image;
    image.width = 4, image.height = 4;
    // A 4 × 4 image needs 64 bytes, so 10 contradict its size.
    image.pixels.resize(10);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(engine::png::encode(image, out, error));
    EXPECT_FALSE(error.empty());
}

// The caller makes sure that four bytes exist from `at`. The value 30 is stored as 0, 0, 0, 30.
void storeBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (24 - 8 * i));
}

TEST(PngDecode, BrokenInputFailsWithAReason) {
    const auto good = picture_test::encodeOrFail(picture_test::solidImage(40, 30, 10, 20, 30));
    // IHDR data starts at byte 16 (8 signature, 4 length, 4 type); its CRC follows at 29.
    auto withHeader = [&](uint32_t width, uint32_t height) {
        auto bytes = good;
        storeBigEndian(bytes, 16, width);
        storeBigEndian(bytes, 20, height);
        // The CRC covers the 4 type bytes and 13 data bytes, 17 from byte 12. Without renewing it
        // these cases would fail on the checksum and never test the dimensions.
        storeBigEndian(bytes, 29, uint32_t(crc32(0, bytes.data() + 12, 17)));
        return bytes;
    };
    auto badCrc = good;
    badCrc[29] ^= 0xFF;
    auto badData = good;
    // Signature and IHDR take 33 bytes and the next chunk's length and type 8, so its data starts
    // at 41. Its first 8 bytes and the file's last 20 are kept, leaving the chunk structure
    // readable. Files of 69 bytes or fewer would pass through unchanged.
    for (size_t i = 41 + 8; i < badData.size() - 20; ++i) badData[i] = uint8_t(i * 7);
    const std::vector<uint8_t> signatureOnly(good.begin(), good.begin() + 8);
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);

    // The resized headers keep the pixel data of a 40 × 30 picture, so a single row 100000 wide
    // asks for far more than is there. At 2^30 each way, RGBA would take 2^62 bytes.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not a PNG", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"signature only", signatureOnly},
        {"truncated", truncated},
        {"header CRC wrong", badCrc},
        {"image data garbled", badData},
        {"zero width", withHeader(0, 30)},
        {"too large to allocate", withHeader(1u << 30, 1u << 30)},
        {"large but thin", withHeader(100000, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so that neither a picture nor a message can carry over from the one
        // before.
        Image image;
        std::string error;
        EXPECT_FALSE(engine::png::decodeMemory(c.bytes.data(), c.bytes.size(), image, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(image.valid());
    }
}

TEST(PngDecode, FileErrorsNameTheReason) {
    picture_test::TempFolder folder;
    Image image;
    std::string error;
    EXPECT_FALSE(engine::png::decodeFile(folder / "missing.png", image, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    // The path exists but is a folder, which has to be told apart from a missing file.
    EXPECT_FALSE(engine::png::decodeFile(folder.path(), image, error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;

    const auto file = picture_test::encodeOrFail(picture_test::solidImage(3, 2, 1, 2, 3));
    picture_test::writeBytes(folder / "ok.png", file);
    // Reuses the image and error of the two failed calls, so a success must work with what they
    // left behind.
    ASSERT_TRUE(engine::png::decodeFile(folder / "ok.png", image, error)) << error;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
}

}  // namespace
