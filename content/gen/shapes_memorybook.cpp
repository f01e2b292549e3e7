// The memory book: title boards and picture boxes, the decorations of the four boxes (a small
// puzzle, hanging letter tiles, a time-table icon, pet faces), the time-table board with its
// cells and the subject cards, the pet-photo backdrop, the pets and the camera button.
#include <cmath>
#include <string>

#include "content/gen/draw.h"

namespace content {
namespace {

// A plaque in the main colour with the label in light letters.
void bookBoard(Canvas& c) {
    const double m = c.line();
    roundedRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, c.h * 0.35);
    fillAndOutline(c, c.colour(0, "#43A047"), 1.3);
    drawLabel(c, c.label, c.w * 0.08, c.h * 0.12, c.w * 0.84, c.h * 0.76, true);
    c.label.clear();
}

// A photo mat: a light sheet in a thin border, with photo corners holding it.
void pictureBox(Canvas& c) {
    cairo_t* cr = c.cr;
    const double m = c.line();
    Rgba paper = c.colour(0, "#FFFFFF"), corner = c.colour(1, "#8D6E63");
    const Rgba tints[] = {parseColour("#E8F5E9"), parseColour("#FFEBEE"), parseColour("#E3F2FD"), parseColour("#F3E5F5")};
    roundedRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, 10);
    fillAndOutline(c, paper, 1.2);
    roundedRect(cr, c.w * 0.05, c.h * 0.07, c.w * 0.9, c.h * 0.86, 6);
    setColour(cr, tints[(std::max(c.index, 1) - 1) % 4]);
    cairo_fill(cr);
    const double s = std::min(c.w, c.h) * 0.16;
    for (int i = 0; i < 4; ++i) {
        const double x = i % 2 ? c.w - m : m, y = i / 2 ? c.h - m : m;
        const double dx = i % 2 ? -s : s, dy = i / 2 ? -s : s;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + dx, y);
        cairo_line_to(cr, x, y + dy);
        cairo_close_path(cr);
        fillAndOutline(c, corner);
    }
}

// A clipboard with a small coloured grid.
void timetableIcon(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba sheet = c.colour(0, "#FFFFFF"), band = c.colour(1, "#1E88E5"), clip = c.colour(2, "#FFCA28");
    const double m = c.line() * 1.5;
    roundedRect(cr, m, c.h * 0.1, c.w - 2 * m, c.h * 0.9 - m, 10);
    fillAndOutline(c, sheet, 1.2);
    cairo_rectangle(cr, m * 2, c.h * 0.2, c.w - 4 * m, c.h * 0.14);
    setColour(cr, band);
    cairo_fill(cr);
    const Rgba cells[] = {parseColour("#EF5350"), parseColour("#42A5F5"), parseColour("#66BB6A"),
                          parseColour("#FFA726"), parseColour("#AB47BC"), parseColour("#26A69A")};
    const double gx = c.w * 0.1, gy = c.h * 0.4, cw = c.w * 0.8 / 4, ch = c.h * 0.5 / 3;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) {
            roundedRect(cr, gx + k * cw + 3, gy + r * ch + 3, cw - 6, ch - 6, 3);
            setColour(cr, cells[(r * 4 + k * 5) % 6]);
            cairo_fill(cr);
        }
    roundedRect(cr, c.w * 0.38, m, c.w * 0.24, c.h * 0.16, 6);
    fillAndOutline(c, clip);
}

void eye(cairo_t* cr, double x, double y, double r) {
    ellipsePath(cr, x, y, r, r);
    setColour(cr, parseColour("#212121"));
    cairo_fill(cr);
    ellipsePath(cr, x + r * 0.35, y - r * 0.35, r * 0.35, r * 0.35);
    setColour(cr, {1, 1, 1, 1});
    cairo_fill(cr);
}

void smile(cairo_t* cr, double x, double y, double r, double width) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, M_PI * 0.15, M_PI * 0.85);
    cairo_set_line_width(cr, width);
    setColour(cr, parseColour("#3E2723"));
    cairo_stroke(cr);
}

