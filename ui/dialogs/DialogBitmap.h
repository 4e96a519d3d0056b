// A dialog's picture over its client area: 1:1 and centred when the sizes
// are within 4 pixels of each other, else stretched to the client width
// with the aspect kept, from the top left corner.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>

void DrawDialogBitmap(const wxSize& client, wxDC& dc, const wxBitmap& bitmap, int defaultWidth,
                      int defaultHeight);
// Where the picture goes: its rectangle in the client area.
wxRect DialogBitmapRect(const wxSize& client, const wxSize& bitmap);
