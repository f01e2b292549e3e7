// The diary: its outline, cover, shade, title plate and lock; the tool buttons, the tray of the
// sub-panel, swatches, cover patterns and stickers.
#include <cmath>

#include "content/gen/draw.h"

namespace content {
namespace {

// The diary's outline in a w × h picture: a book with rounded corners, a bulging spine on the
// left and a ribbon bookmark hanging out at the bottom. Cover, shade and mask share it, so the
// cover fills exactly what the mask cuts out.
void diaryPath(cairo_t* cr, double w, double h) {
    // The book takes the top 93% of the height and the ribbon the rest: at h = 1000 the book ends
    // at 930 and the ribbon hangs 70 below it. diaryShade works out the same book height and spine
    // width from its own copies of 0.93 and 0.06, so a change here has to be made there too.
    const double ribbonH = h * 0.07, bookH = h - ribbonH, spine = w * 0.06, r = w * 0.06;
    // Drops any path still in the context, since the callers fill or clip to whatever is in it and
    // a leftover piece would become part of the diary.
    cairo_new_path(cr);
    // The body starts half a spine in from the left and the spine strip overlaps it. At w = 1000
    // the spine is 60, the body runs from 30 to 1000 and the strip from 0 to 90, so 30 of it
    // bulges out. The strip is also 2% of h shorter at either end.
    roundedRect(cr, spine * 0.5, 0, w - spine * 0.5, bookH, r);
    roundedRect(cr, 0, h * 0.02, spine * 1.5, bookH - h * 0.04, spine * 0.7);
    // The ribbon: a strip with a swallowtail end.
    const double rx = w * 0.70, rw = w * 0.07;
    // Starts 2 units above the book's lower edge, so that the ribbon overlaps the book and no seam
    // shows between them.
    cairo_move_to(cr, rx, bookH - 2);
    cairo_line_to(cr, rx + rw, bookH - 2);
    cairo_line_to(cr, rx + rw, h);
    // The notch of the swallowtail: its tip lies 45% of the ribbon's height above the two tails,
    // at 968.5 for h = 1000.
    cairo_line_to(cr, rx + rw / 2, h - ribbonH * 0.45);
    cairo_line_to(cr, rx, h);
    cairo_close_path(cr);
}

// Fills the whole outline with one flat colour. The fill uses the path up, so a caller that wants
// to clip to the outline afterwards has to build it again.
void fillDiary(Canvas& c, Rgba colour) {
    // Body, spine and ribbon overlap, and the even-odd rule would turn the overlaps into holes.
    // With the winding rule they stay solid as long as the pieces run the same way round; the
    // ribbon runs clockwise on the screen.
    cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_WINDING);
    diaryPath(c.cr, c.w, c.h);
    setColour(c.cr, colour);
    cairo_fill(c.cr);
}

// The mask: only its alpha matters (it is drawn with the erase blend).
void diaryOutline(Canvas& c) { fillDiary(c, c.colour(0, "#5D4037")); }

// The cover: white with a faint linen weave, so that its tint is the cover colour.
void diaryCover(Canvas& c) {
    cairo_t* cr = c.cr;
    fillDiary(c, c.colour(0, "#FFFFFF"));
    cairo_save(cr);
    // The path is built a second time as a clip, which keeps the threads, drawn across the full
    // width, from spilling over the round corners and beside the ribbon.
    diaryPath(cr, c.w, c.h);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1);
    setColour(cr, {0.86, 0.86, 0.86, 1});
    // The threads lie at y = 3, 9, 15 and so on, a fixed 6 units apart whatever the picture's
    // size. They gather in one path and are stroked together after the loop.
    for (double y = 3; y < c.h; y += 6) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, c.w, y);
    }
    cairo_stroke(cr);
    // Lifts the clip again; a cairo clip can be narrowed by further clips but widened only by a
    // restore or a reset.
    cairo_restore(cr);
}

