/*
 * Draws the head, torso, arms and legs of a cartoon figure as cairo paths, with nearly every
 * measure a fraction of the radius or box passed in. Looks come from a canvas or from JSON and
 * pass through the same defaults, then supply the fills. The head is painted in layers, base, eyes
 * and mouth, and a caller that draws the layers itself must keep the base first, since its skin
 * covers what lies under it. Offsets assume cairo's usual axes, with y growing downwards.
 */
#include "content/gen/character_parts.h"

#include <cmath>

namespace content {
namespace {

// Works on the current path. The fill preserves it for the outline and the stroke then clears it,
// so the next shape starts from an empty path. Half of the line's width falls outside the shape.
void outlineFill(cairo_t* cr, Rgba fill, double width) {
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    setColour(cr, darker(fill, 0.5));
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Colours are taken by position. If two are given, they replace the first two fallbacks and the
// other three stay; those after the fifth are ignored.
Looks looksFromColours(const std::vector<Rgba>& colours, bool longHair) {
    const char* fallback[] = {"#F5C6A5", "#5D4037", "#42A5F5", "#3949AB", "#424242"};
    Rgba v[5];
    for (int i = 0; i < 5; ++i) v[i] = i < int(colours.size()) ? colours[i] : parseColour(fallback[i]);
    return {v[0], v[1], v[2], v[3], v[4], longHair};
}

}  // namespace

Looks looksFrom(const Canvas& c) {
    // A canvas without fields gets short hair.
    return looksFromColours(c.colours, c.fields && c.fields->value("long_hair", false));
}

Looks looksFrom(const nlohmann::json& fields) {
    std::vector<Rgba> colours;
    if (fields.contains("colors"))
        for (const auto& s : fields["colors"]) colours.push_back(parseColour(s.get<std::string>()));
    return looksFromColours(colours, fields.value("long_hair", false));
}

void drawHead(cairo_t* cr, const Looks& looks, double cx, double cy, double r, double closed, double mouth) {
    drawHeadBase(cr, looks, cx, cy, r);
    drawEyes(cr, looks, cx, cy, r, closed, 0);
    drawMouth(cr, cx, cy, r, mouth);
}

void drawHeadBase(cairo_t* cr, const Looks& looks, double cx, double cy, double r) {
    // The line follows the head's size but never gets thinner than 1.5: a radius of 50 gives 3,
    // and any radius below 25 gives 1.5.
    double lw = std::max(1.5, r * 0.06);
    if (looks.longHair) {  // hair falling behind the head
        roundedRect(cr, cx - r * 1.05, cy - r * 0.6, r * 2.1, r * 1.6, r * 0.5);
        outlineFill(cr, looks.hair, lw);
    }
    ellipsePath(cr, cx, cy, r, r * 1.02);
    outlineFill(cr, looks.skin, lw);
    cairo_new_sub_path(cr);  // fringe
    // With y down, these angles run from the left over the top to the right. The curve comes back
    // across the forehead and ends at (-0.98r, -0.25r) from the centre, close to the arc's start
    // at about (-1.01r, -0.26r), so closing the path adds only a tiny edge.
    cairo_arc(cr, cx, cy - r * 0.1, r * 1.02, M_PI * 1.05, M_PI * 1.95);
    cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.45, cx - r * 0.3, cy - r * 0.7, cx - r * 0.98, cy - r * 0.25);
    cairo_close_path(cr);
    outlineFill(cr, looks.hair, lw);
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, cx + side * r * 0.6, cy + r * 0.4, r * 0.14, r * 0.09);
        setColour(cr, {1, 0.5, 0.5, 0.45});
        cairo_fill(cr);
    }
}

