// The pixels of short stroked segments with whole-pixel ends, kept by the
// step from one end to the other. Cairo builds a segment's aliased stroke
// in 24.8 fixed point from its ends plus offsets that depend on the
// direction and the pen alone, and samples every pixel centre alike, so the
// stroke moves with the segment by whole pixels: one stroke per step and
// pen serves every segment taking that step, wherever it lies.
#pragma once

#include "platform/base/Geometry.h"

#include <cstdint>
#include <vector>

// One run of a kept segment's pixels, relative to the segment's start.
struct SegmentRun {
    int16_t row;
    int16_t left;
    int16_t right; // exclusive
};

// Where a step's runs lie in SegmentPatterns::Runs().
struct SegmentRunRange {
    uint32_t begin;
    uint32_t count;
};

class SegmentPatterns {
public:
    // The longest step kept along each axis and the widest pen: longer
    // segments and wider pens gain little and would make large patterns.
    static constexpr int kReach = 64;
    static constexpr int kWidest = 16;

    static bool Keeps(int width, int dx, int dy) {
        return width >= 1 && width <= kWidest && dx >= -kReach && dx <= kReach && dy >= -kReach &&
               dy <= kReach;
    }

    // Makes the pen's patterns current; earlier ranges stay valid until the
    // next call.
    void Use(int width, UINT endCap, UINT join);

    // The runs of a segment of step (dx, dy) under the current pen, which
    // Keeps; stroked alone by StrokeCoverage the first time.
    SegmentRunRange Find(int dx, int dy);

    const SegmentRun* Runs() const;

private:
    struct Table {
        int width = 0;
        UINT endCap = 0;
        UINT join = 0;
        std::vector<SegmentRunRange> steps; // begin ~0 while not made
        std::vector<SegmentRun> runs;
    };

    std::vector<Table> m_tables;
    Table* m_current = nullptr;
};

// The patterns of the calling thread, kept from one drawing to the next.
SegmentPatterns& ThreadSegmentPatterns();
