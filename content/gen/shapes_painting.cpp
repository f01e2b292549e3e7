// The painting level: the art room, letter and number cards and outlines, the colour panel with
// its brushes and tubes, the tool buttons, the frames and the brush tip.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/gen/draw.h"

namespace content {
namespace {

const char* const kCrayons[] = {"#E53935", "#FB8C00", "#FDD835", "#43A047", "#1E88E5", "#8E24AA"};

// The glyph a card or an outline shows: the index-th character of "glyphs" when given (letters),
// else the "text" field (numbers, "%d" already filled in), else the label.
std::string glyphOf(const Canvas& c) {
    if (c.fields && c.fields->contains("glyphs")) {
        const std::string glyphs = (*c.fields)["glyphs"].get<std::string>();
        if (c.index >= 1 && size_t(c.index) <= glyphs.size()) return glyphs.substr(size_t(c.index) - 1, 1);
    }
    if (c.fields && c.fields->contains("text")) return (*c.fields)["text"].get<std::string>();
    return c.label;
}

// The glyph's path, as big as fits `share` of the box (w × h) centred at (cx, cy).
void glyphPath(Canvas& c, const std::string& text, double cx, double cy, double w, double h, double share) {
    cairo_t* cr = c.cr;
    useLabelFont(cr);
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    if (e.width <= 0 || e.height <= 0) return;
    const double s = std::min(w * share / e.width, h * share / e.height);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
    cairo_text_path(cr, text.c_str());
    cairo_restore(cr);
}

// The art room behind the picture chooser: a wall with paint splashes over a wooden floor.
void artRoom(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, floorY = h * 0.86;
    setColour(cr, c.colour(0, "#FFF3E0"));
    cairo_paint(cr);
    for (int i = 0; i < 14; ++i) {
        blobPath(cr, c.random, c.random.uniform(0, w), c.random.uniform(0, floorY), c.random.uniform(20, 60),
                 c.random.uniform(20, 50), 7);
        setColour(cr, withAlpha(parseColour(kCrayons[i % 6]), 0.25));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, floorY, w, h - floorY);
    setColour(cr, c.colour(1, "#C8875A"));
    cairo_fill(cr);
}

// A card with a big letter or number on it, the thing a child taps to choose.
void pictureCard(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, m = 6;
    const Rgba edge = parseColour(kCrayons[size_t(std::max(c.index, 1) - 1) % 6]);
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m, 22);
    setColour(cr, {1, 1, 1, 1});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 10);
    setColour(cr, edge);
    cairo_stroke(cr);
    glyphPath(c, glyphOf(c), w / 2, h * 0.46, w, h * 0.8, 0.72);
    setColour(cr, lighter(edge, 0.55));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, parseColour("#212121"));
    cairo_stroke(cr);
    // A little brush stroke under the glyph says "colour me".
    cairo_move_to(cr, w * 0.25, h * 0.88);
    cairo_curve_to(cr, w * 0.4, h * 0.82, w * 0.6, h * 0.94, w * 0.75, h * 0.87);
    cairo_set_line_width(cr, 12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, edge);
    cairo_stroke(cr);
}

// The outline to colour in: a thick dark line round a big glyph, see-through inside and out.
void colouringOutline(Canvas& c) {
    cairo_t* cr = c.cr;
    glyphPath(c, glyphOf(c), c.w / 2, c.h / 2, c.w, c.h, 0.9);
    cairo_set_line_width(cr, std::max(8.0, std::min(c.w, c.h) * 0.025));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, c.colour(0, "#212121"));
    cairo_stroke(cr);
}

// Crayon stripes round the edge of the window, see-through inside.
void crayonFrame(Canvas& c) {
    cairo_t* cr = c.cr;
    const double b = c.number("border", 30), stripe = b / 3;
    for (int i = 0; i < 3; ++i) {
        const double inset = i * stripe + stripe / 2;
        roundedRect(cr, inset, inset, c.w - 2 * inset, c.h - 2 * inset, 24);
        cairo_set_line_width(cr, stripe);
        setColour(cr, parseColour(kCrayons[(i * 2) % 6]));
        cairo_stroke(cr);
    }
}

