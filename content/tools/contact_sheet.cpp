// content_sheet: draws generated pictures side by side on one PNG, each scaled into a cell
// with its name under it, for looking over the content at a glance.
//
//   content_sheet OUT.png CELL_SIZE PICTURE.png...
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Fills a near-square grid row by row, giving each picture a checkerboard, the image itself and
// its file name, all on one surface that is written out once at the end. A picture that cannot be
// loaded leaves only its checkerboard and name and does not change the exit status.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: content_sheet OUT.png CELL_SIZE PICTURE.png...\n");
        return 2;
    }
    // Text that is not a number makes atoi return 0, so the cell falls back to 32.
    const int cell = std::max(32, std::atoi(argv[2])), label = 16, count = argc - 3;
    const int columns = std::max(1, int(std::ceil(std::sqrt(double(count)))));
    // Rounds up so a partly filled last row gets its space: 5 pictures give 3 columns and (5 + 2)
    // / 3 = 2 rows.
    const int rows = (count + columns - 1) / columns;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns * cell, rows * (cell + label));
    cairo_t* cr = cairo_create(sheet);
    for (int i = 0; i < count; ++i) {
        double x = (i % columns) * cell, y = (i / columns) * (cell + label);
        for (int k = 0; k < 64; ++k) {  // checkerboard shows transparency
            cairo_rectangle(cr, x + (k % 8) * cell / 8.0, y + (k / 8) * cell / 8.0, cell / 8.0, cell / 8.0);
            double g = (k % 8 + k / 8) % 2 ? 0.85 : 0.95;
            cairo_set_source_rgb(cr, g, g, g);
            cairo_fill(cr);
        }
        cairo_surface_t* picture = cairo_image_surface_create_from_png(argv[3 + i]);
        if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
            double w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
            // Shrinks but never enlarges, keeping at least 2 pixels free on each side: a 248x124
            // picture in a 128 cell gets 124 / 248 = 0.5.
            double s = std::min(1.0, std::min((cell - 4) / w, (cell - 4) / h));
            cairo_save(cr);
            cairo_translate(cr, x + (cell - w * s) / 2, y + (cell - h * s) / 2);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        // Needed after a failed load too, since cairo then returns an error surface rather than
        // null.
        cairo_surface_destroy(picture);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_font_size(cr, 10);
        cairo_move_to(cr, x + 2, y + cell + 11);
        cairo_show_text(cr, std::filesystem::path(argv[3 + i]).filename().c_str());
    }
    cairo_destroy(cr);
    cairo_status_t status = cairo_surface_write_to_png(sheet, argv[1]);
    cairo_surface_destroy(sheet);
    return status == CAIRO_STATUS_SUCCESS ? 0 : 1;
}
