// The class pets: the cat, the dog and the turtle, their faces and houses, what is wrong with
// them (wounds, dust, threads, tears, dirt, thorns, the broken shell) and the care tools.
// Positions in "fields" are the picture's own points, y down.
#include <cmath>

#include "content/gen/draw.h"

namespace content {
namespace {

// A point list field ([[x, y], ...]); empty when absent.
std::vector<std::pair<double, double>> points(const Canvas& c, const char* key) {
    std::vector<std::pair<double, double>> out;
    if (!c.fields || !c.fields->contains(key)) return out;
    for (const auto& p : (*c.fields)[key]) out.emplace_back(p[0].get<double>(), p[1].get<double>());
    return out;
}

// A number list field ([a, b, ...]); `fallback` when absent.
std::vector<double> numbers(const Canvas& c, const char* key, std::vector<double> fallback) {
    if (!c.fields || !c.fields->contains(key)) return fallback;
    return (*c.fields)[key].get<std::vector<double>>();
}

std::string text(const Canvas& c, const char* key, const char* fallback) {
    if (!c.fields || !c.fields->contains(key) || !(*c.fields)[key].is_string()) return fallback;
    return (*c.fields)[key].get<std::string>();
}

void openEye(Canvas& c, double x, double y, double r) {
    ellipsePath(c.cr, x, y, r, r * 1.1);
    fillAndOutline(c, parseColour("#FFFFFF"), 0.6);
    ellipsePath(c.cr, x + r * 0.15, y + r * 0.1, r * 0.55, r * 0.65);
    setColour(c.cr, parseColour("#263238"));
    cairo_fill(c.cr);
    ellipsePath(c.cr, x + r * 0.3, y - r * 0.2, r * 0.18, r * 0.18);
    setColour(c.cr, parseColour("#FFFFFF"));
    cairo_fill(c.cr);
}

// A pet seen from the front: "species" cat, dog or turtle; "head" [cx, cy, r], "body" [cx, cy,
// rx, ry], "eyes" (two points), "eye_r", "nose". The mouth is left out (the lips picture goes
// there) unless "mouth" [x, y, width] asks for one, a smile or with "frown" a frown. The turtle's back is a soft ring where its shell belongs (the shell is drawn behind);
// with "shell" set it wears its shell.
void pet(Canvas& c) {
    cairo_t* cr = c.cr;
    const std::string species = text(c, "species", "cat");
    const auto head = numbers(c, "head", {c.w / 2, c.h * 0.3, c.w * 0.3});
    const auto body = numbers(c, "body", {c.w / 2, c.h * 0.7, c.w * 0.4, c.h * 0.28});
    Rgba fur = c.colour(0, "#FFB74D"), inner = c.colour(1, "#FFE0B2"), dark = c.colour(2, "#5D4037");
    const double r = head[2];
    if (species == "turtle") {
        // Legs and tail first, then the back, then the head over it.
        for (auto [sx, sy] : {std::pair{-1.0, -0.55}, {1.0, -0.55}, {-1.0, 0.6}, {1.0, 0.6}}) {
            ellipsePath(cr, body[0] + sx * body[2] * 0.95, body[1] + sy * body[3], body[2] * 0.28, body[3] * 0.3);
            fillAndOutline(c, fur);
        }
        ellipsePath(cr, body[0], body[1] + body[3] * 1.05, body[2] * 0.12, body[3] * 0.15);
        fillAndOutline(c, fur);
        ellipsePath(cr, body[0], body[1], body[2], body[3]);
        if (c.number("shell", 0) > 0) {
            fillAndOutline(c, c.colour(3, "#6D8B3A"), 1.2);
            setColour(cr, darker(c.colour(3, "#6D8B3A"), 0.3));
            cairo_set_line_width(cr, c.line());
            for (int i = -1; i <= 1; ++i) {
                ellipsePath(cr, body[0] + i * body[2] * 0.55, body[1], body[2] * 0.25, body[3] * 0.45);
                cairo_stroke(cr);
            }
        } else {
            setColour(cr, withAlpha(inner, 0.45));
            cairo_fill_preserve(cr);
            double dash[] = {10, 8};
            cairo_set_dash(cr, dash, 2, 0);
            cairo_set_line_width(cr, c.line());
            setColour(cr, darker(fur, 0.3));
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
        }
    } else {
        ellipsePath(cr, body[0], body[1], body[2], body[3]);
        fillAndOutline(c, fur);
        ellipsePath(cr, body[0], body[1] + body[3] * 0.1, body[2] * 0.55, body[3] * 0.7);
        setColour(cr, inner);
        cairo_fill(cr);
        for (int side = -1; side <= 1; side += 2) {  // front paws
            ellipsePath(cr, body[0] + side * body[2] * 0.45, body[1] + body[3] * 0.88, body[2] * 0.28, body[3] * 0.14);
            fillAndOutline(c, lighter(fur, 0.15));
        }
        // Tail to the right.
        cairo_move_to(cr, body[0] + body[2] * 0.8, body[1] + body[3] * 0.5);
        cairo_curve_to(cr, body[0] + body[2] * 1.25, body[1], body[0] + body[2] * 0.9, body[1] - body[3] * 0.7,
                       body[0] + body[2] * 1.05, body[1] - body[3] * 0.95);
        cairo_set_line_width(cr, std::max(6.0, r * 0.14));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColour(cr, darker(fur, 0.1));
        cairo_stroke(cr);
    }
    // Ears behind the head.
    if (species == "cat") {
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, head[0] + side * r * 0.25, head[1] - r * 0.8);
            cairo_line_to(cr, head[0] + side * r * 0.85, head[1] - r * 1.25);
            cairo_line_to(cr, head[0] + side * r * 0.95, head[1] - r * 0.35);
            cairo_close_path(cr);
            fillAndOutline(c, fur);
        }
    }
    ellipsePath(cr, head[0], head[1], r, r * (species == "turtle" ? 0.9 : 0.95));
    fillAndOutline(c, fur);
    if (species == "dog") {
        for (int side = -1; side <= 1; side += 2) {  // floppy ears over the head's sides
            ellipsePath(cr, head[0] + side * r * 0.95, head[1] + r * 0.05, r * 0.32, r * 0.62);
            fillAndOutline(c, dark);
        }
        ellipsePath(cr, head[0], head[1] + r * 0.45, r * 0.5, r * 0.38);  // muzzle
        setColour(cr, inner);
        cairo_fill(cr);
    }
    const double eyeR = c.number("eye_r", r * 0.16);
    for (auto [x, y] : points(c, "eyes")) openEye(c, x, y, eyeR);
    for (auto [x, y] : points(c, "nose")) {
        ellipsePath(cr, x, y, eyeR * 0.7, eyeR * 0.5);
        setColour(cr, species == "cat" ? parseColour("#F06292") : parseColour("#3E2723"));
        cairo_fill(cr);
        if (species == "cat") {  // whiskers
            cairo_set_line_width(cr, 2);
            setColour(cr, darker(fur, 0.45));
            for (int side = -1; side <= 1; side += 2)
                for (int k = -1; k <= 1; ++k) {
                    cairo_move_to(cr, x + side * eyeR * 1.2, y + k * eyeR * 0.4);
                    cairo_line_to(cr, x + side * r * 0.75, y + k * eyeR * 0.8);
                }
            cairo_stroke(cr);
        }
    }
    const auto mouth = numbers(c, "mouth", {});
    if (mouth.size() == 3) {
        const double x = mouth[0], y = mouth[1], half = mouth[2] / 2, bend = c.number("frown", 0) > 0 ? -half * 0.6 : half * 0.6;
        cairo_move_to(cr, x - half, y);
        cairo_curve_to(cr, x - half * 0.4, y + bend, x + half * 0.4, y + bend, x + half, y);
        cairo_set_line_width(cr, std::max(2.5, half * 0.25));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColour(cr, dark);
        cairo_stroke(cr);
    }
}