// A colour with a rounded see-through window: "hole" [x, y, w, h] (y down).
void windowMat(Canvas& c) {
    cairo_t* cr = c.cr;
    double x = c.w * 0.15, y = c.h * 0.15, w = c.w * 0.7, h = c.h * 0.7;
    if (c.fields && c.fields->contains("hole")) {
        const auto& r = (*c.fields)["hole"];
        x = r[0].get<double>(), y = r[1].get<double>(), w = r[2].get<double>(), h = r[3].get<double>();
    }
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    roundedRect(cr, x, y, w, h, c.number("radius", 28));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColour(cr, c.colour(0, "#FFFFFF"));
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // A soft rim round the window.
    roundedRect(cr, x, y, w, h, c.number("radius", 28));
    cairo_set_line_width(cr, 6);
    setColour(cr, c.colour(1, "#BDBDBD"));
    cairo_stroke(cr);
}

// A pencil standing up, tip at the bottom.
void pencil(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, tip = h * 0.2;
    cairo_rectangle(cr, w * 0.2, h * 0.06, w * 0.6, h - tip - h * 0.06);
    fillAndOutline(c, c.colour(0, "#FFCA28"));
    cairo_rectangle(cr, w * 0.2, h * 0.02, w * 0.6, h * 0.06);
    fillAndOutline(c, c.colour(1, "#F48FB1"));
    cairo_move_to(cr, w * 0.2, h - tip);
    cairo_line_to(cr, w * 0.8, h - tip);
    cairo_line_to(cr, w * 0.5, h - 2);
    cairo_close_path(cr);
    fillAndOutline(c, parseColour("#FFE0B2"));
    cairo_move_to(cr, w * 0.42, h - tip * 0.3);
    cairo_line_to(cr, w * 0.58, h - tip * 0.3);
    cairo_line_to(cr, w * 0.5, h - 2);
    cairo_close_path(cr);
    setColour(cr, c.colour(2, "#424242"));
    cairo_fill(cr);
}

// The colour panel: "tray" a filled wooden tray, "rim" only its raised edge (drawn over it).
void paintPanel(Canvas& c) {
    cairo_t* cr = c.cr;
    const double m = 4;
    roundedRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, 30);
    if (c.pose == 0) {
        fillAndOutline(c, c.colour(0, "#D7A86E"));
    } else {
        cairo_set_line_width(cr, 10);
        setColour(cr, c.colour(0, "#8D6E63"));
        cairo_stroke(cr);
    }
}

// An arrow button pointing right (pose 0), left (1), up (2) or down (3).
void pageArrow(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    const int pose = int(c.pose);
    const double turn = pose == 1 ? M_PI : pose == 2 ? -M_PI / 2 : pose == 3 ? M_PI / 2 : 0;
    cairo_rotate(cr, turn);
    const double half = (pose >= 2 ? h : w) / 2 - 4, side = (pose >= 2 ? w : h) / 2 - 4;
    cairo_move_to(cr, half, 0);
    cairo_line_to(cr, -half * 0.1, side);
    cairo_line_to(cr, -half * 0.1, side * 0.45);
    cairo_line_to(cr, -half, side * 0.45);
    cairo_line_to(cr, -half, -side * 0.45);
    cairo_line_to(cr, -half * 0.1, -side * 0.45);
    cairo_line_to(cr, -half * 0.1, -side);
    cairo_close_path(cr);
    cairo_restore(cr);
    fillAndOutline(c, c.colour(0, "#43A047"), 1.2);
}

