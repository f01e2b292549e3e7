/*
 * Reads a text atlas into pages and regions, checking it as it goes. The text is cut into trimmed,
 * numbered lines, and parse walks them once, deciding from a line's indentation, its colon and the
 * line after it whether it names a page, names a region or sets a property. Properties go to the
 * open region or to the last page, and a region is checked and given its texture coordinates only
 * when the next name or the end of the text closes it. The first error stops the parse.
 */
#include "engine/skeleton/atlas.h"

#include <cerrno>
#include <cstdlib>
#include <unordered_set>

#include "engine/render/picture.h"

namespace engine {
namespace {

// The text is a view into the caller's atlas text, so a Line must not outlive it. Any line with a
// colon counts as a property, which means page and region names cannot contain one.
struct Line {
    size_t number = 0;
    bool indented = false;
    std::string_view text;  // trimmed
    bool isProperty() const { return text.find(':') != std::string_view::npos; }
};

// Dropping the carriage return lets files with CRLF line ends parse like the others. A blank
// string gives an empty view.
std::string_view trim(std::string_view s) {
    const char* ws = " \t\r";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Non-blank, non-comment lines.
std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t number = 0;
    // The test on number lets empty text through once, while text ending in a newline gives no
    // extra line.
    while (!text.empty() || number == 0) {
        ++number;
        const size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        Line line;
        line.number = number;
        // Taken from the raw line, as trimming removes the indentation that tells region
        // properties from page properties.
        line.indented = !raw.empty() && (raw[0] == ' ' || raw[0] == '\t');
        line.text = trim(raw);
        if (!line.text.empty() && line.text[0] != '#') lines.push_back(line);
        if (end == std::string_view::npos) break;
    }
    return lines;
}

std::string at(const Line& line) { return "line " + std::to_string(line.number) + ": "; }

// "W, H" with integers (a fraction is refused).
bool parsePair(std::string_view value, long& a, long& b) {
    const size_t comma = value.find(',');
    if (comma == std::string_view::npos) return false;
    auto one = [](std::string_view s, long& out) {
        // strtol needs a terminated string, which a view into the middle of the text does not
        // give.
        const std::string t(trim(s));
        if (t.empty()) return false;
        errno = 0;
        char* end = nullptr;
        out = std::strtol(t.c_str(), &end, 10);
        // The whole part must be consumed: "12.5" stops at the point and "2, 3" at the comma, so
        // fractions and third values fail. The bound of a million keeps sums such as x + width
        // well inside an int.
        return end == t.c_str() + t.size() && errno != ERANGE && out > -1000000 && out < 1000000;
    };
    return one(value.substr(0, comma), a) && one(value.substr(comma + 1), b);
}

}  // namespace

// A linear search for the exact name; parse refuses duplicates, so at most one region can match.
int Atlas::find(std::string_view name) const {
    for (size_t i = 0; i < regions_.size(); ++i)
        if (regions_[i].name == name) return int(i);
    return -1;
}

bool Atlas::parse(std::string_view text, Atlas& out, std::string& error) {
    // A text atlas holds no control characters but tabs and line ends: anything else means the
    // file is of another kind (and would end up in page and region names).
    size_t lineNumber = 1;
    for (const char c : text) {
        if (c == '\n') ++lineNumber;
        // Without the cast, bytes of 0x80 and above would be negative where char is signed, and
        // UTF-8 names would be refused as control characters.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) {
            error = "line " + std::to_string(lineNumber) + ": a control character: not a text atlas";
            return false;
        }
    }
    const std::vector<Line> lines = splitLines(text);
    Atlas atlas;
    std::unordered_set<std::string> names;
    // Points into atlas.regions_, which may reallocate when a region is added. finishRegion
    // therefore resets it before the next push_back.
    AtlasRegion* region = nullptr;
    bool regionHasXY = false, regionHasSize = false, regionHasOrig = false;
    bool pageHasSize = false;

