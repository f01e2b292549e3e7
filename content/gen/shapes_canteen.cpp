// The canteen: the counter and its foods, the kitchen with its stove and tools, the burger and
// sandwich parts, the dressings and the cheese.
#include <cmath>
#include <string>

#include "content/gen/draw.h"

namespace content {
namespace {

void stroke(Canvas& c, Rgba colour, double width) {
    setColour(c.cr, colour);
    cairo_set_line_width(c.cr, width);
    cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(c.cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(c.cr);
}

// Square wall tiles over a rectangle.
void tiles(Canvas& c, double x, double y, double w, double h, double side, Rgba wall) {
    cairo_rectangle(c.cr, x, y, w, h);
    setColour(c.cr, wall);
    cairo_fill(c.cr);
    for (double tx = x; tx <= x + w; tx += side) {
        cairo_move_to(c.cr, tx, y);
        cairo_line_to(c.cr, tx, y + h);
    }
    for (double ty = y; ty <= y + h; ty += side) {
        cairo_move_to(c.cr, x, ty);
        cairo_line_to(c.cr, x + w, ty);
    }
    setColour(c.cr, darker(wall, 0.12));
    cairo_set_line_width(c.cr, 2);
    cairo_stroke(c.cr);
}

// --- backgrounds ---

// The canteen wall behind the counter: tiles, a menu board, a clock and a serving hatch.
void canteen(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    Rgba wall = c.colour(0, "#FFF3E0"), accent = c.colour(1, "#80CBC4"), wood = c.colour(2, "#5D4037");
    tiles(c, 0, 0, w, h, 64, wall);
    cairo_rectangle(cr, 0, h * 0.55, w, h * 0.45);  // a coloured band of tiles low on the wall
    setColour(cr, withAlpha(accent, 0.55));
    cairo_fill(cr);
    // The hatch to the kitchen, where the child stands.
    roundedRect(cr, w * 0.3, h * 0.22, w * 0.4, h * 0.5, 12);
    setColour(cr, parseColour("#FFE0B2"));
    cairo_fill_preserve(cr);
    stroke(c, wood, 14);
    // The menu board on the left.
    roundedRect(cr, w * 0.04, h * 0.22, w * 0.2, h * 0.26, 8);
    setColour(cr, parseColour("#37474F"));
    cairo_fill_preserve(cr);
    stroke(c, wood, 10);
    drawLabel(c, "MENU", w * 0.06, h * 0.24, w * 0.16, h * 0.06, true);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, w * 0.07, h * (0.33 + 0.045 * i));
        cairo_line_to(cr, w * 0.21, h * (0.33 + 0.045 * i));
    }
    stroke(c, {1, 1, 1, 0.7}, 4);
    // A clock on the right.
    ellipsePath(cr, w * 0.86, h * 0.3, 52, 52);
    fillAndOutline(c, parseColour("#FFFFFF"), 1.5);
    cairo_move_to(cr, w * 0.86, h * 0.3);
    cairo_line_to(cr, w * 0.86, h * 0.3 - 34);
    cairo_move_to(cr, w * 0.86, h * 0.3);
    cairo_line_to(cr, w * 0.86 + 24, h * 0.3 + 8);
    stroke(c, parseColour("#37474F"), 5);
}

// The kitchen behind the stove: tiles, shelves with jars, a window and the worktop.
void kitchen(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, top = h * 0.6;
    Rgba wall = c.colour(0, "#E0F7FA"), wood = c.colour(1, "#8D6E63"), worktop = c.colour(2, "#B0BEC5");
    tiles(c, 0, 0, w, top, 48, wall);
    roundedRect(cr, w * 0.62, h * 0.08, w * 0.26, h * 0.26, 8);
    setColour(cr, parseColour("#9ED8F5"));
    cairo_fill_preserve(cr);
    stroke(c, parseColour("#FFFFFF"), 10);
    const char* jar[] = {"#EF5350", "#FFCA28", "#66BB6A", "#42A5F5"};
    for (int shelf = 0; shelf < 2; ++shelf) {
        double y = h * (0.2 + 0.16 * shelf);
        cairo_rectangle(cr, w * 0.06, y, w * 0.4, 12);
        fillAndOutline(c, wood);
        for (int i = 0; i < 4; ++i) {
            roundedRect(cr, w * (0.08 + 0.095 * i), y - 52, 44, 52, 8);
            fillAndOutline(c, parseColour(jar[(i + shelf) % 4]));
        }
    }
    cairo_rectangle(cr, 0, top, w, h - top);
    setColour(cr, worktop);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, top, w, 18);
    setColour(cr, darker(worktop, 0.25));
    cairo_fill(cr);
    for (double x = w * 0.125; x < w; x += w * 0.25) {  // cupboard doors
        roundedRect(cr, x - w * 0.11, top + 40, w * 0.22, h - top - 60, 8);
        stroke(c, darker(worktop, 0.3), 4);
    }
}