// Index 1 a cat, 2 a dog, 3 a turtle: a round face, centred at (x, y) with radius r.
void petHead(Canvas& c, int pet, double x, double y, double r) {
    cairo_t* cr = c.cr;
    if (pet == 1) {
        const Rgba fur = parseColour("#FFA726");
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, x + side * r * 0.95, y - r * 0.1);
            cairo_line_to(cr, x + side * r * 0.75, y - r * 1.2);
            cairo_line_to(cr, x + side * r * 0.2, y - r * 0.8);
            cairo_close_path(cr);
            fillAndOutline(c, fur);
        }
        ellipsePath(cr, x, y, r, r * 0.9);
        fillAndOutline(c, fur);
        cairo_set_line_width(cr, std::max(1.0, r * 0.04));
        setColour(cr, parseColour("#5D4037"));
        for (int side = -1; side <= 1; side += 2)
            for (int k = -1; k <= 1; ++k) {
                cairo_move_to(cr, x + side * r * 0.25, y + r * 0.3);
                cairo_line_to(cr, x + side * r * 1.05, y + r * (0.2 + 0.15 * k));
            }
        cairo_stroke(cr);
    } else if (pet == 2) {
        const Rgba fur = parseColour("#A1887F"), ear = parseColour("#6D4C41");
        ellipsePath(cr, x, y, r, r * 0.92);
        fillAndOutline(c, fur);
        for (int side = -1; side <= 1; side += 2) {
            ellipsePath(cr, x + side * r * 0.9, y + r * 0.05, r * 0.3, r * 0.62);
            fillAndOutline(c, ear);
        }
        ellipsePath(cr, x, y + r * 0.42, r * 0.42, r * 0.3);
        fillAndOutline(c, parseColour("#D7CCC8"));
    } else {
        const Rgba skin = parseColour("#9CCC65");
        ellipsePath(cr, x, y, r, r * 0.85);
        fillAndOutline(c, skin);
    }
    eye(cr, x - r * 0.38, y - r * 0.1, r * 0.14);
    eye(cr, x + r * 0.38, y - r * 0.1, r * 0.14);
    ellipsePath(cr, x, y + r * 0.22, r * 0.12, r * 0.09);
    setColour(cr, pet == 1 ? parseColour("#EC407A") : parseColour("#3E2723"));
    cairo_fill(cr);
    smile(cr, x, y + r * 0.18, r * 0.3, std::max(1.5, r * 0.06));
}

// A pet's face with its name under it.
void petFace(Canvas& c) {
    static const char* names[] = {"Cat", "Dog", "Turtle"};
    const int pet = (std::max(c.index, 1) - 1) % 3 + 1;
    petHead(c, pet, c.w / 2, c.h * 0.45, c.w * 0.38);
    drawLabel(c, names[pet - 1], 0, c.h * 0.8, c.w, c.h * 0.2);
}

// Four jigsaw pieces put together: a square in four colours with knobbed seams.
void puzzlePicture(Canvas& c) {
    cairo_t* cr = c.cr;
    const double m = c.line() * 1.5, w = c.w - 2 * m, h = c.h - 2 * m;
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, m + (i % 2) * w / 2, m + (i / 2) * h / 2, w / 2, h / 2);
        fillAndOutline(c, c.colour(size_t(i), "#66BB6A"), 1.2);
    }
    // Knobs across the seams, each in the colour of the piece it belongs to.
    const double k = std::min(w, h) * 0.08;
    const double knobs[4][3] = {{m + w / 2, m + h / 4, 0}, {m + w / 4, m + h / 2, 2}, {m + w * 0.75, m + h / 2, 1},
                                {m + w / 2, m + h * 0.75, 3}};
    for (const auto& knob : knobs) {
        ellipsePath(cr, knob[0], knob[1], k, k);
        setColour(cr, c.colour(size_t(knob[2]), "#66BB6A"));
        cairo_fill(cr);
    }
}

