// The playground: its rides, mess, bins and cleaning tools.
#include <cmath>

#include "content/gen/draw.h"

namespace content {
namespace {

// Paints from back to front, each layer covering the last: grass over the whole canvas, then sky,
// clouds, fence, path and tufts. The horizon is rounded so that the sky's lower edge falls on a
// whole unit.
void playground(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, horizon = std::round(h * 0.42);
    Rgba grass = c.colour(1, "#7CC36E");
    setColour(cr, grass);
    cairo_paint(cr);
    // The gradient line runs from y = 0 to the horizon, so stop 0 is the top of the sky and stop
    // 1, a lighter mix, meets the grass.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, horizon);
    Rgba top = c.colour(0, "#7EC8F2"), low = lighter(top, 0.5);
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, low.r, low.g, low.b);
    cairo_rectangle(cr, 0, 0, w, horizon);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    // Cairo's context keeps its own reference to its source, so this only gives up ours. Without
    // it each call would leak a pattern.
    cairo_pattern_destroy(sky);
    for (int i = 0; i < 4; ++i) {  // clouds
        double x = w * (0.12 + 0.25 * i), y = h * (0.08 + 0.04 * (i % 2));
        // The three puffs go into one path with a single fill, so the 0.9 alpha is applied once.
        // Separate fills would show denser patches wherever puffs overlap.
        for (int k = 0; k < 3; ++k) ellipsePath(cr, x + k * 34, y + (k == 1 ? -12 : 0), 40, 26);
        setColour(cr, {1, 1, 1, 0.9});
        cairo_fill(cr);
    }
    // Fence along the horizon.
    setColour(cr, parseColour("#FFFFFF"));
    // Pickets are 14 wide every 40 units and reach from 36 above the horizon to 4 below it, so
    // their feet hide the seam between sky and grass. The rail joins the same path and is filled
    // with them.
    for (double x = 10; x < w; x += 40) cairo_rectangle(cr, x, horizon - 36, 14, 40);
    cairo_rectangle(cr, 0, horizon - 24, w, 8);
    cairo_fill(cr);
    // A sandy path winding to the front.
    Rgba sand = c.colour(2, "#F1D18A");
    // The path is 0.16 of the width at the horizon (0.42 to 0.58) and 0.4 at the front (0.35 to
    // 0.75), which makes it seem to come nearer.
    cairo_move_to(cr, w * 0.42, horizon);
    cairo_curve_to(cr, w * 0.3, h * 0.6, w * 0.7, h * 0.75, w * 0.35, h);
    cairo_line_to(cr, w * 0.75, h);
    cairo_curve_to(cr, w * 1.0, h * 0.75, w * 0.45, h * 0.6, w * 0.58, horizon);
    cairo_close_path(cr);
    setColour(cr, sand);
    cairo_fill(cr);
    // Tufts of darker grass, placed from the seed.
    cairo_set_line_width(cr, 3);
    setColour(cr, darker(grass, 0.2));
    for (int i = 0; i < 60; ++i) {
        // Starting 20 below the horizon keeps the tallest blade, 12 high, at least 8 below it and
        // clear of the fence feet. All the tufts collect in one path, stroked once after the loop.
        double x = c.random.uniform(0, w), y = c.random.uniform(horizon + 20, h);
        cairo_move_to(cr, x - 6, y);
        cairo_line_to(cr, x - 2, y - 10);
        cairo_move_to(cr, x + 4, y);
        cairo_line_to(cr, x + 6, y - 12);
    }
    cairo_stroke(cr);
}

// Layers matter here: rails and rungs first, then the chute over them, then the platform, which
// hides the rail tops and the upper end of the chute.
void slide(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    Rgba metal = c.colour(1, "#90A4AE"), chute = c.colour(0, "#FF7043");
    cairo_set_line_width(cr, w * 0.05);
    setColour(cr, metal);
    cairo_move_to(cr, w * 0.12, h);  // ladder
    cairo_line_to(cr, w * 0.22, h * 0.15);
    cairo_move_to(cr, w * 0.34, h);
    cairo_line_to(cr, w * 0.4, h * 0.15);
    cairo_stroke(cr);
    cairo_set_line_width(cr, w * 0.025);
    // Gives five rungs, at t = 0.3, 0.45, 0.6, 0.75 and 0.9. Their ends follow the lean of the
    // rails only roughly: at t = 0.3 the left end is near 0.19 w while the rail is near 0.20 w, a
    // gap hidden by the rail's stroke of 0.05 w.
    for (double t = 0.3; t < 1; t += 0.15) {
        cairo_move_to(cr, w * (0.12 + 0.1 * (1 - t)) + 2, h * t);
        cairo_line_to(cr, w * (0.34 + 0.06 * (1 - t)) - 2, h * t);
    }
    cairo_stroke(cr);
    // The chute is a closed band: the first curve is its upper edge going down, the second its
    // lower edge coming back up.
    cairo_move_to(cr, w * 0.2, h * 0.12);  // chute
    cairo_curve_to(cr, w * 0.55, h * 0.2, w * 0.7, h * 0.85, w * 0.98, h * 0.92);
    cairo_line_to(cr, w * 0.98, h * 0.99);
    cairo_curve_to(cr, w * 0.62, h * 0.95, w * 0.5, h * 0.32, w * 0.2, h * 0.26);
    cairo_close_path(cr);
    fillAndOutline(c, chute);
    roundedRect(cr, w * 0.14, h * 0.08, w * 0.32, h * 0.08, 6);
    fillAndOutline(c, c.colour(2, "#FFCA28"));
}

// A swing frame; pose is the seat's swing angle in degrees.
void swing(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    Rgba frame = c.colour(0, "#1E88E5"), seat = c.colour(1, "#FFCA28");
    cairo_set_line_width(cr, w * 0.04);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, frame);
    // One line runs up the left outer leg, along the beam and down the right outer leg. The two
    // inner legs then rise to the same beam corners, so each side forms an A.
    cairo_move_to(cr, w * 0.05, h * 0.98);
    cairo_line_to(cr, w * 0.18, h * 0.08);
    cairo_line_to(cr, w * 0.82, h * 0.08);
    cairo_line_to(cr, w * 0.95, h * 0.98);
    cairo_move_to(cr, w * 0.3, h * 0.98);
    cairo_line_to(cr, w * 0.18, h * 0.08);
    cairo_move_to(cr, w * 0.7, h * 0.98);
    cairo_line_to(cr, w * 0.82, h * 0.08);
    cairo_stroke(cr);
    // Both seats share one pose and so swing together. Saving and restoring around each keeps the
    // first seat's shift and rotation from being added to the second's.
    for (double px : {w * 0.38, w * 0.62}) {
        cairo_save(cr);
        cairo_translate(cr, px, h * 0.1);
        // The origin is now the hanging point, so rotating swings ropes and seat as one piece.
        // With y pointing down, the minus sign sends the seat right for a positive pose: at 30
        // degrees it moves by half the rope length, 0.31 h.
        cairo_rotate(cr, -c.pose * M_PI / 180);
        double len = h * 0.62;
        cairo_set_line_width(cr, 3);
        setColour(cr, parseColour("#546E7A"));
        cairo_move_to(cr, -w * 0.07, 0);
        cairo_line_to(cr, -w * 0.07, len);
        cairo_move_to(cr, w * 0.07, 0);
        cairo_line_to(cr, w * 0.07, len);
        cairo_stroke(cr);
        // The seat starts 4 above the rope ends and is wider than the gap between the ropes (0.2 w
        // against 0.14 w), so it covers both ends.
        roundedRect(cr, -w * 0.1, len - 4, w * 0.2, h * 0.06, 4);
        fillAndOutline(c, seat);
        cairo_restore(cr);
    }
}

