// The level map and the little things that live on it.
#include <cmath>

#include "content/gen/draw.h"

namespace content {
namespace {

// Green land with a pond and a winding road. The road passes through "path", a list of
// [x, y] points in the picture's own points with y up (the houses' positions).
void mapLand(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    Rgba grass = c.colour(0, "#8BC34A"), road = c.colour(1, "#FFE082"), water = c.colour(2, "#4FC3F7");
    // The gradient runs down the whole height, from the lightened green at y = 0 to plain grass at
    // y = h.
    cairo_pattern_t* land = cairo_pattern_create_linear(0, 0, 0, h);
    Rgba top = lighter(grass, 0.15);
    cairo_pattern_add_color_stop_rgb(land, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(land, 1, grass.r, grass.g, grass.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, land);
    cairo_fill(cr);
    // cairo_set_source holds its own reference to the pattern, so this drops only the one from its
    // creation.
    cairo_pattern_destroy(land);
    blobPath(cr, c.random, w * 0.3, h * 0.55, w * 0.12, h * 0.06, 10);
    fillAndOutline(c, water);
    for (int i = 0; i < 40; ++i) {  // meadow dots
        ellipsePath(cr, c.random.uniform(0, w), c.random.uniform(0, h), 6, 4);
        setColour(cr, darker(grass, 0.15));
        cairo_fill(cr);
    }
    // Without a path the picture is still complete: land, pond and meadow dots, just no road.
    if (!c.fields || !c.fields->contains("path")) return;
    const auto& path = (*c.fields)["path"];
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The whole road is stroked twice, first 48 wide in a darker shade, then 36 wide in its own
    // colour, which leaves a 6 wide rim on each side. Doing both widths segment by segment would
    // let the rim of one segment cut across the road of the one before.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        for (size_t i = 0; i < path.size(); ++i) {
            // Points come with y up while cairo counts y down, so with h = 1000 a point at y = 200
            // lands at 800.
            double x = path[i][0].get<double>(), y = h - path[i][1].get<double>();
            if (i == 0) {
                cairo_move_to(cr, x, y);
            } else {
                double px = path[i - 1][0].get<double>(), py = h - path[i - 1][1].get<double>();
                // Both control points sit at the middle height, one above or below each end, so
                // the curve leaves and arrives vertically and neighbouring segments join without a
                // kink. From (100, 800) to (300, 600) they are (100, 700) and (300, 700). Two
                // points of equal height give a straight level line.
                cairo_curve_to(cr, px, (py + y) / 2, x, (py + y) / 2, x, y);
            }
        }
        cairo_set_line_width(cr, pass ? 36 : 48);
        setColour(cr, pass ? road : darker(road, 0.3));
        cairo_stroke(cr);
    }
}

// A house with a number ("badge", else the range number) in its gable; the label is the
// level's name under it.
void house(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    Rgba wall = c.colour(0, "#FFCC80"), roof = c.colour(1, "#E53935");
    double roofBottom = h * 0.42, baseBottom = h * 0.78;
    // The wall starts 2 above the roof's lower edge, and the roof is painted afterwards, so no gap
    // shows between them.
    cairo_rectangle(cr, w * 0.14, roofBottom - 2, w * 0.72, baseBottom - roofBottom);
    fillAndOutline(c, wall);
    cairo_move_to(cr, w * 0.04, roofBottom);
    cairo_line_to(cr, w * 0.5, h * 0.04);
    cairo_line_to(cr, w * 0.96, roofBottom);
    cairo_close_path(cr);
    fillAndOutline(c, roof);
    // Both radii come from the width, which keeps the badge round when the house is not square.
    ellipsePath(cr, w * 0.5, h * 0.27, w * 0.12, w * 0.12);  // number badge in the gable
    fillAndOutline(c, parseColour("#FFFFFF"));
    std::string badge = c.fields && c.fields->contains("badge") ? (*c.fields)["badge"].get<std::string>() : std::to_string(c.index);
    // This box is centred on the badge: its top is 0.11 w above the badge's centre and it is 0.22
    // w high.
    drawLabel(c, badge, w * 0.38, h * 0.27 - w * 0.11, w * 0.24, w * 0.22);
    // The door's height is worked out so that it ends at baseBottom: with h = 100 it starts at 54
    // and is 24 high, reaching 78.
    roundedRect(cr, w * 0.42, roofBottom + h * 0.12, w * 0.16, baseBottom - roofBottom - h * 0.12, 4);
    fillAndOutline(c, darker(wall, 0.45));
    for (double x : {w * 0.2, w * 0.66}) {
        cairo_rectangle(cr, x, roofBottom + h * 0.07, w * 0.14, h * 0.13);
        fillAndOutline(c, parseColour("#B3E5FC"));
    }
    drawLabel(c, c.label, 0, baseBottom + 2, w, h - baseBottom - 2);
    // The name is already drawn, so code that reads the label after this finds it empty.
    c.label.clear();
}

// The trunk goes first so that the crown covers its top end. Colour 0 is the crown, 1 the trunk
// and 2 the fruit, which is scattered in a box small enough to stay on the crown.
void tree(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    cairo_rectangle(cr, w * 0.42, h * 0.6, w * 0.16, h * 0.38);
    fillAndOutline(c, c.colour(1, "#795548"));
    blobPath(cr, c.random, w / 2, h * 0.38, w * 0.46, h * 0.36, 9);
    fillAndOutline(c, c.colour(0, "#43A047"));
    for (int i = 0; i < 4; ++i) {
        ellipsePath(cr, c.random.uniform(w * 0.25, w * 0.75), c.random.uniform(h * 0.2, h * 0.55), w * 0.05, w * 0.05);
        setColour(cr, c.colour(2, "#E53935"));
        cairo_fill(cr);
    }
}

// A round bush with berries.
void bush(Canvas& c) {
    // Colours 0 and 2 mean the same as for the tree; slot 1 is not read here.
    blobPath(c.cr, c.random, c.w / 2, c.h * 0.55, c.w * 0.46, c.h * 0.42, 8);
    fillAndOutline(c, c.colour(0, "#43A047"));
    for (int i = 0; i < 3; ++i) {
        ellipsePath(c.cr, c.random.uniform(c.w * 0.25, c.w * 0.75), c.random.uniform(c.h * 0.35, c.h * 0.7), c.w * 0.06, c.w * 0.06);
        setColour(c.cr, c.colour(2, "#E53935"));
        cairo_fill(c.cr);
    }
}

// The bird faces right. Its wing is a single curve closed along the bottom; the control points at
// 0.1 h only pull it up, so its middle reaches about 0.19 h. The beak's base lies just inside the
// body's edge, so the two stay joined.
void bird(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    Rgba body = c.colour(0, "#29B6F6");
    ellipsePath(cr, w * 0.45, h * 0.55, w * 0.32, h * 0.3);
    fillAndOutline(c, body);
    cairo_move_to(cr, w * 0.35, h * 0.5);
    cairo_curve_to(cr, w * 0.4, h * 0.1, w * 0.6, h * 0.1, w * 0.6, h * 0.45);
    cairo_close_path(cr);
    fillAndOutline(c, darker(body, 0.2));
    cairo_move_to(cr, w * 0.76, h * 0.5);
    cairo_line_to(cr, w * 0.96, h * 0.56);
    cairo_line_to(cr, w * 0.76, h * 0.62);
    cairo_close_path(cr);
    fillAndOutline(c, parseColour("#FFA000"));
    ellipsePath(cr, w * 0.64, h * 0.48, w * 0.04, w * 0.04);
    setColour(cr, parseColour("#212121"));
    cairo_fill(cr);
}

// Each pass paints one side, mirrored by the sign of side. The body comes last because it hides
// the middle, where the upper wings meet and the lower ones stop 0.02 w short of the centre line.
void butterfly(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    Rgba wing = c.colour(0, "#EC407A");
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, w / 2 + side * w * 0.22, h * 0.36, w * 0.22, h * 0.24);
        fillAndOutline(c, wing);
        ellipsePath(cr, w / 2 + side * w * 0.18, h * 0.7, w * 0.16, h * 0.18);
        fillAndOutline(c, c.colour(1, "#FFCA28"));
    }
    ellipsePath(cr, w / 2, h / 2, w * 0.05, h * 0.36);
    fillAndOutline(c, parseColour("#5D4037"));
}

