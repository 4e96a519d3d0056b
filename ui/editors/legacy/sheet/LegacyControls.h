// Controls the legacy pages share: a panel that shows a model raster (the
// previews), and an editable owner-drawn combo box whose entries show a
// thumbnail with the entry's name inverted over it.
#pragma once

#include <wx/odcombo.h>
#include <wx/window.h>

#include <functional>

class CQELDib;

// `draw` makes the raster (the panel's client size) each time it paints.
class CLegacyPreviewPanel : public wxWindow {
public:
    using Draw = std::function<bool(CQELDib& raster, int width, int height)>;
    CLegacyPreviewPanel(wxWindow* parent, int id, const wxSize& size, Draw draw);

private:
    void OnPaint(wxPaintEvent& event);
    Draw m_draw;
};

class CThumbnailCombo : public wxOwnerDrawnComboBox {
public:
    // The thumbnail of entry `item`, null for none (then the entry's text
    // is drawn plainly).
    using Thumbnail = std::function<const CQELDib*(int item)>;
    static constexpr int kThumbnailWidth = 88;
    CThumbnailCombo(wxWindow* parent, int id, int itemHeight, Thumbnail thumbnail);
    int ItemHeight() const { return m_itemHeight; }

    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;

private:
    int m_itemHeight;
    Thumbnail m_thumbnail;
};

// `picture` with `text` inverted over it: the text drawn white on black,
// each of its pixels combined with the picture's by exclusive-or (GTK's
// own XOR drawing is not bitwise).
wxImage InvertTextOver(const wxImage& picture, const wxString& text, const wxFont& font, int left);
