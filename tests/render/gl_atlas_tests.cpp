// The shelf packer behind atlas pages: placements stay inside the page and never overlap.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render/atlas_packer.h"

using engine::AtlasPacker;

namespace {

// Fills atlas pages with rectangles and checks each accepted slot against the page bounds and all
// earlier slots. The packer gives only a position, so Placed joins it with the requested size for
// overlap() to compare.
struct Placed {
    int x, y, w, h;
};

bool overlap(const Placed& a, const Placed& b) {
    // Strict comparisons let rectangles share an edge: with x 0, w 10 beside x 10, the test 10 <
    // 10 fails, so they do not overlap.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(AtlasPacker, PlacementsStayInsideAndNeverOverlapUntilThePageIsFull) {
    // The fixed seed repeats the same sizes on every run.
    std::mt19937 random(7);
    for (int maxSide : {8, 40, 130}) {
        SCOPED_TRACE(maxSide);
        AtlasPacker packer(256, 256);
        std::vector<Placed> placed;
        std::uniform_int_distribution<int> side(1, maxSide);
        int refusals = 0;
        long area = 0;
        // Refusals are counted in total, not in a row, since a smaller rectangle may still fit
        // after a larger one is refused.
        while (refusals < 20) {
            const int w = side(random), h = side(random);
            AtlasPacker::Slot slot;
            if (!packer.place(w, h, slot)) {
                ++refusals;
                continue;
            }
            const Placed p{slot.x, slot.y, w, h};
            ASSERT_GE(p.x, 0);
            ASSERT_GE(p.y, 0);
            ASSERT_LE(p.x + w, 256);
            ASSERT_LE(p.y + h, 256);
            for (const Placed& q : placed) ASSERT_FALSE(overlap(p, q));
            placed.push_back(p);
            area += long(w) * h;
        }
        // Shelves of similar heights keep most of the page in use.
        EXPECT_GT(area, 256L * 256 / 2);
    }
}

TEST(AtlasPacker, RefusesWhatCannotFitAndStartsOverAfterReset) {
    AtlasPacker packer(64, 64);
    AtlasPacker::Slot slot;
    EXPECT_FALSE(packer.place(65, 1, slot));
    // An empty rectangle is refused even though the page has room.
    EXPECT_FALSE(packer.place(0, 5, slot));
    ASSERT_TRUE(packer.place(64, 64, slot));
    EXPECT_FALSE(packer.place(1, 1, slot));
    packer.reset();
    ASSERT_TRUE(packer.place(10, 10, slot));
    EXPECT_EQ(slot.x, 0);
    EXPECT_EQ(slot.y, 0);
}

}  // namespace
