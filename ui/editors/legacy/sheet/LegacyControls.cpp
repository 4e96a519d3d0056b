/*
 * Paints the model's rasters inside wxWidgets controls. The preview panel asks its callback for a
 * fresh raster on every paint and keeps none, so a Refresh is enough to show a changed model. The
 * combo box asks its callback for an entry's thumbnail, inverts the name over it and falls back to
 * plain system colours where there is no picture.
 */
#include "ui/editors/legacy/sheet/LegacyControls.h"

#include "imaging/QELDib.h"
#include "ui/frame/View.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/settings.h>

CLegacyPreviewPanel::CLegacyPreviewPanel(wxWindow* parent, int id, const wxSize& size, Draw draw)
    : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_NONE), m_draw(std::move(draw)) {
    SetMinSize(size);
    // wxAutoBufferedPaintDC requires this style; it also stops the background from being erased
    // before OnPaint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CLegacyPreviewPanel::OnPaint, this);
}

void CLegacyPreviewPanel::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    // A white field framed in black, the preview inside it.
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    CQELDib raster;
    // The raster gets the area inside the frame, and a panel with no room inside it skips the
    // callback. If the callback returns false, the white field stays empty.
    if (size.x > 2 && size.y > 2 && m_draw && m_draw(raster, size.x - 2, size.y - 2))
        dc.DrawBitmap(RasterToBitmap(raster, RECT{0, 0, size.x - 2, size.y - 2}), 1, 1);
}

// White text flips a channel and black background keeps it: 48 under white becomes 48 ^ 255 = 207,
// under black it stays 48. The input picture is not changed.
wxImage InvertTextOver(const wxImage& picture, const wxString& text, const wxFont& font, int left) {
    wxImage result = picture.Copy();
    const int width = picture.GetWidth(), height = picture.GetHeight();
    if (width <= 0 || height <= 0)
        return result;
    wxBitmap mask(width, height, 24);
    {
        wxMemoryDC dc(mask);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetFont(font);
        dc.SetTextForeground(*wxWHITE);
        const wxSize extent = dc.GetTextExtent(text);
        dc.SetClippingRegion(0, 0, width, height);
        dc.DrawText(text, left, (height - extent.y) / 2);
    }
    // The memory DC's scope has ended, so the bitmap is no longer selected into it when it is
    // read.
    const wxImage textImage = mask.ConvertToImage();
    unsigned char* target = result.GetData();
    const unsigned char* source = textImage.GetData();
    // Both images have the same size and hold three bytes per pixel without row padding, so one
    // running index fits both.
    for (int i = 0; i < width * height * 3; ++i)
        target[i] = static_cast<unsigned char>(target[i] ^ source[i]);
    return result;
}

CThumbnailCombo::CThumbnailCombo(wxWindow* parent, int id, int itemHeight, Thumbnail thumbnail)
    : wxOwnerDrawnComboBox(parent, id, "", wxDefaultPosition, wxSize(180, -1), 0, nullptr,
                           wxCB_DROPDOWN),
      m_itemHeight(itemHeight), m_thumbnail(std::move(thumbnail)) {}

wxCoord CThumbnailCombo::OnMeasureItem(size_t) const {
    return m_itemHeight;
}

// The item is wxNOT_FOUND when the edit field is painted with nothing selected.
void CThumbnailCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    if (item == wxNOT_FOUND)
        return;
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    dc.SetFont(font);
    const int textLeft = dc.GetCharWidth() / 4;
    const wxString text = GetString(unsigned(item));
    const CQELDib* thumbnail = m_thumbnail ? m_thumbnail(item) : nullptr;
    // The edit field shows the plain text; the list shows the pictures.
    if (thumbnail && !(flags & wxODCB_PAINTING_CONTROL)) {
        // The picture starts one pixel down, so a row of 22 shows at most 21 lines of it and a
        // taller thumbnail is cut off.
        const int height = std::min(rect.height - 1, thumbnail->GetHeight());
        wxBitmap picture = RasterToBitmap(const_cast<CQELDib&>(*thumbnail),
                                          RECT{0, 0, thumbnail->GetWidth(), height});
        const wxImage inverted = InvertTextOver(picture.ConvertToImage(), text, font, textLeft + 2);
        dc.DrawBitmap(wxBitmap(inverted), rect.x, rect.y + 1);
        // The picture covers the highlight colour, so a focus rectangle marks the selected entry
        // instead.
        if (flags & wxODCB_PAINTING_SELECTED)
            wxRendererNative::Get().DrawFocusRect(const_cast<CThumbnailCombo*>(this), dc, rect);
        return;
    }
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    dc.SetBrush(wxBrush(
        wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetTextForeground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                              : wxSYS_COLOUR_WINDOWTEXT));
    dc.SetClippingRegion(rect);
    dc.DrawText(text, rect.x + textLeft, rect.y + (rect.height - dc.GetCharHeight()) / 2);
    dc.DestroyClippingRegion();
}
