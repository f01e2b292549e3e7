#pragma once
// Drawing helpers shared by the shape drawers: colours, paths, labels, a seeded random.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

Rgba parseColour(const std::string& hex);  // "#RRGGBB" or "#RRGGBBAA"
Rgba mix(Rgba a, Rgba b, double t);       // t = 0 gives a
Rgba darker(Rgba c, double amount = 0.35);
Rgba lighter(Rgba c, double amount = 0.35);
Rgba withAlpha(Rgba c, double a);
void setColour(cairo_t* cr, Rgba c);

// Deterministic random numbers seeded from a picture's file name: the same name gives the
// same drawing on every run and machine.
class Seeded {
public:
    explicit Seeded(const std::string& seedText);
    double uniform(double lo, double hi);
    int integer(int lo, int hi);  // inclusive

private:
    uint64_t state_;
};

// What a shape drawer gets: the cairo context over a w × h picture (y down, origin top-left),
// the entry's colours, label and pose.
struct Canvas {
    cairo_t* cr = nullptr;
    double w = 0, h = 0;
    std::vector<Rgba> colours;
    std::string label;
    std::string kind;
    int index = 0;
    double pose = 0;
    const nlohmann::json* fields = nullptr;
    Seeded random{""};

    Rgba colour(size_t i, const char* fallback) const;
    double line() const;  // outline width suited to the picture size
    double number(const char* key, double fallback) const;
};

using ShapeDrawer = std::function<void(Canvas&)>;
using ShapeTable = std::map<std::string, ShapeDrawer>;

// Each shapes_*.cpp file adds its drawers to the table.
void addBasicShapes(ShapeTable& table);
void addSchoolShapes(ShapeTable& table);
void addPlaygroundShapes(ShapeTable& table);
void addMapShapes(ShapeTable& table);
void addCharacterShapes(ShapeTable& table);
void addDiaryShapes(ShapeTable& table);
void addPetShapes(ShapeTable& table);
void addClassroomShapes(ShapeTable& table);
void addPuzzleroomShapes(ShapeTable& table);
void addCanteenShapes(ShapeTable& table);
void addPaintingShapes(ShapeTable& table);
void addMemoryBookShapes(ShapeTable& table);
const ShapeTable& shapeTable();

// Paths.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);
// A wobbly closed blob around (cx, cy), for dirt and mess.
void blobPath(cairo_t* cr, Seeded& random, double cx, double cy, double rx, double ry, int bumps = 9);

// Fills the current path with `fill` and outlines it with a darker shade of it.
void fillAndOutline(Canvas& c, Rgba fill, double lineScale = 1.0);

// Text in a box: bold sans, shrunk to fit, centred, dark text with a light halo (or the
// reverse with `light`). Long labels wrap onto two lines.
void drawLabel(Canvas& c, const std::string& text, double x, double y, double w, double h, bool light = false);
// The label of the entry at the bottom of the picture, if it has one.
void drawBottomLabel(Canvas& c, double heightShare = 0.26);

// The font file the generator draws its labels with, and selecting it on a context.
void setLabelFontFile(const std::string& path);
void useLabelFont(cairo_t* cr);

}  // namespace content
