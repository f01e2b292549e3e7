// The puzzle room's puzzles: the jigsaw's three pictures cut into pieces that compose them, the
// spot-the-difference pictures, the counting cards and lines, silhouettes, the hint ring and the
// basket.
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "content/gen/draw.h"

namespace content {
namespace {

// --- the jigsaw ---
// The finished picture is 720 × 540 and stands with its centre at (595, 428) in the 1024 × 768
// design space, so that a piece whose picture is centred on the piece's target there shows the
// right part of it. Each piece is a cell of a 4 × 4 grid with knobs; neighbouring cells share
// their edges, so the placed pieces tile the picture.
constexpr double kPictureW = 720, kPictureH = 540;
constexpr double kPictureLeft = 595 - kPictureW / 2, kPictureTop = 428 + kPictureH / 2;  // design, y up
constexpr double kColumns[5] = {0, 183, 359, 535, 720};  // picture x, between the target columns
constexpr double kRows[5] = {0, 138, 269, 402, 540};     // picture y (down), between the target rows
constexpr double kKnob = 22;
// The pieces' targets in the design space (the jigsaw's own table), pieces 1 to 16.
constexpr double kTargets[16][2] = {
    {350, 634}, {500, 610}, {685, 635}, {870, 611}, {317, 496}, {501, 499}, {685, 499}, {838, 497},
    {351, 359}, {502, 361}, {687, 361}, {871, 360}, {318, 245}, {502, 221}, {686, 246}, {838, 221},
};

int pictureOf(const Canvas& c) {
    int n = int(c.number("picture", c.index));
    if (n < 1 || n > 3) throw std::runtime_error("jigsaw pictures are numbered 1 to 3");
    return n;
}

int pieceIndex(const Canvas& c) {
    if (c.index < 1 || c.index > 16) throw std::runtime_error("jigsaw pieces are numbered 1 to 16");
    return c.index - 1;
}

void cloud(cairo_t* cr, double x, double y, double s) {
    for (int k = 0; k < 3; ++k) ellipsePath(cr, x + k * 30 * s, y + (k == 1 ? -14 : 0) * s, 34 * s, 22 * s);
    setColour(cr, {1, 1, 1, 0.95});
    cairo_fill(cr);
}

// A house and a garden under the sun.
void gardenScene(Canvas& c, double w, double h) {
    cairo_t* cr = c.cr;
    setColour(cr, parseColour("#81D4FA"));
    cairo_paint(cr);
    ellipsePath(cr, w * 0.85, h * 0.16, 46, 46);
    fillAndOutline(c, parseColour("#FFD54F"));
    cloud(cr, w * 0.12, h * 0.15, 1.2);
    cloud(cr, w * 0.5, h * 0.1, 0.9);
    ellipsePath(cr, w * 0.3, h * 1.05, w * 0.55, h * 0.45);
    setColour(cr, parseColour("#66BB6A"));
    cairo_fill(cr);
    ellipsePath(cr, w * 0.85, h * 1.1, w * 0.5, h * 0.5);
    setColour(cr, parseColour("#43A047"));
    cairo_fill(cr);
    cairo_rectangle(cr, w * 0.2, h * 0.45, w * 0.3, h * 0.3);  // house
    fillAndOutline(c, parseColour("#FFCC80"));
    cairo_move_to(cr, w * 0.16, h * 0.46);
    cairo_line_to(cr, w * 0.35, h * 0.26);
    cairo_line_to(cr, w * 0.54, h * 0.46);
    cairo_close_path(cr);
    fillAndOutline(c, parseColour("#E53935"));
    cairo_rectangle(cr, w * 0.31, h * 0.58, w * 0.08, h * 0.17);
    fillAndOutline(c, parseColour("#8D6E63"));
    cairo_rectangle(cr, w * 0.23, h * 0.51, w * 0.06, h * 0.07);
    cairo_rectangle(cr, w * 0.41, h * 0.51, w * 0.06, h * 0.07);
    fillAndOutline(c, parseColour("#E3F2FD"));
    cairo_rectangle(cr, w * 0.71, h * 0.45, w * 0.04, h * 0.3);  // tree
    fillAndOutline(c, parseColour("#795548"));
    ellipsePath(cr, w * 0.73, h * 0.38, w * 0.11, h * 0.15);
    fillAndOutline(c, parseColour("#2E7D32"));
    for (int k = 0; k < 7; ++k) {  // flowers
        double x = w * (0.08 + 0.13 * k), y = h * (0.86 + 0.04 * (k % 2));
        starPath(cr, x, y, 13, 6, 5);
        fillAndOutline(c, parseColour(k % 2 ? "#F06292" : "#FFF176"));
    }
}

// A sailing boat on the sea, fish below.
void seaScene(Canvas& c, double w, double h) {
    cairo_t* cr = c.cr;
    setColour(cr, parseColour("#B3E5FC"));
    cairo_paint(cr);
    cloud(cr, w * 0.65, h * 0.12, 1.1);
    ellipsePath(cr, w * 0.12, h * 0.14, 40, 40);
    fillAndOutline(c, parseColour("#FFB300"));
    cairo_rectangle(cr, 0, h * 0.45, w, h * 0.55);
    setColour(cr, parseColour("#1E88E5"));
    cairo_fill(cr);
    cairo_set_line_width(cr, 5);
    setColour(cr, parseColour("#90CAF9"));
    for (int row = 0; row < 4; ++row)
        for (double x = 20 + row * 25; x < w; x += 90) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, h * (0.52 + row * 0.12), 18, M_PI * 1.1, M_PI * 1.9);
        }
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.3, h * 0.47);  // hull
    cairo_line_to(cr, w * 0.7, h * 0.47);
    cairo_line_to(cr, w * 0.62, h * 0.58);
    cairo_line_to(cr, w * 0.38, h * 0.58);
    cairo_close_path(cr);
    fillAndOutline(c, parseColour("#6D4C41"));
    cairo_rectangle(cr, w * 0.49, h * 0.14, 8, h * 0.33);
    fillAndOutline(c, parseColour("#4E342E"));
    cairo_move_to(cr, w * 0.5 + 10, h * 0.15);
    cairo_line_to(cr, w * 0.68, h * 0.43);
    cairo_line_to(cr, w * 0.5 + 10, h * 0.43);
    cairo_close_path(cr);
    fillAndOutline(c, parseColour("#FFFFFF"));
    cairo_move_to(cr, w * 0.5 - 4, h * 0.2);
    cairo_line_to(cr, w * 0.36, h * 0.43);
    cairo_line_to(cr, w * 0.5 - 4, h * 0.43);
    cairo_close_path(cr);
    fillAndOutline(c, parseColour("#FF7043"));
    const char* fish[] = {"#FFCA28", "#EC407A", "#66BB6A", "#AB47BC"};
    for (int k = 0; k < 4; ++k) {
        double x = w * (0.15 + 0.22 * k), y = h * (0.72 + 0.1 * (k % 2));
        ellipsePath(cr, x, y, 34, 18);
        cairo_move_to(cr, x - 30, y);
        cairo_line_to(cr, x - 52, y - 16);
        cairo_line_to(cr, x - 52, y + 16);
        cairo_close_path(cr);
        fillAndOutline(c, parseColour(fish[k]));
        ellipsePath(cr, x + 18, y - 4, 4, 4);
        setColour(cr, {0, 0, 0, 1});
        cairo_fill(cr);
    }
}