// Light and shadow over whatever colour, pattern and stickers the cover has: the spine's shadow,
// a stitched border, corner guards and a gloss.
void diaryShade(Canvas& c) {
    cairo_t* cr = c.cr;
    // These must agree with the proportions in diaryPath, or the shadow, stitches and lower corner
    // guard drift away from the book's edges.
    const double w = c.w, h = c.h, bookH = h * 0.93, spine = w * 0.06;
    Rgba dark = c.colour(0, "#3E2723"), light = c.colour(1, "#FFF8E1");
    cairo_save(cr);
    diaryPath(cr, w, h);
    // From here to the restore everything is cut to the outline, so the shadow, guards and gloss
    // can be drawn as plain rectangles and triangles.
    cairo_clip(cr);
    // The shadow fades out over 3.2 spine widths. At w = 1000 that is 192, and the middle stop at
    // 0.45 falls at about 86, close to the right edge of the spine strip at 90, so the spine is
    // darkest and the cover beside it fades gently.
    cairo_pattern_t* shadow = cairo_pattern_create_linear(0, 0, spine * 3.2, 0);
    cairo_pattern_add_color_stop_rgba(shadow, 0, dark.r, dark.g, dark.b, 0.55);
    cairo_pattern_add_color_stop_rgba(shadow, 0.45, dark.r, dark.g, dark.b, 0.25);
    cairo_pattern_add_color_stop_rgba(shadow, 1, dark.r, dark.g, dark.b, 0);
    cairo_rectangle(cr, 0, 0, spine * 3.2, bookH);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    // The context keeps its own reference to the source, so this gives back just the one from the
    // create call; without it the pattern would leak.
    cairo_pattern_destroy(shadow);
    // Stitches along the edge.
    const double inset = w * 0.045;
    cairo_set_line_width(cr, 3);
    const double dashes[] = {10, 7};
    cairo_set_dash(cr, dashes, 2, 0);
    // The left side is moved in to clear the spine. At w = 1000 the border runs from 109.5, right
    // of the spine strip's edge at 90, to 955, which leaves the same 45 on the right as at the top
    // and bottom of the book.
    roundedRect(cr, spine * 1.6 + inset * 0.3, inset, w - spine * 1.6 - inset * 1.3, bookH - 2 * inset, w * 0.04);
    setColour(cr, withAlpha(light, 0.85));
    cairo_stroke(cr);
    // A count of 0 turns dashing off, so that a stroke added further down would be solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    // Corner guards on the right.
    for (double y : {0.0, bookH}) {
        // A triangle in the corner at height y, with legs of 0.16 w: the upper one reaches down
        // from 0, the lower one up from bookH. The clip rounds off their outer tips.
        cairo_move_to(cr, w, y);
        cairo_line_to(cr, w - w * 0.16, y);
        cairo_line_to(cr, w, y == 0 ? w * 0.16 : y - w * 0.16);
        cairo_close_path(cr);
    }
    setColour(cr, withAlpha(dark, 0.6));
    cairo_fill(cr);
    // A soft gloss across the top right.
    cairo_pattern_t* gloss = cairo_pattern_create_linear(w, 0, w * 0.5, h * 0.5);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.25);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
}

// The plate the title is typed on.
void titlePlate(Canvas& c) {
    cairo_t* cr = c.cr;
    const double m = c.line(), r = c.h * 0.3;
    // Inset by m because a stroke is centred on its path, and half of an outline drawn right on
    // the border would be cut off.
    roundedRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, r);
    fillAndOutline(c, c.colour(0, "#FFF8E1"), 1.2);
    roundedRect(cr, m * 3.5, m * 3.5, c.w - 7 * m, c.h - 7 * m, r * 0.7);
    setColour(cr, c.colour(1, "#8D6E63"));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The clasp: a strap from the back cover with a lock and its keyhole.