    // Closes the open region, if there is one. The line passed in is the one that closed it, so
    // errors found here carry that line's number and not the region's own.
    auto finishRegion = [&](const Line& line) -> bool {
        if (!region) return true;
        if (!regionHasXY || !regionHasSize) {
            error = at(line) + "region \"" + region->name + "\" needs both xy and size";
            return false;
        }
        // Without orig nothing was trimmed, so the original rectangle equals the packed one and
        // the only offset that passes the checks below is 0, 0.
        if (!regionHasOrig) {
            region->originalWidth = region->width;
            region->originalHeight = region->height;
        }
        const AtlasPage& page = atlas.pages_[size_t(region->page)];
        if (region->x < 0 || region->y < 0 || region->x + region->width > page.width ||
            region->y + region->height > page.height) {
            error = at(line) + "region \"" + region->name + "\" lies outside its page " + page.file;
            return false;
        }
        if (region->originalWidth < region->width || region->originalHeight < region->height) {
            error = at(line) + "region \"" + region->name + "\": orig is smaller than size";
            return false;
        }
        // With orig 100 wide and size 80 wide, an offset of 20 just fits and 30 is refused, as 110
        // exceeds 100.
        if (region->offsetX < 0 || region->offsetY < 0 || region->offsetX + region->width > region->originalWidth ||
            region->offsetY + region->height > region->originalHeight) {
            error = at(line) + "region \"" + region->name + "\": offset puts the pixels outside orig";
            return false;
        }
        // A region at x 64, 32 wide, on a page 256 wide gets u from 0.25 to 0.375. The page size
        // is positive here, because a region is not opened before its page has one.
        region->u0 = float(region->x) / float(page.width);
        region->u1 = float(region->x + region->width) / float(page.width);
        region->v0 = float(region->y) / float(page.height);
        region->v1 = float(region->y + region->height) / float(page.height);
        region = nullptr;
        return true;
    };
    // Catches a page without a size that is followed by another page or the end of the text; a
    // region after such a page is refused where it is opened.
    auto finishPage = [&](const Line& line) -> bool {
        if (!atlas.pages_.empty() && !pageHasSize) {
            error = at(line) + "page " + atlas.pages_.back().file + " has no size";
            return false;
        }
        return true;
    };

    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (!line.isProperty()) {
            if (line.indented) {
                error = at(line) + "\"" + std::string(line.text) + "\" is indented but is not a key: value line";
                return false;
            }
            if (!finishRegion(line)) return false;
            // A name directly followed by an unindented property, such as "size: 256, 256", opens
            // a page. Followed by an indented property, another name or nothing, it is a region.
            // Blank and comment lines are already gone and cannot upset this look-ahead.
            const bool startsPage = i + 1 < lines.size() && !lines[i + 1].indented && lines[i + 1].isProperty();
            if (startsPage) {
                if (!finishPage(line)) return false;
                const std::string file(line.text);
                if (file[0] == '/' || paths::leavesFolder(file)) {
                    error = at(line) + "page \"" + file + "\" is not a content file name";
                    return false;
                }
                atlas.pages_.push_back({file, 0, 0});
                pageHasSize = false;
            } else {
                if (atlas.pages_.empty()) {
                    error = at(line) + "region \"" + std::string(line.text) + "\" comes before any page";
                    return false;
                }
                if (!pageHasSize) {
                    error = at(line) + "page " + atlas.pages_.back().file + " has no size";
                    return false;
                }
                // Names must be unique across all pages, since find is given no page.
                if (!names.insert(std::string(line.text)).second) {
                    error = at(line) + "region \"" + std::string(line.text) + "\" is defined twice";
                    return false;
                }
                atlas.regions_.push_back({});
                region = &atlas.regions_.back();
                region->name = std::string(line.text);
                // Regions belong to the latest page, so their order in the text matters.
                region->page = int(atlas.pages_.size()) - 1;
                regionHasXY = regionHasSize = regionHasOrig = false;
            }
            continue;
        }
        const size_t colon = line.text.find(':');
        const std::string_view key = trim(line.text.substr(0, colon));
        const std::string_view value = trim(line.text.substr(colon + 1));
        long a = 0, b = 0;
        // Tried on every property, but a failure counts only for the keys that need a pair; other
        // keys may hold any value and are skipped.
        const bool pair = parsePair(value, a, b);
        auto badPair = [&] {
            error = at(line) + std::string(key) + ": \"" + std::string(value) + "\" is not two whole numbers";
            return false;
        };
        if (!line.indented) {
            // Once a region is open the page header is over, so a page's size cannot change after
            // regions were placed on it.
            if (atlas.pages_.empty() || region) {
                error = at(line) + "\"" + std::string(line.text) + "\" is not inside a page header";
                return false;
            }
            if (key == "size") {
                if (!pair) return badPair();
                if (a <= 0 || b <= 0) {
                    error = at(line) + "page size must be positive";
                    return false;
                }
                atlas.pages_.back().width = int(a);
                atlas.pages_.back().height = int(b);
                pageHasSize = true;
            }
            continue;
        }
        if (!region) {
            error = at(line) + "\"" + std::string(line.text) + "\" does not follow a region name";
            return false;
        }
        if (key == "xy") {
            if (!pair) return badPair();
            region->x = int(a);
            region->y = int(b);
            regionHasXY = true;
        } else if (key == "size") {
            if (!pair) return badPair();
            if (a <= 0 || b <= 0) {
                error = at(line) + "region \"" + region->name + "\": size must be positive";
                return false;
            }
            region->width = int(a);
            region->height = int(b);
            regionHasSize = true;
        } else if (key == "orig") {
            if (!pair) return badPair();
            region->originalWidth = int(a);
            region->originalHeight = int(b);
            regionHasOrig = true;
        } else if (key == "offset") {
            if (!pair) return badPair();
            region->offsetX = int(a);
            region->offsetY = int(b);
        }
    }
    const Line end{lines.empty() ? 1 : lines.back().number, false, {}};
    if (!finishRegion(end) || !finishPage(end)) return false;
    if (atlas.pages_.empty()) {
        error = "no page";
        return false;
    }
    // Until this point only the local atlas was filled, so a failed parse does not reach this
    // assignment.
    out = std::move(atlas);
    return true;
}

}  // namespace engine
