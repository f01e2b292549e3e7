// Generic shapes: plain forms, buttons and their icons, arrows, panels, mess.
#include <cmath>

#include "content/gen/draw.h"

namespace content {
namespace {

// The inset of c.line() on each side leaves room for the outline: a stroke is centred on its path,
// so on the picture's edge its outer half would be cut off.
void rect(Canvas& c) {
    cairo_rectangle(c.cr, c.line(), c.line(), c.w - 2 * c.line(), c.h - 2 * c.line());
    fillAndOutline(c, c.colour(0, "#8FB8DE"));
}

void rounded(Canvas& c) {
    double m = c.line();
    roundedRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, std::min(c.w, c.h) * 0.2);
    fillAndOutline(c, c.colour(0, "#8FB8DE"));
}

void ellipse(Canvas& c) {
    double m = c.line();
    ellipsePath(c.cr, c.w / 2, c.h / 2, c.w / 2 - m, c.h / 2 - m);
    fillAndOutline(c, c.colour(0, "#F4A259"));
}

void star(Canvas& c) {
    // The shorter side sets the radius, so the star keeps its proportions in a long picture; the
    // inner corners lie at 0.45 of the outer radius.
    double r = std::min(c.w, c.h) / 2 - c.line();
    starPath(c.cr, c.w / 2, c.h / 2, r, r * 0.45, 5);
    fillAndOutline(c, c.colour(0, "#FFD23F"));
}

// A full picture in one colour (see-through backdrops).
void solid(Canvas& c) {
    setColour(c.cr, c.colour(0, "#00000099"));
    // Paint needs no path and covers the whole surface. The default colour's alpha of 0x99 is 0.6,
    // so what lies behind stays visible.
    cairo_paint(c.cr);
}

// A plain round probe: only its box matters.
void dot(Canvas& c) {
    // Without an outline there is nothing to inset for, and the ellipse touches all four edges.
    ellipsePath(c.cr, c.w / 2, c.h / 2, c.w / 2, c.h / 2);
    setColour(c.cr, c.colour(0, "#FF3366"));
    cairo_fill(c.cr);
}

// A hint arrow pointing down, tip at the bottom centre.
void arrowDown(Canvas& c) {
    double w = c.w, h = c.h, m = c.line();
    cairo_t* cr = c.cr;
    cairo_move_to(cr, w * 0.32, m);
    cairo_line_to(cr, w * 0.68, m);
    cairo_line_to(cr, w * 0.68, h * 0.5);
    cairo_line_to(cr, w - m, h * 0.5);
    cairo_line_to(cr, w / 2, h - m);
    cairo_line_to(cr, m, h * 0.5);
    cairo_line_to(cr, w * 0.32, h * 0.5);
    cairo_close_path(cr);
    fillAndOutline(c, c.colour(0, "#FF5A36"), 1.3);
}

// The round face of a button; icons are drawn on top.
void buttonFace(Canvas& c, Rgba fill) {
    double r = std::min(c.w, c.h) / 2 - c.line();
    ellipsePath(c.cr, c.w / 2, c.h / 2, r, r);
    fillAndOutline(c, fill, 1.2);
    // The gloss, a pale ellipse in the upper half. Its top is at 0.35 + 0.45 = 0.8 of the radius,
    // so it stays inside the face.
    ellipsePath(c.cr, c.w / 2, c.h / 2 - r * 0.35, r * 0.7, r * 0.45);
    setColour(c.cr, {1, 1, 1, 0.22});
    cairo_fill(c.cr);
}

// Icons scale with the shorter side, as the face does: a 100 by 100 button gives 28, well inside a
// face of nearly 50.
double iconRadius(Canvas& c) { return std::min(c.w, c.h) * 0.28; }

void play(Canvas& c) {
    double m = c.line();
    roundedRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, c.h * 0.45);
    fillAndOutline(c, c.colour(0, "#4CAF50"), 1.3);
    // The triangle is sized by the height but placed by the width. At 300 by 100, s is 26 and cx
    // 72, so it spans about 56 to 98 and the label starts at 114.
    double s = c.h * 0.26, cx = c.w * 0.24, cy = c.h * 0.5;
    cairo_move_to(c.cr, cx - s * 0.6, cy - s);
    cairo_line_to(c.cr, cx + s, cy);
    cairo_line_to(c.cr, cx - s * 0.6, cy + s);
    cairo_close_path(c.cr);
    setColour(c.cr, {1, 1, 1, 1});
    cairo_fill(c.cr);
    drawLabel(c, c.label, c.w * 0.38, c.h * 0.15, c.w * 0.55, c.h * 0.7, true);
    // The label is already drawn beside the triangle; left in place, drawPicture would draw it a
    // second time.
    c.label.clear();
}