// Closed eyes laid over the pet's open ones: lids in the fur colour with a sleepy line.
void closedEyes(Canvas& c) {
    const double r = c.number("r", 16);
    for (auto [x, y] : points(c, "eyes")) {
        ellipsePath(c.cr, x, y, r * 1.15, r * 1.2);
        setColour(c.cr, c.colour(0, "#FFB74D"));
        cairo_fill(c.cr);
        cairo_arc(c.cr, x, y - r * 0.2, r * 0.8, M_PI * 0.15, M_PI * 0.85);
        cairo_set_line_width(c.cr, std::max(2.5, r * 0.22));
        cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
        setColour(c.cr, parseColour("#3E2723"));
        cairo_stroke(c.cr);
    }
}

// The pet's mouth. pose 0 normal, 1 sad, 2 happy, 3 open, 4 closed (chewing), 5 in pain.
void lips(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, m = c.line() * 1.2;
    Rgba ink = c.colour(0, "#4E342E"), mouth = c.colour(1, "#C62828");
    cairo_set_line_width(cr, std::max(3.0, h * 0.12));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, ink);
    switch (int(c.pose)) {
        case 1:  // a frown
            cairo_move_to(cr, m, h - m);
            cairo_curve_to(cr, w * 0.3, h * 0.25, w * 0.7, h * 0.25, w - m, h - m);
            cairo_stroke(cr);
            break;
        case 2:  // a wide open smile with a tongue
            cairo_move_to(cr, m, m);
            cairo_curve_to(cr, w * 0.2, h * 1.15, w * 0.8, h * 1.15, w - m, m);
            cairo_close_path(cr);
            fillAndOutline(c, mouth);
            ellipsePath(cr, w / 2, h * 0.68, w * 0.18, h * 0.18);
            setColour(cr, parseColour("#F48FB1"));
            cairo_fill(cr);
            break;
        case 3:  // open wide
            ellipsePath(cr, w / 2, h / 2, w * 0.3, h / 2 - m);
            fillAndOutline(c, mouth);
            break;
        case 4:  // shut, cheeks full
            cairo_move_to(cr, w * 0.2, h / 2);
            cairo_line_to(cr, w * 0.8, h / 2);
            cairo_stroke(cr);
            for (double x : {w * 0.15, w * 0.85}) {
                ellipsePath(cr, x, h / 2, h * 0.2, h * 0.2);
                setColour(cr, withAlpha(parseColour("#F48FB1"), 0.8));
                cairo_fill(cr);
            }
            break;
        case 5:  // gritted teeth
            roundedRect(cr, m, h * 0.2, w - 2 * m, h * 0.6, h * 0.2);
            fillAndOutline(c, parseColour("#FFFFFF"));
            cairo_set_line_width(cr, 2);
            setColour(cr, ink);
            cairo_move_to(cr, m, h / 2);
            for (int i = 1; i <= 6; ++i) cairo_line_to(cr, m + (w - 2 * m) * i / 6, i % 2 ? h * 0.3 : h * 0.7);
            cairo_stroke(cr);
            break;
        default:  // a gentle smile
            cairo_move_to(cr, m, m * 1.5);
            cairo_curve_to(cr, w * 0.3, h - m, w * 0.7, h - m, w - m, m * 1.5);
            cairo_stroke(cr);
            break;
    }
}

