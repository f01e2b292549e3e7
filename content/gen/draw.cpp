/*
 * Turns colours, boxes and text into cairo calls for the shape drawers. The path functions only
 * add to the current path; fillAndOutline paints that path and then clears it, so a drawer builds
 * its path first. Random numbers depend only on the seed text and the order of the draws. The font
 * file name is shared by the whole process while a loaded face belongs to one thread, so the name
 * has to be set before threads draw labels.
 */
#include "content/gen/draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace content {

Rgba parseColour(const std::string& hex) {
    // Two hex digits become 0..1: "#FF8000" gives 1.0, 128/255 = 0.502 and 0. stoi throws when it
    // finds no digit.
    auto byte = [&](size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0; };
    Rgba c{byte(1), byte(3), byte(5), 1.0};
    if (hex.size() == 9) c.a = byte(7);
    return c;
}

Rgba mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Black takes the colour's own alpha, so mixing leaves the transparency as it was; lighter does
// the same with white.
Rgba darker(Rgba c, double amount) { return mix(c, {0, 0, 0, c.a}, amount); }
Rgba lighter(Rgba c, double amount) { return mix(c, {1, 1, 1, c.a}, amount); }
Rgba withAlpha(Rgba c, double a) { return {c.r, c.g, c.b, a}; }
void setColour(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

Seeded::Seeded(const std::string& seedText) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    // The unsigned type matters: a signed char above 127 would flip the high bits of h and change
    // the drawing between platforms.
    for (unsigned char ch : seedText) h = (h ^ ch) * 1099511628211ull;
    state_ = h ? h : 1;
}

double Seeded::uniform(double lo, double hi) {
    state_ += 0x9E3779B97F4A7C15ull;  // splitmix64
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly and give a fraction in [0, 1), stretched over lo..hi.
    return lo + (hi - lo) * (double(z >> 11) / double(1ull << 53));
}

// For (1, 6) uniform gives 0 to just under 6, truncated to 0..5 and shifted to 1..6; min guards
// the upper end against rounding.
int Seeded::integer(int lo, int hi) { return std::min(hi, lo + int(uniform(0, hi - lo + 1))); }

Rgba Canvas::colour(size_t i, const char* fallback) const {
    return i < colours.size() ? colours[i] : parseColour(fallback);
}

// A shorter side of 100 gives 3.5; 30 gives 1.05, raised to 1.5; 300 gives 10.5, cut to 6.
double Canvas::line() const { return std::clamp(std::min(w, h) * 0.035, 1.5, 6.0); }

double Canvas::number(const char* key, double fallback) const {
    if (fields && fields->contains(key) && (*fields)[key].is_number()) return (*fields)[key].get<double>();
    return fallback;
}