// A climbing dome with a little flag.
void climber(Canvas& c) {
    cairo_t* cr = c.cr;
    // The radius is held by whichever side is tighter. The 0.8 h limit also leaves room for the
    // flagpole: 0.97 - 0.8 - 0.12 puts its tip no higher than 0.05 h.
    double w = c.w, h = c.h, cx = w / 2, base = h * 0.97, r = std::min(w * 0.46, h * 0.8);
    Rgba bars = c.colour(0, "#43A047");
    cairo_set_line_width(cr, w * 0.025);
    setColour(cr, bars);
    for (int i = 1; i <= 3; ++i) {
        // Without a new sub-path cairo would draw a straight line from the end of the previous arc
        // to the start of this one.
        cairo_new_sub_path(cr);
        // With y pointing down, angles from pi to 2 pi trace the upper half of the circle. The
        // radii are a third, two thirds and the whole of r.
        cairo_arc(cr, cx, base, r * i / 3, M_PI, 2 * M_PI);
    }
    for (int i = 0; i <= 6; ++i) {
        // Seven spokes, 30 degrees apart, run from the left end of the base to the right. The one
        // at i = 3 points straight up and ends where the flagpole begins.
        double a = M_PI + i * M_PI / 6;
        cairo_move_to(cr, cx, base);
        cairo_line_to(cr, cx + r * std::cos(a), base + r * std::sin(a));
    }
    cairo_stroke(cr);
    cairo_move_to(cr, cx, base - r);
    cairo_line_to(cr, cx, base - r - h * 0.12);
    cairo_stroke(cr);
    cairo_move_to(cr, cx, base - r - h * 0.12);
    cairo_line_to(cr, cx + w * 0.12, base - r - h * 0.08);
    cairo_line_to(cr, cx, base - r - h * 0.04);
    cairo_close_path(cr);
    setColour(cr, c.colour(1, "#E53935"));
    cairo_fill(cr);
}