void speaker(Canvas& c) {
    // A pose above 0 means sound off. Grey and blue are only the defaults, so an entry with its
    // own first colour has the same face in both states.
    buttonFace(c, c.colour(0, c.pose > 0 ? "#9E9E9E" : "#2196F3"));
    cairo_t* cr = c.cr;
    // The shift of 0.3 r to the left centres cone and waves together: the cone starts at cx - 0.7
    // r and the outer wave ends at cx + 1.3 r, which is r to either side of the middle.
    double r = iconRadius(c), cx = c.w / 2 - r * 0.3, cy = c.h * 0.45;
    cairo_move_to(cr, cx - r * 0.7, cy - r * 0.3);
    cairo_line_to(cr, cx - r * 0.2, cy - r * 0.3);
    cairo_line_to(cr, cx + r * 0.4, cy - r * 0.8);
    cairo_line_to(cr, cx + r * 0.4, cy + r * 0.8);
    cairo_line_to(cr, cx - r * 0.2, cy + r * 0.3);
    cairo_line_to(cr, cx - r * 0.7, cy + r * 0.3);
    cairo_close_path(cr);
    setColour(cr, {1, 1, 1, 1});
    cairo_fill(cr);
    cairo_set_line_width(cr, r * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (c.pose > 0) {  // off: a cross instead of the waves
        double x = cx + r * 0.9;
        cairo_move_to(cr, x - r * 0.35, cy - r * 0.35);
        cairo_line_to(cr, x + r * 0.35, cy + r * 0.35);
        cairo_move_to(cr, x + r * 0.35, cy - r * 0.35);
        cairo_line_to(cr, x - r * 0.35, cy + r * 0.35);
        setColour(cr, parseColour("#E53935"));
    } else {
        for (int i = 1; i <= 2; ++i) {
            // Without a new sub-path, cairo_arc would draw a straight line from the end of the
            // previous arc to the start of this one. The radii are 0.45 r and 0.9 r around the
            // cone's mouth.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + r * 0.4, cy, r * 0.45 * i, -0.8, 0.8);
        }
    }
    // One stroke serves both branches: the cross in the red just set, the waves in the white still
    // set from the cone.
    cairo_stroke(cr);
}

void gear(Canvas& c) {
    buttonFace(c, c.colour(0, "#FF9800"));
    double r = iconRadius(c) * 1.15, cx = c.w / 2, cy = c.h * 0.45;
    cairo_new_sub_path(c.cr);
    for (int i = 0; i < 32; ++i) {
        double a = i * 2 * M_PI / 32;
        // Points go in pairs, two on the outer radius and two on the inner: i = 0, 1 are out, 2, 3
        // in, 4, 5 out. Four points a tooth make 8 teeth from 32.
        double rr = (i / 2) % 2 ? r * 0.78 : r;
        cairo_line_to(c.cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(c.cr);
    ellipsePath(c.cr, cx, cy, r * 0.35, r * 0.35);
    // The hub circle is in the same path as the teeth, so the even-odd rule leaves it unfilled and
    // the button's face shows through the hole.
    cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColour(c.cr, {1, 1, 1, 1});
    cairo_fill(c.cr);
}

void home(Canvas& c) {
    buttonFace(c, c.colour(0, "#E91E63"));
    double r = iconRadius(c), cx = c.w / 2, cy = c.h * 0.47;
    cairo_move_to(c.cr, cx, cy - r);
    cairo_line_to(c.cr, cx + r, cy);
    cairo_line_to(c.cr, cx + r * 0.7, cy);
    cairo_line_to(c.cr, cx + r * 0.7, cy + r * 0.8);
    cairo_line_to(c.cr, cx - r * 0.7, cy + r * 0.8);
    cairo_line_to(c.cr, cx - r * 0.7, cy);
    cairo_line_to(c.cr, cx - r, cy);
    cairo_close_path(c.cr);
    setColour(c.cr, {1, 1, 1, 1});
    cairo_fill(c.cr);
}

// Four small squares: "all the levels".
void levels(Canvas& c) {
    buttonFace(c, c.colour(0, "#3F51B5"));
    double r = iconRadius(c), cx = c.w / 2, cy = c.h * 0.47;
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the column and the quotient the row, so i = 2 is lower left. Squares
        // of 0.8 r starting at -0.9 r and 0.1 r leave a gap of 0.2 r and reach 0.9 r on both
        // sides, which keeps the block centred.
        double x = cx + (i % 2 ? 0.1 : -0.9) * r, y = cy + (i / 2 ? 0.1 : -0.9) * r;
        roundedRect(c.cr, x, y, r * 0.8, r * 0.8, r * 0.15);
    }
    setColour(c.cr, {1, 1, 1, 1});
    cairo_fill(c.cr);
}

// A button with a star on it, for buttons that carry no action of their own.
void starButton(Canvas& c) {
    buttonFace(c, c.colour(0, "#009688"));
    double r = iconRadius(c);
    starPath(c.cr, c.w / 2, c.h * 0.47, r, r * 0.45, 5);
    setColour(c.cr, {1, 1, 1, 1});
    cairo_fill(c.cr);
}

// A card with a coloured header band; the label goes in the middle.
void panel(Canvas& c) {
    double m = c.line() * 1.5, r = std::min(c.w, c.h) * 0.08;
    Rgba body = c.colour(0, "#FFF8E1"), band = c.colour(1, "#FF7043");
    roundedRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, r);
    fillAndOutline(c, body, 1.5);
    // Clipping to the card gives the square-cornered band the card's rounded top corners. A clip
    // can only shrink, so the restore is what lets the title and label be drawn unclipped.
    cairo_save(c.cr);
    roundedRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, r);
    cairo_clip(c.cr);
    cairo_rectangle(c.cr, 0, 0, c.w, c.h * 0.2);
    setColour(c.cr, band);
    cairo_fill(c.cr);
    cairo_restore(c.cr);
    // A title that is not a string is skipped rather than making get() throw. It fits in the band,
    // the top fifth, while the label starts below it at 0.26 of the height.
    if (c.fields && c.fields->contains("title") && (*c.fields)["title"].is_string())
        drawLabel(c, (*c.fields)["title"].get<std::string>(), c.w * 0.05, m, c.w * 0.9, c.h * 0.2 - m, true);
    drawLabel(c, c.label, c.w * 0.08, c.h * 0.26, c.w * 0.84, c.h * 0.66);
    c.label.clear();
}