// A pet house: pose 0 the house with a dark doorway at "door" [x, y, w, h]; pose 1 only the
// door frame and sill, drawn over the pet who sits in the doorway.
void petHouse(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    const auto door = numbers(c, "door", {w * 0.2, h * 0.4, w * 0.6, h * 0.55});
    Rgba wall = c.colour(0, "#EF9A9A"), roof = c.colour(1, "#8D6E63");
    const double frame = std::max(8.0, w * 0.05);
    if (c.pose < 1) {
        cairo_rectangle(cr, w * 0.08, h * 0.35, w * 0.84, h * 0.63);
        fillAndOutline(c, wall);
        cairo_move_to(cr, 2, h * 0.4);
        cairo_line_to(cr, w / 2, 2);
        cairo_line_to(cr, w - 2, h * 0.4);
        cairo_close_path(cr);
        fillAndOutline(c, roof);
        roundedRect(cr, door[0], door[1], door[2], door[3], door[2] * 0.45);
        setColour(cr, parseColour("#3E2723"));
        cairo_fill(cr);
        return;
    }
    // The frame: two posts and the sill, so the pet shows between them.
    cairo_rectangle(cr, door[0] - frame, door[1] + door[3] * 0.35, frame * 1.4, door[3] * 0.65);
    cairo_rectangle(cr, door[0] + door[2] - frame * 0.4, door[1] + door[3] * 0.35, frame * 1.4, door[3] * 0.65);
    cairo_rectangle(cr, door[0] - frame, door[1] + door[3] - frame * 0.6, door[2] + frame * 2, frame * 1.4);
    fillAndOutline(c, darker(wall, 0.15));
}

