// School things: the classroom, its furniture, toys and the title banner.
#include <cmath>

#include "content/gen/draw.h"

namespace content {
namespace {

// Works from back to front on the whole canvas: wall, stripes, floor, skirting, then blackboard
// and windows. Each step paints over the ones before it, so the order matters; the wall's
// cairo_paint, for one, would wipe out whatever came earlier.
void classroom(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, floorY = h * 0.62;
    Rgba wall = c.colour(0, "#FFE9B8"), floor = c.colour(1, "#C8875A"), board = c.colour(2, "#2E5E4E");
    setColour(cr, wall);
    cairo_paint(cr);
    // Wallpaper stripes.
    for (double x = 0; x < w; x += 64) {
        // Stripes are 32 wide on a 64 step, so half of the wall keeps its base colour. The last
        // one may run past the right edge.
        cairo_rectangle(cr, x, 0, 32, floorY);
        setColour(cr, darker(wall, 0.04));
        cairo_fill(cr);
    }
    // Floor boards.
    cairo_rectangle(cr, 0, floorY, w, h - floorY);
    setColour(cr, floor);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    setColour(cr, darker(floor, 0.2));
    // The lines gather in one path, which the single stroke after the loop draws with the width
    // and colour set above.
    for (double y = floorY + 30; y < h; y += 36) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    cairo_stroke(cr);
    // The skirting board starts 10 above the floor line and ends 4 below it, so it hides the seam
    // between wall and floor and has to come after both.
    cairo_rectangle(cr, 0, floorY - 10, w, 14);
    setColour(cr, darker(wall, 0.35));
    cairo_fill(cr);
    // Blackboard with chalk scribbles, and two windows.
    roundedRect(cr, w * 0.3, h * 0.25, w * 0.4, h * 0.22, 8);
    setColour(cr, board);
    // Keeping the path lets the same outline be stroked as the frame. The stroke is centred on the
    // edge, so half of its 12 lies over the board.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 12);
    setColour(cr, parseColour("#8D5524"));
    cairo_stroke(cr);
    drawLabel(c, "A B C  1 2 3", w * 0.33, h * 0.28, w * 0.34, h * 0.12, true);
    for (double x : {w * 0.1, w * 0.78}) {
        roundedRect(cr, x, h * 0.12, w * 0.14, h * 0.3, 6);
        setColour(cr, parseColour("#9ED8F5"));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 10);
        setColour(cr, parseColour("#FFFFFF"));
        cairo_stroke(cr);
        // The stroke above has emptied the path, so only the two bars are drawn next, still in
        // white. They cross in the middle of the pane: 0.07 is half of 0.14, and 0.27 lies midway
        // between 0.12 and 0.42.
        cairo_move_to(cr, x + w * 0.07, h * 0.12);
        cairo_line_to(cr, x + w * 0.07, h * 0.42);
        cairo_move_to(cr, x, h * 0.27);
        cairo_line_to(cr, x + w * 0.14, h * 0.27);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
}

// A plain room: wall, floor, a window; for scenes that have no drawing of their own yet.
void room(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, floorY = std::round(h * 0.6);
    Rgba wall = c.colour(0, "#E3F2FD"), floor = c.colour(1, "#BCAAA4");
    // The floor colour goes over everything first and the wall then covers the top part, so the
    // floor needs no rectangle of its own.
    setColour(cr, floor);
    cairo_paint(cr);
    cairo_rectangle(cr, 0, 0, w, floorY);
    setColour(cr, wall);
    cairo_fill(cr);
    for (double x = 0; x < w; x += 80) {  // floor tiles
        cairo_move_to(cr, x, floorY);
        // Fans the lines out from the middle for depth. With w = 1024, the line from x = 0 ends at
        // -204.8 and the one from 480 at 467.2; the 80 spacing grows to 112 at the bottom.
        cairo_line_to(cr, x + (x - w / 2) * 0.4, h);
    }
    cairo_set_line_width(cr, 2);
    setColour(cr, darker(floor, 0.15));
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, floorY - 10, w, 14);
    setColour(cr, darker(wall, 0.3));
    cairo_fill(cr);
    roundedRect(cr, w * 0.62, h * 0.1, w * 0.24, h * 0.32, 8);
    setColour(cr, parseColour("#9ED8F5"));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 10);
    setColour(cr, parseColour("#FFFFFF"));
    cairo_stroke(cr);
}

