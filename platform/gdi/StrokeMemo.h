// The pixels of wide strokes already made, kept by what Cairo was handed
// for them. A stroke's mask depends on nothing but the outline in Cairo's
// device space, the pen and the mask's size: a stroke handed exactly the
// same device coordinates again (the same shape redrawn, or a shape of the
// same size drawn into a raster of its own at the same place) covers the
// same pixels of its mask, so its runs are taken from the earlier one and
// moved with the mask.
#pragma once

#include "platform/gdi/Coverage.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class StrokeMemo {
public:
    // Looks for a stroke of `figures`, each coordinate handed to Cairo plus
    // `shift`, rasterised over `box` in one strip, and appends its runs,
    // tagged `code`, when one is kept. Either way the stroke is remembered
    // for Keep.
    bool Find(const std::vector<Figure>& figures, double shift, double width, UINT endCap,
              UINT join, const RECT& box, BYTE code, std::vector<Span>& spans);

    // Keeps the runs `spans` holds from `from` on as those of the stroke
    // last looked for.
    void Keep(const std::vector<Span>& spans, size_t from);

    // Drops every kept stroke.
    void Forget();

private:
    struct Kept {
        std::vector<uint64_t> key;
        // Relative to the box's top-left corner.
        std::vector<Span> runs;
    };

    std::unordered_multimap<uint64_t, Kept> m_kept;
    std::vector<uint64_t> m_key;
    uint64_t m_hash = 0;
    RECT m_box{};
    size_t m_keyWords = 0;
    size_t m_runs = 0;
};

// The strokes of the calling thread, kept from one drawing to the next.
StrokeMemo& ThreadStrokeMemo();