// A little glass tank with water and pebbles for the turtle.
void turtleTank(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, m = c.line();
    roundedRect(cr, m, h * 0.2, w - 2 * m, h * 0.78, 14);
    fillAndOutline(c, withAlpha(c.colour(0, "#81D4FA"), 0.55));
    cairo_rectangle(cr, m * 2, h * 0.2, w - 4 * m, h * 0.1);
    setColour(cr, withAlpha(parseColour("#FFFFFF"), 0.5));
    cairo_fill(cr);
    for (int i = 0; i < 18; ++i) {
        ellipsePath(cr, c.random.uniform(w * 0.08, w * 0.92), c.random.uniform(h * 0.86, h * 0.94), 9, 6);
        setColour(cr, mix(parseColour("#A1887F"), parseColour("#FFCC80"), c.random.uniform(0, 1)));
        cairo_fill(cr);
    }
}

// Tear drops: one ("drops" 1) filling the picture, or two side by side.
void tear(Canvas& c) {
    const int drops = int(c.number("drops", 1));
    const double dw = c.w / drops;
    for (int i = 0; i < drops; ++i) {
        const double cx = dw * (i + 0.5), top = c.line(), bottom = c.h - c.line(), r = std::min(dw * 0.4, c.h * 0.3);
        cairo_move_to(c.cr, cx, top);
        cairo_curve_to(c.cr, cx + r * 0.2, top + (bottom - top) * 0.3, cx + r, bottom - r * 1.2, cx + r, bottom - r);
        cairo_arc(c.cr, cx, bottom - r, r, 0, M_PI);
        cairo_curve_to(c.cr, cx - r, bottom - r * 1.2, cx - r * 0.2, top + (bottom - top) * 0.3, cx, top);
        cairo_close_path(c.cr);
        fillAndOutline(c, c.colour(0, "#4FC3F7CC"));
    }
}

// A sore: a pink patch with red scratches.
void wound(Canvas& c) {
    blobPath(c.cr, c.random, c.w / 2, c.h / 2, c.w / 2 - 2, c.h / 2 - 2, 8);
    setColour(c.cr, c.colour(1, "#F8BBD0"));
    cairo_fill(c.cr);
    cairo_set_line_width(c.cr, std::max(3.0, c.h * 0.1));
    cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
    setColour(c.cr, c.colour(0, "#D32F2F"));
    for (int i = 0; i < 3; ++i) {
        const double y = c.h * (0.3 + 0.2 * i);
        cairo_move_to(c.cr, c.w * 0.2, y + c.h * 0.1);
        cairo_line_to(c.cr, c.w * 0.8, y - c.h * 0.1);
    }
    cairo_stroke(c.cr);
}

// A dollop of white cream.
void cream(Canvas& c) {
    for (int i = 0; i < 3; ++i) {
        const double k = 1 - i * 0.28;
        ellipsePath(c.cr, c.w / 2, c.h * (0.62 - 0.16 * i), c.w * 0.45 * k, c.h * 0.3 * k);
        fillAndOutline(c, lighter(c.colour(0, "#FFFDE7"), 0.1 * i), 0.7);
    }
}

