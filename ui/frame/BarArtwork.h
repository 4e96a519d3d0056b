// The bars' image strips at the sizes the bars expect: one square image per
// slot, 16 pixels high for the small strips and 32 for the large ones, each
// slot the picture of the button that names it (ui/Pictures.h) on a
// see-through ground; a slot that no button names stays empty.
#pragma once

#include "app/ToolbarButtons.h"

#include <wx/bitmap.h>

#include <vector>

// The strip of a bitmap id with `images` slots of `size` pixels, for a bar
// with `descriptors` (the main window's bars that use the strip name the
// rest); an invalid bitmap for an unknown id.
wxBitmap LoadToolbarStrip(int bitmapId, int images, int size,
                          const std::vector<TBBUTTON>& descriptors = {});
// The strip cut into its images, their transparency kept.
std::vector<wxBitmap> SplitToolbarStrip(const wxBitmap& strip, int size);