// A striped awning with a scalloped edge along its bottom.
void awning(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, stripe = 64, hem = h * 0.72;
    Rgba a = c.colour(0, "#E53935"), b = c.colour(1, "#FFFFFF");
    for (int i = 0; i * stripe < w; ++i) {
        cairo_rectangle(cr, i * stripe, 0, stripe, hem);
        setColour(cr, i % 2 ? b : a);
        cairo_fill(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, i * stripe + stripe / 2, hem, stripe / 2, 0, M_PI);
        setColour(cr, i % 2 ? b : a);
        cairo_fill_preserve(cr);
        stroke(c, darker(a, 0.3), 3);
    }
    cairo_rectangle(cr, 0, 0, w, 12);
    setColour(cr, darker(a, 0.3));
    cairo_fill(cr);
}

// The counter in front of the child: see-through above, the top and the front below, and a
// small shelf on the left for a food on display.
void counter(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, top = h - 300;
    Rgba front = c.colour(0, "#A1887F"), surface = c.colour(1, "#ECEFF1");
    cairo_rectangle(cr, 0, top + 44, w, h - top - 44);
    fillAndOutline(c, front);
    for (double x = 64; x < w; x += 128) {
        roundedRect(cr, x - 48, top + 80, 96, h - top - 100, 10);
        stroke(c, darker(front, 0.25), 4);
    }
    roundedRect(cr, -8, top, w + 16, 50, 10);
    fillAndOutline(c, surface);
    roundedRect(cr, 0, h - 400, 120, 18, 6);  // the shelf under the food on the left
    fillAndOutline(c, lighter(front, 0.2));
}

// --- dishes and foods ---

// A bowl: its rim, its contents' top and its body.
void bowl(Canvas& c, Rgba body, Rgba contents) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, rim = h * 0.42;
    cairo_move_to(cr, w * 0.06, rim);
    cairo_curve_to(cr, w * 0.1, h * 0.95, w * 0.9, h * 0.95, w * 0.94, rim);
    cairo_close_path(cr);
    fillAndOutline(c, body);
    ellipsePath(cr, w / 2, rim, w * 0.44, h * 0.1);
    fillAndOutline(c, contents, 0.6);
}

void fruitBowl(Canvas& c) {
    const char* fruit[] = {"#E53935", "#FDD835", "#43A047", "#FB8C00"};
    for (int i = 0; i < 4; ++i) {
        ellipsePath(c.cr, c.w * (0.28 + 0.15 * i), c.h * (0.3 + 0.06 * (i % 2)), c.w * 0.12, c.w * 0.12);
        fillAndOutline(c, parseColour(fruit[i]), 0.7);
    }
    bowl(c, c.colour(0, "#4FC3F7"), parseColour("#FFF3E0"));
}

void soupBowl(Canvas& c) {
    bowl(c, c.colour(1, "#FFFFFF"), c.colour(0, "#FFB74D"));
    cairo_move_to(c.cr, c.w * 0.7, c.h * 0.4);  // the spoon
    cairo_line_to(c.cr, c.w * 0.9, c.h * 0.08);
    stroke(c, parseColour("#90A4AE"), c.w * 0.05);
}