// A see-saw; pose is the beam's tilt in degrees.
void seesaw(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, cx = w / 2, pivot = h * 0.55;
    cairo_move_to(cr, cx - w * 0.1, h * 0.98);
    cairo_line_to(cr, cx, pivot);
    cairo_line_to(cr, cx + w * 0.1, h * 0.98);
    cairo_close_path(cr);
    fillAndOutline(c, c.colour(1, "#8E24AA"));
    cairo_save(cr);
    // Moving the origin to the tip of the stand makes the beam turn about that point. A positive
    // pose lowers the right end.
    cairo_translate(cr, cx, pivot);
    cairo_rotate(cr, c.pose * M_PI / 180);
    roundedRect(cr, -w * 0.45, -h * 0.07, w * 0.9, h * 0.12, 6);
    fillAndOutline(c, c.colour(0, "#FB8C00"));
    // These are left edges, hence the unequal numbers: with a width of 0.06 w the handles cover
    // -0.38 to -0.32 and 0.32 to 0.38, which is symmetrical. Drawn before the restore, they tilt
    // with the beam.
    for (double x : {-w * 0.38, w * 0.32}) {
        roundedRect(cr, x, -h * 0.32, w * 0.06, h * 0.26, 4);
        fillAndOutline(c, c.colour(2, "#FDD835"));
    }
    cairo_restore(cr);
}

// A pinwheel on a pole.
void pinwheel(Canvas& c) {
    cairo_t* cr = c.cr;
    // Taking one line width off the radius leaves room for the outline at the sail tips.
    double cx = c.w / 2, cy = c.h / 2, r = std::min(c.w, c.h) / 2 - c.line();
    const char* fallback[] = {"#E53935", "#FDD835", "#43A047", "#1E88E5"};
    for (int i = 0; i < 4; ++i) {
        double a = i * M_PI / 2;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        // The third corner lies 0.8 radians (about 46 degrees) further round at 0.7 of the radius.
        // Sails start 90 degrees apart, so a gap stays between neighbours and all of them lean the
        // same way.
        cairo_line_to(cr, cx + r * 0.7 * std::cos(a + 0.8), cy + r * 0.7 * std::sin(a + 0.8));
        cairo_close_path(cr);
        fillAndOutline(c, c.colour(i, fallback[i]));
    }
    // The hub comes last to cover the point where the four sails meet.
    ellipsePath(cr, cx, cy, r * 0.1, r * 0.1);
    fillAndOutline(c, parseColour("#FFFFFF"));
}

