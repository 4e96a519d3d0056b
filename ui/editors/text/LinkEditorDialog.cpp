/*
 * Edits one text link: the constructor spreads m_fields over the controls, and OnOK gathers them
 * back. Two combo boxes have a model beside them, m_kindCombo for the link kinds and
 * m_addressCombo for the page targets; rows are added in the model's order, so a row number means
 * the same in both. KindChanged refills the address box whenever the kind changes, and m_kind
 * holds the kind in force. The colour handlers keep m_linkColor and the preview in the link text
 * in step.
 */
#include "ui/editors/text/LinkEditorDialog.h"

#include "document/QELDoc.h"
#include "model/components/QELAnchor.h"
#include "model/page/QELScene.h"
#include "ui/WxComboStyle.h"
#include "ui/WxText.h"
#include "ui/dialogs/ColorDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kAddressId = 1942;
constexpr int kKindId = 2162;
constexpr int kVisibleId = 1947;
constexpr int kTitleId = 1943;
constexpr int kKeyId = 1945;
constexpr int kBookmarkId = 2307;
constexpr int kCodeId = 1944;
constexpr int kNewWindowId = 1959;
constexpr int kAddToListId = 1948;
constexpr int kNoUnderlineId = 1974;
constexpr int kUniqueColorId = 2308;
constexpr int kColorId = 2142;
constexpr int kFindFileId = 2575;
constexpr int kManagerId = 1949;
constexpr int kTestId = 2409;

// Blue stands in when there is no current page.
COLORREF PageLinkColor() {
    CQELScene* page = GetCurrentScene();
    return page ? page->GetLinkColorValue() : RGB(0, 0, 255);
}

// A COLORREF keeps red in its lowest byte, so the channels are taken out one by one.
wxColour ToColour(COLORREF colour) {
    return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

} // namespace