// `closed` runs from 0, open, to 1, shut. `look` moves the pupil sideways by 0.07r per unit. At 1
// or -1 the pupil, 0.09r in half-width, just reaches the edge of the white at 0.16r, so larger
// values would spill over.
void drawEyes(cairo_t* cr, const Looks& looks, double cx, double cy, double r, double closed, double look) {
    double lw = std::max(1.5, r * 0.06);
    for (int side = -1; side <= 1; side += 2) {
        double ex = cx + side * r * 0.36, ey = cy + r * 0.05;
        if (closed >= 1) {  // shut: a lid line
            cairo_move_to(cr, ex - r * 0.17, ey + r * 0.02);
            cairo_curve_to(cr, ex - r * 0.05, ey + r * 0.1, ex + r * 0.05, ey + r * 0.1, ex + r * 0.17, ey + r * 0.02);
            setColour(cr, darker(looks.skin, 0.6));
            cairo_set_line_width(cr, lw);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            continue;
        }
        ellipsePath(cr, ex, ey, r * 0.16, r * 0.2);
        setColour(cr, {1, 1, 1, 1});
        cairo_fill_preserve(cr);
        setColour(cr, darker(looks.skin, 0.5));
        cairo_set_line_width(cr, lw * 0.5);
        cairo_stroke(cr);
        ellipsePath(cr, ex + look * r * 0.07, ey + r * 0.03, r * 0.09, r * 0.11);
        setColour(cr, {0.15, 0.12, 0.1, 1});
        cairo_fill(cr);
        ellipsePath(cr, ex + look * r * 0.07 - r * 0.03, ey - r * 0.02, r * 0.03, r * 0.03);
        setColour(cr, {1, 1, 1, 1});
        cairo_fill(cr);
        if (closed > 0) {  // eyelid part way down
            // The lid is a rectangle cut to the eye's shape. At `closed` = 0.5 it reaches from
            // 0.24r above the eye's centre to 0.01r above it, about half way. A clip can only
            // shrink, so without the restore everything drawn later would be cut to this eye.
            cairo_save(cr);
            ellipsePath(cr, ex, ey, r * 0.17, r * 0.21);
            cairo_clip(cr);
            cairo_rectangle(cr, ex - r * 0.2, ey - r * 0.24, r * 0.4, r * 0.46 * closed);
            setColour(cr, darker(looks.skin, 0.08));
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
}

void drawMouth(cairo_t* cr, double cx, double cy, double r, double open) {
    double lw = std::max(1.5, r * 0.06), my = cy + r * 0.5;
    Rgba lips = {0.55, 0.1, 0.15, 1};
    // Up to 0.05 the mouth is a smiling line instead of a very flat ellipse. At 0.5 the ellipse
    // has half-axes of 0.19r and 0.12r, and at 1 both are 0.22r, a circle.
    if (open > 0.05) {
        ellipsePath(cr, cx, my, r * (0.16 + 0.06 * open), r * 0.2 * open + 0.02 * r);
        outlineFill(cr, lips, lw * 0.7);
        ellipsePath(cr, cx, my + r * 0.1 * open, r * 0.1, r * 0.06 * open);
        setColour(cr, {0.95, 0.45, 0.5, 1});  // tongue
        cairo_fill(cr);
        return;
    }
    cairo_move_to(cr, cx - r * 0.25, my - r * 0.05);
    cairo_curve_to(cr, cx - r * 0.1, my + r * 0.12, cx + r * 0.1, my + r * 0.12, cx + r * 0.25, my - r * 0.05);
    setColour(cr, lips);
    cairo_set_line_width(cr, lw * 1.3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void drawTorso(cairo_t* cr, const Looks& looks, double x, double y, double w, double h) {
    cairo_move_to(cr, x + w * 0.15, y);
    cairo_line_to(cr, x + w * 0.85, y);
    cairo_line_to(cr, x + w, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
    outlineFill(cr, looks.shirt, std::max(1.5, w * 0.025));
    ellipsePath(cr, x + w * 0.5, y + h * 0.3, w * 0.08, w * 0.08);  // a badge
    setColour(cr, {1, 0.85, 0.2, 1});
    cairo_fill(cr);
}

void drawArm(cairo_t* cr, const Looks& looks, double x, double y, double w, double h, double lean) {
    cairo_save(cr);
    // Moves the origin to the centre of the sleeve's round top, so the shoulder stays in place
    // whatever the lean. The angle is in radians, and a positive one swings the hand to the left.
    cairo_translate(cr, x + w / 2, y + w / 2);
    cairo_rotate(cr, lean);
    roundedRect(cr, -w / 2, -w / 2, w, h * 0.75, w / 2);
    outlineFill(cr, looks.shirt, std::max(1.5, w * 0.08));
    // The hand overlaps the sleeve's end. With w = 20 and h = 80 the sleeve ends at 50 below the
    // shoulder, and the hand is centred at 52 with radius 9.
    ellipsePath(cr, 0, h * 0.75 - w / 2 + w * 0.1, w * 0.45, w * 0.45);
    outlineFill(cr, looks.skin, std::max(1.5, w * 0.08));
    cairo_restore(cr);
}

void drawLeg(cairo_t* cr, const Looks& looks, double x, double y, double w, double h) {
    roundedRect(cr, x, y, w, h * 0.85, w * 0.3);
    outlineFill(cr, looks.trousers, std::max(1.5, w * 0.08));
    // The shoe starts at 0.82h, above the trouser end at 0.85h, and is drawn second to cover the
    // join. It sticks out 0.15w on the left and 0.25w on the right, so the toe points right.
    roundedRect(cr, x - w * 0.15, y + h * 0.82, w * 1.4, h * 0.16, w * 0.3);
    outlineFill(cr, looks.shoes, std::max(1.5, w * 0.08));
}

}  // namespace content
