#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "engine/core/log.h"
#include "engine/render/picture.h"

namespace engine {

struct FontLibrary {
    FT_Library handle = nullptr;
    FontLibrary() {
        if (FT_Init_FreeType(&handle) != 0) {
            handle = nullptr;
            log::error("FreeType could not be initialised: no text will be drawn");
        }
    }
    ~FontLibrary() {
        if (handle) FT_Done_FreeType(handle);
    }
};

namespace {

// Faces shared by every label, keyed by the requested name and size.
struct FontCache {
    std::shared_ptr<FontLibrary> library = std::make_shared<FontLibrary>();
    std::map<std::pair<std::string, int>, std::shared_ptr<Font>> fonts;
    std::set<std::string> warnedNames;
};

FontCache& cache() {
    static FontCache instance;
    return instance;
}

// Sizes are keyed in 1/64 points, FreeType's own unit.
int sizeKey(float size) { return int(std::lround(size * 64.0f)); }

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// A system font by its usual path, else by its file name anywhere under the system's fonts.
std::string findSystemFont(const std::string& usual) {
    if (isRegularFile(usual)) return usual;
    const std::string name = std::filesystem::path(usual).filename().string();
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/fonts", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == name) return it->path().string();
    }
    return std::string();
}

std::vector<std::string>& fallbackChain() {
    static std::vector<std::string> chain = [] {
        std::vector<std::string> found;
        if (!Font::fallbackPath().empty()) found.push_back(Font::fallbackPath());
        const std::string symbols = findSystemFont("/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf");
        if (!symbols.empty()) found.push_back(symbols);
        return found;
    }();
    return chain;
}

uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

// FreeType opens a TrueType or OpenType file cut short, or with a table directory that says more
// than the file holds, and then fails glyph by glyph without a word. The directory is checked
// against the file's size first: "" when every table lies inside the file.
std::string damagedTables(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    unsigned char header[12] = {};
    if (ec || !in.read(reinterpret_cast<char*>(header), sizeof header)) return "";
    if (std::memcmp(header, "ttcf", 4) == 0) return "";  // a collection: FreeType checks the face it opens
    const uint32_t tables = bigEndian(header + 4, 2);
    if (12 + 16 * uintmax_t(tables) > size) return "its table directory lists more tables than the file holds";
    std::vector<unsigned char> directory(16 * size_t(tables));
    if (!in.read(reinterpret_cast<char*>(directory.data()), std::streamsize(directory.size()))) return "";
    for (uint32_t i = 0; i < tables; ++i) {
        const unsigned char* entry = &directory[16 * size_t(i)];
        const uintmax_t offset = bigEndian(entry + 8, 4), length = bigEndian(entry + 12, 4);
        if (offset + length > size)
            return "cut short: its table '" + std::string(reinterpret_cast<const char*>(entry), 4) +
                   "' ends past the end of the file";
    }
    return "";
}

}  // namespace

const std::string& Font::fallbackPath() {
    static const std::string path = findSystemFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return path;
}

void Font::setFallbackFiles(std::vector<std::string> paths) { fallbackChain() = std::move(paths); }

const std::vector<std::string>& Font::fallbackFiles() { return fallbackChain(); }

std::unique_ptr<Font> Font::open(const std::string& path, float size, std::string& error) {
    FontCache& c = cache();
    if (!c.library->handle) {
        error = "FreeType is not available";
        return nullptr;
    }
    if (!isRegularFile(path)) {
        error = "no such file";
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(c.library->handle, path.c_str(), 0, &face) != 0) {
        error = "not a font FreeType can read";
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face) || FT_Set_Char_Size(face, 0, sizeKey(size), 72, 72) != 0) {
        FT_Done_Face(face);
        error = "not a scalable font";
        return nullptr;
    }
    if (const std::string damage = damagedTables(path); !damage.empty()) {
        FT_Done_Face(face);
        error = "damaged: " + damage;
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font);
    font->library_ = c.library;
    font->face_ = face;
    font->path_ = path;
    font->size_ = size;
    const FT_Size_Metrics& m = face->size->metrics;
    font->ascent_ = std::ceil(float(m.ascender) / 64.0f);
    font->descent_ = std::ceil(float(-m.descender) / 64.0f);
    font->lineHeight_ = std::max(std::ceil(float(m.height) / 64.0f), font->ascent_ + font->descent_);
    font->hasKerning_ = FT_HAS_KERNING(face);
    return font;
}