// A square letter tile hanging from a loop of string at its top centre.
void hangingTile(Canvas& c) {
    cairo_t* cr = c.cr;
    const std::string text = c.fields && c.fields->contains("text") ? (*c.fields)["text"].get<std::string>() : "ABC123";
    const size_t i = size_t(std::max(c.index, 1) - 1) % text.size();
    const Rgba colours[] = {parseColour("#EF5350"), parseColour("#42A5F5"), parseColour("#FFCA28"),
                            parseColour("#66BB6A"), parseColour("#AB47BC"), parseColour("#FF7043")};
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.w / 2, c.h * 0.12, c.h * 0.09, 0, 2 * M_PI);
    cairo_set_line_width(cr, 3);
    setColour(cr, parseColour("#5D4037"));
    cairo_stroke(cr);
    const double top = c.h * 0.2, m = c.line();
    roundedRect(cr, m, top, c.w - 2 * m, c.h - top - m, c.w * 0.14);
    fillAndOutline(c, colours[i % 6], 1.2);
    drawLabel(c, std::string(1, text[i]), c.w * 0.15, top + c.h * 0.08, c.w * 0.7, c.h - top - c.h * 0.2, true);
}

double fieldAt(const Canvas& c, const char* key, size_t i, double fallback) {
    if (!c.fields || !c.fields->contains(key)) return fallback;
    const auto& list = (*c.fields)[key];
    return i < list.size() && list[i].is_number() ? list[i].get<double>() : fallback;
}

// The time table: a board with its title, the days down the left and the 25 cells where the
// page lays them out (design positions in "columns" and "rows", the board standing at "at").
void timetableBoard(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba board = c.colour(0, "#FFFDE7"), band = c.colour(1, "#1E88E5"), cell = c.colour(2, "#BBDEFB");
    const double m = c.line() * 1.5;
    roundedRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, 18);
    fillAndOutline(c, board, 1.5);
    cairo_save(cr);
    roundedRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, 18);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, c.w, c.h * 0.16);
    setColour(cr, band);
    cairo_fill(cr);
    cairo_restore(cr);
    const std::string title = c.fields && c.fields->contains("title") ? (*c.fields)["title"].get<std::string>() : "";
    drawLabel(c, title, c.w * 0.1, m, c.w * 0.8, c.h * 0.16 - m, true);

    // Design point (x, y), y up, to picture pixels, y down.
    const double left = fieldAt(c, "at", 0, c.w / 2) - c.w / 2, bottom = fieldAt(c, "at", 1, c.h / 2) - c.h / 2;
    auto px = [&](double x) { return x - left; };
    auto py = [&](double y) { return c.h - (y - bottom); };
    const double cw = fieldAt(c, "cell", 0, 110), ch = fieldAt(c, "cell", 1, 58);
    for (size_t r = 0; r < 5; ++r) {
        const double y = py(fieldAt(c, "rows", r, 0));
        std::string day = "Day " + std::to_string(r + 1);
        if (c.fields && c.fields->contains("days") && r < (*c.fields)["days"].size()) day = (*c.fields)["days"][r].get<std::string>();
        const double x0 = px(fieldAt(c, "columns", 0, 0)) - cw / 2;
        drawLabel(c, day, m * 2, y - ch * 0.3, x0 - m * 3, ch * 0.6);
        for (size_t k = 0; k < 5; ++k) {
            const double x = px(fieldAt(c, "columns", k, 0));
            roundedRect(cr, x - cw / 2, y - ch / 2, cw, ch, 6);
            setColour(cr, cell);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2);
            setColour(cr, darker(cell, 0.25));
            cairo_stroke(cr);
        }
    }
}

