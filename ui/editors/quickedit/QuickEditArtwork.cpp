/*
 * Draws the quick edit icons and the pipette cursor in code instead of loading image files. Each
 * icon is painted through a memory DC on a 16 by 16 bitmap filled with a key colour, and Finish
 * turns that colour into transparency. The cursor is built pixel by pixel in an image with an
 * alpha channel instead. Both loaders choose by id, draw anew on every call and return an invalid
 * object for an id they don't know.
 */
#include "ui/editors/quickedit/QuickEditArtwork.h"

#include "app/editors/quickedit/ObjectPage.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

constexpr int kSize = 16;
// Drawn on this colour, which becomes transparent.
const wxColour kMask(255, 0, 128);

// The bitmap must already be out of its DC when it comes here, hence the
// SelectObject(wxNullBitmap) before each call. The bitmap takes ownership of the mask.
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
    // A transparent brush leaves the key colour inside the shackle, so the icon can be seen
    // through there.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (shut) {
        dc.DrawRoundedRectangle(4, 1, 8, 10, 3);
    } else {
        dc.DrawRoundedRectangle(7, 0, 8, 8, 3);
    }
    dc.SetPen(wxPen(wxColour(0x40, 0x30, 0x00)));
    dc.SetBrush(wxBrush(metal));
    // The body is drawn after the shackle to hide its lower end: the shut one spans rows 1 to 10
    // and the body starts at row 7.
    dc.DrawRectangle(2, 7, 11, 8);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(7, 10, 7, 13);
    dc.SelectObject(wxNullBitmap);
    return Finish(bitmap);
}

wxBitmap DrawNewShading() {
    wxBitmap bitmap(kSize, kSize, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kMask));
    dc.Clear();
    // A little gradient square with a spark in its corner.
    for (int x = 1; x < 12; ++x) {
        const unsigned char level = static_cast<unsigned char>(0x30 + x * 0x14);
        dc.SetPen(wxPen(wxColour(level, level / 2, 0xE0 - level / 2)));
        dc.DrawLine(x, 4, x, 15);
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The frame spans columns 0 to 12 and rows 3 to 15, one pixel outside the gradient lines, and
    // its transparent brush keeps them visible.
    dc.DrawRectangle(0, 3, 13, 13);
    dc.SetPen(wxPen(wxColour(0xE0, 0xA0, 0x00), 2));
    dc.DrawLine(12, 0, 12, 7);
    dc.DrawLine(9, 3, 16, 3);
    dc.SelectObject(wxNullBitmap);
    return Finish(bitmap);
}

wxBitmap DrawEditVertices() {
    wxBitmap bitmap(kSize, kSize, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kMask));
    dc.Clear();
    // An outline through three corners, each a small handle.
    const wxPoint corners[] = {{2, 13}, {7, 2}, {13, 11}};
    dc.SetPen(wxPen(wxColour(0x20, 0x20, 0x20)));
    dc.DrawLine(corners[0], corners[1]);
    dc.DrawLine(corners[1], corners[2]);
    dc.DrawLine(corners[2], corners[0]);
    dc.SetBrush(wxBrush(wxColour(0x35, 0x6F, 0xC8)));
    // Drawn after the lines so that the handles cover their ends. Corner (7, 2) gives a 5 by 5
    // square over columns 5 to 9 and rows 0 to 4; a corner closer than 2 pixels to an edge would
    // be clipped.
    for (const wxPoint& corner : corners)
        dc.DrawRectangle(corner.x - 2, corner.y - 2, 5, 5);
    dc.SelectObject(wxNullBitmap);
    return Finish(bitmap);
}

} // namespace

wxCursor LoadQuickPickCursor(int id) {
    if (id != IDC_QUICK_PICK && id != IDC_QUICK_PICK_OLD)
        return wxCursor();
    constexpr int kCursorSize = 32;
    wxImage image(kCursorSize, kCursorSize);
    image.SetAlpha();
    // A newly added alpha channel starts opaque, so every pixel is cleared first and put makes
    // only the drawn ones visible.
    for (int y = 0; y < kCursorSize; ++y)
        for (int x = 0; x < kCursorSize; ++x)
            image.SetAlpha(x, y, 0);
    auto put = [&image](int x, int y, unsigned char level) {
        if (x < 0 || y < 0 || x >= kCursorSize || y >= kCursorSize)
            return;
        image.SetRGB(x, y, level, level, level);
        image.SetAlpha(x, y, 255);
    };
    // The pipette's glass along the diagonal from the tip at (1, 18), a
    // white body in a black line, and the bulb at the top right.
    for (int step = 0; step < 13; ++step) {
        // The centre runs from (2, 17) up to (14, 5), one pixel right and up per step.
        const int x = 2 + step;
        const int y = 17 - step;
        put(x - 1, y - 1, 0);
        put(x, y, 255);
        put(x + 1, y + 1, 0);
        put(x + 1, y - 1, 0);
        put(x, y - 1, 255);
    }
    // Comes after the glass, so the bulb's black border replaces the white pixels at (14, 5) and
    // (14, 4).
    for (int y = 0; y < 6; ++y)
        for (int x = 14; x < 20; ++x)
            put(x, y, (x == 14 || x == 19 || y == 0 || y == 5) ? 0 : 60);
    // These two pixels continue the diagonal down to (0, 19), which is also the hotspot; moving
    // the drawing means moving both.
    put(1, 18, 0);
    put(0, 19, 0);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 19);
    return wxCursor(image);
}

wxBitmap LoadQuickEditArtwork(int id) {
    switch (id) {
    case IDB_QUICK_HELP:
        return DrawHelp();
    case kIconUnlocked:
        return DrawLock(false);
    case kIconLocked:
        return DrawLock(true);
    case IDB_QUICK_NEW_SHADING:
        return DrawNewShading();
    case IDB_QUICK_EDIT_VERTICES:
        return DrawEditVertices();
    default:
        return wxBitmap();
    }
}