std::shared_ptr<Font> Font::get(const std::string& fontFile, float size) {
    if (!(size > 0)) size = 12;
    size = std::fmin(size, 1024.0f);  // larger glyphs than any screen are a mistake, not a request
    FontCache& c = cache();
    std::string error;
    std::string path;
    if (fontFile.empty())
        error = "no font file given";  // the default font, below
    else if (paths::leavesFolder(fontFile))
        error = "the name leaves the content folder";
    else
        path = paths::resolve(fontFile);
    // Keyed by the file found, so that the same name in another content folder is another font.
    const auto key = std::make_pair(path.empty() ? "?" + fontFile : path, sizeKey(size));
    if (auto it = c.fonts.find(key); it != c.fonts.end()) return it->second;

    std::unique_ptr<Font> font;
    if (!path.empty()) font = open(path, size, error);
    if (!font) {
        const std::string& fallback = fallbackPath();
        std::string fallbackError = "not installed";
        if (!fallback.empty()) font = open(fallback, size, fallbackError);
        // An empty name asks for the default font on purpose: only its absence is worth a line.
        if ((!fontFile.empty() || !font) && c.warnedNames.insert(fontFile).second) {
            if (font)
                log::warning("font \"" + fontFile + "\": " + error + "; using " + fallback);
            else
                log::error("font \"" + fontFile + "\": " + error + "; the fallback font is " +
                           fallbackError + ": text is not drawn");
        }
        if (!font) return nullptr;
        font->fallback_ = true;
    }
    std::shared_ptr<Font> shared(font.release());
    c.fonts.emplace(key, shared);
    return shared;
}

void Font::clearCache() {
    cache().fonts.clear();
    cache().warnedNames.clear();
}

Font::~Font() {
    if (face_) FT_Done_Face(face_);
}

const Glyph& Font::glyph(char32_t codePoint) {
    if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return it->second;
    Glyph g;
    // A code point the face lacks renders glyph 0, the face's "missing" box.
    g.index = FT_Get_Char_Index(face_, codePoint);
    if (FT_Load_Glyph(face_, g.index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.advance = float(slot->advance.x) / 64.0f;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) {
            g.width = int(bm.width);
            g.height = int(bm.rows);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.coverage.resize(size_t(g.width) * g.height);
            for (int y = 0; y < g.height; ++y) {
                const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
                std::copy(row, row + g.width, g.coverage.begin() + std::ptrdiff_t(y) * g.width);
            }
        }
    }
    return glyphs_.emplace(codePoint, std::move(g)).first->second;
}

bool Font::hasGlyph(char32_t codePoint) const { return FT_Get_Char_Index(face_, codePoint) != 0; }

const std::vector<std::shared_ptr<Font>>& Font::fallbacks() {
    if (fallbacksOpened_) return fallbacks_;
    fallbacksOpened_ = true;
    for (const std::string& path : fallbackChain()) {
        if (path == path_) continue;
        std::string error;  // a chain font that cannot be opened is simply not asked
        if (std::unique_ptr<Font> font = open(path, size_, error)) fallbacks_.push_back(std::shared_ptr<Font>(font.release()));
    }
    return fallbacks_;
}

float Font::kerning(const Glyph& left, const Glyph& right) const {
    if (!hasKerning_ || left.index == 0 || right.index == 0) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face_, left.index, right.index, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return float(delta.x) / 64.0f;
}

}  // namespace engine