// The index chooses the colour and the random source the tilt, so leaves made from one entry type
// can differ without separate shapes.
void leaf(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    const char* fallback[] = {"#7CB342", "#FBC02D", "#EF6C00", "#C62828"};
    // Cycles through the given colours. The max keeps the modulo from dividing by zero when there
    // are none. Index 5 with three colours takes slot 2; with none it takes slot 0 and passes
    // fallback 5 % 4 = 1.
    Rgba fill = c.colour(c.index % std::max<size_t>(1, c.colours.size()), fallback[c.index % 4]);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, c.random.uniform(-0.5, 0.5));
    double lx = w * 0.42, ly = h * 0.36;
    cairo_move_to(cr, -lx, 0);
    cairo_curve_to(cr, -lx * 0.4, -ly * 1.3, lx * 0.5, -ly * 1.1, lx, 0);
    cairo_curve_to(cr, lx * 0.5, ly * 1.1, -lx * 0.4, ly * 1.3, -lx, 0);
    cairo_close_path(cr);
    fillAndOutline(c, fill);
    // The vein begins 15 percent beyond the left tip, so its outer part shows as a stalk, and it
    // stops short of the right tip.
    cairo_move_to(cr, -lx * 1.15, ly * 0.15);
    cairo_line_to(cr, lx * 0.85, 0);
    cairo_set_line_width(cr, c.line() * 0.8);
    setColour(cr, darker(fill, 0.4));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Litter: the entry's index picks the item (can, paper ball, bottle, peel, crisp packet, juice box).