// A blob of mud: dark, opaque, with lighter speckles.
void mud(Canvas& c) {
    Rgba fill = c.colour(0, "#6D4C41");
    blobPath(c.cr, c.random, c.w / 2, c.h / 2, c.w / 2 - 2, c.h / 2 - 2, 11);
    setColour(c.cr, fill);
    cairo_fill(c.cr);
    for (int i = 0; i < 7; ++i) {
        // Centres stay in the middle half of the picture, which keeps the speckles away from the
        // blob's ragged rim.
        blobPath(c.cr, c.random, c.random.uniform(c.w * 0.25, c.w * 0.75), c.random.uniform(c.h * 0.25, c.h * 0.75),
                 c.w * 0.08, c.h * 0.08, 6);
        // Speckles 0, 2, 4 and 6 are lighter than the mud, 1, 3 and 5 darker.
        setColour(c.cr, i % 2 ? darker(fill, 0.3) : lighter(fill, 0.2));
        cairo_fill(c.cr);
    }
}

// A dusty smear: soft, semi-opaque.
void smudge(Canvas& c) {
    Rgba fill = c.colour(0, "#8D6E63CC");
    for (int i = 0; i < 4; ++i) {
        // Each layer is smaller, darker and denser than the one under it: the scale falls 1, 0.82,
        // 0.64, 0.46 while the alpha share rises 0.45, 0.6, 0.75, 0.9. The overlap makes the smear
        // fade towards its edge.
        double k = 1 - i * 0.18;
        blobPath(c.cr, c.random, c.w / 2 + c.random.uniform(-4, 4), c.h / 2 + c.random.uniform(-4, 4),
                 (c.w / 2 - 2) * k, (c.h / 2 - 2) * k, 9);
        setColour(c.cr, withAlpha(darker(fill, i * 0.1), fill.a * (0.45 + 0.15 * i)));
        cairo_fill(c.cr);
    }
}