// A rocket flying past the moon and a ringed planet, among the stars.
void spaceScene(Canvas& c, double w, double h) {
    cairo_t* cr = c.cr;
    setColour(cr, parseColour("#283593"));
    cairo_paint(cr);
    Seeded sky("jigsaw space stars");  // the same stars on the picture and on every piece
    for (int k = 0; k < 40; ++k) {
        starPath(cr, sky.uniform(0, w), sky.uniform(0, h), 7, 3, 5);
        setColour(cr, parseColour("#FFF9C4"));
        cairo_fill(cr);
    }
    ellipsePath(cr, w * 0.82, h * 0.22, 60, 60);
    fillAndOutline(c, parseColour("#ECEFF1"));
    ellipsePath(cr, w * 0.8, h * 0.2, 12, 12);
    ellipsePath(cr, w * 0.86, h * 0.28, 8, 8);
    setColour(cr, parseColour("#B0BEC5"));
    cairo_fill(cr);
    ellipsePath(cr, w * 0.2, h * 0.72, 70, 70);
    fillAndOutline(c, parseColour("#FF8A65"));
    cairo_save(cr);
    cairo_translate(cr, w * 0.2, h * 0.72);
    cairo_rotate(cr, -0.3);
    cairo_scale(cr, 1, 0.28);
    cairo_arc(cr, 0, 0, 110, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_line_width(cr, 8);
    setColour(cr, parseColour("#FFE082"));
    cairo_stroke(cr);
    cairo_save(cr);  // the rocket, tilted up to the right
    cairo_translate(cr, w * 0.52, h * 0.5);
    cairo_rotate(cr, 0.6);
    cairo_move_to(cr, 0, -150);
    cairo_curve_to(cr, 55, -90, 45, 40, 35, 90);
    cairo_line_to(cr, -35, 90);
    cairo_curve_to(cr, -45, 40, -55, -90, 0, -150);
    cairo_close_path(cr);
    fillAndOutline(c, parseColour("#F5F5F5"));
    ellipsePath(cr, 0, -40, 22, 22);
    fillAndOutline(c, parseColour("#4FC3F7"));
    cairo_move_to(cr, -35, 40);
    cairo_line_to(cr, -75, 110);
    cairo_line_to(cr, -35, 90);
    cairo_move_to(cr, 35, 40);
    cairo_line_to(cr, 75, 110);
    cairo_line_to(cr, 35, 90);
    fillAndOutline(c, parseColour("#E53935"));
    cairo_move_to(cr, -25, 92);
    cairo_line_to(cr, 0, 170);
    cairo_line_to(cr, 25, 92);
    cairo_close_path(cr);
    fillAndOutline(c, parseColour("#FFA000"));
    cairo_restore(cr);
}

void jigsawScene(Canvas& c, int picture) {
    cairo_save(c.cr);
    if (picture == 1) gardenScene(c, kPictureW, kPictureH);
    else if (picture == 2) seaScene(c, kPictureW, kPictureH);
    else spaceScene(c, kPictureW, kPictureH);
    cairo_restore(c.cr);
}

// One edge of a cell from `a` to `b` with a knob in its middle bulging by (bx, by); none when
// both are 0 (the picture's border).
void knobEdge(cairo_t* cr, double ax, double ay, double bx_, double by_, double kx, double ky) {
    auto px = [&](double t) { return ax + (bx_ - ax) * t; };
    auto py = [&](double t) { return ay + (by_ - ay) * t; };
    if (kx == 0 && ky == 0) {
        cairo_line_to(cr, bx_, by_);
        return;
    }
    cairo_line_to(cr, px(0.38), py(0.38));
    cairo_curve_to(cr, px(0.42) + kx * 0.6, py(0.42) + ky * 0.6, px(0.28) + kx * 1.05, py(0.28) + ky * 1.05,
                   px(0.5) + kx, py(0.5) + ky);
    cairo_curve_to(cr, px(0.72) + kx * 1.05, py(0.72) + ky * 1.05, px(0.58) + kx * 0.6, py(0.58) + ky * 0.6,
                   px(0.62), py(0.62));
    cairo_line_to(cr, bx_, by_);
}

// Which way the knob of an inner edge bulges: +1 right / down, −1 left / up.
double verticalEdgeSign(int row, int col) { return (row + col) % 2 ? 1 : -1; }    // left edge of (row, col)
double horizontalEdgeSign(int row, int col) { return (row + col) % 2 ? -1 : 1; }  // top edge of (row, col)

// The outline of piece k (0-based) in the picture's coordinates, clockwise from the top left.
void piecePath(cairo_t* cr, int k) {
    int col = k % 4, row = k / 4;
    double x0 = kColumns[col], x1 = kColumns[col + 1], y0 = kRows[row], y1 = kRows[row + 1];
    double top = row > 0 ? horizontalEdgeSign(row, col) * kKnob : 0;
    double bottom = row < 3 ? horizontalEdgeSign(row + 1, col) * kKnob : 0;
    double left = col > 0 ? verticalEdgeSign(row, col) * kKnob : 0;
    double right = col < 3 ? verticalEdgeSign(row, col + 1) * kKnob : 0;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    knobEdge(cr, x0, y0, x1, y0, 0, top);
    knobEdge(cr, x1, y0, x1, y1, right, 0);
    knobEdge(cr, x1, y1, x0, y1, 0, bottom);
    knobEdge(cr, x0, y1, x0, y0, left, 0);
    cairo_close_path(cr);
}

void drawPiece(Canvas& c, int picture, int k) {
    cairo_t* cr = c.cr;
    piecePath(cr, k);
    cairo_save(cr);
    cairo_clip(cr);
    jigsawScene(c, picture);
    cairo_restore(cr);
    piecePath(cr, k);
    cairo_set_line_width(cr, 2);
    setColour(cr, {1, 1, 1, 0.8});
    cairo_stroke(cr);
}

void jigsawPicture(Canvas& c) {
    cairo_scale(c.cr, c.w / kPictureW, c.h / kPictureH);
    jigsawScene(c, pictureOf(c));
    cairo_rectangle(c.cr, 2, 2, kPictureW - 4, kPictureH - 4);
    cairo_set_line_width(c.cr, 4);
    setColour(c.cr, parseColour("#5D4037"));
    cairo_stroke(c.cr);
}

// A piece, drawn so that centred on its target it covers its own part of the picture.
void jigsawPiece(Canvas& c) {
    int k = pieceIndex(c);
    double left = kTargets[k][0] - kPictureLeft - c.w / 2, top = (kPictureTop - kTargets[k][1]) - c.h / 2;
    cairo_translate(c.cr, -left, -top);
    drawPiece(c, pictureOf(c), k);
}

// A piece on a small card, the whole piece fitted into the picture.
void jigsawThumb(Canvas& c) {
    int k = pieceIndex(c);
    double m = c.line();
    roundedRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, c.w * 0.12);
    fillAndOutline(c, parseColour("#FFFDE7"));
    int col = k % 4, row = k / 4;
    double x0 = kColumns[col] - kKnob, y0 = kRows[row] - kKnob;
    double w = kColumns[col + 1] - kColumns[col] + 2 * kKnob, h = kRows[row + 1] - kRows[row] + 2 * kKnob;
    double s = std::min((c.w - 4 * m) / w, (c.h - 4 * m) / h);
    cairo_translate(c.cr, c.w / 2 - s * w / 2, c.h / 2 - s * h / 2);
    cairo_scale(c.cr, s, s);
    cairo_translate(c.cr, -x0, -y0);
    drawPiece(c, pictureOf(c), k);
}

