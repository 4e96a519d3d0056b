// Moving a window's pixels on the display, so that a scroll repaints only
// the band it uncovers. The toolkit's own scroll repaints the whole window
// (it keeps no pixels between paints), so the pixels are moved on the X
// server here, in the way that stays right where other windows cover this
// one: the server reports every part of the target whose source it could
// not read (covered, or off the screen), and those parts are asked for
// again, as are repaints still waiting in the source.
#pragma once

#include <wx/region.h>

class wxWindow;

// Moves the pixels of `kept` - shift to `kept` (client pixels of the
// window's drawing area) and asks for a repaint of every part of `kept`
// that did not receive its pixels. False, having moved nothing, when the
// display cannot do it (not X, or the window not yet on screen): the
// caller repaints the whole window then.
bool MoveWindowPixels(wxWindow& window, int shiftX, int shiftY, const wxRect& kept);
