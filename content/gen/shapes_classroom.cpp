// The classroom makeover: its furniture, the trash and dirt, the wall, floor and desk styles,
// the blackboards and the chalks.
#include <cmath>
#include <initializer_list>
#include <string>

#include "content/gen/draw.h"

namespace content {
namespace {

// The k-th colour (1-based, wrapping) of a palette, for styles that differ by their index.
Rgba fromPalette(std::initializer_list<const char*> palette, int k) {
    const int n = int(palette.size());
    return parseColour(*(palette.begin() + ((k - 1) % n + n) % n));
}

// A wooden cupboard with three shelves.
void cupboard(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba wood = c.colour(0, "#A1887F");
    double m = c.line();
    roundedRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, 8);
    fillAndOutline(c, wood, 1.4);
    roundedRect(cr, c.w * 0.08, c.h * 0.06, c.w * 0.84, c.h * 0.88, 4);
    setColour(cr, darker(wood, 0.35));
    cairo_fill(cr);
    for (double y : {0.36, 0.66}) {
        cairo_rectangle(cr, c.w * 0.06, c.h * y, c.w * 0.88, c.h * 0.04);
        setColour(cr, wood);
        cairo_fill(cr);
    }
}

// The classroom's big blackboard: a green board in a wooden frame with round corners. Outside
// the frame the picture is see-through, so its alpha is the board's outline.
void chalkboard(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba board = c.colour(0, "#2E5E4E"), frame = c.colour(1, "#8D5524");
    double r = std::min(c.w, c.h) * 0.14, f = std::min(c.w, c.h) * 0.05;
    roundedRect(cr, 0, 0, c.w, c.h, r);
    setColour(cr, frame);
    cairo_fill(cr);
    roundedRect(cr, f, f, c.w - 2 * f, c.h - 2 * f, r - f);
    setColour(cr, board);
    cairo_fill(cr);
    // A faint smear of old chalk.
    cairo_set_line_width(cr, c.h * 0.015);
    setColour(cr, withAlpha(lighter(board, 0.3), 0.5));
    for (int i = 0; i < 3; ++i) {
        double y = c.h * (0.3 + 0.2 * i);
        cairo_move_to(cr, c.w * 0.2, y);
        cairo_curve_to(cr, c.w * 0.4, y - c.h * 0.05, c.w * 0.6, y + c.h * 0.05, c.w * 0.8, y);
    }
    cairo_stroke(cr);
}

// Squares of side s in every other place, filled with the current colour.
void chequers(Canvas& c, double s) {
    for (double y = 0; y < c.h; y += s)
        for (double x = (int(y / s) % 2) * s; x < c.w; x += 2 * s) cairo_rectangle(c.cr, x, y, s, s);
    cairo_fill(c.cr);
}

// A crumpled ball of paper.
void paperScrap(Canvas& c) {
    cairo_t* cr = c.cr;
    blobPath(cr, c.random, c.w / 2, c.h / 2, c.w * 0.44, c.h * 0.44, 12);
    fillAndOutline(c, c.colour(0, "#F5F5F5"));
    cairo_set_line_width(cr, 1.5);
    setColour(cr, parseColour("#90A4AE"));
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, c.random.uniform(c.w * 0.2, c.w * 0.8), c.random.uniform(c.h * 0.2, c.h * 0.8));
        cairo_line_to(cr, c.random.uniform(c.w * 0.2, c.w * 0.8), c.random.uniform(c.h * 0.2, c.h * 0.8));
    }
    cairo_stroke(cr);
}