// A brush lying flat, bristles to the right. "paint" is the part tinted with the brush's colour
// (drawn white); "shade" the handle and ferrule drawn over it, see-through where paint shows.
void brushPart(Canvas& c, bool paint) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, cy = h / 2;
    if (paint) {
        cairo_move_to(cr, w * 0.62, cy - h * 0.22);
        cairo_curve_to(cr, w * 0.8, cy - h * 0.3, w * 0.95, cy - h * 0.1, w * 0.98, cy);
        cairo_curve_to(cr, w * 0.95, cy + h * 0.1, w * 0.8, cy + h * 0.3, w * 0.62, cy + h * 0.22);
        cairo_close_path(cr);
        setColour(cr, {1, 1, 1, 1});
        cairo_fill(cr);
        return;
    }
    roundedRect(cr, w * 0.03, cy - h * 0.09, w * 0.48, h * 0.18, h * 0.09);
    fillAndOutline(c, c.colour(0, "#8D6E63"));
    cairo_rectangle(cr, w * 0.5, cy - h * 0.17, w * 0.13, h * 0.34);
    fillAndOutline(c, c.colour(1, "#B0BEC5"));
    // Bristle lines and a highlight over the paint.
    cairo_set_line_width(cr, 2);
    setColour(cr, {0, 0, 0, 0.25});
    for (double t : {-0.1, 0.0, 0.1}) {
        cairo_move_to(cr, w * 0.65, cy + h * t);
        cairo_line_to(cr, w * 0.9, cy + h * t * 0.4);
    }
    cairo_stroke(cr);
}

// A paint tube lying flat, nozzle to the right: "paint" the tinted body, "shade" cap and crimp.
void tubePart(Canvas& c, bool paint) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, cy = h / 2;
    if (paint) {
        cairo_move_to(cr, w * 0.12, cy - h * 0.3);
        cairo_line_to(cr, w * 0.7, cy - h * 0.2);
        cairo_line_to(cr, w * 0.7, cy + h * 0.2);
        cairo_line_to(cr, w * 0.12, cy + h * 0.3);
        cairo_close_path(cr);
        setColour(cr, {1, 1, 1, 1});
        cairo_fill(cr);
        return;
    }
    cairo_rectangle(cr, w * 0.04, cy - h * 0.32, w * 0.09, h * 0.64);
    fillAndOutline(c, c.colour(0, "#CFD8DC"));
    cairo_rectangle(cr, w * 0.7, cy - h * 0.12, w * 0.1, h * 0.24);
    fillAndOutline(c, c.colour(0, "#CFD8DC"));
    roundedRect(cr, w * 0.8, cy - h * 0.16, w * 0.17, h * 0.32, 6);
    fillAndOutline(c, c.colour(1, "#37474F"));
    cairo_move_to(cr, w * 0.2, cy - h * 0.18);  // a shine along the body
    cairo_line_to(cr, w * 0.62, cy - h * 0.12);
    cairo_set_line_width(cr, 4);
    setColour(cr, {1, 1, 1, 0.6});
    cairo_stroke(cr);
}

