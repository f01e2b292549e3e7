/*
 * Turns one picture entry into a PNG: its "shape" picks a drawing function from the shape table, a
 * Canvas carries size, pose, colours and random source to it, and the label goes on last. The
 * Canvas also carries news back: a shape that places the label itself empties c.label, and the
 * label step then draws nothing. An unknown shape throws before any surface is created.
 */
#include "content/gen/pictures.h"

#include <cairo.h>

#include <stdexcept>

#include "content/gen/draw.h"

namespace content {
namespace {

void drawEntryLabel(Canvas& c, const std::string& at) {
    if (c.label.empty()) return;
    if (at == "centre") {
        drawLabel(c, c.label, c.w * 0.06, c.h * 0.2, c.w * 0.88, c.h * 0.6);
    } else if (at == "top") {
        drawLabel(c, c.label, c.w * 0.04, c.h * 0.02, c.w * 0.92, std::max(14.0, c.h * 0.22));
    } else if (at == "corner") {
        // A name tag in the bottom-right corner of big pictures: the top-left holds the
        // settings gear and the sound switch, the top centre the titles.
        double w = std::min(200.0, c.w * 0.3), h = 28, x = c.w - w - 8, y = c.h - h - 8;
        roundedRect(c.cr, x, y, w, h, 10);
        setColour(c.cr, {1, 1, 1, 0.7});
        cairo_fill(c.cr);
        drawLabel(c, c.label, x + 6, y + 2, w - 12, h - 4);
    } else {
        drawBottomLabel(c);
    }
}

}  // namespace

void drawPicture(const Entry& entry, const std::filesystem::path& outFile) {
    const auto& s = entry.fields;
    std::string shape = s["shape"].get<std::string>();
    const auto& table = shapeTable();
    auto drawer = table.find(shape);
    if (drawer == table.end()) throw std::runtime_error(entry.file + ": no drawing for shape \"" + shape + "\"");

    int w = s["size"][0].get<int>(), h = s["size"][1].get<int>();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    Canvas c;
    c.cr = cr;
    c.w = w;
    c.h = h;
    c.kind = s["kind"].get<std::string>();
    c.label = s.value("label", "");
    c.index = entry.index;
    // Frames of a ranged animation get pose = number × pose_step.
    c.pose = s.contains("pose_step") ? entry.index * s["pose_step"].get<double>() : s.value("pose", 0.0);
    c.fields = &s;
    c.random = Seeded(entry.file);
    if (s.contains("colors"))
        for (const auto& col : s["colors"]) c.colours.push_back(parseColour(col.get<std::string>()));

    drawer->second(c);
    // The label is placed in picture pixels, so a transform or clip left behind by the shape must
    // not shift or crop it.
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    drawEntryLabel(c, s.value("label_at", c.kind == "background" ? "corner" : "bottom"));

    // A cairo context keeps its first error, so one check here covers all the drawing. It must be
    // read before the context is destroyed; the throw waits until the surface is released too.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, outFile.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(entry.file + ": " + cairo_status_to_string(status));
}

}  // namespace content