COBJTextAnchorDialog::COBJTextAnchorDialog(wxWindow* parent, LinkEditorFields& fields,
                                           CQELDoc* document)
    : wxDialog(parent, wxID_ANY, "Link Editor"), m_fields(fields), m_document(document) {
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    SetClientSize(size(300, 154));
    new wxStaticBox(this, wxID_ANY, "Link Text", at(4, 2), size(238, 102));
    new wxStaticText(this, wxID_ANY, "Select or enter the URL to link to:", at(10, 12));
    m_address =
        new wxComboBox(this, kAddressId, "", at(10, 21), size(150, 14), 0, nullptr, wxCB_DROPDOWN);
    new wxStaticText(this, wxID_ANY, "Link Type:", at(166, 12));
    m_kinds = new wxComboBox(this, kKindId, "", at(166, 21), size(70, 14), 0, nullptr,
                             wxCB_DROPDOWN | wxCB_READONLY);
    new wxStaticText(this, wxID_ANY, "Text link to click on:", at(10, 38));
    m_visible = new wxTextCtrl(this, kVisibleId, "", at(10, 47), size(226, 12));
    new wxStaticText(this, wxID_ANY, "Title", at(10, 62));
    m_title = new wxTextCtrl(this, kTitleId, "", at(10, 71), size(120, 12));
    new wxStaticText(this, wxID_ANY, "Key", at(134, 62));
    m_key = new wxTextCtrl(this, kKeyId, "", at(134, 71), size(20, 12));
    m_key->SetMaxLength(1);
    new wxStaticText(this, wxID_ANY, "Bookmark Name", at(158, 62));
    m_bookmark = new wxTextCtrl(this, kBookmarkId, "", at(158, 71), size(78, 12));
    new wxStaticText(this, wxID_ANY, "Code:", at(10, 89));
    m_code = new wxTextCtrl(this, kCodeId, "", at(34, 87), size(202, 12));
    new wxStaticBox(this, wxID_ANY, "Options", at(4, 106), size(238, 44));
    m_newWindow = new wxCheckBox(this, kNewWindowId, "Open this link in a new Window", at(8, 116),
                                 size(122, 10));
    m_noUnderline =
        new wxCheckBox(this, kNoUnderlineId, "Do not Underline Link", at(132, 116), size(106, 10));
    m_addToList = new wxCheckBox(this, kAddToListId, "Add new URL's to the URL list.", at(8, 132),
                                 size(122, 10));
    m_uniqueColor =
        new wxCheckBox(this, kUniqueColorId, "Assign Unique Color", at(132, 132), size(80, 10));
    auto* colour = new wxButton(this, kColorId, "Color", at(213, 130), size(27, 14));
    auto* ok = new wxButton(this, wxID_OK, "OK", at(248, 6), size(48, 14));
    new wxButton(this, wxID_CANCEL, "Cancel", at(248, 23), size(48, 14));
    auto* help = new wxButton(this, wxID_HELP, "Help", at(248, 40), size(48, 14));
    auto* findFile = new wxButton(this, kFindFileId, "Find File", at(248, 64), size(48, 14));
    auto* manager = new wxButton(this, kManagerId, "Manager", at(248, 81), size(48, 14));
    auto* test = new wxButton(this, kTestId, "Test", at(248, 105), size(48, 14));
    ok->SetDefault();
    help->Enable(false);
    findFile->Enable(false);
    manager->Enable(false);
    m_addToList->SetValue(false);
    m_addToList->Enable(false);

    // The fields.
    m_initialising = true;
    // The link's own colour (RRGGBB), else the page's link colour.
    m_linkColor = PageLinkColor();
    if (m_fields.flags & kTextLinkOwnColor) {
        // The text is read as one hexadecimal number with red on top: "ff8000" gives red 255,
        // green 128 and blue 0. RGB then puts them in the order a COLORREF needs.
        const unsigned long rgb = std::strtoul(m_fields.color.c_str(), nullptr, 16);
        m_linkColor = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    // The stored address is split into a kind and the part to show. The kind has to be settled
    // first, since KindChanged clears and refills the address box; the address goes in after that.
    const LinkAddressKind opened = LinkKindOfAddress(m_fields.address);
    FillLinkTypeCombo(m_kindCombo);
    SelectLinkTypeInCombo(m_kindCombo, opened.kind);
    m_kind = opened.kind;
    FillKinds();
    KindChanged(opened.kind);
    if (opened.kind == kLinkPage) {
        int id = PageIdOfPageLink(opened.shown);
        const std::string name = PageNameOfPageLink(opened.shown);
        CQELScene* page = FindScene(id, name.c_str());
        // Relies on KindChanged having just filled m_addressCombo with the pages. If the page is
        // found, its own id is selected, otherwise the id read from the link.
        const int index = SelectPageIdInCombo(m_addressCombo, page ? GetPageId(page) : id);
        m_address->SetSelection(index);
    } else {
        m_address->ChangeValue(ToWx(opened.shown.c_str()));
    }
    m_visible->ChangeValue(ToWx(m_fields.visible.c_str()));
    m_visible->SetForegroundColour(ToColour(m_linkColor));
    m_title->ChangeValue(ToWx(m_fields.title.c_str()));
    m_key->ChangeValue(ToWx(m_fields.key.c_str()));
    m_bookmark->ChangeValue(ToWx(m_fields.bookmark.c_str()));
    m_code->ChangeValue(ToWx(m_fields.code.c_str()));
    m_newWindow->SetValue(m_fields.flags & kTextLinkNewWindow);
    m_noUnderline->SetValue(m_fields.flags & kTextLinkNoUnderline);
    m_uniqueColor->SetValue(m_fields.flags & kTextLinkOwnColor);
    m_initialising = false;

    m_kinds->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        if (m_initialising)
            return;
        const int selection = m_kinds->GetSelection();
        // The extra row that FillKinds adds for a kind not on offer has no item behind it. With 12
        // items it is row 12, which becomes -1 here, and KindChanged then leaves m_kind alone.
        m_kindCombo.selection =
            selection >= 0 && size_t(selection) < m_kindCombo.items.size() ? selection : -1;
        KindChanged(int(GetComboSelDataOrZero(m_kindCombo)));
    });
    m_code->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        OnCodeLeft();
    });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    colour->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnColor(); });
    m_uniqueColor->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUniqueColor(); });
    // Opens the address as it stands in the box, without storing it in the fields first.
    test->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        OpenLinkTarget(this, FromWx(m_address->GetValue()).GetString(), m_kind);
    });
    if (m_fields.focusOnText) {
        m_visible->SetFocus();
        m_visible->SelectAll();
    } else {
        m_address->SetFocus();
    }
    CentreOnParent();
}

// Copies the model's rows into the visible box, in order, so that a row's number can be used as an
// index into the items.
void COBJTextAnchorDialog::FillKinds() {
    m_kinds->Clear();
    for (const LinkComboItem& item : m_kindCombo.items)
        m_kinds->Append(ToWx(item.text));
    // A kind the list does not offer shows its table text.
    if (m_kindCombo.selection < 0) {
        m_kinds->Append(ToWx(m_kindCombo.editText));
        m_kinds->SetSelection(int(m_kindCombo.items.size()));
    } else {
        m_kinds->SetSelection(m_kindCombo.selection);
    }
}

