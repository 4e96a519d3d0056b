// The font-name box: an owner-drawn, editable drop-down list of the
// installed faces (app/editors/richtext/FontList), each drawn in its own
// face, with the web-safe filter and its switch entry, an optional
// " [default]" entry and completion while typing. The text editor's format
// bar and the title editor use it.
#pragma once

#include "app/editors/richtext/FontList.h"
#include "app/editors/richtext/RichEditFormat.h"

#include <wx/bitmap.h>
#include <wx/odcombo.h>

#include <functional>
#include <vector>

class IFontSource;

inline constexpr int IDB_WEBSAFE_GLYPH = 3514;
// The glyph marking web-safe faces (17 x 15, our own drawing).
wxBitmap WebSafeGlyph();

class CFontComboBox : public wxOwnerDrawnComboBox {
public:
    // The taller box a dialog control's place gets, for its list.
    static constexpr int kInPlaceListHeight = 180;

    CFontComboBox();
    ~CFontComboBox() override;

    // With `rect` the box goes there; without, into the place of the
    // parent's control `id`, which is hidden. Reads "ShowFontImage" and,
    // with the web-safe features, "OnlyWebSafe"; fills the list. False when
    // the window cannot be made.
    bool Create(wxWindow* parent, int id, const wxRect* rect, bool showCharsets, bool defaultEntry,
                bool webSafeFeatures);
    void SetOwnerEdit(wxWindow* owner) { m_ownerEdit = owner; }
    // Where the faces come from (tests); the system's by default.
    void SetFontSource(IFontSource* source) { m_source = source; }
    // Called when the switch entry was used (the editor shows its tip).
    std::function<void()> onSwitchUsed;

    void SelectFace(const std::string& face, BYTE charSet);
    void SelectFont(const CHARFORMAT2& format);
    bool GetSelectedFace(CHARFORMAT2& format) const;
    bool ToggleIfSwitchSelected();
    void SetShowCharsets(bool show, bool refill);
    void SetWebSafeOnly(bool on, bool refill);
    void SetShowActualFont(bool on, bool refill);
    bool ShowsCharsets() const { return !m_options.hideCharsets; }
    bool WebSafeOnly() const { return m_options.webSafeOnly; }
    bool ShowsActualFont() const { return m_showActualFont; }
    // The selected entry's text, or the edit text.
    std::string GetText() const;
    void SelectOrSetText(const std::string& text, bool exact);
    void LimitText(int characters);
    int TextLimit() const { return m_textLimit; }

    // The list as filled last, in the box's order.
    const std::vector<FontListItem>& Items() const { return m_items; }
    int SelectedIndex() const;
    // Refills the list from the source.
    void Fill();
    // The completion after a typed character (message 1547).
    void Complete();
    // What the box does when its list closes.
    void ListClosed();

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;

private:
    void OnCloseUp(wxCommandEvent& event);
    void OnEditChar(wxKeyEvent& event);
    void OnEditKeyDown(wxKeyEvent& event);
    void SelectIndex(int index);
    void ShowEditText(const std::string& text);

    FontListOptions m_options;
    bool m_showActualFont = true;
    wxWindow* m_ownerEdit = nullptr;
    IFontSource* m_source = nullptr;
    std::vector<FontListItem> m_items;
    wxBitmap m_glyph;
    int m_textLimit = kFontTextLimit;
};