// A dent: a dark dimple with a light rim and two short cracks.
void dent(Canvas& c) {
    double cx = c.w / 2, cy = c.h / 2, rx = c.w / 2 - c.line(), ry = c.h / 2 - c.line();
    Rgba fill = c.colour(0, "#455A64");
    // The light ellipse is filled whole; the smaller hollow painted over it leaves only a rim
    // showing.
    ellipsePath(c.cr, cx, cy, rx, ry);
    setColour(c.cr, lighter(fill, 0.45));
    cairo_fill(c.cr);
    // The dark centre sits a little right of and below the middle, and the gradient returns to the
    // plain fill colour at 0.8 of the longer radius.
    cairo_pattern_t* hollow = cairo_pattern_create_radial(cx + rx * 0.15, cy + ry * 0.15, 0, cx, cy, std::max(rx, ry) * 0.8);
    Rgba deep = darker(fill, 0.45);
    cairo_pattern_add_color_stop_rgb(hollow, 0, deep.r, deep.g, deep.b);
    cairo_pattern_add_color_stop_rgb(hollow, 1, fill.r, fill.g, fill.b);
    ellipsePath(c.cr, cx, cy, rx * 0.78, ry * 0.72);
    cairo_set_source(c.cr, hollow);
    cairo_fill(c.cr);
    cairo_pattern_destroy(hollow);
    cairo_set_line_width(c.cr, c.line() * 0.8);
    cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
    setColour(c.cr, deep);
    cairo_move_to(c.cr, cx + rx * 0.6, cy - ry * 0.3);
    cairo_line_to(c.cr, cx + rx * 0.85, cy - ry * 0.55);
    cairo_line_to(c.cr, cx + rx * 0.95, cy - ry * 0.5);
    // The move starts the second crack as a separate line, so one stroke draws both.
    cairo_move_to(c.cr, cx - rx * 0.6, cy + ry * 0.35);
    cairo_line_to(c.cr, cx - rx * 0.9, cy + ry * 0.6);
    cairo_stroke(c.cr);
}

// Soft shadows under things; "spots" lists the centres as shares of the width.
void shadows(Canvas& c) {
    std::vector<double> spots = {0.5};
    if (c.fields && c.fields->contains("spots")) spots = (*c.fields)["spots"].get<std::vector<double>>();
    // The width is used as a radius: the default 0.15 in a picture 400 wide gives 60 to each side
    // of the centre, a shadow 120 across.
    double rx = c.number("spot_width", 0.15) * c.w;
    for (double s : spots) {
        cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.6);
        cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
        cairo_save(c.cr);
        cairo_translate(c.cr, s * c.w, c.h / 2);
        // Scaling turns the unit circle and its unit gradient into one ellipse. The source has to
        // be set after this, because cairo fixes a pattern to the transform in force at that
        // moment. The save and restore keep one spot's shift from adding to the next.
        cairo_scale(c.cr, rx, c.h / 2);
        cairo_arc(c.cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_set_source(c.cr, p);
        cairo_fill(c.cr);
        cairo_restore(c.cr);
        cairo_pattern_destroy(p);
    }
}

