/*
 * Draws the start-up pictures and a pointing-hand cursor in code, reading no image files.
 * LoadArtwork chooses by id the size, the texts and, for an offer, a table of button rectangles;
 * DrawOffer or DrawPicture then paints them into a memory bitmap. Both start with DrawBanner,
 * which clears the whole surface and so must come before any other drawing.
 */
#include "ui/dialogs/Artwork.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

// The rectangle is in the picture's own pixels, from its top left corner.
struct Spot {
    wxRect rect;
    const char* label;
};

// Hot spots of the offer's layouts, where the picture shows its buttons.
const Spot kLayout0Spots[] = {{wxRect(340, 184, 140, 26), "Buy now"},
                              {wxRect(470, 11, 24, 23), "X"},
                              {wxRect(32, 229, 197, 13), "More information"}};
// An empty label still gets its coloured box, just without text.
const Spot kLayout1Spots[] = {{wxRect(260, 216, 138, 27), "Buy now"},
                              {wxRect(472, 13, 41, 9), ""},
                              {wxRect(397, 161, 65, 11), "Details"}};

wxFont ArtworkFont(int points, bool bold) {
    return wxFont(wxFontInfo(points).FaceName("DejaVu Sans").Bold(bold));
}

void DrawBanner(wxMemoryDC& dc, const wxSize& size, const wxColour& band, const char* title) {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(band));
    dc.DrawRectangle(0, 0, size.x, 70);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(ArtworkFont(20, true));
    dc.DrawText(title, 20, 20);
    dc.SetPen(wxPen(band, 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The pen is two pixels wide, so the frame is inset by one to stay inside the bitmap: a 502 x
    // 269 picture gets a 500 x 267 rectangle at (1, 1).
    dc.DrawRectangle(1, 1, size.x - 2, size.y - 2);
}

wxBitmap DrawOffer(const wxSize& size, const Spot* spots, int count, const char* headline) {
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    DrawBanner(dc, size, wxColour(0x1F, 0x5A, 0x8C), "Plenwick");
    dc.SetTextForeground(wxColour(0x20, 0x20, 0x20));
    dc.SetFont(ArtworkFont(13, false));
    dc.DrawText(headline, 30, 100);
    // Drawn after the banner because a spot may lie on its 70-pixel band, as the "X" at y 11 to 33
    // does.
    for (int i = 0; i < count; ++i) {
        const Spot& spot = spots[i];
        dc.SetPen(wxPen(wxColour(0xC0, 0x60, 0x10)));
        dc.SetBrush(wxBrush(wxColour(0xF0, 0x90, 0x30)));
        dc.DrawRectangle(spot.rect);
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(ArtworkFont(8, true));
        dc.DrawLabel(spot.label, spot.rect, wxALIGN_CENTRE);
    }
    // Releases the bitmap from the drawing context before it is handed out.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxBitmap DrawPicture(const wxSize& size, const char* title, const char* line) {
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    DrawBanner(dc, size, wxColour(0x2E, 0x7D, 0x5B), title);
    dc.SetTextForeground(wxColour(0x40, 0x40, 0x40));
    dc.SetFont(ArtworkFont(11, false));
    dc.DrawText(line, 20, 100);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

wxBitmap LoadArtwork(int id) {
    switch (id) {
    case IDB_OFFER_LAYOUT0:
        // The count must match the table's entries, since DrawOffer gets only a pointer.
        return DrawOffer(wxSize(502, 269), kLayout0Spots, 3, "Move up to Haldora today.");
    case IDB_OFFER_LAYOUT1:
        return DrawOffer(wxSize(526, 266), kLayout1Spots, 3, "More features for your site.");
    case IDB_ABOUT:
        return DrawPicture(wxSize(500, 318), "Plenwick", "Web sites made by hand.");
    case IDB_SPLASH:
        return DrawPicture(wxSize(318, 398), "Plenwick", "Starting ...");
    default:
        return wxBitmap();
    }
}

wxCursor LoadHandCursor() {
    // A pointing hand, 32 x 32, its finger tip the hot spot.
    wxImage image(32, 32);
    // The alpha channel must exist before SetAlpha; the loop then makes every pixel transparent,
    // so only the filled parts show.
    image.InitAlpha();
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            image.SetAlpha(x, y, 0);
    }
    // Right and bottom are exclusive: fill(9, 0, 15, 18, 0) covers x 9 to 14 and y 0 to 17. A
    // white fill one pixel smaller on each side then leaves a black outline, so black goes first.
    auto fill = [&image](int left, int top, int right, int bottom, unsigned char level) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                image.SetRGB(x, y, level, level, level);
                image.SetAlpha(x, y, 255);
            }
        }
    };
    fill(9, 0, 15, 18, 0); // finger outline
    fill(10, 1, 14, 17, 255);
    fill(5, 13, 23, 28, 0); // palm outline
    fill(6, 14, 22, 27, 255);
    fill(10, 14, 14, 17, 255);
    // The cursor takes its hot spot from these image options, so they are set before it is made.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 11);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
    return wxCursor(image);
}
