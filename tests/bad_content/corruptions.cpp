#include "corruptions.h"

#include <cctype>

#include <zlib.h>

namespace bad_content {
namespace {

// Every run of digits (with its sign, point and exponent) replaced by `number`.
std::string everyNumber(const std::string& text, const std::string& number) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            out += text[i++];
            continue;
        }
        while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
        out += number;
    }
    return out;
}

void putBigEndian32(std::string& bytes, size_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = char(value >> (24 - 8 * k));
}

// The PNG's IHDR chunk (type and data, bytes 12 to 28) with its checksum made right again, so
// that the decoder reads the changed numbers instead of stopping at the checksum.
void resealHeader(std::string& png) {
    const auto* chunk = reinterpret_cast<const Bytef*>(png.data() + 12);
    putBigEndian32(png, 29, uint32_t(crc32(crc32(0, nullptr, 0), chunk, 17)));
}

}  // namespace

const char* name(Kind kind) {
    switch (kind) {
        case Kind::Picture: return "picture";
        case Kind::Skeleton: return "skeleton";
        case Kind::Atlas: return "atlas";
        case Kind::Particles: return "particles";
        case Kind::Sound: return "sound";
        case Kind::Font: return "font";
    }
    return "?";
}

const char* name(Corruption corruption) {
    switch (corruption) {
        case Corruption::Missing: return "missing";
        case Corruption::Empty: return "empty";
        case Corruption::Truncated: return "truncated";
        case Corruption::WrongMagic: return "wrong_magic";
        case Corruption::AbsurdHeader: return "absurd_header";
        case Corruption::DeepNesting: return "deep_nesting";
        case Corruption::AbsurdNumbers: return "absurd_numbers";
    }
    return "?";
}

bool applies(Kind kind, Corruption corruption) {
    switch (corruption) {
        case Corruption::Missing:
        case Corruption::Empty:
        case Corruption::Truncated:
        case Corruption::WrongMagic: return true;
        // Binary files have headers that declare sizes and counts.
        case Corruption::AbsurdHeader: return kind == Kind::Picture || kind == Kind::Sound || kind == Kind::Font;
        // Only the JSON and XML files nest.
        case Corruption::DeepNesting: return kind == Kind::Skeleton || kind == Kind::Particles;
        case Corruption::AbsurdNumbers:
            return kind == Kind::Picture || kind == Kind::Skeleton || kind == Kind::Atlas || kind == Kind::Particles;
    }
    return false;
}

std::optional<std::string> corrupt(Kind kind, Corruption corruption, const std::string& good) {
    switch (corruption) {
        case Corruption::Missing: return std::nullopt;
        case Corruption::Empty: return std::string();
        case Corruption::Truncated:
            // A sound cut after its first frames still plays (on the desktop too): cut it before.
            return good.substr(0, kind == Kind::Sound ? 100 : good.size() / 2);
        case Corruption::WrongMagic: {
            // Another kind of file under this one's name: an executable's first bytes.
            std::string bytes = good;
            bytes.replace(0, 4, "\x7f" "ELF");
            return bytes;
        }
        case Corruption::AbsurdHeader: {
            std::string bytes = good;
            if (kind == Kind::Picture) {
                putBigEndian32(bytes, 16, 100000);  // IHDR width and height
                putBigEndian32(bytes, 20, 100000);
                resealHeader(bytes);
            } else if (kind == Kind::Sound) {
                // An ID3 tag that says it is 256 MB long.
                bytes = std::string("ID3\x04\0\0\x7f\x7f\x7f\x7f", 10) + good;
            } else {
                bytes[4] = bytes[5] = '\xff';  // 65535 tables in the font's directory
            }
            return bytes;
        }
        case Corruption::DeepNesting: {
            const int depth = 100000;
            if (kind == Kind::Skeleton) return std::string(depth, '[') + std::string(depth, ']');
            std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
            for (int i = 0; i < depth; ++i) xml += "<dict><key>a</key>";
            for (int i = 0; i < depth; ++i) xml += "</dict>";
            return xml + "</plist>";
        }
        case Corruption::AbsurdNumbers:
            if (kind == Kind::Picture) {
                std::string bytes = good;
                bytes[24] = 99;  // bit depth
                resealHeader(bytes);
                return bytes;
            }
            return everyNumber(good, kind == Kind::Atlas ? "99999999999" : "1e300");
    }
    return good;
}

}  // namespace bad_content