// Leftover food; the index picks which.
void foodScrap(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    switch ((c.index - 1 + 5) % 5) {
        case 0:  // apple core
            ellipsePath(cr, w / 2, h * 0.2, w * 0.28, h * 0.16);
            fillAndOutline(c, parseColour("#E53935"));
            roundedRect(cr, w * 0.36, h * 0.2, w * 0.28, h * 0.6, w * 0.1);
            fillAndOutline(c, parseColour("#FFF9C4"));
            ellipsePath(cr, w / 2, h * 0.82, w * 0.26, h * 0.14);
            fillAndOutline(c, parseColour("#E53935"));
            break;
        case 1:  // banana peel
            for (int i = -1; i <= 1; ++i) {
                cairo_save(cr);
                cairo_translate(cr, w / 2, h * 0.65);
                cairo_rotate(cr, i * 0.7);
                ellipsePath(cr, 0, -h * 0.22, w * 0.1, h * 0.28);
                fillAndOutline(c, parseColour("#FDD835"));
                cairo_restore(cr);
            }
            break;
        case 2:  // bread crust
            roundedRect(cr, w * 0.1, h * 0.25, w * 0.8, h * 0.5, h * 0.2);
            fillAndOutline(c, parseColour("#D7A86E"));
            roundedRect(cr, w * 0.2, h * 0.35, w * 0.6, h * 0.3, h * 0.12);
            setColour(cr, parseColour("#FFF3E0"));
            cairo_fill(cr);
            break;
        case 3:  // sweet wrapper
            cairo_move_to(cr, w * 0.05, h * 0.2);
            cairo_line_to(cr, w * 0.3, h * 0.4);
            cairo_line_to(cr, w * 0.7, h * 0.4);
            cairo_line_to(cr, w * 0.95, h * 0.2);
            cairo_line_to(cr, w * 0.95, h * 0.8);
            cairo_line_to(cr, w * 0.7, h * 0.6);
            cairo_line_to(cr, w * 0.3, h * 0.6);
            cairo_line_to(cr, w * 0.05, h * 0.8);
            cairo_close_path(cr);
            fillAndOutline(c, parseColour("#AB47BC"));
            break;
        default:  // half a sandwich
            cairo_move_to(cr, w * 0.1, h * 0.85);
            cairo_line_to(cr, w * 0.9, h * 0.85);
            cairo_line_to(cr, w * 0.5, h * 0.15);
            cairo_close_path(cr);
            fillAndOutline(c, parseColour("#FFE0B2"));
            cairo_move_to(cr, w * 0.22, h * 0.7);
            cairo_line_to(cr, w * 0.78, h * 0.7);
            cairo_set_line_width(cr, h * 0.08);
            setColour(cr, parseColour("#66BB6A"));
            cairo_stroke(cr);
            break;
    }
}

// A classroom chair knocked over: the upright chair turned onto its back, legs to the right.
void fallenChair(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba wood = c.colour(0, "#FF8A65");
    // The chair's own frame: w × h upright, drawn turned a quarter to the left into c.w × c.h.
    const double w = c.h, h = c.w, leg = w * 0.09;
    cairo_save(cr);
    cairo_translate(cr, 0, c.h);
    cairo_rotate(cr, -M_PI / 2);
    roundedRect(cr, w * 0.15, h * 0.02, w * 0.7, h * 0.42, 8);  // back rest
    fillAndOutline(c, wood);
    for (double x : {w * 0.14, w * 0.86 - leg}) {
        cairo_rectangle(cr, x, h * 0.55, leg, h * 0.43);
        fillAndOutline(c, darker(wood, 0.25));
    }
    roundedRect(cr, w * 0.06, h * 0.46, w * 0.88, h * 0.13, 5);  // seat
    fillAndOutline(c, lighter(wood, 0.1));
    cairo_restore(cr);
}

// Without colours the index picks them.
void deskRow(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba top = c.colours.empty() ? fromPalette({"#8D6E63", "#42A5F5", "#EF5350", "#66BB6A", "#FFCA28", "#AB47BC"}, c.index)
                                 : c.colour(0, "#8D6E63");
    Rgba legs = c.colours.size() > 1 ? c.colour(1, "#5D4037") : darker(top, 0.45);
    double w = c.w, h = c.h, n = 3, gap = w * 0.03, dw = (w - gap * (n + 1)) / n;
    for (int i = 0; i < int(n); ++i) {
        double x = gap + i * (dw + gap);
        for (double lx : {x + dw * 0.08, x + dw * 0.84}) {
            cairo_rectangle(cr, lx, h * 0.35, dw * 0.08, h * 0.63);
            fillAndOutline(c, legs);
        }
        roundedRect(cr, x, h * 0.08, dw, h * 0.3, 6);
        fillAndOutline(c, top);
        cairo_rectangle(cr, x + dw * 0.2, h * 0.42, dw * 0.6, h * 0.18);
        fillAndOutline(c, darker(top, 0.2));
    }
}