void juice(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    cairo_move_to(cr, w * 0.25, h * 0.12);
    cairo_line_to(cr, w * 0.75, h * 0.12);
    cairo_line_to(cr, w * 0.68, h * 0.76);
    cairo_line_to(cr, w * 0.32, h * 0.76);
    cairo_close_path(cr);
    fillAndOutline(c, {0.85, 0.95, 1, 0.8});
    cairo_move_to(cr, w * 0.28, h * 0.3);
    cairo_line_to(cr, w * 0.72, h * 0.3);
    cairo_line_to(cr, w * 0.68, h * 0.74);
    cairo_line_to(cr, w * 0.32, h * 0.74);
    cairo_close_path(cr);
    setColour(cr, c.colour(0, "#FFA726"));
    cairo_fill(cr);
    cairo_move_to(cr, w * 0.55, h * 0.35);  // the straw
    cairo_line_to(cr, w * 0.7, h * 0.02);
    stroke(c, parseColour("#EC407A"), w * 0.05);
}

// Layers of a burger or sandwich stacked from the bottom: each a colour and a share of height.
struct StackLayer {
    const char* colour;
    double share;
    bool wavy;
};

void stack(Canvas& c, const StackLayer* layers, int count, bool roundTop) {
    cairo_t* cr = c.cr;
    double w = c.w, y = c.h * 0.95, usable = c.h * 0.72;
    for (int i = 0; i < count; ++i) {
        double lh = usable * layers[i].share;
        double x0 = w * 0.1, x1 = w * 0.9;
        if (i == count - 1 && roundTop) {
            cairo_move_to(cr, x0, y);
            cairo_curve_to(cr, x0, y - lh * 2.2, x1, y - lh * 2.2, x1, y);
            cairo_close_path(cr);
        } else if (layers[i].wavy) {
            cairo_move_to(cr, x0 - w * 0.04, y);
            for (int k = 0; k <= 8; ++k) cairo_line_to(cr, x0 - w * 0.04 + (x1 - x0 + w * 0.08) * k / 8, y - lh * (k % 2 ? 1.4 : 0.6));
            cairo_line_to(cr, x1 + w * 0.04, y);
            cairo_close_path(cr);
        } else {
            roundedRect(cr, x0, y - lh, x1 - x0, lh, lh * 0.4);
        }
        fillAndOutline(c, parseColour(layers[i].colour), 0.7);
        y -= lh;
    }
}

void burger(Canvas& c) {
    const StackLayer layers[] = {{"#F0B45A", 0.22, false}, {"#6D4C41", 0.2, false}, {"#FFEB3B", 0.08, true},
                            {"#66BB6A", 0.1, true},   {"#E89E3C", 0.22, false}};
    stack(c, layers, 5, true);
}

void sandwich(Canvas& c) {
    const StackLayer layers[] = {{"#FFE0A3", 0.2, false}, {"#66BB6A", 0.08, true}, {"#FFD54F", 0.12, true},
                            {"#6D4C41", 0.16, false}, {"#FFE0A3", 0.2, false}};
    stack(c, layers, 5, false);
}

// A patty: pose 0 raw, pose 1 browned with grill marks.
void patty(Canvas& c) {
    double m = c.line();
    Rgba fill = c.colour(0, c.pose >= 1 ? "#795548" : "#E57373");
    ellipsePath(c.cr, c.w / 2, c.h / 2, c.w / 2 - m, c.h / 2 - m);
    fillAndOutline(c, fill);
    if (c.pose >= 1) {
        for (int i = -2; i <= 2; ++i) {
            cairo_move_to(c.cr, c.w / 2 + i * c.w * 0.14 - c.w * 0.05, c.h * 0.25);
            cairo_line_to(c.cr, c.w / 2 + i * c.w * 0.14 + c.w * 0.05, c.h * 0.75);
        }
        stroke(c, darker(fill, 0.45), c.h * 0.08);
    } else {
        for (int i = 0; i < 10; ++i) {  // specks of the raw mince
            ellipsePath(c.cr, c.random.uniform(c.w * 0.2, c.w * 0.8), c.random.uniform(c.h * 0.3, c.h * 0.7), 3, 2);
            setColour(c.cr, lighter(fill, 0.4));
            cairo_fill(c.cr);
        }
    }
}

void oilPuddle(Canvas& c) {
    ellipsePath(c.cr, c.w / 2, c.h / 2, c.w / 2 - 2, c.h / 2 - 2);
    setColour(c.cr, c.colour(0, "#FFD54FB0"));
    cairo_fill(c.cr);
    ellipsePath(c.cr, c.w * 0.35, c.h * 0.38, c.w * 0.12, c.h * 0.1);
    setColour(c.cr, {1, 1, 1, 0.5});
    cairo_fill(c.cr);
}

