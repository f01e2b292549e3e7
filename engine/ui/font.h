#pragma once
// TrueType fonts through FreeType: one face per font file and size, with a glyph cache.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

namespace engine {

struct FontLibrary;

// One rendered glyph: 8-bit coverage, row 0 at the top.
struct Glyph {
    int width = 0, height = 0;
    int left = 0;        // from the pen position to the bitmap's left column
    int top = 0;         // from the baseline up to the bitmap's top row
    float advance = 0;   // pen advance in points
    uint32_t index = 0;  // glyph index in the face (for kerning)
    std::vector<uint8_t> coverage;
};

class Font {
public:
    // The font for a content file name or full path at `size` points. A file that cannot be
    // found or opened falls back to the system font (DejaVu Sans) with one log line per name.
    // An empty name gives the system font without a warning. Null only when not even the
    // fallback can be opened (logged, unless the name was empty).
    static std::shared_ptr<Font> get(const std::string& fontFile, float size);
    // Drops the shared cache (fonts still held by labels stay alive).
    static void clearCache();
    // Where the system fallback font lives; empty when none is installed.
    static const std::string& fallbackPath();
    // The fonts asked, in order, for characters a font lacks (full paths). By default the
    // system's DejaVu Sans (Arabic, Armenian, Georgian, many symbols) and Symbola (emoji,
    // pictographs), those of them that are installed. Fonts already made keep their chain.
    static void setFallbackFiles(std::vector<std::string> paths);
    static const std::vector<std::string>& fallbackFiles();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const Glyph& glyph(char32_t codePoint);
    // True when the face itself has a glyph for the code point.
    bool hasGlyph(char32_t codePoint) const;
    // The fonts of the fallback chain at this size, opened on first use (this font's own file
    // left out). They live as long as this font does.
    const std::vector<std::shared_ptr<Font>>& fallbacks();
    // Extra pen movement between two glyphs (usually zero or negative).
    float kerning(const Glyph& left, const Glyph& right) const;

    float size() const { return size_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineHeight() const { return lineHeight_; }
    // The file actually in use, and whether it is the fallback for another name.
    const std::string& path() const { return path_; }
    bool isFallback() const { return fallback_; }

private:
    Font() = default;
    static std::unique_ptr<Font> open(const std::string& path, float size, std::string& error);

    // Keeps FreeType alive for as long as any face is (faces may outlive the shared cache).
    std::shared_ptr<FontLibrary> library_;
    FT_FaceRec_* face_ = nullptr;
    std::string path_;
    float size_ = 0;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    bool fallback_ = false;
    bool hasKerning_ = false;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<std::shared_ptr<Font>> fallbacks_;
    bool fallbacksOpened_ = false;
};

}  // namespace engine