void litter(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    // Index 1 gives case 0, index 6 gives case 5 (the default) and index 7 starts again at the
    // can. Adding 6 keeps index 0 from going negative: it becomes 5, the juice box.
    switch ((c.index - 1 + 6) % 6) {
        case 0:  // can on its side
            roundedRect(cr, w * 0.1, h * 0.3, w * 0.8, h * 0.4, h * 0.12);
            fillAndOutline(c, c.colour(0, "#E53935"));
            cairo_rectangle(cr, w * 0.3, h * 0.3, w * 0.15, h * 0.4);
            setColour(cr, parseColour("#FFFFFF"));
            cairo_fill(cr);
            break;
        case 1:  // crumpled paper
            blobPath(cr, c.random, w / 2, h / 2, w * 0.4, h * 0.4, 12);
            fillAndOutline(c, c.colour(0, "#ECEFF1"));
            cairo_set_line_width(cr, 1.5);
            setColour(cr, parseColour("#90A4AE"));
            // Crease ends stay within the middle half of the picture, away from the paper's ragged
            // edge.
            for (int i = 0; i < 5; ++i) {
                cairo_move_to(cr, c.random.uniform(w * 0.25, w * 0.75), c.random.uniform(h * 0.25, h * 0.75));
                cairo_line_to(cr, c.random.uniform(w * 0.25, w * 0.75), c.random.uniform(h * 0.25, h * 0.75));
            }
            cairo_stroke(cr);
            break;
        case 2:  // bottle
            cairo_save(cr);
            cairo_translate(cr, w / 2, h / 2);
            cairo_rotate(cr, -0.6);
            roundedRect(cr, -w * 0.16, -h * 0.1, w * 0.32, h * 0.5, 8);
            // The neck reaches 0.02 h into the body. Both are in one path, so they are filled
            // together as a single shape.
            cairo_rectangle(cr, -w * 0.07, -h * 0.38, w * 0.14, h * 0.3);
            fillAndOutline(c, c.colour(0, "#4FC3F7CC"));
            cairo_restore(cr);
            break;
        case 3:  // banana peel
            for (int i = -1; i <= 1; ++i) {
                cairo_save(cr);
                cairo_translate(cr, w / 2, h * 0.6);
                // The three strips turn by -0.7, 0 and 0.7 radians about one shared point and fan
                // out from it.
                cairo_rotate(cr, i * 0.7);
                ellipsePath(cr, 0, -h * 0.22, w * 0.1, h * 0.28);
                fillAndOutline(c, c.colour(0, "#FDD835"));
                cairo_restore(cr);
            }
            break;
        case 4:  // crisp packet
            cairo_move_to(cr, w * 0.15, h * 0.15);
            cairo_line_to(cr, w * 0.85, h * 0.1);
            cairo_line_to(cr, w * 0.8, h * 0.9);
            cairo_line_to(cr, w * 0.2, h * 0.85);
            cairo_close_path(cr);
            fillAndOutline(c, c.colour(0, "#FF9800"));
            starPath(cr, w / 2, h / 2, w * 0.18, w * 0.08, 5);
            setColour(cr, parseColour("#FFFFFF"));
            cairo_fill(cr);
            break;
        default:  // juice box with straw
            cairo_rectangle(cr, w * 0.25, h * 0.25, w * 0.5, h * 0.68);
            fillAndOutline(c, c.colour(0, "#AB47BC"));
            cairo_move_to(cr, w * 0.62, h * 0.25);
            cairo_line_to(cr, w * 0.7, h * 0.05);
            cairo_set_line_width(cr, c.line());
            setColour(cr, parseColour("#FFFFFF"));
            cairo_stroke(cr);
            break;
    }
}

void grassTuft(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba green = c.colour(0, "#388E3C");
    int blades = 14;
    for (int i = 0; i < blades; ++i) {
        // Spreads the roots evenly from 0.06 w to 0.94 w. Dividing by blades - 1 puts the last
        // blade exactly at the end, so the count must stay above one.
        double x = c.w * (0.06 + 0.88 * i / (blades - 1));
        double top = c.h * c.random.uniform(0.02, 0.3), lean = c.random.uniform(-0.12, 0.12) * c.w;
        cairo_move_to(cr, x - c.w * 0.04, c.h);
        // Each blade rises from its left root to a leaning tip and returns to a right root 0.09 w
        // away. Roots are only about 0.068 w apart, so neighbours overlap and the base has no
        // gaps.
        cairo_curve_to(cr, x, c.h * 0.6, x + lean, c.h * 0.4, x + lean, top);
        cairo_curve_to(cr, x + lean * 0.5, c.h * 0.5, x + c.w * 0.02, c.h * 0.7, x + c.w * 0.05, c.h);
        cairo_close_path(cr);
        setColour(cr, i % 2 ? green : lighter(green, 0.2));
        cairo_fill(cr);
    }
}

// Grime over the whole screen: a light brown veil with darker smears everywhere, so that
// wiping anywhere shows a difference.
void screenDirt(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba dirt = c.colour(0, "#6D4C41");
    setColour(cr, withAlpha(dirt, 0.25));
    cairo_paint(cr);
    // A grid with a random shift of up to 30 each way looks irregular yet leaves no large area
    // without a smear, which purely random places could do.
    for (double y = 40; y < c.h; y += 110)
        for (double x = 40; x < c.w; x += 130) {
            blobPath(cr, c.random, x + c.random.uniform(-30, 30), y + c.random.uniform(-30, 30),
                     c.random.uniform(30, 60), c.random.uniform(20, 45), 9);
            setColour(cr, withAlpha(darker(dirt, c.random.uniform(0, 0.3)), c.random.uniform(0.35, 0.6)));
            cairo_fill(cr);
        }
}