// The bottom half (pose 0, flat with a cut face) or the top (pose 1, domed, with seeds).
void bun(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, m = c.line();
    Rgba fill = c.colour(0, "#F0B45A");
    if (c.pose >= 1) {
        cairo_move_to(cr, m, h - m);
        cairo_curve_to(cr, m, -h * 0.25, w - m, -h * 0.25, w - m, h - m);
        cairo_close_path(cr);
        fillAndOutline(c, fill);
        for (int i = 0; i < 9; ++i) {
            ellipsePath(cr, c.random.uniform(w * 0.2, w * 0.8), c.random.uniform(h * 0.25, h * 0.6), 5, 3);
            setColour(cr, parseColour("#FFF8E1"));
            cairo_fill(cr);
        }
    } else {
        roundedRect(cr, m, h * 0.25, w - 2 * m, h * 0.75 - m, h * 0.3);
        fillAndOutline(c, fill);
        ellipsePath(cr, w / 2, h * 0.3, w / 2 - m * 2, h * 0.18);
        fillAndOutline(c, lighter(fill, 0.45), 0.5);
    }
}

// A bread slice: pose 0 the bottom (flat), pose 1 the top (its domed crust showing).
void bread(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, m = c.line();
    Rgba crumb = c.colour(0, "#FFE0A3"), crust = c.colour(1, "#C8893B");
    double top = c.pose >= 1 ? h * 0.05 : h * 0.3;
    cairo_move_to(cr, m, h - m);
    cairo_line_to(cr, m, top + h * 0.2);
    cairo_curve_to(cr, m, top - h * 0.05, w * 0.3, top - h * 0.05, w * 0.35, top + h * 0.12);
    cairo_curve_to(cr, w * 0.45, top, w * 0.55, top, w * 0.65, top + h * 0.12);
    cairo_curve_to(cr, w * 0.7, top - h * 0.05, w - m, top - h * 0.05, w - m, top + h * 0.2);
    cairo_line_to(cr, w - m, h - m);
    cairo_close_path(cr);
    setColour(cr, crumb);
    cairo_fill_preserve(cr);
    stroke(c, crust, c.line() * 2.2);
}

// A dressing, by index: 1 lettuce, 2 tomato, 3 onion, 4 cucumber, 5 pickles, 6 peppers, 7 mushroom.
const char* const kDressingName[] = {"", "Lettuce", "Tomato", "Onion", "Cucumber", "Pickles", "Peppers", "Mushroom"};

void drawDressing(Canvas& c, int kind, double x, double y, double w, double h) {
    cairo_t* cr = c.cr;
    auto slices = [&](const char* outer, const char* inner, double ring) {
        for (int i = 0; i < 3; ++i) {
            double cx = x + w * (0.2 + 0.3 * i), cy = y + h / 2, r = std::min(w * 0.17, h * 0.45);
            ellipsePath(cr, cx, cy, r, r);
            fillAndOutline(c, parseColour(outer), 0.6);
            ellipsePath(cr, cx, cy, r * ring, r * ring);
            setColour(cr, parseColour(inner));
            cairo_fill(cr);
        }
    };
    switch (kind) {
        case 1: {  // a frilly leaf
            cairo_move_to(cr, x, y + h * 0.7);
            for (int k = 0; k <= 10; ++k) cairo_line_to(cr, x + w * k / 10, y + h * (k % 2 ? 0.1 : 0.35));
            cairo_line_to(cr, x + w, y + h * 0.7);
            cairo_curve_to(cr, x + w * 0.7, y + h, x + w * 0.3, y + h, x, y + h * 0.7);
            cairo_close_path(cr);
            fillAndOutline(c, parseColour("#7CB342"), 0.6);
            break;
        }
        case 2: slices("#E53935", "#FF8A80", 0.6); break;
        case 3: slices("#F3E5F5", "#CE93D8", 0.55); break;
        case 4: slices("#388E3C", "#C5E1A5", 0.75); break;
        case 5:
            for (int i = 0; i < 3; ++i) {
                ellipsePath(cr, x + w * (0.2 + 0.3 * i), y + h / 2, w * 0.14, h * 0.3);
                fillAndOutline(c, parseColour("#689F38"), 0.6);
            }
            break;
        case 6: slices("#43A047", "#FFFFFF00", 0.6); break;
        default:
            for (int i = 0; i < 3; ++i) {
                double cx = x + w * (0.2 + 0.3 * i), cy = y + h * 0.5, r = std::min(w * 0.15, h * 0.4);
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx, cy, r, M_PI, 2 * M_PI);
                cairo_close_path(cr);
                fillAndOutline(c, parseColour("#BCAAA4"), 0.6);
                cairo_rectangle(cr, cx - r * 0.3, cy, r * 0.6, r * 0.8);
                fillAndOutline(c, parseColour("#EFEBE9"), 0.6);
            }
            break;
    }
}