// A wall with a pattern; the index picks it (1 stripes, 2 dots, 3 stars, 4 checks, 5 waves)
// and, without colours, its colours.
void wallpaper(Canvas& c) {
    cairo_t* cr = c.cr;
    const bool own = c.colours.empty();
    Rgba base = own ? fromPalette({"#E1F5FE", "#FCE4EC", "#FFFDE7", "#E8F5E9", "#FFE9B8"}, c.index) : c.colour(0, "#FFE9B8");
    Rgba pattern = own ? fromPalette({"#4FC3F7", "#F06292", "#FFB300", "#66BB6A", "#F4A259"}, c.index) : c.colour(1, "#F4A259");
    setColour(cr, base);
    cairo_paint(cr);
    const double s = std::max(16.0, std::min(c.w, c.h) * 0.12);
    setColour(cr, withAlpha(pattern, 0.55));
    switch ((c.index - 1 + 5) % 5) {
        case 0:
            for (double x = 0; x < c.w; x += 2 * s) cairo_rectangle(cr, x, 0, s, c.h);
            cairo_fill(cr);
            break;
        case 1:
            for (double y = s / 2; y < c.h; y += s)
                for (double x = s / 2; x < c.w; x += s) ellipsePath(cr, x, y, s * 0.18, s * 0.18);
            cairo_fill(cr);
            break;
        case 2:
            for (double y = s / 2; y < c.h; y += 1.5 * s)
                for (double x = s / 2; x < c.w; x += 1.5 * s) starPath(cr, x, y, s * 0.4, s * 0.17, 5);
            cairo_fill(cr);
            break;
        case 3:
            chequers(c, s);
            break;
        default:
            cairo_set_line_width(cr, s * 0.2);
            for (double y = s / 2; y < c.h; y += s) {
                cairo_move_to(cr, 0, y);
                for (double x = 0; x < c.w; x += s) cairo_curve_to(cr, x + s / 3, y - s / 3, x + 2 * s / 3, y + s / 3, x + s, y);
            }
            cairo_stroke(cr);
            break;
    }
}

// A floor; the index picks it (1 planks, 2 tiles, 3 chequers, 4 carpet, 5 mosaic) and, without
// colours, its colour.
void floorTiles(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba base = c.colours.empty() ? fromPalette({"#C8875A", "#B0BEC5", "#8D6E63", "#A1887F", "#FFE0B2"}, c.index)
                                  : c.colour(0, "#C8875A");
    Rgba line = darker(base, 0.25);
    setColour(cr, base);
    cairo_paint(cr);
    const double s = std::max(14.0, std::min(c.w, c.h) * 0.2);
    setColour(cr, line);
    cairo_set_line_width(cr, std::max(1.5, s * 0.05));
    switch ((c.index - 1 + 5) % 5) {
        case 0:
            for (double y = s / 2; y < c.h; y += s / 2) {
                cairo_move_to(cr, 0, y);
                cairo_line_to(cr, c.w, y);
            }
            cairo_stroke(cr);
            break;
        case 1:
            for (double x = 0; x < c.w; x += s) {
                cairo_move_to(cr, x, 0);
                cairo_line_to(cr, x, c.h);
            }
            for (double y = 0; y < c.h; y += s) {
                cairo_move_to(cr, 0, y);
                cairo_line_to(cr, c.w, y);
            }
            cairo_stroke(cr);
            break;
        case 2:
            chequers(c, s);
            break;
        case 3:
            roundedRect(cr, c.w * 0.06, c.h * 0.12, c.w * 0.88, c.h * 0.76, s * 0.4);
            setColour(cr, c.colour(1, "#C62828"));
            cairo_fill_preserve(cr);
            setColour(cr, c.colour(2, "#FFD54F"));
            cairo_stroke(cr);
            break;
        default:
            for (double y = 0; y < c.h; y += s / 2)
                for (double x = 0; x < c.w; x += s / 2) {
                    cairo_rectangle(cr, x + 1, y + 1, s / 2 - 2, s / 2 - 2);
                    setColour(cr, c.random.integer(0, 1) ? lighter(base, 0.25) : c.colour(1, "#4FC3F7"));
                    cairo_fill(cr);
                }
            break;
    }
}

// A letter tile: the index's letter of the alphabet (1 is A) on a rounded square; without an
// index, the label.
void letterTile(Canvas& c) {
    double m = c.line();
    roundedRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, std::min(c.w, c.h) * 0.18);
    fillAndOutline(c, fromPalette({"#EF5350", "#42A5F5", "#66BB6A", "#FFCA28", "#AB47BC", "#26C6DA"}, c.index), 1.3);
    const std::string letter = c.index >= 1 ? std::string(1, char('A' + (c.index - 1) % 26)) : c.label;
    drawLabel(c, letter, c.w * 0.15, c.h * 0.1, c.w * 0.7, c.h * 0.8, true);
    c.label.clear();
}