// --- spot the difference ---

// The same little scene in a half of the picture, offset by `dx`.
void spotHalf(Canvas& c, double dx, int scene) {
    cairo_t* cr = c.cr;
    double w = c.w / 2, h = c.h;
    const char* skies[] = {"#B3E5FC", "#FFE0B2", "#C5CAE9"};
    const char* grounds[] = {"#81C784", "#FFCC80", "#A5D6A7"};
    cairo_save(cr);
    cairo_translate(cr, dx, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    setColour(cr, parseColour(skies[scene]));
    cairo_paint(cr);
    cairo_rectangle(cr, 0, h * 0.55, w, h * 0.45);
    setColour(cr, parseColour(grounds[scene]));
    cairo_fill(cr);
    cloud(cr, w * 0.2, h * 0.12, 1.0);
    cairo_rectangle(cr, w * 0.12, h * 0.38, w * 0.3, h * 0.22);  // house
    fillAndOutline(c, parseColour("#FFF59D"));
    cairo_move_to(cr, w * 0.08, h * 0.39);
    cairo_line_to(cr, w * 0.27, h * 0.25);
    cairo_line_to(cr, w * 0.46, h * 0.39);
    cairo_close_path(cr);
    fillAndOutline(c, parseColour("#8D6E63"));
    cairo_rectangle(cr, w * 0.66, h * 0.4, w * 0.05, h * 0.22);  // tree
    fillAndOutline(c, parseColour("#6D4C41"));
    ellipsePath(cr, w * 0.685, h * 0.34, w * 0.12, h * 0.1);
    fillAndOutline(c, parseColour("#388E3C"));
    cairo_restore(cr);
}

// One small thing at a difference: the same shape in both halves but another colour, or
// another shape, so each mark circles something that differs.
void differenceItem(Canvas& c, int k, bool right, double x, double y) {
    const char* left[] = {"#FFD600", "#E53935", "#8E24AA", "#1E88E5", "#FB8C00", "#00897B", "#F06292"};
    const char* other[] = {"#43A047", "#1E88E5", "#FDD835", "#E53935", "#6D4C41", "#F06292", "#00897B"};
    Rgba fill = parseColour(right ? other[k] : left[k]);
    bool star = (k % 3 == 0) != (right && k % 2 == 1);
    if (star) starPath(c.cr, x, y, 26, 11, 5);
    else if (k % 3 == 1) roundedRect(c.cr, x - 22, y - 22, 44, 44, 8);
    else ellipsePath(c.cr, x, y, 24, 24);
    fillAndOutline(c, fill);
}

std::vector<std::array<double, 2>> points(const Canvas& c, const char* key) {
    std::vector<std::array<double, 2>> out;
    if (c.fields && c.fields->contains(key)) out = (*c.fields)[key].get<std::vector<std::array<double, 2>>>();
    if (out.size() != 7) throw std::runtime_error(std::string("spot_difference needs seven \"") + key + "\" points");
    return out;
}

// Two halves with seven differences; "left" and "right" list where they are (design space, y up),
// "picture" (1 to 3) picks the colours of the scene.
void spotDifference(Canvas& c) {
    int scene = std::clamp(int(c.number("picture", 1)), 1, 3) - 1;
    spotHalf(c, 0, scene);
    spotHalf(c, c.w / 2, scene);
    auto left = points(c, "left"), right = points(c, "right");
    for (int k = 0; k < 7; ++k) {
        differenceItem(c, k, false, left[k][0], c.h - left[k][1]);
        differenceItem(c, k, true, right[k][0], c.h - right[k][1]);
    }
    cairo_rectangle(c.cr, c.w / 2 - 3, 0, 6, c.h);
    setColour(c.cr, parseColour("#FFFFFF"));
    cairo_fill(c.cr);
}

// --- counting ---

int fromList(const Canvas& c, const char* key) {
    if (!c.fields || !c.fields->contains(key) || !(*c.fields)[key].is_array()) throw std::runtime_error(std::string("needs \"") + key + "\"");
    const auto& list = (*c.fields)[key];
    if (c.index < 1 || c.index > int(list.size())) throw std::runtime_error(std::string("\"") + key + "\" is too short");
    return list[c.index - 1].get<int>();
}

// A card with "counts"[index] little things on it, in rows.
void countGroup(Canvas& c) {
    int n = fromList(c, "counts");
    double m = c.line();
    roundedRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, 14);
    fillAndOutline(c, parseColour("#FFFFFF"));
    int perRow = n > 3 ? 3 : n, rows = (n + perRow - 1) / perRow;
    double cell = std::min((c.w - 4 * m) / perRow, (c.h - 4 * m) / rows), r = cell * 0.36;
    Rgba fill = c.colour(0, "#E53935");
    for (int i = 0; i < n; ++i) {
        int row = i / perRow, inRow = std::min(perRow, n - row * perRow), col = i % perRow;
        double x = c.w / 2 + (col - (inRow - 1) / 2.0) * cell, y = c.h / 2 + (row - (rows - 1) / 2.0) * cell;
        if (c.pose > 0) starPath(c.cr, x, y, r * 1.1, r * 0.5, 5);
        else ellipsePath(c.cr, x, y, r, r);
        fillAndOutline(c, fill);
    }
}