void dressing(Canvas& c) { drawDressing(c, c.index, 2, 2, c.w - 4, c.h - 4); }

// A thumbnail card of a dressing with its name.
void dressingThumb(Canvas& c) {
    double m = c.line();
    roundedRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, c.w * 0.15);
    fillAndOutline(c, c.colour(0, "#FFFFFF"));
    drawDressing(c, c.index, c.w * 0.1, c.h * 0.18, c.w * 0.8, c.h * 0.42);
    drawLabel(c, kDressingName[c.index >= 1 && c.index <= 7 ? c.index : 7], c.w * 0.06, c.h * 0.66, c.w * 0.88, c.h * 0.26);
}

// A zigzag stripe of sauce across the whole picture (the bar reveals it from the left).
void sauceStripe(Canvas& c) {
    cairo_move_to(c.cr, 6, c.h * 0.7);
    for (int k = 1; k <= 10; ++k) cairo_line_to(c.cr, 6 + (c.w - 12) * k / 10, c.h * (k % 2 ? 0.3 : 0.7));
    stroke(c, c.colour(0, "#D32F2F"), c.h * 0.28);
}

// A wedge of cheese with holes.
void cheese(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, m = c.line();
    Rgba fill = c.colour(0, "#FFD54F");
    cairo_move_to(cr, m, h - m);
    cairo_line_to(cr, w - m, h - m);
    cairo_line_to(cr, w - m, h * 0.3);
    cairo_line_to(cr, w * 0.3, m);
    cairo_line_to(cr, m, h * 0.3);
    cairo_close_path(cr);
    fillAndOutline(c, fill);
    for (int i = 0; i < 4; ++i) {
        ellipsePath(cr, w * (0.2 + 0.2 * i), h * (0.55 + 0.15 * (i % 2)), w * 0.06, w * 0.06);
        setColour(cr, darker(fill, 0.2));
        cairo_fill(cr);
    }
}

// --- the stove and the tools ---

void stove(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, m = c.line();
    Rgba body = c.colour(0, "#ECEFF1"), dark = c.colour(1, "#37474F");
    roundedRect(cr, m, h * 0.3, w - 2 * m, h * 0.7 - m, 16);  // the front
    fillAndOutline(c, body);
    cairo_move_to(cr, w * 0.1, h * 0.3);  // the cooktop, in perspective
    cairo_line_to(cr, w * 0.9, h * 0.3);
    cairo_line_to(cr, w - m, h * 0.42);
    cairo_line_to(cr, m, h * 0.42);
    cairo_close_path(cr);
    fillAndOutline(c, dark);
    ellipsePath(cr, w / 2, h * 0.36, w * 0.16, h * 0.04);  // the burner
    stroke(c, parseColour("#90A4AE"), 4);
    roundedRect(cr, w * 0.36, h * 0.55, w * 0.28, h * 0.3, 10);  // the oven window
    fillAndOutline(c, mix(dark, body, 0.4));
}

// A round knob with a pointer.
void stoveKnob(Canvas& c) {
    double r = std::min(c.w, c.h) / 2 - c.line();
    ellipsePath(c.cr, c.w / 2, c.h / 2, r, r);
    fillAndOutline(c, c.colour(0, "#212121"), 1.2);
    cairo_move_to(c.cr, c.w / 2, c.h / 2);
    cairo_line_to(c.cr, c.w / 2, c.h / 2 - r * 0.8);
    stroke(c, parseColour("#FFFFFF"), r * 0.25);
}

