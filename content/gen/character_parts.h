#pragma once
// Body parts of the game's people, drawn into a box. Whole figures (the teacher) and the
// skeleton atlases (the children, the narrator) share them, so they look alike.
#include <cairo.h>

#include "content/gen/draw.h"

namespace content {

struct Looks {
    Rgba skin, hair, shirt, trousers, shoes;
    bool longHair = false;
};

// Colours from an entry: colours[0..4] = skin, hair, shirt, trousers, shoes; "long_hair".
Looks looksFrom(const Canvas& c);
Looks looksFrom(const nlohmann::json& fields);

// A head centred at (cx, cy) with radius r; `closed` 0..1 lowers the eyelids, `mouth` 0..1
// opens the mouth. The three parts are drawn by the functions below it.
void drawHead(cairo_t* cr, const Looks& looks, double cx, double cy, double r, double closed, double mouth);
// Face, hair and cheeks, without eyes and mouth.
void drawHeadBase(cairo_t* cr, const Looks& looks, double cx, double cy, double r);
// Both eyes of a head centred at (cx, cy); `look` −1..1 turns the pupils left or right.
void drawEyes(cairo_t* cr, const Looks& looks, double cx, double cy, double r, double closed, double look);
// The mouth of a head centred at (cx, cy).
void drawMouth(cairo_t* cr, double cx, double cy, double r, double open);
void drawTorso(cairo_t* cr, const Looks& looks, double x, double y, double w, double h);
// An arm hanging from (x, y) top-left of its box; `lean` tilts it (radians).
void drawArm(cairo_t* cr, const Looks& looks, double x, double y, double w, double h, double lean);
void drawLeg(cairo_t* cr, const Looks& looks, double x, double y, double w, double h);

}  // namespace content