// A number card: "digits"[index] in large type.
void numberCard(Canvas& c) {
    double m = c.line();
    ellipsePath(c.cr, c.w / 2, c.h / 2, c.w / 2 - m, c.h / 2 - m);
    fillAndOutline(c, c.colour(0, "#FFCA28"));
    drawLabel(c, std::to_string(fromList(c, "digits")), c.w * 0.15, c.h * 0.12, c.w * 0.7, c.h * 0.76);
}

// The drawn line of a connection, corner to corner: pose 0 from the top left down to the
// bottom right, pose 1 from the bottom left up to the top right.
void countLine(Canvas& c) {
    double m = 12, y0 = c.pose > 0 ? c.h - m : m, y1 = c.pose > 0 ? m : c.h - m;
    cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(c.cr, 9);
    cairo_move_to(c.cr, m, y0);
    cairo_line_to(c.cr, c.w - m, y1);
    setColour(c.cr, c.colour(0, "#3949AB"));
    cairo_stroke(c.cr);
    for (double x : {m, c.w - m}) {
        ellipsePath(c.cr, x, x == m ? y0 : y1, 10, 10);
        setColour(c.cr, c.colour(0, "#3949AB"));
        cairo_fill(c.cr);
    }
}

// --- odds and ends ---

// The dark shadow of another shape ("of"), drawn with the entry's colours so the outline is the
// same as the thing's; "shade" is its colour.
void silhouette(Canvas& c) {
    std::string of = c.fields && c.fields->contains("of") ? (*c.fields)["of"].get<std::string>() : "";
    const auto& table = shapeTable();
    auto drawer = table.find(of);
    if (drawer == table.end() || of == "silhouette") throw std::runtime_error("silhouette of an unknown shape");
    cairo_push_group(c.cr);
    drawer->second(c);
    cairo_pattern_t* shape = cairo_pop_group(c.cr);
    std::string shade = c.fields->value("shade", "#37474FE6");
    setColour(c.cr, parseColour(shade));
    cairo_mask(c.cr, shape);
    cairo_pattern_destroy(shape);
    c.label.clear();
}