// A small picture of a school subject, by pose: sums, letters, a flask, a palette, a note, a ball.
void subjectIcon(Canvas& c, int subject, double x, double y, double r) {
    cairo_t* cr = c.cr;
    const Rgba white{1, 1, 1, 1};
    switch (subject) {
        case 1:
            drawLabel(c, "1+2", x - r, y - r * 0.7, 2 * r, 1.4 * r, true);
            break;
        case 2:
            drawLabel(c, "Abc", x - r, y - r * 0.7, 2 * r, 1.4 * r, true);
            break;
        case 3:
            cairo_move_to(cr, x - r * 0.25, y - r * 0.9);
            cairo_line_to(cr, x + r * 0.25, y - r * 0.9);
            cairo_line_to(cr, x + r * 0.25, y - r * 0.3);
            cairo_line_to(cr, x + r * 0.8, y + r * 0.8);
            cairo_line_to(cr, x - r * 0.8, y + r * 0.8);
            cairo_line_to(cr, x - r * 0.25, y - r * 0.3);
            cairo_close_path(cr);
            fillAndOutline(c, white);
            break;
        case 4:
            ellipsePath(cr, x, y, r * 0.9, r * 0.7);
            fillAndOutline(c, white);
            for (int k = 0; k < 3; ++k) {
                ellipsePath(cr, x - r * 0.45 + k * r * 0.45, y - r * 0.2, r * 0.15, r * 0.15);
                setColour(cr, parseColour(k == 0 ? "#E53935" : k == 1 ? "#1E88E5" : "#FDD835"));
                cairo_fill(cr);
            }
            break;
        case 5:
            ellipsePath(cr, x - r * 0.3, y + r * 0.5, r * 0.35, r * 0.26);
            setColour(cr, white);
            cairo_fill(cr);
            cairo_rectangle(cr, x - r * 0.02, y - r * 0.9, r * 0.14, r * 1.4);
            cairo_fill(cr);
            break;
        default:
            ellipsePath(cr, x, y, r * 0.8, r * 0.8);
            fillAndOutline(c, white);
            starPath(cr, x, y, r * 0.35, r * 0.18, 5);
            setColour(cr, parseColour("#212121"));
            cairo_fill(cr);
            break;
    }
}

// A subject card: its colour, its picture on the left and its name on the right.
void subjectCard(Canvas& c) {
    const double m = c.line();
    roundedRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, c.h * 0.2);
    fillAndOutline(c, c.colour(0, "#26A69A"), 1.2);
    subjectIcon(c, int(c.pose), c.h * 0.45, c.h / 2, c.h * 0.3);
    // A low box gives short and long names letters of one height.
    drawLabel(c, c.label, c.h * 0.85, c.h * 0.3, c.w - c.h * 0.85 - m * 2, c.h * 0.4, true);
    c.label.clear();
}

// The backdrop of the pet photo: a golden frame round a sunny sky over grass, and a ribbon with
// the label at the top.
void petPhotoFrame(Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba frame = c.colour(0, "#FFB300"), sky = c.colour(1, "#B3E5FC"), grass = c.colour(2, "#A5D6A7");
    const double border = std::min(c.w, c.h) * 0.06;
    roundedRect(cr, 2, 2, c.w - 4, c.h - 4, 24);
    fillAndOutline(c, frame, 1.5);
    cairo_rectangle(cr, border, border, c.w - 2 * border, c.h - 2 * border);
    setColour(cr, sky);
    cairo_fill(cr);
    cairo_rectangle(cr, border, c.h * 0.68, c.w - 2 * border, c.h * 0.32 - border);
    setColour(cr, grass);
    cairo_fill(cr);
    ellipsePath(cr, c.w * 0.84, c.h * 0.24, c.h * 0.07, c.h * 0.07);
    setColour(cr, parseColour("#FFEE58"));
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
        const double x = c.w * (0.18 + 0.12 * k), y = c.h * (0.22 + 0.03 * (k % 2));
        ellipsePath(cr, x, y, c.w * 0.06, c.h * 0.035);
        setColour(cr, {1, 1, 1, 0.9});
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, border * 0.25);
    setColour(cr, darker(frame, 0.25));
    cairo_rectangle(cr, border, border, c.w - 2 * border, c.h - 2 * border);
    cairo_stroke(cr);
    roundedRect(cr, c.w * 0.3, border * 0.3, c.w * 0.4, border * 1.6, border * 0.5);
    fillAndOutline(c, parseColour("#E53935"));
    drawLabel(c, c.label, c.w * 0.32, border * 0.4, c.w * 0.36, border * 1.4, true);
    c.label.clear();
}