// A round-cornered tool button with a simple icon: 1 brush, 2 paint bucket, 3 camera, 4 save
// (an arrow into a tray), 5 clear (an eraser).
void toolButton(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, m = 4, iconH = h * 0.62, cx = w / 2, cy = iconH / 2 + 6;
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m, 18);
    fillAndOutline(c, c.colour(0, "#FFFFFF"));
    const Rgba ink = c.colour(1, "#1E88E5");
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (int(c.pose)) {
        case 1:
            cairo_move_to(cr, cx - 28, cy + 20);
            cairo_line_to(cr, cx + 14, cy - 16);
            cairo_set_line_width(cr, 9);
            setColour(cr, parseColour("#8D6E63"));
            cairo_stroke(cr);
            ellipsePath(cr, cx + 20, cy - 22, 11, 11);
            setColour(cr, ink);
            cairo_fill(cr);
            break;
        case 2:
            cairo_move_to(cr, cx - 22, cy - 14);
            cairo_line_to(cr, cx + 22, cy - 14);
            cairo_line_to(cr, cx + 16, cy + 20);
            cairo_line_to(cr, cx - 16, cy + 20);
            cairo_close_path(cr);
            fillAndOutline(c, ink);
            ellipsePath(cr, cx + 28, cy + 12, 6, 9);
            setColour(cr, ink);
            cairo_fill(cr);
            break;
        case 3:
            roundedRect(cr, cx - 30, cy - 16, 60, 38, 8);
            fillAndOutline(c, parseColour("#455A64"));
            ellipsePath(cr, cx, cy + 3, 12, 12);
            setColour(cr, parseColour("#90CAF9"));
            cairo_fill(cr);
            cairo_rectangle(cr, cx - 12, cy - 24, 22, 9);
            setColour(cr, parseColour("#455A64"));
            cairo_fill(cr);
            break;
        case 4:
            cairo_move_to(cr, cx, cy - 24);
            cairo_line_to(cr, cx, cy + 8);
            cairo_move_to(cr, cx - 13, cy - 5);
            cairo_line_to(cr, cx, cy + 8);
            cairo_line_to(cr, cx + 13, cy - 5);
            cairo_move_to(cr, cx - 26, cy + 6);
            cairo_line_to(cr, cx - 26, cy + 20);
            cairo_line_to(cr, cx + 26, cy + 20);
            cairo_line_to(cr, cx + 26, cy + 6);
            setColour(cr, ink);
            cairo_stroke(cr);
            break;
        default:
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, -0.5);
            roundedRect(cr, -28, -13, 56, 26, 6);
            cairo_restore(cr);
            fillAndOutline(c, parseColour("#F48FB1"));
            break;
    }
}

// A photo frame: a white border with a thick bottom round a see-through window, "hole"
// [x, y, w, h] (y down).
void photoFrame(Canvas& c) {
    windowMat(c);
    cairo_t* cr = c.cr;
    roundedRect(cr, 3, 3, c.w - 6, c.h - 6, 16);
    cairo_set_line_width(cr, 6);
    setColour(cr, c.colour(1, "#BDBDBD"));
    cairo_stroke(cr);
}

// The brush tip: a white disc (so that a tint gives exactly its colour) whose edge fades out,
// so that a chain of dots paints a smooth line.
void brushTip(Canvas& c) {
    cairo_t* cr = c.cr;
    const double r = std::min(c.w, c.h) / 2;
    cairo_pattern_t* soft = cairo_pattern_create_radial(c.w / 2, c.h / 2, 0, c.w / 2, c.h / 2, r);
    const Rgba tip = c.colour(0, "#FFFFFF");
    cairo_pattern_add_color_stop_rgba(soft, 0, tip.r, tip.g, tip.b, 1);
    cairo_pattern_add_color_stop_rgba(soft, 0.75, tip.r, tip.g, tip.b, 1);
    cairo_pattern_add_color_stop_rgba(soft, 1, tip.r, tip.g, tip.b, 0);
    ellipsePath(cr, c.w / 2, c.h / 2, r, r);
    cairo_set_source(cr, soft);
    cairo_fill(cr);
    cairo_pattern_destroy(soft);
}

}  // namespace

void addPaintingShapes(ShapeTable& t) {
    t["art_room"] = artRoom;
    t["picture_card"] = pictureCard;
    t["colouring_outline"] = colouringOutline;
    t["crayon_frame"] = crayonFrame;
    t["window_mat"] = windowMat;
    t["pencil"] = pencil;
    t["paint_panel"] = paintPanel;
    t["page_arrow"] = pageArrow;
    t["brush_paint"] = [](Canvas& c) { brushPart(c, true); };
    t["brush_shade"] = [](Canvas& c) { brushPart(c, false); };
    t["tube_paint"] = [](Canvas& c) { tubePart(c, true); };
    t["tube_shade"] = [](Canvas& c) { tubePart(c, false); };
    t["tool_button"] = toolButton;
    t["photo_frame"] = photoFrame;
    t["brush_tip"] = brushTip;
}

}  // namespace content