void ball(Canvas& c) {
    // Taking the line width off the radius keeps the outline inside the picture.
    double r = std::min(c.w, c.h) / 2 - c.line();
    ellipsePath(c.cr, c.w / 2, c.h / 2, r, r);
    fillAndOutline(c, c.colour(0, "#FF7043"));
    cairo_set_line_width(c.cr, c.line() * 1.5);
    setColour(c.cr, parseColour("#FFFFFF"));
    cairo_move_to(c.cr, c.w / 2 - r, c.h / 2);
    // The control points lie half a radius above and below the middle, mirrored about the centre,
    // so the stripe is an S through the centre with both ends on the rim.
    cairo_curve_to(c.cr, c.w / 2 - r * 0.3, c.h / 2 - r * 0.5, c.w / 2 + r * 0.3, c.h / 2 + r * 0.5, c.w / 2 + r, c.h / 2);
    cairo_stroke(c.cr);
}

// Blooms stand at 0.2, 0.5 and 0.8 of the width, the middle one lower at 0.5 h against 0.35 h.
// Each stem starts at its bloom's centre and is drawn first, so the petals cover its upper end.
void flowers(Canvas& c) {
    cairo_t* cr = c.cr;
    for (int i = 0; i < 3; ++i) {
        double x = c.w * (0.2 + 0.3 * i), y = c.h * (0.35 + 0.15 * (i % 2));
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, c.h);
        cairo_set_line_width(cr, 3);
        setColour(cr, parseColour("#388E3C"));
        cairo_stroke(cr);
        starPath(cr, x, y, c.w * 0.14, c.w * 0.07, 6);
        fillAndOutline(c, c.colour(i, i == 0 ? "#F06292" : i == 1 ? "#FFEB3B" : "#BA68C8"));
        ellipsePath(cr, x, y, c.w * 0.04, c.w * 0.04);
        setColour(cr, parseColour("#FF8F00"));
        cairo_fill(cr);
    }
}

