/*
 * Shows a modal set of check boxes for a text object's options and copies them back on OK. Most
 * boxes come from a table that ties each one to a bit of the caller's flag word; the other two
 * stand for plain bool fields. The constructor reads the caller's choices and only OnOK writes to
 * them, so Cancel leaves them as they were.
 */
#include "ui/editors/text/TextFiltersDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/statbox.h>

namespace {

// Positions are in dialog units, converted to pixels when the boxes are made.
struct BitRow {
    int id;
    DWORD bit;
    const char* label;
    int x;
    int y;
};
// The five filters that "Disable all filters" greys.
constexpr int kFilterIds[] = {1976, 1978, 1977, 1971, 1970};
constexpr int kNoFiltersId = 1973;
// The doubled ampersand draws as one, since a single one would mark a mnemonic.
constexpr BitRow kRows[] = {
    {1969, kTextConvertUrlsBit, "Convert URL's to anchor tags", 10, 14},
    {1974, kTextHideAnchorTagsBit, "Hide URL anchor tags.", 10, 28},
    {1972, kTextPixelFontsBit, "Use pixel size fonts", 10, 42},
    {1973, kTextNoFiltersBit, "Disable all filters", 10, 70},
    {1976, kTextConvertExtendedBit, "Convert extended character set", 20, 84},
    {1978, kTextConvertAmpersandBit, "Convert ampersand &&", 20, 98},
    {1977, kTextConvertQuotesBit, "Convert \"quotes\"", 20, 112},
    {1971, kTextConvertBracketsBit, "Convert tag brackets <>", 20, 126},
    {1970, kTextConvertBlanksBit, "Convert multiple blanks", 20, 140},
};

} // namespace

CObjTextFiltersDialog::CObjTextFiltersDialog(wxWindow* parent, TextFilterChoices& choices)
    : wxDialog(parent, wxID_ANY, "Options and Filters"), m_choices(choices) {
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    SetClientSize(size(214, 186));
    new wxStaticBox(this, wxID_ANY, "Options", at(4, 2), size(150, 56));
    new wxStaticBox(this, wxID_ANY, "Filters", at(4, 60), size(150, 94));
    for (const BitRow& row : kRows) {
        // The width shrinks with the indent to keep the right edges level: x 10 gives 140 and x 20
        // gives 130, both ending at 150.
        auto* box =
            new wxCheckBox(this, row.id, row.label, at(row.x, row.y), size(140 - (row.x - 10), 10));
        box->SetValue((m_choices.flags & row.bit) != 0);
        m_bits.push_back({row.id, row.bit, box});
    }
    m_spelling =
        new wxCheckBox(this, 1975, "Enable Auto Spell checking", at(10, 158), size(140, 10));
    m_spelling->SetValue(m_choices.spellingAvailable && m_choices.autoSpelling);
    m_spelling->Enable(m_choices.spellingAvailable);
    m_localCodePage =
        new wxCheckBox(this, 1979, "Use local codepage for links", at(10, 172), size(140, 10));
    m_localCodePage->SetValue(m_choices.useLocalCodePage);
    auto* ok = new wxButton(this, wxID_OK, "OK", at(160, 6), size(50, 14));
    new wxButton(this, wxID_CANCEL, "Cancel", at(160, 23), size(50, 14));
    ok->SetDefault();
    ShowFiltersEnabled();
    Box(kNoFiltersId)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ShowFiltersEnabled(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    CentreOnParent();
}

// Returns null for an unknown id. ShowFiltersEnabled uses the result untested, so kNoFiltersId and
// each id in kFilterIds must have a row in kRows.
wxCheckBox* CObjTextFiltersDialog::Box(int id) const {
    for (const BitBox& bit : m_bits)
        if (bit.id == id)
            return bit.box;
    if (id == 1975)
        return m_spelling;
    if (id == 1979)
        return m_localCodePage;
    return nullptr;
}

void CObjTextFiltersDialog::ShowFiltersEnabled() {
    // Greying leaves the ticks alone, so OnOK still stores the bits of greyed filters.
    const bool off = Box(kNoFiltersId)->GetValue();
    for (int id : kFilterIds)
        Box(id)->Enable(!off);
}

void CObjTextFiltersDialog::OnOK() {
    // Only the table's bits are set or cleared; other bits in flags keep their value.
    for (const BitBox& bit : m_bits) {
        if (bit.box->GetValue())
            m_choices.flags |= bit.bit;
        else
            m_choices.flags &= ~bit.bit;
    }
    // Without spelling available this stores false, whatever autoSpelling held before.
    m_choices.autoSpelling = m_choices.spellingAvailable && m_spelling->GetValue();
    m_choices.useLocalCodePage = m_localCodePage->GetValue();
    EndModal(wxID_OK);
}