// A gust of wind: swirls and streaks; pose shifts them so each frame differs.
void wind(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h, phase = c.pose;
    Rgba air = c.colour(0, "#B3E5FC");
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        // The pose is used directly as an angle in radians. Adding i puts the four streaks out of
        // step, each bobbing by up to 0.05 h around its own height.
        double y = h * (0.2 + 0.2 * i) + std::sin(phase + i) * h * 0.05;
        // The remainder makes the start drift right and then jump back, staying between 0.05 w and
        // 0.35 w for poses of zero or more. With w = 1000, pose 10 and i = 1, 450 wraps to 150 and
        // x0 is 200.
        double x0 = w * 0.05 + std::fmod(phase * 40 + i * 50, w * 0.3);
        cairo_set_line_width(cr, h * 0.06);
        setColour(cr, withAlpha(i % 2 ? air : lighter(air, 0.5), 0.9));
        cairo_move_to(cr, x0, y);
        cairo_curve_to(cr, x0 + w * 0.25, y - h * 0.12, x0 + w * 0.45, y + h * 0.12, w * 0.8, y);
        cairo_stroke(cr);
        double r = h * 0.08;
        cairo_new_sub_path(cr);
        // The centre is one radius above the streak's end and the arc starts at its lowest point,
        // so the curl begins exactly where the streak stops. It covers 270 degrees at pose 0 and
        // more as the pose grows.
        cairo_arc(cr, w * 0.8, y - r, r, M_PI / 2, M_PI / 2 + 1.5 * M_PI + phase * 0.5);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 5; ++i) {  // leaves caught in the wind
        double a = phase * 1.3 + i * 1.25;
        ellipsePath(cr, w * (0.2 + 0.15 * i), h * (0.5 + 0.35 * std::sin(a)), w * 0.025, h * 0.035);
        setColour(cr, parseColour(i % 2 ? "#FBC02D" : "#7CB342"));
        cairo_fill(cr);
    }
}

// Control points at -0.05 w and 1.05 w lie outside the canvas to pull the sides into a bulge; the
// curves themselves stay inside. The mouth is drawn after the body to cover its straight top edge.
void garbageBag(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    Rgba bag = c.colour(0, "#37474F");
    cairo_move_to(cr, w * 0.18, h * 0.25);
    cairo_curve_to(cr, w * -0.05, h * 0.7, w * 0.1, h * 0.98, w * 0.5, h * 0.98);
    cairo_curve_to(cr, w * 0.9, h * 0.98, w * 1.05, h * 0.7, w * 0.82, h * 0.25);
    cairo_close_path(cr);
    fillAndOutline(c, bag);
    ellipsePath(cr, w / 2, h * 0.24, w * 0.34, h * 0.1);  // open mouth
    fillAndOutline(c, darker(bag, 0.6));
    ellipsePath(cr, w * 0.32, h * 0.6, w * 0.06, h * 0.15);
    setColour(cr, {1, 1, 1, 0.2});
    cairo_fill(cr);
}

