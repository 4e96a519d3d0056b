/*
 * Offers the current date and time as a list of ready texts and returns the one to insert.
 * ChooseDateText builds the entries and either picks one by the stored index or runs the dialog,
 * whose OnOK stores the new index for the next time. The index is a position in the list, not a
 * text, so it picks the same form on another day.
 */
#include "ui/editors/text/DateDialog.h"

#include "app/editors/text/DateChoices.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/settings.h>

#include <ctime>

namespace {

constexpr int kListId = 1627;

std::tm Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

} // namespace

COBJTextDateDialog::COBJTextDateDialog(wxWindow* parent, std::vector<std::string> entries)
    : wxDialog(parent, wxID_ANY, "Date & Time"), m_entries(std::move(entries)) {
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    SetClientSize(size(156, 85));
    m_list = new wxListBox(this, kListId, at(4, 4), size(106, 75), 0, nullptr,
                           wxLB_SINGLE | wxLB_ALWAYS_SB);
    for (const std::string& entry : m_entries)
        m_list->Append(ToWx(entry.c_str()));
    auto* ok = new wxButton(this, wxID_OK, "OK", at(113, 4), size(38, 13));
    new wxButton(this, wxID_CANCEL, "Cancel", at(113, 21), size(38, 13));
    ok->SetDefault();
    const int index = UsableDateIndex(StoredDateIndex(), m_entries.size());
    // An empty list has no row that could be selected.
    if (!m_entries.empty())
        m_list->SetSelection(index);
    m_list->SetFocus();
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOK(); });
    CentreOnParent();
}

void COBJTextDateDialog::OnOK() {
    const int selected = m_list->GetSelection();
    // With nothing selected, -1 is stored and the chosen text is empty, yet the dialog still ends
    // with OK.
    StoreDateIndex(selected == wxNOT_FOUND ? -1 : selected);
    // The list box is not sorted, so its rows match m_entries by position.
    m_chosen = selected == wxNOT_FOUND ? std::string() : m_entries[size_t(selected)];
    EndModal(wxID_OK);
}

// On Cancel the caller's text is left untouched.
bool ChooseDateText(wxWindow* parent, bool quick, std::string& text) {
    std::vector<std::string> entries = DateEntries(LocaleDateTimeFormats(), Now());
    if (quick) {
        text = QuickDateText(entries, StoredDateIndex());
        return true;
    }
    COBJTextDateDialog dialog(parent, std::move(entries));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    text = dialog.Chosen();
    return true;
}