void COBJTextAnchorDialog::KindChanged(int kind) {
    // Taken before the box is cleared, since both branches below may need the text again.
    const wxString remembered = m_address->GetValue();
    const int previous = m_kind;
    // A kind the list does not offer stays until another is chosen.
    if (m_kindCombo.selection >= 0 || m_initialising)
        m_kind = kind;
    m_address->Clear();
    if (m_kind == kLinkPage) {
        FillPageTargetCombo(m_addressCombo);
        for (const LinkComboItem& item : m_addressCombo.items)
            m_address->Append(ToWx(item.text));
        // The old text is matched with case against the page rows. Without a match row 4 is taken,
        // or the last row if there are fewer: three rows give min(4, 2) = 2, and an empty list
        // gives -1, which selects nothing.
        const int found = m_address->FindString(remembered, true);
        m_address->SetSelection(found != wxNOT_FOUND ? found
                                                     : std::min(4, int(m_address->GetCount()) - 1));
        return;
    }
    // Drops the page rows, so that none of them is left behind the address list of another kind.
    m_addressCombo = LinkCombo();
    wxArrayString history;
    m_address->Append("");
    for (int i = 0; i < CQELAnchor::GetURLHistoryCount(); ++i) {
        // A history slot without an address is passed over, so the rows need not match the
        // history's own numbering.
        if (const char* url = CQELAnchor::GetURLAt(i)) {
            m_address->Append(ToWx(url));
            history.Add(ToWx(url));
        }
    }
    EnableAutoComplete(m_address, history);
    // What was typed survives a change between two kinds of address. After a page link the old
    // text was the name of a page row, so the box is left empty instead.
    if (previous != kLinkPage)
        m_address->ChangeValue(remembered);
}

// Cancelling the colour picker changes nothing. A picked colour is stored as text and also ticks
// the unique colour box, because the link now has a colour of its own.
void COBJTextAnchorDialog::OnColor() {
    COLORREF colour = m_linkColor;
    if (!PickColor(this, colour))
        return;
    char text[8];
    // Six digits and the ending zero fit the eight bytes. Red 255, green 128 and blue 0 become
    // "ff8000", the same order the constructor reads.
    std::snprintf(text, sizeof text, "%2.2x%2.2x%2.2x", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    m_fields.color = text;
    m_linkColor = colour;
    // SetValue sends no checkbox event, so OnUniqueColor does not run and replace the picked
    // colour with the current one.
    m_uniqueColor->SetValue(true);
    m_visible->SetForegroundColour(ToColour(m_linkColor));
    // The new foreground colour shows once the edit is painted again.
    m_visible->Refresh();
}

void COBJTextAnchorDialog::OnUniqueColor() {
    // The colour text stays until Color picks one; the field shows the
    // colour the link would take.
    m_linkColor = m_uniqueColor->GetValue() ? GetCurrentColor() : PageLinkColor();
    m_visible->SetForegroundColour(ToColour(m_linkColor));
    m_visible->Refresh();
}

// Shows the tip about valid code once for a run of edits. Leaving the field with new code shows
// it, and further changes stay quiet; leaving the field empty resets the flag, so the next code
// brings the tip again. Code that was there on opening and is unchanged shows none.
void COBJTextAnchorDialog::OnCodeLeft() {
    if (m_initialising)
        return;
    const std::string code = FromWx(m_code->GetValue()).GetString();
    if (code.empty()) {
        m_codeTipShown = false;
    } else if (code != m_fields.code && !m_codeTipShown) {
        // Set before the tip is shown, so that losing the focus again meanwhile would not show it
        // twice.
        m_codeTipShown = true;
        if (m_document)
            m_document->ShowTipValidCode();
    }
    // Remembered so that the next loss of focus is compared with this text, not with the code the
    // dialog opened with.
    m_fields.code = code;
}

void COBJTextAnchorDialog::OnOK() {
    m_fields.address = FromWx(m_address->GetValue()).GetString();
    // With no offered kind selected, m_kind keeps the kind the link was opened with.
    if (m_kindCombo.selection >= 0)
        m_kind = int(GetComboSelDataOrZero(m_kindCombo));
    m_fields.kind = m_kind;
    if (m_kind == kLinkPage) {
        // The model learns the row from the box only now, as page rows chosen by the user are not
        // tracked earlier. For other kinds pageId is left as it was.
        m_addressCombo.selection = m_address->GetSelection();
        m_fields.pageId = GetPageIdOfComboItem(m_addressCombo, m_address->GetSelection());
    }
    m_fields.visible = FromWx(m_visible->GetValue()).GetString();
    m_fields.title = FromWx(m_title->GetValue()).GetString();
    m_fields.key = FromWx(m_key->GetValue()).GetString();
    m_fields.bookmark = FromWx(m_bookmark->GetValue()).GetString();
    m_fields.code = FromWx(m_code->GetValue()).GetString();
    // Built from zero, so a cleared box also clears its bit and no other bit of the old flags is
    // carried over.
    int flags = 0;
    if (m_newWindow->GetValue())
        flags |= kTextLinkNewWindow;
    if (m_noUnderline->GetValue())
        flags |= kTextLinkNoUnderline;
    if (m_uniqueColor->GetValue())
        flags |= kTextLinkOwnColor;
    m_fields.flags = flags;
    EndModal(wxID_OK);
}