// A whole pet sitting on the ground near the bottom: 1 a cat, 2 a dog, 3 a turtle.
void bookPet(Canvas& c) {
    cairo_t* cr = c.cr;
    const int kind = (std::max(c.index, 1) - 1) % 3 + 1;
    const double w = c.w, h = c.h;
    if (kind == 3) {
        ellipsePath(cr, w * 0.5, h * 0.66, w * 0.34, h * 0.2);
        fillAndOutline(c, parseColour("#8D6E63"), 1.3);
        for (int k = 0; k < 3; ++k) {
            ellipsePath(cr, w * (0.36 + 0.14 * k), h * 0.62, w * 0.06, h * 0.06);
            setColour(cr, parseColour("#6D4C41"));
            cairo_fill(cr);
        }
        for (int side = -1; side <= 1; side += 2) {
            ellipsePath(cr, w * (0.5 + side * 0.24), h * 0.86, w * 0.07, h * 0.05);
            fillAndOutline(c, parseColour("#9CCC65"));
        }
        petHead(c, 3, w * 0.84, h * 0.5, w * 0.13);
        return;
    }
    const Rgba fur = kind == 1 ? parseColour("#FFA726") : parseColour("#A1887F");
    // Tail, body, paws, then the head on top.
    cairo_move_to(cr, w * 0.7, h * 0.8);
    cairo_curve_to(cr, w * 0.95, h * 0.8, w * 0.95, h * 0.5, w * 0.86, h * 0.45);
    cairo_set_line_width(cr, w * 0.06);
    setColour(cr, darker(fur, 0.15));
    cairo_stroke(cr);
    ellipsePath(cr, w * 0.5, h * 0.7, w * 0.25, h * 0.22);
    fillAndOutline(c, fur, 1.3);
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, w * (0.5 + side * 0.12), h * 0.9, w * 0.08, h * 0.05);
        fillAndOutline(c, lighter(fur, 0.3));
    }
    petHead(c, kind, w * 0.5, h * 0.36, w * 0.22);
}

// A round button with a camera on it.
void cameraButton(Canvas& c) {
    cairo_t* cr = c.cr;
    const double m = c.line();
    ellipsePath(cr, c.w / 2, c.h / 2, c.w / 2 - m, c.h / 2 - m);
    fillAndOutline(c, c.colour(0, "#26C6DA"), 1.3);
    const double bw = c.w * 0.56, bh = c.h * 0.36, x = (c.w - bw) / 2, y = c.h * 0.36;
    roundedRect(cr, x + bw * 0.3, y - bh * 0.2, bw * 0.4, bh * 0.3, 4);
    setColour(cr, parseColour("#37474F"));
    cairo_fill(cr);
    roundedRect(cr, x, y, bw, bh, 6);
    setColour(cr, parseColour("#37474F"));
    cairo_fill(cr);
    ellipsePath(cr, c.w / 2, y + bh / 2, bh * 0.36, bh * 0.36);
    setColour(cr, {1, 1, 1, 1});
    cairo_fill(cr);
    ellipsePath(cr, c.w / 2, y + bh / 2, bh * 0.2, bh * 0.2);
    setColour(cr, parseColour("#4FC3F7"));
    cairo_fill(cr);
}

}  // namespace

void addMemoryBookShapes(ShapeTable& t) {
    t["book_board"] = bookBoard;
    t["picture_box"] = pictureBox;
    t["timetable_icon"] = timetableIcon;
    t["pet_face"] = petFace;
    t["puzzle_picture"] = puzzlePicture;
    t["hanging_tile"] = hangingTile;
    t["timetable_board"] = timetableBoard;
    t["subject_card"] = subjectCard;
    t["pet_photo_frame"] = petPhotoFrame;
    t["book_pet"] = bookPet;
    t["camera_button"] = cameraButton;
}

}  // namespace content
