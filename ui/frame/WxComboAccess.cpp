/*
 * Lets the combo helpers work on three kinds of wx control through one interface. The constructor
 * finds the control's item list once; calls about items then go to that list, and calls about
 * size, font and visibility go to the window. Both pointers are borrowed and may be null, in which
 * case the calls do nothing or return 0, -1 or an empty text.
 */
#include "ui/frame/WxComboAccess.h"

#include "ui/WxText.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/odcombo.h>
#include <wx/settings.h>

#include <cstdint>

namespace {

// Each class reaches wxItemContainer by its own conversion, so the window is tried as each type in
// turn. Another kind of window, or null, gives null, and HasWindow then reports false.
wxItemContainer* ItemsOf(wxWindow* window) {
    if (auto* choice = wxDynamicCast(window, wxChoice))
        return choice;
    if (auto* combo = wxDynamicCast(window, wxComboBox))
        return combo;
    if (auto* drawn = wxDynamicCast(window, wxOwnerDrawnComboBox))
        return drawn;
    return nullptr;
}

} // namespace

WxComboAccess::WxComboAccess(wxWindow* window) : m_window(window), m_items(ItemsOf(window)) {}

bool WxComboAccess::HasWindow() const {
    return m_window && m_items;
}

int WxComboAccess::GetCount() const {
    return m_items ? int(m_items->GetCount()) : 0;
}

int WxComboAccess::AddString(const char* text) {
    return m_items ? m_items->Append(ToWx(text)) : -1;
}

int WxComboAccess::InsertString(int index, const char* text) {
    return m_items ? m_items->Insert(ToWx(text), unsigned(index)) : -1;
}

void WxComboAccess::SetItemData(int index, uint32_t data) {
    // The number itself is stored in the pointer, not an address: nothing is allocated or freed,
    // and GetItemData turns it back the same way.
    if (m_items && index >= 0 && index < GetCount())
        m_items->SetClientData(unsigned(index), reinterpret_cast<void*>(uintptr_t(data)));
}

CString WxComboAccess::GetText(int index) const {
    if (!m_items || index < 0 || index >= GetCount())
        return CString();
    return FromWx(m_items->GetString(unsigned(index)));
}

uint32_t WxComboAccess::GetItemData(int index) const {
    if (!m_items || index < 0 || index >= GetCount())
        return 0;
    return uint32_t(reinterpret_cast<uintptr_t>(m_items->GetClientData(unsigned(index))));
}

int WxComboAccess::GetCurSel() const {
    return m_items ? m_items->GetSelection() : -1;
}

void WxComboAccess::SetCurSel(int index) {
    // An index outside the list clears the selection; with 3 items, both -1 and 3 do so.
    if (m_items)
        m_items->SetSelection(index >= 0 && index < GetCount() ? index : wxNOT_FOUND);
}

void WxComboAccess::ResetContent() {
    if (m_items)
        m_items->Clear();
}

int WxComboAccess::GetWidth() const {
    return m_window ? m_window->GetSize().x : 0;
}

int WxComboAccess::GetClientWidth() const {
    return m_window ? m_window->GetClientSize().x : 0;
}

void WxComboAccess::SetWidth(int width) {
    if (!m_window)
        return;
    m_window->SetSize(width, -1);
    // The height of -1 leaves that side alone. The minimum width follows the new width, so that a
    // layout does not squeeze the control below it.
    m_window->SetMinSize(wxSize(width, -1));
}

void WxComboAccess::Show(bool show) {
    if (m_window)
        m_window->Show(show);
}

void WxComboAccess::ApplyUiFont() {
    if (m_window)
        m_window->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

int WxComboAccess::TextWidth(const char* text) const {
    if (!m_window)
        return 0;
    wxClientDC dc(m_window);
    // The text is measured in the control's own font, so the result changes after ApplyUiFont.
    dc.SetFont(m_window->GetFont());
    return dc.GetTextExtent(ToWx(text)).x;
}