void rock(Canvas& c) {
    blobPath(c.cr, c.random, c.w / 2, c.h * 0.6, c.w * 0.45, c.h * 0.36, 7);
    fillAndOutline(c, c.colour(0, "#9E9E9E"));
}

// A flag whose pole stands on the bottom centre (it sways about that point).
void flag(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    cairo_rectangle(cr, w / 2 - w * 0.04, h * 0.04, w * 0.08, h * 0.96);
    fillAndOutline(c, c.colour(1, "#6D4C41"));
    cairo_move_to(cr, w / 2 + w * 0.04, h * 0.06);
    cairo_curve_to(cr, w * 0.75, h * 0.02, w * 0.8, h * 0.2, w * 0.98, h * 0.14);
    cairo_line_to(cr, w * 0.98, h * 0.42);
    // The lower edge runs back along nearly the same wave, about 0.28 h further down, so the cloth
    // keeps an almost even height.
    cairo_curve_to(cr, w * 0.8, h * 0.48, w * 0.75, h * 0.3, w / 2 + w * 0.04, h * 0.36);
    cairo_close_path(cr);
    fillAndOutline(c, c.colour(0, "#E53935"));
}

}  // namespace

// The drawing functions are local to this source file, so other code reaches them through these
// keys; a new shape needs its own entry. An entry already under the same key is replaced.
void addMapShapes(ShapeTable& t) {
    t["map_land"] = mapLand;
    t["house"] = house;
    t["tree"] = tree;
    t["bush"] = bush;
    t["bird"] = bird;
    t["butterfly"] = butterfly;
    t["ball"] = ball;
    t["flowers"] = flowers;
    t["rock"] = rock;
    t["flag"] = flag;
}

}  // namespace content