// A circle drawn round a found difference: a thick ring, see-through inside.
void ring(Canvas& c) {
    double r = std::min(c.w, c.h) / 2, width = r * 0.16;
    ellipsePath(c.cr, c.w / 2, c.h / 2, r - width / 2 - 1, r - width / 2 - 1);
    cairo_set_line_width(c.cr, width);
    setColour(c.cr, c.colour(0, "#E53935"));
    cairo_stroke(c.cr);
}

// A woven basket, open at the top.
void basket(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    Rgba wicker = c.colour(0, "#C68E4E");
    cairo_set_line_width(cr, c.line() * 1.6);
    setColour(cr, darker(wicker, 0.2));
    cairo_arc(cr, w / 2, h * 0.42, w * 0.32, M_PI, 2 * M_PI);  // handle
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.06, h * 0.4);
    cairo_line_to(cr, w * 0.94, h * 0.4);
    cairo_line_to(cr, w * 0.82, h * 0.96);
    cairo_line_to(cr, w * 0.18, h * 0.96);
    cairo_close_path(cr);
    fillAndOutline(c, wicker);
    cairo_set_line_width(cr, 2);
    setColour(cr, darker(wicker, 0.3));
    for (double y = h * 0.52; y < h * 0.95; y += h * 0.11) {
        cairo_move_to(cr, w * 0.1, y);
        cairo_line_to(cr, w * 0.9, y);
    }
    cairo_stroke(cr);
    roundedRect(cr, w * 0.03, h * 0.35, w * 0.94, h * 0.1, 6);
    fillAndOutline(c, lighter(wicker, 0.15));
}

}  // namespace

void addPuzzleroomShapes(ShapeTable& t) {
    t["jigsaw_picture"] = jigsawPicture;
    t["jigsaw_piece"] = jigsawPiece;
    t["jigsaw_thumb"] = jigsawThumb;
    t["spot_difference"] = spotDifference;
    t["count_group"] = countGroup;
    t["number_card"] = numberCard;
    t["count_line"] = countLine;
    t["silhouette"] = silhouette;
    t["ring"] = ring;
    t["basket"] = basket;
}

}  // namespace content