void diaryLock(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    Rgba gold = c.colour(0, "#FFC107"), strap = c.colour(1, "#6D4C41");
    roundedRect(cr, w * 0.35, h * 0.18, w * 0.62, h * 0.64, w * 0.12);
    fillAndOutline(c, strap);
    // The lock is drawn after the strap to cover its left end: the strap spans 0.35 to 0.97 of the
    // width, the lock 0.06 to 0.68.
    roundedRect(cr, w * 0.06, h * 0.3, w * 0.62, h * 0.4, w * 0.12);
    fillAndOutline(c, gold);
    // The keyhole's circle and the wedge below it share one path and one fill. Both radii come
    // from w, so the hole stays round when the picture is not square.
    ellipsePath(cr, w * 0.37, h * 0.45, w * 0.07, w * 0.07);
    cairo_move_to(cr, w * 0.33, h * 0.47);
    cairo_line_to(cr, w * 0.41, h * 0.47);
    cairo_line_to(cr, w * 0.39, h * 0.6);
    cairo_line_to(cr, w * 0.35, h * 0.6);
    cairo_close_path(cr);
    setColour(cr, darker(gold, 0.6));
    cairo_fill(cr);
}

// Tool buttons: 1 cover colour (a paint pot), 2 pattern (dotted square), 3 stickers (a star with
// a peeling corner), 4 title colour (a big A over a rainbow bar).
void diaryTool(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, m = c.line();
    const char* names[] = {"", "Colour", "Pattern", "Stickers", "Text"};
    ellipsePath(cr, w / 2, h / 2, w / 2 - m, h / 2 - m);
    fillAndOutline(c, c.colour(0, "#FFFFFF"));
    Rgba accent = c.colour(1, "#7E57C2");
    // The icon's centre sits above the middle to leave room for the caption, which starts at 0.64
    // h. s is half the icon's width, and the icons are measured in it.
    const double cx = w / 2, cy = h * 0.42, s = w * 0.24;
    switch (c.index) {
        case 1: {
            Rgba paints[] = {parseColour("#E53935"), parseColour("#1E88E5"), parseColour("#43A047")};
            for (int k = 0; k < 3; ++k) {
                // The dabs sit at -0.8 s, 0 and 0.8 s, the middle one raised by 0.3 s. The pot
                // comes afterwards with its top at cy + 0.15 s, so it hides the bottom 0.1 s of
                // the outer two.
                ellipsePath(cr, cx + (k - 1) * s * 0.8, cy - s * 0.2 + (k == 1 ? -s * 0.3 : 0), s * 0.45, s * 0.45);
                fillAndOutline(c, paints[k], 0.6);
            }
            roundedRect(cr, cx - s, cy + s * 0.15, 2 * s, s * 0.8, s * 0.2);
            fillAndOutline(c, accent);
            break;
        }
        case 2:
            roundedRect(cr, cx - s, cy - s, 2 * s, 2 * s, s * 0.2);
            fillAndOutline(c, accent);
            setColour(cr, {1, 1, 1, 1});
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x) ellipsePath(cr, cx - s * 0.62 + x * s * 0.62, cy - s * 0.62 + y * s * 0.62, s * 0.16, s * 0.16);
            cairo_fill(cr);
            break;
        case 3:
            starPath(cr, cx, cy, s * 1.1, s * 0.5, 5);
            fillAndOutline(c, parseColour("#FFD23F"));
            cairo_move_to(cr, cx + s * 0.3, cy + s * 0.5);
            cairo_line_to(cr, cx + s * 0.85, cy + s * 0.35);
            cairo_line_to(cr, cx + s * 0.5, cy + s * 0.9);
            cairo_close_path(cr);
            fillAndOutline(c, {1, 1, 1, 1}, 0.6);
            break;
        // Index 4 and any index without a case of its own end up here.
        default:
            for (int k = 0; k < 5; ++k) {
                const Rgba bands[] = {parseColour("#E53935"), parseColour("#FB8C00"), parseColour("#FDD835"),
                                      parseColour("#43A047"), parseColour("#1E88E5")};
                // Five bands of 0.4 s fill the icon's width of 2 s exactly: the first starts at cx
                // - s and the last ends at cx + s.
                cairo_rectangle(cr, cx - s + k * s * 0.4, cy + s * 0.55, s * 0.4, s * 0.3);
                setColour(cr, bands[k]);
                cairo_fill(cr);
            }
            drawLabel(c, "A", cx - s, cy - s * 1.2, 2 * s, s * 1.6);
            break;
    }
    // An index outside 1 to 4 gets the empty name at 0 instead of reading past the array. A label
    // the picture came with is overwritten, and after the clear below it is empty on return.
    c.label = names[c.index >= 1 && c.index <= 4 ? c.index : 0];
    drawLabel(c, c.label, w * 0.18, h * 0.64, w * 0.64, h * 0.2);
    c.label.clear();
}