// A stick of chalk lying on its side.
void chalkStick(Canvas& c) {
    cairo_t* cr = c.cr;
    double m = c.line();
    roundedRect(cr, m, c.h * 0.15, c.w - 2 * m, c.h * 0.7, c.h * 0.3);
    fillAndOutline(c, c.colour(0, "#FFFFFF"));
    roundedRect(cr, c.w * 0.1, c.h * 0.3, c.w * 0.5, c.h * 0.18, c.h * 0.08);
    setColour(cr, {1, 1, 1, 0.45});
    cairo_fill(cr);
}

// A board duster: a wooden back on a grey felt pad.
void duster(Canvas& c) {
    cairo_t* cr = c.cr;
    double m = c.line();
    roundedRect(cr, m, c.h * 0.55, c.w - 2 * m, c.h * 0.4, 6);
    fillAndOutline(c, c.colour(1, "#9E9E9E"));
    roundedRect(cr, c.w * 0.05, c.h * 0.08, c.w * 0.9, c.h * 0.5, c.h * 0.2);
    fillAndOutline(c, c.colour(0, "#A1887F"));
}

// A triangular flag of the bunting, with its letter.
void pennant(Canvas& c) {
    cairo_t* cr = c.cr;
    cairo_move_to(cr, 1, 1);
    cairo_line_to(cr, c.w - 1, 1);
    cairo_line_to(cr, c.w / 2, c.h - 1);
    cairo_close_path(cr);
    fillAndOutline(c, c.colour(0, "#EF5350"));
    drawLabel(c, c.label, c.w * 0.25, c.h * 0.06, c.w * 0.5, c.h * 0.45, true);
    c.label.clear();
}

// A round page button with a chevron pointing down (pose 0) or up (pose 1).
void pageButton(Canvas& c) {
    cairo_t* cr = c.cr;
    double m = c.line();
    roundedRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, std::min(c.w, c.h) * 0.3);
    fillAndOutline(c, c.colour(0, "#43A047"), 1.2);
    double up = c.pose > 0 ? -1 : 1, cx = c.w / 2, cy = c.h / 2, s = std::min(c.w, c.h) * 0.25;
    cairo_move_to(cr, cx - s, cy - up * s * 0.5);
    cairo_line_to(cr, cx, cy + up * s * 0.5);
    cairo_line_to(cr, cx + s, cy - up * s * 0.5);
    cairo_set_line_width(cr, s * 0.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, {1, 1, 1, 1});
    cairo_stroke(cr);
}

// A choice thumbnail: the style it stands for (a wall, floor or desk drawer) in a frame.
void thumbnail(Canvas& c, void (*style)(Canvas&)) {
    cairo_t* cr = c.cr;
    double m = c.line() * 1.5;
    cairo_save(cr);
    roundedRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, 8);
    cairo_clip(cr);
    style(c);
    cairo_restore(cr);
    roundedRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, 8);
    cairo_set_line_width(cr, m);
    setColour(cr, parseColour("#FFFFFF"));
    cairo_stroke(cr);
}

}  // namespace

void addClassroomShapes(ShapeTable& t) {
    t["cupboard"] = cupboard;
    t["chalkboard"] = chalkboard;
    t["paper_scrap"] = paperScrap;
    t["food_scrap"] = foodScrap;
    t["fallen_chair"] = fallenChair;
    t["desk_row"] = deskRow;
    t["wallpaper"] = wallpaper;
    t["floor_tiles"] = floorTiles;
    t["letter_tile"] = letterTile;
    t["chalk_stick"] = chalkStick;
    t["duster"] = duster;
    t["pennant"] = pennant;
    t["page_button"] = pageButton;
    t["wall_thumb"] = [](Canvas& c) { thumbnail(c, wallpaper); };
    t["floor_thumb"] = [](Canvas& c) { thumbnail(c, floorTiles); };
    t["desk_thumb"] = [](Canvas& c) {
        thumbnail(c, [](Canvas& inner) {
            setColour(inner.cr, parseColour("#E3F2FD"));
            cairo_paint(inner.cr);
            cairo_save(inner.cr);
            cairo_translate(inner.cr, 0, inner.h * 0.25);
            cairo_scale(inner.cr, 1, 0.5);
            deskRow(inner);
            cairo_restore(inner.cr);
        });
    };
}

}  // namespace content