// A tangle of thread caught in the fur.
void thread(Canvas& c) {
    cairo_t* cr = c.cr;
    cairo_set_line_width(cr, std::max(2.5, c.h * 0.05));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, c.colour(0, "#7E57C2"));
    cairo_move_to(cr, c.w * 0.05, c.h * 0.5);
    for (int i = 0; i < 7; ++i) {
        const double cx = c.random.uniform(c.w * 0.25, c.w * 0.75), cy = c.random.uniform(c.h * 0.25, c.h * 0.75);
        cairo_arc(cr, cx, cy, c.random.uniform(c.h * 0.12, c.h * 0.28), 0, 2 * M_PI);
    }
    cairo_line_to(cr, c.w * 0.95, c.h * 0.4);
    cairo_stroke(cr);
}

// A tube of cream, cap to the top left.
void tube(Canvas& c) {
    cairo_t* cr = c.cr;
    cairo_save(cr);
    cairo_translate(cr, c.w / 2, c.h / 2);
    cairo_rotate(cr, -0.6);
    const double L = std::hypot(c.w, c.h) * 0.6, T = std::min(c.w, c.h) * 0.3;
    cairo_move_to(cr, -L / 2, -T / 2);
    cairo_line_to(cr, L * 0.3, -T / 2);
    cairo_line_to(cr, L * 0.38, -T * 0.2);
    cairo_line_to(cr, L * 0.38, T * 0.2);
    cairo_line_to(cr, L * 0.3, T / 2);
    cairo_line_to(cr, -L / 2, T / 2);
    cairo_close_path(cr);
    fillAndOutline(c, c.colour(0, "#E3F2FD"));
    cairo_rectangle(cr, -L * 0.2, -T / 2, L * 0.25, T);
    setColour(cr, c.colour(1, "#E53935"));
    cairo_fill(cr);
    cairo_rectangle(cr, L * 0.38, -T * 0.25, L * 0.12, T * 0.5);
    fillAndOutline(c, c.colour(2, "#1E88E5"));
    cairo_restore(cr);
}

// A hair dryer, nozzle to the left; pose 1 shows air streaming out.
void hairDryer(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    Rgba shell = c.colour(0, "#EC407A");
    roundedRect(cr, w * 0.52, h * 0.45, w * 0.16, h * 0.5, 8);  // handle
    fillAndOutline(c, darker(shell, 0.2));
    cairo_rectangle(cr, w * 0.18, h * 0.22, w * 0.4, h * 0.22);  // nozzle
    fillAndOutline(c, lighter(shell, 0.2));
    ellipsePath(cr, w * 0.64, h * 0.33, w * 0.22, h * 0.26);
    fillAndOutline(c, shell);
    ellipsePath(cr, w * 0.64, h * 0.33, w * 0.09, h * 0.1);
    setColour(cr, parseColour("#FFFFFF"));
    cairo_fill(cr);
    if (c.pose > 0) {
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColour(cr, parseColour("#4FC3F7"));
        for (int i = 0; i < 3; ++i) {
            const double y = h * (0.24 + 0.09 * i);
            cairo_move_to(cr, w * 0.15, y);
            cairo_curve_to(cr, w * 0.1, y - 6, w * 0.06, y + 6, w * 0.02, y);
        }
        cairo_stroke(cr);
    }
}

// Scissors, blades to the left; pose 1 has them open.
void scissors(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, open = c.pose > 0 ? 0.4 : 0.06;
    cairo_translate(cr, w * 0.55, h / 2);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_rotate(cr, side * open);
        cairo_move_to(cr, 0, -h * 0.05);
        cairo_line_to(cr, -w * 0.52, 0);
        cairo_line_to(cr, 0, h * 0.05);
        cairo_close_path(cr);
        fillAndOutline(c, c.colour(1, "#B0BEC5"));
        cairo_restore(cr);
    }
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, w * 0.25, side * h * 0.2, h * 0.14, 0, 2 * M_PI);
        cairo_set_line_width(cr, std::max(4.0, h * 0.08));
        setColour(cr, c.colour(0, "#FB8C00"));
        cairo_stroke(cr);
    }
    cairo_identity_matrix(cr);
}