// A letter or number ("text", else the label) for colouring: a thick outline with the inside
// see-through, so paint under it shows only inside; "outside" (a colour) fills the rest.
void glyphOutline(Canvas& c) {
    std::string text = c.fields && c.fields->contains("text") ? (*c.fields)["text"].get<std::string>() : c.label;
    // Cleared even when "text" supplies the glyph, so drawPicture puts no label over the picture
    // to be coloured.
    c.label.clear();
    cairo_t* cr = c.cr;
    useLabelFont(cr);
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Empty or blank text has no ink to measure. Leaving here avoids a division by zero and keeps
    // the picture fully transparent, even with "outside" set.
    if (e.width <= 0 || e.height <= 0) return;
    // Size 100 serves only for measuring. Ink of 50 by 70 in a 200 by 200 picture gives min(3.2,
    // 2.29), so the glyph ends up about 114 by 160.
    double s = std::min(c.w * 0.8 / e.width, c.h * 0.8 / e.height);
    cairo_save(cr);
    cairo_translate(cr, c.w / 2, c.h / 2);
    cairo_scale(cr, s, s);
    // Text starts at a pen position on the baseline, not at its ink; taking off the bearings and
    // half the size puts the ink's centre on the origin.
    cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
    cairo_text_path(cr, text.c_str());
    // The path survives the restore, as it is not part of the saved state. Undoing the scale first
    // keeps the line width below in picture pixels.
    cairo_restore(cr);
    // A copy is needed because the fill below uses up the current path and the outline needs it
    // again.
    cairo_path_t* glyph = cairo_copy_path(cr);
    if (c.fields && c.fields->contains("outside")) {  // everything but the glyph
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, c.w, c.h);
        cairo_append_path(cr, glyph);
        // With the rectangle around it, the glyph's inside counts as a hole and stays clear, while
        // the enclosed part of an "O" is filled like the rest of the outside.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setColour(cr, parseColour((*c.fields)["outside"].get<std::string>()));
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, glyph);
    cairo_set_line_width(cr, std::max(3.0, std::min(c.w, c.h) * 0.025));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, c.colour(0, "#212121"));
    cairo_stroke(cr);
    cairo_path_destroy(glyph);
}

// A mask: opaque where a scene cuts its shape, see-through elsewhere. "cut" is [x, y, w, h]
// in the picture (y down, default: the whole picture), "cut_shape" rect, rounded or ellipse.
void cutout(Canvas& c) {
    double x = 0, y = 0, w = c.w, h = c.h;
    if (c.fields && c.fields->contains("cut")) {
        const auto& r = (*c.fields)["cut"];
        x = r[0].get<double>(), y = r[1].get<double>(), w = r[2].get<double>(), h = r[3].get<double>();
    }
    std::string shape = c.fields ? c.fields->value("cut_shape", "rect") : "rect";
    if (shape == "ellipse") ellipsePath(c.cr, x + w / 2, y + h / 2, w / 2, h / 2);
    else if (shape == "rounded") roundedRect(c.cr, x, y, w, h, std::min(w, h) * 0.12);
    else cairo_rectangle(c.cr, x, y, w, h);
    setColour(c.cr, c.colour(0, "#000000"));
    cairo_fill(c.cr);
}

}  // namespace

// The keys are the "shape" values drawPicture looks up, so renaming one makes entries that use the
// old name throw. A key already in the table is replaced. buttonFace and iconRadius are left out,
// being helpers for the button shapes.
void addBasicShapes(ShapeTable& t) {
    t["glyph_outline"] = glyphOutline;
    t["cutout"] = cutout;
    t["rect"] = rect;
    t["rounded"] = rounded;
    t["ellipse"] = ellipse;
    t["star"] = star;
    t["solid"] = solid;
    t["dot"] = dot;
    t["arrow_down"] = arrowDown;
    t["play"] = play;
    t["speaker"] = speaker;
    t["gear"] = gear;
    t["home"] = home;
    t["levels"] = levels;
    t["star_button"] = starButton;
    t["panel"] = panel;
    t["mud"] = mud;
    t["smudge"] = smudge;
    t["dent"] = dent;
    t["shadows"] = shadows;
}

}  // namespace content
