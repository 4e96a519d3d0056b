#include "ui/editors/quickedit/QuickEditArtwork.h"

#include "app/editors/quickedit/ObjectPage.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

constexpr int kSize = 16;
// Drawn on this colour, which becomes transparent.
const wxColour kMask(255, 0, 128);

wxBitmap Finish(wxBitmap& bitmap) {
    bitmap.SetMask(new wxMask(bitmap, kMask));
    return bitmap;
}

wxBitmap DrawHelp() {
    wxBitmap bitmap(kSize, kSize, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kMask));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(0x1F, 0x4E, 0x9A)));
    dc.SetBrush(wxBrush(wxColour(0x35, 0x6F, 0xC8)));
    dc.DrawEllipse(1, 1, 14, 14);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(wxFont(wxFontInfo(8).FaceName("DejaVu Sans").Bold()));
    dc.DrawLabel("?", wxRect(1, 1, 14, 14), wxALIGN_CENTRE);
    dc.SelectObject(wxNullBitmap);
    return Finish(bitmap);
}

wxBitmap DrawLock(bool shut) {
    wxBitmap bitmap(kSize, kSize, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kMask));
    dc.Clear();
    const wxColour metal = shut ? wxColour(0xB0, 0x80, 0x10) : wxColour(0x70, 0x70, 0x70);
    // The shackle: closed over the body, or swung up and open to the right.
    dc.SetPen(wxPen(wxColour(0x50, 0x50, 0x50), 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (shut) {
        dc.DrawRoundedRectangle(4, 1, 8, 10, 3);
    } else {
        dc.DrawRoundedRectangle(7, 0, 8, 8, 3);
    }
    dc.SetPen(wxPen(wxColour(0x40, 0x30, 0x00)));
    dc.SetBrush(wxBrush(metal));
    dc.DrawRectangle(2, 7, 11, 8);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(7, 10, 7, 13);
    dc.SelectObject(wxNullBitmap);
    return Finish(bitmap);
}

} // namespace

wxBitmap LoadQuickEditArtwork(int id) {
    switch (id) {
    case IDB_QUICK_HELP:
        return DrawHelp();
    case kIconUnlocked:
        return DrawLock(false);
    case kIconLocked:
        return DrawLock(true);
    default:
        return wxBitmap();
    }
}