// A plate seen from the side; pose 1 holds a heap of pasta.
void plate(Canvas& c) {
    ellipsePath(c.cr, c.w / 2, c.h * 0.62, c.w / 2 - c.line(), c.h * 0.34);
    fillAndOutline(c, c.colour(0, "#FFFFFF"));
    ellipsePath(c.cr, c.w / 2, c.h * 0.6, c.w * 0.32, c.h * 0.18);
    setColour(c.cr, darker(c.colour(0, "#FFFFFF"), 0.08));
    cairo_fill(c.cr);
    if (c.pose > 0) {
        blobPath(c.cr, c.random, c.w / 2, c.h * 0.45, c.w * 0.3, c.h * 0.25, 10);
        fillAndOutline(c, parseColour("#FFD54F"));
    }
}

// A heap of pasta: yellow curls.
void pasta(Canvas& c) {
    cairo_t* cr = c.cr;
    blobPath(cr, c.random, c.w / 2, c.h * 0.55, c.w / 2 - 2, c.h * 0.42, 11);
    fillAndOutline(c, c.colour(0, "#FFD54F"), 0.6);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, darker(c.colour(0, "#FFD54F"), 0.3));
    for (int i = 0; i < 9; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, c.random.uniform(c.w * 0.2, c.w * 0.8), c.random.uniform(c.h * 0.35, c.h * 0.75), c.h * 0.12, 0, M_PI * 1.4);
    }
    cairo_stroke(cr);
}

// A spoon, bowl to the left; pose 1 carries pasta.
void spoon(Canvas& c) {
    cairo_t* cr = c.cr;
    roundedRect(cr, c.w * 0.4, c.h * 0.4, c.w * 0.58, c.h * 0.2, c.h * 0.1);
    fillAndOutline(c, c.colour(0, "#B0BEC5"));
    ellipsePath(cr, c.w * 0.22, c.h / 2, c.w * 0.2, c.h * 0.4);
    fillAndOutline(c, c.colour(0, "#B0BEC5"));
    if (c.pose > 0) {
        blobPath(cr, c.random, c.w * 0.22, c.h * 0.42, c.w * 0.17, c.h * 0.32, 8);
        fillAndOutline(c, parseColour("#FFD54F"), 0.6);
    }
}

// A paper tissue; pose 1 is wet.
void tissue(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    cairo_move_to(cr, w * 0.15, h * 0.25);
    cairo_curve_to(cr, w * 0.4, h * 0.1, w * 0.6, h * 0.35, w * 0.85, h * 0.2);
    cairo_line_to(cr, w * 0.8, h * 0.85);
    cairo_curve_to(cr, w * 0.55, h * 0.95, w * 0.4, h * 0.7, w * 0.2, h * 0.88);
    cairo_close_path(cr);
    fillAndOutline(c, c.pose > 0 ? parseColour("#B3E5FC") : c.colour(0, "#FFFFFF"));
    if (c.pose > 0)
        for (int i = 0; i < 4; ++i) {
            ellipsePath(cr, c.random.uniform(w * 0.3, w * 0.7), c.random.uniform(h * 0.35, h * 0.75), 5, 7);
            setColour(cr, parseColour("#0288D1"));
            cairo_fill(cr);
        }
}

// A bag of dog food with a bone on it, its open end at the top.
void foodBag(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    cairo_move_to(cr, w * 0.2, h * 0.12);
    cairo_line_to(cr, w * 0.8, h * 0.12);
    cairo_line_to(cr, w * 0.9, h * 0.95);
    cairo_line_to(cr, w * 0.1, h * 0.95);
    cairo_close_path(cr);
    fillAndOutline(c, c.colour(0, "#FF8A65"));
    cairo_set_line_width(cr, h * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, parseColour("#FFFFFF"));
    cairo_move_to(cr, w * 0.35, h * 0.55);
    cairo_line_to(cr, w * 0.65, h * 0.55);
    cairo_stroke(cr);
    for (double x : {w * 0.33, w * 0.67})
        for (double y : {h * 0.5, h * 0.6}) {
            ellipsePath(cr, x, y, h * 0.05, h * 0.05);
            cairo_fill(cr);
        }
}