// The dustbin is two pictures: the back (whole bin with its dark inside) and the front wall,
// drawn in front of what is dropped in.
void binBody(Canvas& c, bool front) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    Rgba bin = c.colour(0, "#2E7D32");
    if (!front) {
        // The back picture holds just the dark opening. It spans 0.06 w to 0.94 w at 0.2 h, the
        // same as the front wall's top edge, so the two line up when drawn at the same place and
        // size.
        ellipsePath(cr, w / 2, h * 0.2, w * 0.44, h * 0.1);
        fillAndOutline(c, darker(bin, 0.6));
        return;
    }
    cairo_move_to(cr, w * 0.06, h * 0.2);
    cairo_line_to(cr, w * 0.94, h * 0.2);
    cairo_line_to(cr, w * 0.84, h * 0.98);
    cairo_line_to(cr, w * 0.16, h * 0.98);
    cairo_close_path(cr);
    fillAndOutline(c, bin);
    cairo_set_line_width(cr, c.line());
    setColour(cr, darker(bin, 0.25));
    for (double x : {0.35, 0.5, 0.65}) {
        cairo_move_to(cr, w * x, h * 0.32);
        // Ribs close in towards the middle as the wall tapers: the one at 0.35 ends at 0.5 - 0.15
        // * 0.85 = 0.3725, while the middle one stays upright.
        cairo_line_to(cr, w * (0.5 + (x - 0.5) * 0.85), h * 0.88);
    }
    cairo_stroke(cr);
    // Recycling arrows as a white triangle.
    cairo_move_to(cr, w / 2, h * 0.45);
    cairo_line_to(cr, w * 0.62, h * 0.68);
    cairo_line_to(cr, w * 0.38, h * 0.68);
    cairo_close_path(cr);
    cairo_set_line_width(cr, c.line() * 1.3);
    setColour(cr, parseColour("#FFFFFF"));
    cairo_stroke(cr);
}

void towel(Canvas& c) {
    double m = c.line();
    roundedRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, std::min(c.w, c.h) * 0.18);
    Rgba cloth = c.colour(0, "#4FC3F7");
    fillAndOutline(c, cloth);
    for (int i = 1; i <= 2; ++i) {
        // The stripes start at 0.25 h and 0.45 h. Insetting them by two line widths, against one
        // for the cloth, keeps them off the side outlines.
        cairo_rectangle(c.cr, m * 2, c.h * (0.2 * i + 0.05), c.w - 4 * m, c.h * 0.08);
        setColour(c.cr, lighter(cloth, 0.6));
        cairo_fill(c.cr);
    }
}

// A broom, head at the bottom; pose 1 shows dust on its bristles.
void broom(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    // The handle runs slightly past 0.58 h, where the head begins, and the head drawn next hides
    // its end.
    cairo_rectangle(cr, w * 0.45, 2, w * 0.1, h * 0.6);
    fillAndOutline(c, c.colour(1, "#8D6E63"));
    cairo_move_to(cr, w * 0.3, h * 0.58);
    cairo_line_to(cr, w * 0.7, h * 0.58);
    cairo_line_to(cr, w * 0.95, h * 0.98);
    cairo_line_to(cr, w * 0.05, h * 0.98);
    cairo_close_path(cr);
    Rgba straw = c.colour(0, "#FFCA28");
    fillAndOutline(c, straw);
    cairo_set_line_width(cr, 2);
    setColour(cr, darker(straw, 0.3));
    for (int i = 0; i < 9; ++i) {
        // Dividing by 8.0 rather than 8 avoids integer division, so t goes from 0 to 1. Bristles
        // fan from 0.33-0.67 w at the top to 0.1-0.9 w at the bottom, inside the head's edges.
        double t = i / 8.0;
        cairo_move_to(cr, w * (0.33 + 0.34 * t), h * 0.62);
        cairo_line_to(cr, w * (0.1 + 0.8 * t), h * 0.96);
    }
    cairo_stroke(cr);
    if (c.pose > 0) {  // dust caught in the bristles
        blobPath(cr, c.random, w / 2, h * 0.72, w * 0.36, h * 0.1, 9);
        setColour(cr, parseColour("#5D4037E6"));
        cairo_fill(cr);
    }
}