// An open book filling the screen, on a desk.
void bookSpread(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    setColour(cr, c.colour(0, "#A1887F"));
    cairo_paint(cr);
    Rgba cover = c.colour(1, "#C62828"), paper = c.colour(2, "#FFFDE7");
    roundedRect(cr, w * 0.02, h * 0.03, w * 0.96, h * 0.94, 18);
    fillAndOutline(c, cover, 1.5);
    for (int side = 0; side < 2; ++side) {
        // The pages span 0.045 to 0.495 and 0.505 to 0.955 of the width, which leaves a narrow gap
        // round the middle for the fold line drawn after them.
        roundedRect(cr, side ? w * 0.505 : w * 0.045, h * 0.06, w * 0.45, h * 0.88, 10);
        fillAndOutline(c, paper);
    }
    cairo_move_to(cr, w / 2, h * 0.06);
    cairo_line_to(cr, w / 2, h * 0.94);
    cairo_set_line_width(cr, 6);
    setColour(cr, darker(cover, 0.3));
    cairo_stroke(cr);
}

// pose 0: closed; pose 1: swung open onto a dark doorway.
void door(Canvas& c) {
    cairo_t* cr = c.cr;
    double m = c.line();
    Rgba wood = c.colour(0, "#A0522D");
    roundedRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, 6);
    fillAndOutline(c, c.pose > 0 ? parseColour("#3E2723") : wood, 1.4);
    if (c.pose > 0) {
        // The open leaf is hinged on the right: full height at the hinge, but only 0.08 to 0.92 of
        // the height at its free edge, so it seems to turn away from the viewer. Panels and knob
        // belong to the closed door, hence the early return.
        cairo_move_to(cr, c.w - m, m);
        cairo_line_to(cr, c.w * 0.62, c.h * 0.08);
        cairo_line_to(cr, c.w * 0.62, c.h * 0.92);
        cairo_line_to(cr, c.w - m, c.h - m);
        cairo_close_path(cr);
        fillAndOutline(c, lighter(wood, 0.1));
        return;
    }
    for (int i = 0; i < 2; ++i) {
        roundedRect(cr, c.w * 0.18, c.h * (0.1 + 0.45 * i), c.w * 0.64, c.h * 0.35, 4);
        setColour(cr, darker(wood, 0.15));
        cairo_fill(cr);
    }
    // Both radii come from the width, so the knob stays round whatever the door's proportions.
    ellipsePath(cr, c.w * 0.8, c.h * 0.52, c.w * 0.06, c.w * 0.06);
    setColour(cr, parseColour("#FFD54F"));
    cairo_fill(cr);
}

// Three toy blocks with letters, stacked two and one.
void blocks(Canvas& c) {
    // Two blocks must fit side by side and two on top of each other, so the smaller half sets the
    // size. On a 200 × 200 canvas s is 96: the lower blocks start at x = 4 and 100, the upper one
    // at x = 52, y = 8.
    double s = std::min(c.w / 2, c.h / 2) * 0.96;
    const char* letters[] = {"A", "B", "C", "1", "2", "3"};
    double xs[] = {c.w / 2 - s, c.w / 2, c.w / 2 - s / 2};
    double ys[] = {c.h - s, c.h - s, c.h - 2 * s};
    for (int i = 0; i < 3; ++i) {
        roundedRect(c.cr, xs[i] + 2, ys[i] + 2, s - 4, s - 4, s * 0.12);
        fillAndOutline(c, c.colour(i, i == 0 ? "#EF5350" : i == 1 ? "#42A5F5" : "#FFCA28"));
        // An even index gives A, B, C and an odd one 1, 2, 3. The index must not be negative,
        // because % keeps the sign and the subscript would fall below 0.
        drawLabel(c, letters[(i + 3 * (c.index % 2))], xs[i] + s * 0.15, ys[i] + s * 0.15, s * 0.7, s * 0.7, true);
    }
}

