// People drawn whole (the teacher) from the same parts the skeletons are made of.
#include <cmath>

#include "content/gen/character_parts.h"
#include "content/gen/draw.h"

namespace content {
namespace {

// A standing grown-up; pose 1 has the eyes closed (the blink picture).
void person(Canvas& c) {
    cairo_t* cr = c.cr;
    double w = c.w, h = c.h;
    Looks looks = looksFrom(c);
    double headR = std::min(w * 0.3, h * 0.15);
    drawLeg(cr, looks, w * 0.36, h * 0.7, w * 0.12, h * 0.3);
    drawLeg(cr, looks, w * 0.52, h * 0.7, w * 0.12, h * 0.3);
    drawArm(cr, looks, w * 0.1, h * 0.3, w * 0.14, h * 0.36, -0.15);
    drawArm(cr, looks, w * 0.76, h * 0.3, w * 0.14, h * 0.36, 0.15);
    drawTorso(cr, looks, w * 0.16, h * 0.28, w * 0.68, h * 0.48);
    drawHead(cr, looks, w / 2, headR + h * 0.02, headR, c.pose > 0 ? 1.0 : 0.0, 0.0);
}

}  // namespace

void addCharacterShapes(ShapeTable& t) { t["person"] = person; }

}  // namespace content