// The tray that slides down with the ten choices.
void diaryTray(Canvas& c) {
    cairo_t* cr = c.cr;
    const double m = c.line();
    roundedRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, c.h * 0.3);
    fillAndOutline(c, c.colour(0, "#FFF3E0"), 1.4);
    // A translucent panel over the middle 60% of the width, drawn second so that it tints the
    // tray's own colour instead of replacing it.
    roundedRect(cr, c.w * 0.2, c.h * 0.12, c.w * 0.6, c.h * 0.76, c.h * 0.2);
    setColour(cr, withAlpha(c.colour(1, "#FF8A65"), 0.25));
    cairo_fill(cr);
}

// A rounded square with a second, thinner line inside it. Both corner radii follow the width, the
// inner one smaller so that the lines stay roughly parallel.
void swatchFrame(Canvas& c) {
    cairo_t* cr = c.cr;
    const double m = c.line();
    roundedRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, c.w * 0.22);
    fillAndOutline(c, c.colour(0, "#FFFFFF"));
    cairo_set_line_width(cr, 2);
    roundedRect(cr, m * 2.5, m * 2.5, c.w - 5 * m, c.h - 5 * m, c.w * 0.18);
    setColour(cr, c.colour(1, "#8D6E63"));
    cairo_stroke(cr);
}