void schoolbag(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba body = c.colour(0, "#7E57C2");
    cairo_set_line_width(cr, c.w * 0.07);
    setColour(cr, darker(body, 0.3));
    // Without a new sub-path, a current point left on the canvas would be joined to the arc by a
    // straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.w / 2, c.h * 0.22, c.w * 0.22, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    // Drawn after the handle so that the body covers the handle's lower ends, which reach down to
    // 0.22 of the height, just below the body's top edge.
    roundedRect(cr, c.w * 0.08, c.h * 0.2, c.w * 0.84, c.h * 0.76, c.w * 0.2);
    fillAndOutline(c, body);
    roundedRect(cr, c.w * 0.22, c.h * 0.55, c.w * 0.56, c.h * 0.32, c.w * 0.1);
    fillAndOutline(c, c.colour(1, "#FFB74D"));
}

void chair(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba wood = c.colour(0, "#FF8A65");
    double leg = c.w * 0.09;
    roundedRect(cr, c.w * 0.15, c.h * 0.02, c.w * 0.7, c.h * 0.42, 10);  // back rest
    fillAndOutline(c, wood);
    // Subtracting the leg's width from the right-hand position makes the pair symmetrical: the
    // outer sides stand at 0.14 and 0.86. The legs start at 0.55, above the seat's lower edge at
    // 0.59, so the seat drawn later hides their tops.
    for (double x : {c.w * 0.14, c.w * 0.86 - leg}) {
        cairo_rectangle(cr, x, c.h * 0.55, leg, c.h * 0.43);
        fillAndOutline(c, darker(wood, 0.25));
    }
    roundedRect(cr, c.w * 0.06, c.h * 0.46, c.w * 0.88, c.h * 0.13, 6);  // seat
    fillAndOutline(c, lighter(wood, 0.1));
}

void table(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba wood = c.colour(0, "#8D6E63");
    // The legs fill 0.06 to 0.12 and 0.88 to 0.94 of the width, so the front panel, 0.12 to 0.88,
    // fits exactly between them. The table top comes later and covers their upper ends.
    for (double x : {c.w * 0.06, c.w * 0.88}) {
        cairo_rectangle(cr, x, c.h * 0.2, c.w * 0.06, c.h * 0.78);
        fillAndOutline(c, darker(wood, 0.25));
    }
    roundedRect(cr, c.line(), c.h * 0.05, c.w - 2 * c.line(), c.h * 0.24, 10);
    fillAndOutline(c, wood);
    roundedRect(cr, c.w * 0.12, c.h * 0.34, c.w * 0.76, c.h * 0.5, 8);  // front panel
    fillAndOutline(c, lighter(wood, 0.15));
}

void book(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba cover = c.colour(0, "#1E88E5");
    roundedRect(cr, c.line(), c.h * 0.1, c.w - 2 * c.line(), c.h * 0.85, 6);
    fillAndOutline(c, cover);
    cairo_rectangle(cr, c.w * 0.08, c.h * 0.18, c.w * 0.84, c.h * 0.62);
    setColour(cr, parseColour("#FFFFFF"));
    cairo_fill(cr);
    cairo_move_to(cr, c.w / 2, c.h * 0.18);
    cairo_line_to(cr, c.w / 2, c.h * 0.8);
    cairo_set_line_width(cr, c.line());
    setColour(cr, darker(cover, 0.3));
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    setColour(cr, parseColour("#90A4AE"));
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 4; ++i) {
            // Lines run from 0.14 to 0.44 and from 0.56 to 0.86, 0.06 away from both the fold and
            // the page's edge.
            double x = c.w * (side ? 0.56 : 0.14), y = c.h * (0.3 + i * 0.12);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + c.w * 0.3, y);
        }
    cairo_stroke(cr);
}