// A food bowl: pose 0 its back half and the dark inside, pose 1 its front, which hides the
// bottom of the food.
void bowl(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    Rgba glaze = c.colour(0, "#42A5F5");
    if (c.pose < 1) {
        ellipsePath(cr, w / 2, h * 0.3, w / 2 - c.line(), h * 0.25);
        fillAndOutline(c, darker(glaze, 0.25));
        ellipsePath(cr, w / 2, h * 0.32, w * 0.42, h * 0.18);
        setColour(cr, darker(glaze, 0.5));
        cairo_fill(cr);
        return;
    }
    cairo_move_to(cr, c.line(), h * 0.3);
    cairo_curve_to(cr, w * 0.25, h * 0.55, w * 0.75, h * 0.55, w - c.line(), h * 0.3);
    cairo_line_to(cr, w * 0.85, h * 0.95);
    cairo_line_to(cr, w * 0.15, h * 0.95);
    cairo_close_path(cr);
    fillAndOutline(c, glaze);
    drawLabel(c, text(c, "name", "DOG"), w * 0.3, h * 0.55, w * 0.4, h * 0.32, true);
}

// A heap of brown kibble.
void kibble(Canvas& c) {
    for (int i = 0; i < 40; ++i) {
        const double t = c.random.uniform(0, 1);
        const double x = c.random.uniform(c.w * 0.08, c.w * 0.92);
        const double y = c.h * (0.95 - 0.7 * (1 - std::abs(x / c.w - 0.5) * 2) * t);
        ellipsePath(c.cr, x, y, c.h * 0.12, c.h * 0.09);
        fillAndOutline(c, mix(c.colour(0, "#8D6E63"), parseColour("#D7A86E"), c.random.uniform(0, 1)), 0.4);
    }
}

// A turtle shell seen from above: a dome with plates; "badge" 1 adds a plus (the repair tool).
void shell(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    Rgba plates = c.colour(0, "#7CB342");
    ellipsePath(cr, w / 2, h / 2, w / 2 - c.line(), h / 2 - c.line());
    fillAndOutline(c, plates, 1.3);
    cairo_set_line_width(cr, c.line());
    setColour(cr, darker(plates, 0.35));
    for (int i = -1; i <= 1; ++i) {
        cairo_new_sub_path(cr);
        ellipsePath(cr, w / 2 + i * w * 0.27, h / 2, w * 0.13, h * 0.22);
        cairo_stroke(cr);
    }
    if (c.number("badge", 0) > 0) {
        ellipsePath(cr, w * 0.78, h * 0.25, w * 0.18, h * 0.18);
        fillAndOutline(c, parseColour("#FFFFFF"));
        cairo_set_line_width(cr, w * 0.07);
        setColour(cr, parseColour("#E53935"));
        cairo_move_to(cr, w * 0.78, h * 0.13);
        cairo_line_to(cr, w * 0.78, h * 0.37);
        cairo_move_to(cr, w * 0.66, h * 0.25);
        cairo_line_to(cr, w * 0.9, h * 0.25);
        cairo_stroke(cr);
    }
}

// The damage on the broken shell: cracks and dark gaps where pieces are missing; see-through
// elsewhere.
void shellCracks(Canvas& c) {
    cairo_t* cr = c.cr;
    for (int i = 0; i < 4; ++i) {
        blobPath(cr, c.random, c.random.uniform(c.w * 0.25, c.w * 0.75), c.random.uniform(c.h * 0.3, c.h * 0.7),
                 c.w * 0.08, c.h * 0.1, 6);
        setColour(cr, withAlpha(parseColour("#3E2723"), 0.85));
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, std::max(3.0, c.line()));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, parseColour("#212121"));
    for (int i = 0; i < 5; ++i) {
        double x = c.random.uniform(c.w * 0.2, c.w * 0.8), y = c.random.uniform(c.h * 0.2, c.h * 0.8);
        cairo_move_to(cr, x, y);
        for (int k = 0; k < 4; ++k) {
            x += c.random.uniform(-c.w * 0.08, c.w * 0.08);
            y += c.random.uniform(-c.h * 0.1, c.h * 0.1);
            cairo_line_to(cr, x, y);
        }
    }
    cairo_stroke(cr);
}