const ShapeTable& shapeTable() {
    static const ShapeTable table = [] {
        ShapeTable t;
        addBasicShapes(t);
        addSchoolShapes(t);
        addPlaygroundShapes(t);
        addMapShapes(t);
        addCharacterShapes(t);
        addDiaryShapes(t);
        addPetShapes(t);
        addClassroomShapes(t);
        addPuzzleroomShapes(t);
        addCanteenShapes(t);
        addPaintingShapes(t);
        addMemoryBookShapes(t);
        return t;
    }();
    return table;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius beyond half the shorter side would make the corner arcs overlap.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale cannot be inverted and would put the context into an error state, which stops
    // later drawing on it.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore but the scale does not, so a later stroke has an even width
    // all round.
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = turn - M_PI / 2 + i * M_PI / points;
        double r = i % 2 ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void blobPath(cairo_t* cr, Seeded& random, double cx, double cy, double rx, double ry, int bumps) {
    std::vector<double> radius(bumps);
    for (auto& r : radius) r = random.uniform(0.72, 1.0);
    auto point = [&](int i) {
        double a = 2 * M_PI * i / bumps;
        double r = radius[i % bumps];
        return std::pair{cx + rx * r * std::cos(a), cy + ry * r * std::sin(a)};
    };
    cairo_new_sub_path(cr);
    auto [x0, y0] = point(0);
    cairo_move_to(cr, x0, y0);
    for (int i = 0; i < bumps; ++i) {
        auto [xa, ya] = point(i);
        auto [xb, yb] = point(i + 1);
        // Control point pushed outwards between the two points gives a soft bump.
        double a = 2 * M_PI * (i + 0.5) / bumps;
        double r = (radius[i] + radius[(i + 1) % bumps]) / 2 * 1.12;
        double qx = cx + rx * r * std::cos(a), qy = cy + ry * r * std::sin(a);
        // This is a quadratic curve with control point q written as the cubic cairo needs: both
        // cubic control points lie two thirds of the way to q.
        cairo_curve_to(cr, (xa + 2 * qx) / 3, (ya + 2 * qy) / 3, (xb + 2 * qx) / 3, (yb + 2 * qy) / 3, xb, yb);
    }
    cairo_close_path(cr);
}

void fillAndOutline(Canvas& c, Rgba fill, double lineScale) {
    setColour(c.cr, fill);
    cairo_fill_preserve(c.cr);
    setColour(c.cr, withAlpha(darker(fill, 0.5), std::max(fill.a, 0.8)));
    cairo_set_line_width(c.cr, c.line() * lineScale);
    cairo_set_line_join(c.cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(c.cr);
}

namespace {

std::string g_fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One FreeType face per thread: FreeType objects are not shared across threads.
cairo_font_face_t* labelFace() {
    struct Face {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        cairo_font_face_t* cairoFace = nullptr;
        ~Face() {
            if (cairoFace) cairo_font_face_destroy(cairoFace);
            if (face) FT_Done_Face(face);
            if (library) FT_Done_FreeType(library);
        }
    };
    thread_local Face f;
    // The face is loaded at the thread's first use; setLabelFontFile has no effect on a thread
    // that already has one.
    if (!f.cairoFace) {
        if (FT_Init_FreeType(&f.library) || FT_New_Face(f.library, g_fontFile.c_str(), 0, &f.face))
            throw std::runtime_error("cannot load the label font " + g_fontFile);
        f.cairoFace = cairo_ft_font_face_create_for_ft_face(f.face, 0);
    }
    return f.cairoFace;
}

// Splits at the space nearest the middle, the earlier one on a tie. "Head teacher office" has 19
// bytes, middle 9, spaces at 4 and 12, so it becomes "Head teacher" and "office". Text without a
// space stays whole.
std::vector<std::string> splitTwoLines(const std::string& text) {
    if (text.size() < 12) return {text};
    size_t mid = text.size() / 2, best = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ' && (best == std::string::npos || std::abs(long(i) - long(mid)) < std::abs(long(best) - long(mid))))
            best = i;
    if (best == std::string::npos) return {text};
    return {text.substr(0, best), text.substr(best + 1)};
}

}  // namespace

void setLabelFontFile(const std::string& path) { g_fontFile = path; }
void useLabelFont(cairo_t* cr) { cairo_set_font_face(cr, labelFace()); }

void drawLabel(Canvas& c, const std::string& text, double x, double y, double w, double h, bool light) {
    if (text.empty() || w < 4 || h < 4) return;
    cairo_t* cr = c.cr;
    cairo_save(cr);
    cairo_set_font_face(cr, labelFace());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);

    std::vector<std::string> lines = {text};
    // Measures at size 100 and scales down, which works because unhinted widths grow in step with
    // the size. In a 100 × 60 box, text 800 wide at size 100 gets min(48, 11.5) = 11.5.
    auto fit = [&](const std::vector<std::string>& ls) {
        double size = std::min(h / ls.size() * 0.8, 64.0);
        cairo_set_font_size(cr, 100);
        double widest = 1;
        for (const auto& l : ls) {
            cairo_text_extents_t e;
            cairo_text_extents(cr, l.c_str(), &e);
            widest = std::max(widest, e.x_advance);
        }
        return std::min(size, 100 * w * 0.92 / widest);
    };
    double size = fit(lines);
    auto two = splitTwoLines(text);
    // Two lines must gain over a quarter in size: with 11.5 on one line, two lines need more than
    // 14.4.
    if (two.size() == 2 && fit(two) > size * 1.25) {
        lines = two;
        size = fit(two);
    }
    cairo_set_font_size(cr, size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    double lineHeight = size * 1.1;
    double top = y + (h - lineHeight * lines.size()) / 2;
    Rgba ink = light ? Rgba{1, 1, 1, 1} : Rgba{0.13, 0.13, 0.2, 1};
    Rgba halo = light ? Rgba{0.1, 0.1, 0.15, 0.85} : Rgba{1, 1, 1, 0.9};
    for (size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, lines[i].c_str(), &e);
        double bx = x + (w - e.x_advance) / 2;
        // Centres the span from ascent to descent within the line, then gives the baseline.
        double by = top + lineHeight * i + (lineHeight + fe.ascent - fe.descent) / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, bx, by);
        cairo_text_path(cr, lines[i].c_str());
        setColour(cr, halo);
        // The halo goes first: the fill covers its inner half, so only the outer half of this
        // width shows.
        cairo_set_line_width(cr, std::max(2.0, size * 0.18));
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        setColour(cr, ink);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawBottomLabel(Canvas& c, double heightShare) {
    double lh = std::clamp(c.h * heightShare, 14.0, 30.0);
    drawLabel(c, c.label, c.w * 0.04, c.h - lh - c.h * 0.02, c.w * 0.92, lh);
}

}  // namespace content