// A round dab of paint, white so that its tint is the swatch's colour.
void paintBlob(Canvas& c) {
    cairo_t* cr = c.cr;
    // The shape comes from c.random, so drawing another number before this call gives a different
    // blob.
    blobPath(cr, c.random, c.w / 2, c.h / 2, c.w * 0.44, c.h * 0.44, 8);
    setColour(cr, c.colour(0, "#FFFFFF"));
    // Keeps the path, so that the grey rim follows the very same blob as the fill.
    cairo_fill_preserve(cr);
    setColour(cr, {0.75, 0.75, 0.75, 1});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Cover patterns: light motifs on see-through, large enough to read at a twentieth of the size.
void diaryPattern(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, u = w / 10;  // one motif cell
    // Colour and line width are set once for the motifs below; the stripes alone choose their own
    // width. Motifs are gathered into one path and painted once, so overlaps do not build up the
    // translucent colour.
    setColour(cr, c.colour(0, "#FFFFFFD0"));
    cairo_set_line_width(cr, u * 0.22);
    switch (c.index) {
        case 1:  // polka dots
            // Odd rows shift by half a cell: with u = 100 the row at y = 50 starts at x = 50 and
            // the row at 150 starts at 100. Going on to w + u gives the shifted rows their last
            // dot, half visible at the right edge.
            for (double y = u / 2; y < h; y += u)
                for (double x = u / 2 + (int(y / u) % 2) * u / 2; x < w + u; x += u) ellipsePath(cr, x, y, u * 0.28, u * 0.28);
            cairo_fill(cr);
            break;
        case 2:  // diagonal stripes
            // Each stripe climbs at 45 degrees from (x, h) to (x + h, 0). Starting at -h, where
            // the stripe just touches the top left corner, covers the upper left half too.
            for (double x = -h; x < w; x += u * 1.2) {
                cairo_move_to(cr, x, h);
                cairo_line_to(cr, x + h, 0);
            }
            cairo_set_line_width(cr, u * 0.4);
            cairo_stroke(cr);
            break;
        case 3:  // checks
            for (int y = 0; y < 10; ++y)
                for (int x = y % 2; x < 10; x += 2) cairo_rectangle(cr, x * u, y * u, u, u);
            cairo_fill(cr);
            break;
        case 4:  // hearts
            for (double y = u / 2; y < h; y += u)
                for (double x = u / 2; x < w; x += u) {
                    const double s = u * 0.3;
                    // The heart runs from its tip up the left lobe to the notch and back down the
                    // right one. With u = 100, s is 30, so the tip is 30 below the centre and the
                    // notch 12 above it.
                    cairo_move_to(cr, x, y + s);
                    cairo_curve_to(cr, x - s * 1.6, y - s * 0.2, x - s * 0.6, y - s * 1.3, x, y - s * 0.4);
                    cairo_curve_to(cr, x + s * 0.6, y - s * 1.3, x + s * 1.6, y - s * 0.2, x, y + s);
                    cairo_close_path(cr);
                }
            cairo_fill(cr);
            break;
        case 5:  // stars
            for (double y = u / 2; y < h; y += u)
                for (double x = u / 2; x < w; x += u) starPath(cr, x, y, u * 0.4, u * 0.17, 5);
            cairo_fill(cr);
            break;
        case 6:  // zigzag
            for (double y = u / 2; y < h; y += u) {
                cairo_move_to(cr, 0, y);
                for (double x = 0; x < w; x += u / 2) cairo_line_to(cr, x + u / 2, y + ((int(x / (u / 2)) % 2) ? -u * 0.3 : u * 0.3));
            }
            cairo_stroke(cr);
            break;
        case 7:  // waves
            for (double y = u / 2; y < h; y += u) {
                // Each curve ends where the next begins and leaves at the slope it arrived with,
                // since its control points are offset by (0.25 u, -0.35 u) at both ends. That
                // makes the line smooth across cells.
                cairo_move_to(cr, 0, y);
                for (double x = 0; x < w; x += u) cairo_curve_to(cr, x + u * 0.25, y - u * 0.35, x + u * 0.75, y + u * 0.35, x + u, y);
            }
            cairo_stroke(cr);
            break;
        case 8:  // flowers
            for (double y = u / 2; y < h; y += u)
                for (double x = u / 2; x < w; x += u)
                    for (int p = 0; p < 5; ++p) {
                        // Petals stand 72 degrees apart. At a distance of 0.2 u with a radius of
                        // 0.15 u they overlap their neighbours but leave a small opening in the
                        // middle.
                        const double a = p * 2 * M_PI / 5;
                        ellipsePath(cr, x + std::cos(a) * u * 0.2, y + std::sin(a) * u * 0.2, u * 0.15, u * 0.15);
                    }
            cairo_fill(cr);
            break;
        case 9:  // plaid
            for (double x = u / 2; x < w; x += u) {
                cairo_rectangle(cr, x - u * 0.12, 0, u * 0.24, h);
                cairo_rectangle(cr, 0, x - u * 0.12, w, u * 0.24);
            }
            cairo_fill(cr);
            break;
        default:  // confetti
            for (int k = 0; k < 160; ++k) {
                // Half a turn is enough, because a rectangle looks the same after 180 degrees. The
                // order of these three draws settles where the pieces land, so swapping them
                // changes the picture.
                const double x = c.random.uniform(0, w), y = c.random.uniform(0, h), a = c.random.uniform(0, M_PI);
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_rotate(cr, a);
                cairo_rectangle(cr, -u * 0.25, -u * 0.1, u * 0.5, u * 0.2);
                // Points are transformed as they are added to the path, so the rotation can be
                // undone here and all the pieces filled together after the loop.
                cairo_restore(cr);
            }
            cairo_fill(cr);
            break;
    }
}

// Stickers, with a white sticker edge: star, heart, flower, butterfly, sun, rainbow, cloud,
// balloon, moon, cat.
void diarySticker(Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, cx = w / 2, cy = h / 2, s = w * 0.36;
    // Finishes the current path as a sticker. The order matters: the wide white stroke goes first,
    // the fill then covers its inner half and leaves a rim of 0.035 w outside, and the thin dark
    // outline goes on top. The last stroke clears the path, ready for the next layer.
    auto edge = [&](Rgba fill) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, w * 0.07);
        setColour(cr, {1, 1, 1, 1});
        cairo_stroke_preserve(cr);
        setColour(cr, fill);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, w * 0.015);
        setColour(cr, darker(fill, 0.4));
        cairo_stroke(cr);
    };
    switch (c.index) {
        case 1:
            starPath(cr, cx, cy, s * 1.15, s * 0.5, 5);
            edge(parseColour("#FFD23F"));
            break;
        case 2:
            cairo_move_to(cr, cx, cy + s);
            cairo_curve_to(cr, cx - s * 1.7, cy - s * 0.1, cx - s * 0.7, cy - s * 1.3, cx, cy - s * 0.45);
            cairo_curve_to(cr, cx + s * 0.7, cy - s * 1.3, cx + s * 1.7, cy - s * 0.1, cx, cy + s);
            cairo_close_path(cr);
            edge(parseColour("#EC407A"));
            break;
        case 3:
            for (int p = 0; p < 6; ++p) {
                const double a = p * M_PI / 3;
                ellipsePath(cr, cx + std::cos(a) * s * 0.6, cy + std::sin(a) * s * 0.6, s * 0.42, s * 0.42);
            }
            edge(parseColour("#AB47BC"));
            // A separate layer on top of the petals, hiding where they meet: they reach in to 0.18
            // s from the centre and this disc has a radius of 0.4 s.
            ellipsePath(cr, cx, cy, s * 0.4, s * 0.4);
            edge(parseColour("#FFEB3B"));
            break;
        case 4:
            ellipsePath(cr, cx - s * 0.55, cy - s * 0.35, s * 0.55, s * 0.6);
            ellipsePath(cr, cx + s * 0.55, cy - s * 0.35, s * 0.55, s * 0.6);
            ellipsePath(cr, cx - s * 0.45, cy + s * 0.45, s * 0.4, s * 0.4);
            ellipsePath(cr, cx + s * 0.45, cy + s * 0.45, s * 0.4, s * 0.4);
            edge(parseColour("#29B6F6"));
            // The four wings share one path and colour; the body needs its own call and comes
            // last, to lie over the place where they join.
            ellipsePath(cr, cx, cy, s * 0.15, s * 0.8);
            edge(parseColour("#5D4037"));
            break;
        case 5:
            starPath(cr, cx, cy, s * 1.15, s * 0.8, 12);
            edge(parseColour("#FFA726"));
            ellipsePath(cr, cx, cy, s * 0.65, s * 0.65);
            edge(parseColour("#FFEE58"));
            break;
        case 6: {
            const Rgba bands[] = {parseColour("#E53935"), parseColour("#FB8C00"), parseColour("#FDD835"),
                                  parseColour("#43A047"), parseColour("#1E88E5")};
            for (int k = 0; k < 5; ++k) {
                // cairo_arc draws a line from the current point if there is one, so the path has
                // to be empty before the arc starts.
                cairo_new_path(cr);
                // Angles from pi to 2 pi pass over the top, as y points down. Each band's inner
                // radius is the next one's outer radius: 1.2 s to 1.03 s, then 1.03 s to 0.86 s,
                // down to 0.35 s. The reversed arc below closes the band.
                cairo_arc(cr, cx, cy + s * 0.5, s * (1.2 - k * 0.17), M_PI, 2 * M_PI);
                cairo_arc_negative(cr, cx, cy + s * 0.5, s * (1.03 - k * 0.17), 2 * M_PI, M_PI);
                cairo_close_path(cr);
                edge(bands[k]);
            }
            break;
        }
        case 7:
            ellipsePath(cr, cx - s * 0.5, cy + s * 0.1, s * 0.55, s * 0.45);
            ellipsePath(cr, cx + s * 0.1, cy - s * 0.2, s * 0.6, s * 0.55);
            ellipsePath(cr, cx + s * 0.6, cy + s * 0.15, s * 0.5, s * 0.4);
            edge(parseColour("#E3F2FD"));
            break;
        case 8:
            // The string starts at cy + 0.7 s, exactly the balloon's lowest point, and is drawn
            // first so that the balloon's white rim covers its upper end.
            cairo_move_to(cr, cx, cy + s * 0.7);
            cairo_curve_to(cr, cx - s * 0.2, cy + s * 1.0, cx + s * 0.2, cy + s * 1.1, cx, cy + s * 1.3);
            cairo_set_line_width(cr, w * 0.02);
            setColour(cr, parseColour("#5D4037"));
            cairo_stroke(cr);
            ellipsePath(cr, cx, cy - s * 0.15, s * 0.7, s * 0.85);
            edge(parseColour("#EF5350"));
            break;
        case 9:
            cairo_new_path(cr);
            // The outer arc goes the long way round through the left. The second arc, with a
            // smaller radius and its centre moved right, runs back the other way and hollows out
            // the disc, leaving a crescent about 0.65 s thick on the left.
            cairo_arc(cr, cx, cy, s, M_PI * 0.3, M_PI * 1.7);
            cairo_arc_negative(cr, cx + s * 0.45, cy - s * 0.1, s * 0.8, M_PI * 1.5, M_PI * 0.5);
            cairo_close_path(cr);
            edge(parseColour("#FFF176"));
            break;
        default:
            cairo_move_to(cr, cx - s * 0.9, cy - s * 0.2);
            cairo_line_to(cr, cx - s * 0.75, cy - s * 1.1);
            cairo_line_to(cr, cx - s * 0.2, cy - s * 0.65);
            cairo_line_to(cr, cx + s * 0.2, cy - s * 0.65);
            cairo_line_to(cr, cx + s * 0.75, cy - s * 1.1);
            cairo_line_to(cr, cx + s * 0.9, cy - s * 0.2);
            // A single curve makes the cheeks and chin, from the right side back to the starting
            // point on the left.
            cairo_curve_to(cr, cx + s * 1.1, cy + s * 0.9, cx - s * 1.1, cy + s * 0.9, cx - s * 0.9, cy - s * 0.2);
            cairo_close_path(cr);
            edge(parseColour("#FFB74D"));
            // The eyes are filled without edge, which would put a white rim around them.
            for (double side : {-1.0, 1.0}) ellipsePath(cr, cx + side * s * 0.38, cy - s * 0.05, s * 0.1, s * 0.14);
            setColour(cr, parseColour("#3E2723"));
            cairo_fill(cr);
            break;
    }
}

}  // namespace

// The drawing functions are local to this file, so these names are the way to reach them; renaming
// one breaks whatever asks for it by the old name.
void addDiaryShapes(ShapeTable& t) {
    t["diary_outline"] = diaryOutline;
    t["diary_cover"] = diaryCover;
    t["diary_shade"] = diaryShade;
    t["title_plate"] = titlePlate;
    t["diary_lock"] = diaryLock;
    t["diary_tool"] = diaryTool;
    t["diary_tray"] = diaryTray;
    t["swatch_frame"] = swatchFrame;
    t["paint_blob"] = paintBlob;
    t["diary_pattern"] = diaryPattern;
    t["diary_sticker"] = diarySticker;
}

}  // namespace content