// The game's name on a ribbon.
void titleBanner(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba ribbon = c.colour(0, "#E53935"), end = darker(ribbon, 0.3);
    double w = c.w, h = c.h;
    // The ribbon's tails come first because the main band, from 0.12 to 0.88, has to cover their
    // inner ends at 0.18 and 0.82. The point at 0.1 or 0.9 cuts the notch into each tail.
    for (int side = 0; side < 2; ++side) {
        double x0 = side ? w * 0.82 : w * 0.18, x1 = side ? w - 2 : 2;
        cairo_move_to(cr, x0, h * 0.35);
        cairo_line_to(cr, x1, h * 0.35);
        cairo_line_to(cr, side ? w * 0.9 : w * 0.1, h * 0.6);
        cairo_line_to(cr, x1, h * 0.85);
        cairo_line_to(cr, x0, h * 0.85);
        cairo_close_path(cr);
        fillAndOutline(c, end);
    }
    roundedRect(cr, w * 0.12, h * 0.08, w * 0.76, h * 0.7, h * 0.2);
    fillAndOutline(c, ribbon, 1.4);
    drawLabel(c, c.label, w * 0.16, h * 0.1, w * 0.68, h * 0.66, true);
    // Cleared only once the text is drawn, so that code using this canvas afterwards finds no
    // label to draw a second time.
    c.label.clear();
}

// A jigsaw piece: a square with a knob on the right and top, a notch on the left.
void puzzlePiece(Canvas& c) {
    cairo_t* cr = c.cr;
    // The square is moved left and down by 0.08 of its side to make room for the knobs. On 100 ×
    // 100, s is 68 and the square starts at (10.56, 21.44); the top knob then reaches up to about
    // 4.3 and the right one out to about 95.7.
    double s = std::min(c.w, c.h) * 0.68, x = (c.w - s) / 2 - s * 0.08, y = (c.h - s) / 2 + s * 0.08;
    double k = s * 0.18;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + s * 0.32, y);
    // Angles grow clockwise on screen as y points down, so this sweep passes over the top. Cairo
    // joins the current point to the arc's start with a short line, which forms the neck.
    cairo_arc(cr, x + s * 0.5, y - k * 0.4, k, M_PI * 0.85, M_PI * 2.15);
    cairo_line_to(cr, x + s, y);
    cairo_line_to(cr, x + s, y + s * 0.32);
    cairo_arc(cr, x + s + k * 0.4, y + s * 0.5, k, -M_PI * 0.65, M_PI * 0.65);
    cairo_line_to(cr, x + s, y + s);
    cairo_line_to(cr, x, y + s);
    cairo_line_to(cr, x, y + s * 0.68);
    // The negative direction goes from the lower end through angle 0, on the right, and so cuts
    // into the square. Plain cairo_arc would go round by the left instead and leave no notch.
    cairo_arc_negative(cr, x + k * 0.4, y + s * 0.5, k, M_PI * 0.65, -M_PI * 0.65);
    cairo_close_path(cr);
    fillAndOutline(c, c.colour(0, "#66BB6A"), 1.2);
}

}  // namespace

// Assigning through [] replaces a drawer already stored under the same name, so the names have to
// be unique across everything added to t.
void addSchoolShapes(ShapeTable& t) {
    t["classroom"] = classroom;
    t["room"] = room;
    t["book_spread"] = bookSpread;
    t["door"] = door;
    t["blocks"] = blocks;
    t["schoolbag"] = schoolbag;
    t["chair"] = chair;
    t["table"] = table;
    t["book"] = book;
    t["title_banner"] = titleBanner;
    t["puzzle_piece"] = puzzlePiece;
}

}  // namespace content