// A half-round temperature gauge with a needle.
void dial(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, r = std::min(w / 2, h) - c.line();
    cairo_new_sub_path(cr);
    cairo_arc(cr, w / 2, h - c.line(), r, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    fillAndOutline(c, c.colour(0, "#FFFFFF"));
    cairo_new_sub_path(cr);
    cairo_arc(cr, w / 2, h - c.line(), r * 0.8, 1.6 * M_PI, 2 * M_PI);
    stroke(c, c.colour(1, "#E53935"), r * 0.15);
    cairo_move_to(cr, w / 2, h - c.line());
    cairo_line_to(cr, w / 2 + r * 0.6 * std::cos(1.3 * M_PI), h - c.line() + r * 0.6 * std::sin(1.3 * M_PI));
    stroke(c, parseColour("#212121"), 3);
}

// A frying pan with its handle to the left, its bowl in the upper part of the picture (where
// the patty sits) and nothing below it, so the flame shows underneath. Pose 1 draws only the
// front of the rim, drawn over what lies in the pan.
void pan(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, cx = w * 0.56, top = h * 0.18, rx = w * 0.4, ry = h * 0.14, bottom = h * 0.45;
    Rgba metal = c.colour(0, "#455A64"), inside = c.colour(1, "#263238");
    if (c.pose >= 1) {
        cairo_save(cr);
        cairo_translate(cr, cx, top);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0.1 * M_PI, 0.9 * M_PI);
        cairo_restore(cr);
        stroke(c, lighter(metal, 0.3), 6);
        return;
    }
    cairo_move_to(cr, cx - rx, top);  // the handle
    cairo_line_to(cr, c.line(), top + h * 0.12);
    stroke(c, parseColour("#212121"), h * 0.07);
    cairo_move_to(cr, cx - rx, top);  // the side, down to the bottom
    cairo_curve_to(cr, cx - rx, bottom, cx + rx, bottom, cx + rx, top);
    cairo_close_path(cr);
    fillAndOutline(c, metal);
    ellipsePath(cr, cx, top, rx, ry);
    fillAndOutline(c, inside, 0.8);
}

// A spatula: handle on the left, flat slotted blade on the right.
void spatula(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    cairo_move_to(cr, c.line(), h / 2);
    cairo_line_to(cr, w * 0.55, h / 2);
    stroke(c, c.colour(1, "#6D4C41"), h * 0.2);
    roundedRect(cr, w * 0.55, h * 0.1, w * 0.43, h * 0.8, h * 0.15);
    fillAndOutline(c, c.colour(0, "#B0BEC5"));
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, w * (0.64 + 0.1 * i), h * 0.3);
        cairo_line_to(cr, w * (0.64 + 0.1 * i), h * 0.7);
    }
    stroke(c, darker(c.colour(0, "#B0BEC5"), 0.35), 3);
}

// A bottle standing up: body, shoulders, neck with a cap, and a label band with the name.
void bottle(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, m = c.line();
    Rgba body = c.colour(0, "#FFCA28"), band = c.colour(1, "#2E7D32");
    cairo_move_to(cr, w * 0.38, h * 0.08);
    cairo_line_to(cr, w * 0.62, h * 0.08);
    cairo_line_to(cr, w * 0.62, h * 0.22);
    cairo_curve_to(cr, w - m, h * 0.3, w - m, h * 0.32, w - m, h * 0.4);
    cairo_line_to(cr, w - m, h - m * 2);
    cairo_curve_to(cr, w - m, h - m, m, h - m, m, h - m * 2);
    cairo_line_to(cr, m, h * 0.4);
    cairo_curve_to(cr, m, h * 0.32, m, h * 0.3, w * 0.38, h * 0.22);
    cairo_close_path(cr);
    fillAndOutline(c, body);
    roundedRect(cr, w * 0.34, m, w * 0.32, h * 0.09, 3);
    fillAndOutline(c, band);
    cairo_rectangle(cr, m, h * 0.5, w - 2 * m, h * 0.26);
    setColour(cr, lighter(band, 0.2));
    cairo_fill(cr);
    drawLabel(c, c.label, m * 2, h * 0.52, w - 4 * m, h * 0.22, true);
    c.label.clear();
}

