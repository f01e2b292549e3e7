#include "engine/render/atlas_packer.h"

namespace engine {

bool AtlasPacker::place(int w, int h, Slot& out) {
    if (w <= 0 || h <= 0 || w > width_ || h > height_) return false;
    // The lowest shelf that fits wastes the least height; shelves much taller than the
    // rectangle are skipped so that small pictures do not spread over tall rows.
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves_) {
        if (shelf.height < h || shelf.usedWidth + w > width_) continue;
        if (h * 4 < shelf.height * 3 && shelf.height - h > 8) continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    if (!best) {
        if (nextShelfY_ + h > height_) {
            // No new shelf fits: accept any shelf with room, however tall.
            for (Shelf& shelf : shelves_)
                if (shelf.height >= h && shelf.usedWidth + w <= width_ && (!best || shelf.height < best->height))
                    best = &shelf;
            if (!best) return false;
        } else {
            shelves_.push_back({nextShelfY_, h, 0});
            nextShelfY_ += h;
            best = &shelves_.back();
        }
    }
    out = {best->usedWidth, best->y};
    best->usedWidth += w;
    return true;
}

void AtlasPacker::reset() {
    shelves_.clear();
    nextShelfY_ = 0;
}

}  // namespace engine