// The shell's outline on the jigsaw page, with a numbered slot for each piece ("slots": the
// pieces' centres in this picture, "slot" their size).
void shellShadow(Canvas& c) {
    cairo_t* cr = c.cr;
    ellipsePath(cr, c.w / 2, c.h / 2, c.w / 2 - c.line(), c.h / 2 - c.line());
    fillAndOutline(c, c.colour(0, "#33691E80"), 1.3);
    const auto slot = numbers(c, "slot", {120, 90});
    int k = 0;
    for (auto [x, y] : points(c, "slots")) {
        roundedRect(cr, x - slot[0] / 2, y - slot[1] / 2, slot[0], slot[1], slot[1] * 0.25);
        double dash[] = {8, 6};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 3);
        setColour(cr, parseColour("#FFFFFFCC"));
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        drawLabel(c, std::to_string(++k), x - slot[0] * 0.2, y - slot[1] * 0.25, slot[0] * 0.4, slot[1] * 0.5, true);
    }
}

// A piece of the shell: a rounded plate with its number.
void shellPiece(Canvas& c) {
    cairo_t* cr = c.cr;
    blobPath(cr, c.random, c.w / 2, c.h / 2, c.w / 2 - c.line(), c.h / 2 - c.line(), 7);
    fillAndOutline(c, c.colour(0, "#8BC34A"), 1.2);
    ellipsePath(cr, c.w / 2, c.h / 2, c.w * 0.25, c.h * 0.25);
    cairo_set_line_width(cr, c.line());
    setColour(cr, darker(c.colour(0, "#8BC34A"), 0.35));
    cairo_stroke(cr);
    drawLabel(c, std::to_string(c.index), c.w * 0.3, c.h * 0.28, c.w * 0.4, c.h * 0.44);
}

// A thorn, point up.
void thorn(Canvas& c) {
    cairo_move_to(c.cr, c.w * 0.55, c.line());
    cairo_curve_to(c.cr, c.w * 0.7, c.h * 0.5, c.w * 0.9, c.h * 0.8, c.w * 0.8, c.h - c.line());
    cairo_line_to(c.cr, c.w * 0.2, c.h - c.line());
    cairo_curve_to(c.cr, c.w * 0.2, c.h * 0.7, c.w * 0.45, c.h * 0.5, c.w * 0.55, c.line());
    cairo_close_path(c.cr);
    fillAndOutline(c, c.colour(0, "#6D4C41"));
}

// Tweezers to pluck thorns, tips at the top left.
void tweezers(Canvas& c) {
    cairo_t* cr = c.cr;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, c.w * 0.82, c.h * 0.85);
        cairo_line_to(cr, c.w * (0.2 + side * 0.06), c.h * (0.2 - side * 0.06));
        cairo_set_line_width(cr, std::max(6.0, c.w * 0.08));
        setColour(cr, darker(c.colour(0, "#90A4AE"), 0.4));
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, std::max(4.0, c.w * 0.05));
        setColour(cr, c.colour(0, "#90A4AE"));
        cairo_stroke(cr);
    }
}

}  // namespace

void addPetShapes(ShapeTable& t) {
    t["pet"] = pet;
    t["pet_eyes_closed"] = closedEyes;
    t["lips"] = lips;
    t["pet_house"] = petHouse;
    t["turtle_tank"] = turtleTank;
    t["tear"] = tear;
    t["wound"] = wound;
    t["cream"] = cream;
    t["thread"] = thread;
    t["tube"] = tube;
    t["hair_dryer"] = hairDryer;
    t["scissors"] = scissors;
    t["plate"] = plate;
    t["pasta"] = pasta;
    t["spoon"] = spoon;
    t["tissue"] = tissue;
    t["food_bag"] = foodBag;
    t["bowl"] = bowl;
    t["kibble"] = kibble;
    t["shell"] = shell;
    t["shell_cracks"] = shellCracks;
    t["shell_shadow"] = shellShadow;
    t["shell_piece"] = shellPiece;
    t["thorn"] = thorn;
    t["tweezers"] = tweezers;
}

}  // namespace content
