#pragma once
// Places rectangles on a fixed-size page in shelves (rows of similar height). Small pictures
// share atlas pages this way, so that a scene's sprites need few texture switches.
#include <vector>

namespace engine {

class AtlasPacker {
public:
    AtlasPacker(int width, int height) : width_(width), height_(height) {}

    struct Slot {
        int x = 0, y = 0;
    };
    // Finds room for a w × h rectangle; false when the page has none left.
    bool place(int w, int h, Slot& out);
    // Forgets every placement (the page is empty again).
    void reset();

    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Shelf {
        int y, height, usedWidth;
    };
    int width_, height_;
    int nextShelfY_ = 0;
    std::vector<Shelf> shelves_;
};

}  // namespace engine
