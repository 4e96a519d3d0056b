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

// Draws `area` (client pixels of the window's drawing area) from top-down
// rows of blue, green, red and a spare byte, `stride` bytes apart, straight
// onto the display, outside the toolkit's paint, wherever the area shows
// (not under a scroll bar laid over it; the server leaves out what other
// windows cover and asks for it when they go). Answers what of `area` it
// did not draw: all of it where the display cannot take the rows.
wxRegion DrawWindowPixels(wxWindow& window, const wxRect& area, const unsigned char* rows,
                          int stride);

// Calls `action` once at the start of the window's next frame, before the
// toolkit paints it (a frame is asked for). Answers the call's id for
// CancelAtNextFrame, or 0 when the window is not yet realised and nothing
// was set up.
unsigned CallAtNextFrame(wxWindow& window, void (*action)(void*), void* data);
void CancelAtNextFrame(wxWindow& window, unsigned id);