// Garden shears; pose 1 has the blades open.
void shears(Canvas& c) {
    cairo_t* cr = c.cr;
    // The angle is in radians and applies to each half, so the blades stand twice this far apart.
    double w = c.w, h = c.h, open = c.pose > 0 ? 0.45 : 0.1;
    cairo_translate(cr, w * 0.5, h * 0.55);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        // Each half is a blade to the right of the pivot and a grip to the left, turned as one
        // rigid piece. The blade that goes down therefore has the grip that goes up, and the
        // halves cross at the pivot.
        cairo_rotate(cr, side * open);
        cairo_move_to(cr, 0, -h * 0.06);
        cairo_line_to(cr, w * 0.46, 0);
        cairo_line_to(cr, 0, h * 0.06);
        cairo_close_path(cr);
        fillAndOutline(c, c.colour(1, "#CFD8DC"));
        roundedRect(cr, -w * 0.46, -h * 0.07, w * 0.42, h * 0.14, h * 0.07);
        fillAndOutline(c, c.colour(0, "#E53935"));
        cairo_restore(cr);
    }
    ellipsePath(cr, 0, 0, h * 0.05, h * 0.05);
    fillAndOutline(c, parseColour("#FFFFFF"));
    cairo_identity_matrix(cr);
}

// A sponge cloth; pose 1 shows it dirty.
void sponge(Canvas& c) {
    double m = c.line();
    Rgba foam = c.colour(0, "#FFEB3B");
    roundedRect(c.cr, m, c.h * 0.2, c.w - 2 * m, c.h * 0.6, c.h * 0.12);
    fillAndOutline(c, foam);
    roundedRect(c.cr, m, c.h * 0.2, c.w - 2 * m, c.h * 0.18, c.h * 0.08);
    fillAndOutline(c, c.colour(1, "#43A047"));
    for (int i = 0; i < 10; ++i) {
        // Pores start at 0.45 h, below the coloured strip that ends at 0.38 h.
        ellipsePath(c.cr, c.random.uniform(c.w * 0.1, c.w * 0.9), c.random.uniform(c.h * 0.45, c.h * 0.75), 3, 3);
        setColour(c.cr, darker(foam, 0.2));
        cairo_fill(c.cr);
    }
    if (c.pose > 0) {
        // The dirt draws its random numbers after the pores, so with the same seed the pores sit
        // in the same places on the clean and the dirty picture.
        blobPath(c.cr, c.random, c.w * 0.55, c.h * 0.62, c.w * 0.3, c.h * 0.12, 9);
        setColour(c.cr, parseColour("#6D4C41CC"));
        cairo_fill(c.cr);
    }
}

// A hammer, head at the top left.
void hammer(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // Turning the upright hammer by -0.5 radians, anticlockwise on screen, moves its head to the
    // left. The head is drawn after the handle and covers its top 0.03 h.
    cairo_rotate(cr, -0.5);
    roundedRect(cr, -w * 0.06, -h * 0.25, w * 0.12, h * 0.72, 6);
    fillAndOutline(c, c.colour(1, "#A1887F"));
    roundedRect(cr, -w * 0.3, -h * 0.42, w * 0.6, h * 0.2, 5);
    fillAndOutline(c, c.colour(0, "#78909C"));
    cairo_restore(cr);
}

}  // namespace

// The drawing functions are local to this file, so the table is how other code reaches them, and
// these keys are the names it must use. Assigning replaces whatever was stored under the same key.
void addPlaygroundShapes(ShapeTable& t) {
    t["playground"] = playground;
    t["slide"] = slide;
    t["swing"] = swing;
    t["climber"] = climber;
    t["seesaw"] = seesaw;
    t["pinwheel"] = pinwheel;
    t["leaf"] = leaf;
    t["litter"] = litter;
    t["grass_tuft"] = grassTuft;
    t["screen_dirt"] = screenDirt;
    t["wind"] = wind;
    t["garbage_bag"] = garbageBag;
    // The lambdas fix the extra flag, giving both bin pictures the single-argument form the other
    // entries have.
    t["bin_back"] = [](Canvas& c) { binBody(c, false); };
    t["bin_front"] = [](Canvas& c) { binBody(c, true); };
    t["towel"] = towel;
    t["broom"] = broom;
    t["shears"] = shears;
    t["sponge"] = sponge;
    t["hammer"] = hammer;
}

}  // namespace content
