#include "ui/editors/pages/PageListArtwork.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

const wxColour kTransparentGrey(192, 192, 192);
const wxColour kOutline(64, 64, 64);
const wxColour kTick(0, 128, 0);

// A sheet with a folded corner, its left edge at `left`.
void DrawSheet(wxDC& dc, int left, const wxColour& paper) {
    const wxPoint sheet[] = {
        {left + 2, 1}, {left + 10, 1}, {left + 13, 4}, {left + 13, 13}, {left + 2, 13}};
    dc.SetPen(wxPen(kOutline));
    dc.SetBrush(wxBrush(paper));
    dc.DrawPolygon(5, sheet);
    dc.DrawLine(left + 10, 1, left + 10, 4);
    dc.DrawLine(left + 10, 4, left + 13, 4);
}

// A 32 x 32 cursor of the drawing, its hot spot at the top left.
wxCursor CursorOf(bool drop) {
    wxBitmap bitmap(32, 32, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kTransparentGrey));
        dc.Clear();
        dc.SetPen(wxPen(*wxBLACK));
        dc.SetBrush(*wxWHITE_BRUSH);
        // The arrow.
        const wxPoint arrow[] = {{0, 0}, {0, 13}, {3, 10}, {6, 16}, {8, 15}, {5, 9}, {9, 9}};
        dc.DrawPolygon(7, arrow);
        // The page it carries.
        const wxPoint sheet[] = {{12, 14}, {21, 14}, {25, 18}, {25, 29}, {12, 29}};
        dc.DrawPolygon(5, sheet);
        if (!drop) {
            dc.SetPen(wxPen(wxColour(200, 0, 0), 2));
            dc.DrawLine(10, 31, 28, 12);
        }
    }
    wxImage image = bitmap.ConvertToImage();
    image.SetMaskColour(kTransparentGrey.Red(), kTransparentGrey.Green(), kTransparentGrey.Blue());
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
    return wxCursor(image);
}

} // namespace

wxBitmap LoadPageIncludeBitmap() {
    wxBitmap bitmap(2 * kPagePictureWidth, kPagePictureHeight, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kTransparentGrey));
    dc.Clear();
    // Included: a white page with a green tick.
    DrawSheet(dc, 0, *wxWHITE);
    dc.SetPen(wxPen(kTick, 2));
    dc.DrawLine(4, 8, 7, 11);
    dc.DrawLine(7, 11, 12, 5);
    // Not included: a blank, greyed page.
    DrawSheet(dc, kPagePictureWidth, wxColour(232, 232, 232));
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxImageList* MakePageIncludeImages() {
    auto* images = new wxImageList(kPagePictureWidth, kPagePictureHeight, true, 2);
    images->Add(LoadPageIncludeBitmap(), kTransparentGrey);
    return images;
}

wxCursor PageDropCursor() {
    return CursorOf(true);
}

wxCursor PageNoDropCursor() {
    return CursorOf(false);
}
