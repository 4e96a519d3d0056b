// The bars' image strips, our own pictures at the sizes the bars expect:
// one square image per slot, 16 pixels high for the small strips and 32 for
// the large ones, on the mask colour RGB(255, 0, 128) of 24-bit strips.
#pragma once

#include <wx/bitmap.h>

#include <vector>

// The strip of a bitmap id with `images` slots of `size` pixels; an invalid
// bitmap for an unknown id.
wxBitmap LoadToolbarStrip(int bitmapId, int images, int size);
// The strip cut into its images, the mask colour made transparent.
std::vector<wxBitmap> SplitToolbarStrip(const wxBitmap& strip, int size);
