// What a raster handed out by the library holds: the bitmap the drawing made
// and a top-down copy of its pixels for callers that read them.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <vector>

struct QELRaster {
    HBITMAP bitmap = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Takes ownership of the bitmap; null for a null bitmap.
QELRaster* MakeRaster(HBITMAP bitmap);