void bottleCap(Canvas& c) {
    roundedRect(c.cr, c.line(), c.line(), c.w - 2 * c.line(), c.h - 2 * c.line(), c.h * 0.2);
    fillAndOutline(c, c.colour(0, "#2E7D32"));
    for (double x = c.w * 0.25; x < c.w * 0.8; x += c.w * 0.15) {
        cairo_move_to(c.cr, x, c.h * 0.25);
        cairo_line_to(c.cr, x, c.h * 0.75);
    }
    stroke(c, darker(c.colour(0, "#2E7D32"), 0.3), 2);
}

// A shaker with a holed top and its name on the body.
void shaker(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, m = c.line();
    Rgba body = c.colour(0, "#FFFFFF"), top = c.colour(1, "#1E88E5");
    roundedRect(cr, m, h * 0.28, w - 2 * m, h * 0.72 - m, w * 0.2);
    fillAndOutline(c, body);
    cairo_new_sub_path(cr);
    cairo_arc(cr, w / 2, h * 0.3, w / 2 - m, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    fillAndOutline(c, top);
    for (int i = -1; i <= 1; ++i) {
        ellipsePath(cr, w / 2 + i * w * 0.18, h * 0.18, 3, 3);
        setColour(cr, parseColour("#FFFFFF"));
        cairo_fill(cr);
    }
    drawLabel(c, c.label, m * 2, h * 0.48, w - 4 * m, h * 0.28, body.r + body.g + body.b < 1.5);
    c.label.clear();
}

// A box grater: a handle on top, a holed face and a frame.
void grater(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, m = c.line();
    Rgba metal = c.colour(0, "#CFD8DC"), handle = c.colour(1, "#5D4037");
    roundedRect(cr, w * 0.3, m, w * 0.4, h * 0.14, h * 0.05);
    stroke(c, handle, h * 0.04);
    cairo_move_to(cr, w * 0.22, h * 0.16);
    cairo_line_to(cr, w * 0.78, h * 0.16);
    cairo_line_to(cr, w * 0.92, h - m);
    cairo_line_to(cr, w * 0.08, h - m);
    cairo_close_path(cr);
    fillAndOutline(c, metal);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 4; ++col) {
            ellipsePath(cr, w * (0.3 + 0.13 * col + 0.015 * row), h * (0.3 + 0.11 * row), w * 0.035, h * 0.02);
            setColour(cr, darker(metal, 0.45));
            cairo_fill(cr);
        }
}

// A soft round puff for smoke, flames and drops (tinted by the emitter).
void puff(Canvas& c) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(c.w / 2, c.h / 2, 0, c.w / 2, c.h / 2, c.w / 2);
    Rgba centre = c.colour(0, "#FFFFFF");
    cairo_pattern_add_color_stop_rgba(glow, 0, centre.r, centre.g, centre.b, 1);
    cairo_pattern_add_color_stop_rgba(glow, 1, centre.r, centre.g, centre.b, 0);
    cairo_set_source(c.cr, glow);
    cairo_paint(c.cr);
    cairo_pattern_destroy(glow);
}

}  // namespace

void addCanteenShapes(ShapeTable& t) {
    t["canteen"] = canteen;
    t["kitchen"] = kitchen;
    t["awning"] = awning;
    t["counter"] = counter;
    t["fruit_bowl"] = fruitBowl;
    t["soup_bowl"] = soupBowl;
    t["juice"] = juice;
    t["burger"] = burger;
    t["sandwich"] = sandwich;
    t["patty"] = patty;
    t["oil_puddle"] = oilPuddle;
    t["bun"] = bun;
    t["bread"] = bread;
    t["dressing"] = dressing;
    t["dressing_thumb"] = dressingThumb;
    t["sauce_stripe"] = sauceStripe;
    t["cheese"] = cheese;
    t["stove"] = stove;
    t["stove_knob"] = stoveKnob;
    t["dial"] = dial;
    t["pan"] = pan;
    t["spatula"] = spatula;
    t["bottle"] = bottle;
    t["bottle_cap"] = bottleCap;
    t["shaker"] = shaker;
    t["grater"] = grater;
    t["puff"] = puff;
}

}  // namespace content
