#pragma once
// The text atlas: pages (pictures) and the named rectangles on them. Format in FORMAT.md.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AtlasPage {
    std::string file;  // content file name of the picture
    int width = 0, height = 0;
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;  // packed pixels; y from the page's top row
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;  // packed pixels' bottom-left in the original rectangle, y up
    // Texture coordinates of the packed pixels, v = 0 at the page's top row.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class Atlas {
public:
    const std::vector<AtlasPage>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    // Index of the region, or -1.
    int find(std::string_view name) const;

    // Parses atlas text. On failure returns false and sets `error` to what is wrong, with the
    // line number; `out` is then unspecified.
    static bool parse(std::string_view text, Atlas& out, std::string& error);

private:
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
};

}  // namespace engine
