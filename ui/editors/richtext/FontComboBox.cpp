/*
 * The box keeps two lists in step: the strings wx shows and m_items, which Fill builds together
 * from the font source and m_options, so that the selected index can look up a face. What is
 * chosen is either such an index or free text in the edit part, and each lookup ends in
 * SelectIndex or ShowEditText accordingly. Create makes the window, reads the stored settings and
 * only then fills the list. While the box is in use, typing leads to Complete and closing the list
 * leads to ListClosed, which may flip the web-safe filter and fill again.
 */
#include "ui/editors/richtext/FontComboBox.h"

#include "platform/gdi/FontSource.h"
#include "platform/gdi/TextRender.h"
#include "platform/system/Profile.h"
#include "ui/WxText.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <cstring>

namespace {

// Drawn on this colour, which becomes transparent.
const wxColour kGlyphMask(255, 0, 128);

wxFont UiFont() {
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

} // namespace

wxBitmap WebSafeGlyph() {
    // A small globe: the web.
    wxBitmap bitmap(kFontGlyphWidth, kFontGlyphHeight, 24);
    {
        // The inner scope ends the DC before the mask is made, because a bitmap must not be
        // selected into a DC while its mask is built from it. A pixel drawn in kGlyphMask itself
        // would turn into a hole.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kGlyphMask));
        dc.Clear();
        const wxColour sea(0x20, 0x60, 0xB0);
        dc.SetPen(wxPen(wxColour(0x10, 0x30, 0x70)));
        dc.SetBrush(wxBrush(sea));
        dc.DrawEllipse(2, 1, 13, 13);
        dc.SetPen(wxPen(wxColour(0xE0, 0xF0, 0xFF)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawEllipse(6, 1, 5, 13);
        dc.DrawLine(3, 7, 14, 7);
        dc.DrawLine(8, 2, 8, 13);
        dc.SelectObject(wxNullBitmap);
    }
    // The bitmap takes ownership of the mask, so nothing here deletes it.
    bitmap.SetMask(new wxMask(bitmap, kGlyphMask));
    return bitmap;
}

CFontComboBox::CFontComboBox() {
    // At construction: one entry per script, web-safe only, previews, no
    // default entry, the web-safe features.
    m_options.hideCharsets = false;
    m_options.webSafeOnly = true;
    m_options.webSafeFeatures = true;
    m_options.defaultEntry = false;
}

CFontComboBox::~CFontComboBox() = default;

bool CFontComboBox::Create(wxWindow* parent, int id, const wxRect* rect, bool showCharsets,
                           bool defaultEntry, bool webSafeFeatures) {
    wxRect place;
    if (rect) {
        place = *rect;
    } else {
        // Without a rectangle the box needs a parent that has the control. If either is missing,
        // Create fails before any window is made.
        wxWindow* control = parent ? parent->FindWindow(id) : nullptr;
        if (!control)
            return false;
        place = control->GetRect();
        control->Hide();
        place.height += kInPlaceListHeight;
    }
    // The list drops below the edit part: the box itself is one line high.
    if (!wxOwnerDrawnComboBox::Create(parent, id, wxEmptyString, place.GetPosition(),
                                      wxSize(place.width, -1), 0, nullptr,
                                      wxCB_DROPDOWN | wxTAB_TRAVERSAL))
        return false;
    SetFont(UiFont());
    m_glyph = WebSafeGlyph();
    // The edit part exists only once the base Create has succeeded, and LimitText does nothing
    // without it.
    LimitText(kFontTextLimit);
    m_options.hideCharsets = !showCharsets;
    m_options.defaultEntry = defaultEntry;
    m_options.webSafeFeatures = webSafeFeatures;
    // The present value serves as the default, so a setting made before Create holds when the
    // profile has no entry.
    m_showActualFont = GetProfileInt("Settings", "ShowFontImage", m_showActualFont ? 1 : 0) != 0;
    // Without the web-safe features the profile is not asked and the filter is forced off,
    // although the constructor turned it on.
    if (webSafeFeatures)
        m_options.webSafeOnly =
            GetProfileInt("Settings", "OnlyWebSafe", m_options.webSafeOnly ? 1 : 0) != 0;
    else
        m_options.webSafeOnly = false;
    // The options must be final by now, since Fill reads them. A source given with SetFontSource
    // counts for this first fill only if it was set before Create.
    Fill();
    // 48 average characters of the interface font.
    wxClientDC dc(this);
    dc.SetFont(UiFont());
    // With an average character of 7 pixels, for example, the list is at least 7 * 48 = 336 pixels
    // wide, even if the box is narrower.
    SetPopupMinWidth(dc.GetCharWidth() * kFontDropAverageCharacters);
    Bind(wxEVT_COMBOBOX_CLOSEUP, &CFontComboBox::OnCloseUp, this);
    // Key events do not travel up from a child window, so these two handlers must sit on the edit
    // part itself and not on the box.
    if (wxTextCtrl* edit = GetTextCtrl()) {
        edit->Bind(wxEVT_CHAR, &CFontComboBox::OnEditChar, this);
        edit->Bind(wxEVT_KEY_DOWN, &CFontComboBox::OnEditKeyDown, this);
    }
    return true;
}

void CFontComboBox::Fill() {
    // The text is taken first, while the selection and the old m_items still belong together.
    // After Clear there would be no entry left to read it from.
    const std::string remembered = GetText();
    IFontSource& source = m_source ? *m_source : SystemFontSource();
    const FontListFill fill = FillFontList(EnumerateBoxFaces(source), m_options, remembered);
    Freeze();
    Clear();
    m_items = fill.items;
    wxArrayString texts;
    for (const FontListItem& item : m_items)
        texts.Add(ToWx(item.text.c_str()));
    Append(texts);
    // The fill result names either an entry to select or, with a negative selection, the text to
    // show with nothing selected.
    if (fill.selection >= 0)
        SelectIndex(fill.selection);
    else
        ShowEditText(fill.editText);
    Thaw();
}

// Gives -1 for no selection and also for an index beyond m_items, so callers can use a result of 0
// or more as an index without another check.
int CFontComboBox::SelectedIndex() const {
    const int selected = GetSelection();
    return selected >= 0 && selected < int(m_items.size()) ? selected : -1;
}

// A negative index clears the selection. An index that is already selected is left alone, which
// also leaves the edit text as it stands.
void CFontComboBox::SelectIndex(int index) {
    if (index < 0) {
        SetSelection(wxNOT_FOUND);
        return;
    }
    if (GetSelection() != index)
        SetSelection(index);
}

// The selection goes first: clearing it in wx empties the edit part too, so text written earlier
// would be lost. With nothing selected, GetText then reads this text back. ChangeValue sends no
// text event.
void CFontComboBox::ShowEditText(const std::string& text) {
    SetSelection(wxNOT_FOUND);
    if (wxTextCtrl* edit = GetTextCtrl())
        edit->ChangeValue(ToWx(text.c_str()));
}

std::string CFontComboBox::GetText() const {
    const int selected = SelectedIndex();
    if (selected >= 0)
        return m_items[size_t(selected)].text;
    return std::string(FromWx(GetValue()).GetString());
}

// A miss still shows the text but leaves nothing selected, so GetSelectedFace returns false
// afterwards.
void CFontComboBox::SelectOrSetText(const std::string& text, bool exact) {
    const int index = exact ? FindFontExact(m_items, text) : FindFontPrefix(m_items, text);
    if (index >= 0)
        SelectIndex(index);
    else
        ShowEditText(text);
}

// m_textLimit changes only together with the edit part, so a call before Create leaves TextLimit
// at its default.
void CFontComboBox::LimitText(int characters) {
    if (wxTextCtrl* edit = GetTextCtrl()) {
        edit->SetMaxLength(unsigned(characters));
        m_textLimit = characters;
    }
}

void CFontComboBox::SelectFace(const std::string& face, BYTE charSet) {
    const int index = SelectFaceIndex(m_items, SelectedIndex(), face, charSet);
    if (index >= 0)
        SelectIndex(index);
    else
        ShowEditText(face);
}

void CFontComboBox::SelectFont(const CHARFORMAT2& format) {
    // Rich edit clears a mask bit when the selected text mixes values, so a face is looked up only
    // if both its name and its character set are uniform.
    if ((format.dwMask & CFM_FACE) && (format.dwMask & CFM_CHARSET)) {
        SelectFace(format.szFaceName, format.bCharSet);
        return;
    }
    const int index = FindFontPrefix(m_items, "");
    if (index >= 0)
        SelectIndex(index);
    else
        ShowEditText("");
}

bool CFontComboBox::GetSelectedFace(CHARFORMAT2& format) const {
    const int selected = SelectedIndex();
    if (selected < 0)
        return false;
    const FontEntry& entry = m_items[size_t(selected)].entry;
    // The bits are added to those already in dwMask, so the caller must have initialised the mask.
    // When nothing is selected the format stays untouched.
    format.dwMask |= CFM_FACE | CFM_CHARSET;
    // Clearing the array and copying one byte less than its size keeps the name terminated, even
    // when a long name is cut.
    std::memset(format.szFaceName, 0, sizeof format.szFaceName);
    std::strncpy(format.szFaceName, entry.face.c_str(), sizeof format.szFaceName - 1);
    format.bCharSet = entry.charSet;
    format.bPitchAndFamily = entry.pitchAndFamily;
    return true;
}

bool CFontComboBox::ToggleIfSwitchSelected() {
    const int selected = SelectedIndex();
    if (selected < 0 || !(m_items[size_t(selected)].entry.flags & kFontEntrySwitch))
        return false;
    // This refills the list at once, so `selected` and any index taken before it no longer refer
    // to the same entries.
    SetWebSafeOnly(!m_options.webSafeOnly, true);
    return true;
}

// The option is stored the other way round: show = true with hideCharsets = false is no change and
// returns early. Without `refill` the old list stays until the next Fill.
void CFontComboBox::SetShowCharsets(bool show, bool refill) {
    if (m_options.hideCharsets == !show)
        return;
    m_options.hideCharsets = !show;
    if (refill)
        Fill();
}

void CFontComboBox::SetWebSafeOnly(bool on, bool refill) {
    if (m_options.webSafeOnly == on)
        return;
    m_options.webSafeOnly = on;
    if (refill)
        Fill();
}

// OnDrawItem reads this flag directly, so the next paint follows it even without a refill.
void CFontComboBox::SetShowActualFont(bool on, bool refill) {
    if (m_showActualFont == on)
        return;
    m_showActualFont = on;
    if (refill)
        Fill();
}

void CFontComboBox::Complete() {
    wxTextCtrl* edit = GetTextCtrl();
    if (!edit)
        return;
    const std::string typed(FromWx(edit->GetValue()).GetString());
    const FontCompletion completion = CompleteFontName(m_items, typed);
    if (completion.entry < 0)
        return;
    SelectIndex(completion.entry);
    // SelectIndex leaves the edit part alone if the entry was already selected, so the full name
    // is written here in either case. The range is set last because writing the text would reset
    // it.
    edit->ChangeValue(ToWx(m_items[size_t(completion.entry)].text.c_str()));
    // The entry scrolls to its caret by itself (moving the caret to show a
    // position would take the selection away).
    edit->SetSelection(completion.selectionStart, completion.selectionEnd);
}

void CFontComboBox::ListClosed() {
    // The switch is handled before the focus moves, and the callback comes last, so it finds the
    // list refilled and the owner focused.
    const bool switched = ToggleIfSwitchSelected();
    if (m_ownerEdit)
        m_ownerEdit->SetFocus();
    if (switched && onSwitchUsed)
        onSwitchUsed();
}

void CFontComboBox::OnCloseUp(wxCommandEvent& event) {
    // The box acts before its parent hears of it.
    ListClosed();
    event.Skip();
}

void CFontComboBox::OnEditChar(wxKeyEvent& event) {
    const int code =
        event.GetUnicodeKey() != WXK_NONE ? int(event.GetUnicodeKey()) : event.GetKeyCode();
    // The character is not in the edit part yet when this runs. Skip lets it in and CallAfter
    // completes afterwards; a direct call after typing "r" behind "Ve" would still see "Ve".
    event.Skip();
    if (CompletesOnCharacter(code))
        CallAfter(&CFontComboBox::Complete);
}

void CFontComboBox::OnEditKeyDown(wxKeyEvent& event) {
    // A keyboard OK while the list is closed never leaves the switch entry
    // chosen.
    if ((event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) &&
        !IsPopupShown()) {
        const int selected = SelectedIndex();
        const int moved = SelectionAfterKeyboardOk(m_items, selected);
        // A negative result clears the selection through SelectIndex, and one past the end is
        // ignored. The key is passed on afterwards, so whoever acts on it meets the corrected
        // selection.
        if (moved != selected && moved < int(m_items.size()))
            SelectIndex(moved);
    }
    event.Skip();
}

wxCoord CFontComboBox::OnMeasureItem(size_t) const {
    return kFontEntryHeight;
}

wxCoord CFontComboBox::OnMeasureItemWidth(size_t) const {
    return -1; // as wide as the box
}

void CFontComboBox::OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const {
    // OnDrawItem picks its text colour by the same flag, so the two must change together or the
    // text may not stand out from its background.
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    if (selected) {
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
        return;
    }
    wxOwnerDrawnComboBox::OnDrawBackground(dc, rect, item, flags);
}

void CFontComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    // wx passes a negative item when it draws the box with nothing selected. The upper bound
    // guards the index into m_items.
    if (item < 0 || item >= int(m_items.size()))
        return;
    const FontListItem& entry = m_items[size_t(item)];
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    dc.SetTextForeground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                              : wxSYS_COLOUR_WINDOWTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (EntryShowsGlyph(entry.entry, m_options.webSafeFeatures) && m_glyph.IsOk())
        dc.DrawBitmap(m_glyph, rect.x, rect.y, true);
    // The indent depends on the same entry and option as the glyph above, which keeps the two in
    // agreement.
    const int left = rect.x + EntryTextLeft(entry.entry, m_options.webSafeFeatures);
    const wxString text = ToWx(entry.text.c_str());
    LOGFONT preview{};
    if (m_showActualFont && EntryPreviewFont(entry.entry, rect.height, preview)) {
        const std::string family = MapFaceName(preview.lfFaceName);
        // A LOGFONT height below zero is a character height in pixels, while wx wants it positive:
        // -16 becomes 16. The family only guides the choice of a substitute when the face is not
        // found.
        wxFont font(wxFontInfo(wxSize(0, -preview.lfHeight))
                        .FaceName(ToWx(family.c_str()))
                        .Family(preview.lfPitchAndFamily & FIXED_PITCH ? wxFONTFAMILY_TELETYPE
                                                                       : wxFONTFAMILY_DEFAULT));
        dc.SetFont(font);
    } else {
        dc.SetFont(GetFont());
    }
    const wxSize extent = dc.GetTextExtent(text);
    // Centres the text in the row: 14 pixels of text in a row of 20 start 3 below its top. Taller
    // text sticks out evenly above and below.
    dc.DrawText(text, left, rect.y + (rect.height - extent.y) / 2);
}
