// The Link page's window: the kind and address boxes, the title, key and
// code fields, the three check boxes and the two buttons. Text fields go to
// the session when they lose the focus, when the page is hidden and before
// the sheet shows another object; what the session holds comes back into
// the controls after each action.
#include "model/components/QELAnchor.h"
#include "ui/WxComboStyle.h"
#include "ui/WxText.h"
#include "ui/editors/quickedit/QuickEditPages.h"
#include "ui/editors/quickedit/QuickEditSheet.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

constexpr int kKindWidth = 96;
constexpr int kKeyWidth = 30;

// The cast is unchecked: the id must belong to a text field registered through Add.
wxTextCtrl* TextOf(const CQuickEditPanel& page, int id) {
    return static_cast<wxTextCtrl*>(page.Control(id));
}

wxCheckBox* CheckOf(const CQuickEditPanel& page, int id) {
    return static_cast<wxCheckBox*>(page.Control(id));
}

} // namespace

COBJQuickLinkDialog::COBJQuickLinkDialog(wxWindow* parent, CQuickEditSheetCore& sheet,
                                         CQuickEditOwner& owner)
    : CQuickEditPanel(parent, sheet, owner), m_session(sheet, owner) {
    BuildControls();
    // Command events climb from a control to this panel, so these bindings go on working when the
    // address box is replaced. Focus events do not climb, which is why OnFocusLost is bound to
    // each control separately.
    Bind(wxEVT_COMBOBOX, &COBJQuickLinkDialog::OnKindChosen, this, kIdLinkKind);
    Bind(wxEVT_COMBOBOX, &COBJQuickLinkDialog::OnAddressChosen, this, kIdLinkAddress);
    Bind(wxEVT_CHECKBOX, &COBJQuickLinkDialog::OnCheck, this);
    Bind(wxEVT_BUTTON, &COBJQuickLinkDialog::OnButton, this);
    WriteAll();
}

void COBJQuickLinkDialog::BuildControls() {
    auto* root = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_kinds = Add(new wxComboBox(this, kIdLinkKind, "", wxDefaultPosition, wxSize(kKindWidth, -1),
                                 0, nullptr, wxCB_READONLY));
    m_kinds->Bind(wxEVT_KILL_FOCUS, &COBJQuickLinkDialog::OnFocusLost, this);
    top->Add(m_kinds, 0, wxRIGHT, 4);
    m_addresses = new wxComboBox(this, kIdLinkAddress, "", wxDefaultPosition, wxSize(200, -1), 0,
                                 nullptr, wxCB_DROPDOWN | wxCB_SORT);
    top->Add(m_addresses, 1);
    // Registers the box and binds its focus event, through the same function that a replacement
    // box goes through later.
    BindAddressBox(m_addresses);
    root->Add(top, 0, wxEXPAND | wxALL, 6);

    auto* fields = new wxFlexGridSizer(4, 4, 4);
    fields->AddGrowableCol(1);
    const auto field = [this](int id, int width) {
        auto* text = Add(new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(width, -1)));
        text->Bind(wxEVT_KILL_FOCUS, &COBJQuickLinkDialog::OnFocusLost, this);
        text->SetToolTip(ToWx(LinkPageTip(id, "")));
        return text;
    };
    fields->Add(Add(new wxStaticText(this, kIdLinkTitleLabel, "Title")), 0,
                wxALIGN_CENTER_VERTICAL);
    fields->Add(field(kIdLinkTitle, 160), 1, wxEXPAND);
    fields->Add(Add(new wxStaticText(this, kIdLinkKeyLabel, "Key")), 0, wxALIGN_CENTER_VERTICAL);
    wxTextCtrl* key = field(kIdLinkKey, kKeyWidth);
    key->Bind(wxEVT_CHAR, &COBJQuickLinkDialog::OnKeyChar, this);
    fields->Add(key, 0);
    fields->Add(Add(new wxStaticText(this, kIdLinkCodeLabel, "Code")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(field(kIdLinkCode, 160), 1, wxEXPAND);
    // Two empty cells complete the second row of four, after the code's label and field.
    fields->Add(0, 0);
    fields->Add(0, 0);
    root->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, text] : {std::pair{kIdLinkNewWindow, "Open in a new window"},
                                   std::pair{kIdLinkPopup, "Pop-up full sized image"}}) {
        auto* box = Add(new wxCheckBox(this, id, text));
        box->SetToolTip(ToWx(LinkPageTip(id, "")));
        checks->Add(box, 0, wxRIGHT, 12);
    }
    root->Add(checks, 0, wxLEFT | wxRIGHT | wxTOP, 6);
    auto* always =
        Add(new wxCheckBox(this, kIdLinkAlwaysAdd, "Always add new URL's to the URL list."));
    always->SetToolTip(ToWx(LinkPageTip(kIdLinkAlwaysAdd, "")));
    root->Add(always, 0, wxLEFT | wxRIGHT | wxTOP, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    for (const auto& [id, text] :
         {std::pair{kIdLinkFindFile, "Find File"}, std::pair{kIdLinkTest, "Test Link"}}) {
        auto* button = Add(new wxButton(this, id, text));
        button->SetToolTip(ToWx(LinkPageTip(id, "")));
        buttons->Add(button, 0, wxLEFT, 6);
    }
    root->Add(buttons, 0, wxEXPAND | wxALL, 6);
    SetSizer(root);
}

// Also handed to SetComboSorted for a newly made box. Add overwrites the map entry of the same id,
// so Control finds the new box and not the one it replaced.
void COBJQuickLinkDialog::BindAddressBox(wxComboBox* box) {
    Add(box);
    box->Bind(wxEVT_KILL_FOCUS, &COBJQuickLinkDialog::OnFocusLost, this);
}

// The address is a combo box and is read through its own pointer; any other id passed here must be
// a text field's.
CString COBJQuickLinkDialog::Typed(int id) const {
    if (id == kIdLinkAddress)
        return FromWx(m_addresses->GetValue());
    return FromWx(TextOf(*this, id)->GetValue());
}

// Refills the list only when its entries differ from the session's, then sets the selection in
// either case. With 5 kinds offered and selection -1, `wanted` is 6 and the extra label at index 5
// is selected; with selection 2, `wanted` is 5 and index 2 is selected.
void COBJQuickLinkDialog::WriteKinds() {
    const LinkCombo& kinds = m_session.Kinds();
    // A kind the box does not offer shows its label as an entry of its own,
    // after the offered ones.
    const size_t wanted = kinds.items.size() + (kinds.selection < 0 ? 1 : 0);
    // Comparing the counts first keeps the GetString calls below within the list.
    bool same = m_kinds->GetCount() == wanted;
    for (size_t index = 0; same && index < kinds.items.size(); ++index)
        same = FromWx(m_kinds->GetString(unsigned(index))) == kinds.items[index].text;
    if (same && kinds.selection < 0)
        same = FromWx(m_kinds->GetString(unsigned(wanted - 1))) == kinds.editText;
    if (!same) {
        m_kinds->Clear();
        for (const LinkComboItem& item : kinds.items)
            m_kinds->Append(ToWx(item.text));
        if (kinds.selection < 0)
            m_kinds->Append(ToWx(kinds.editText));
    }
    m_kinds->SetSelection(kinds.selection >= 0 ? kinds.selection : int(wanted) - 1);
}

void COBJQuickLinkDialog::WriteAddresses() {
    // The list is rebuilt only when the session's revision has moved on; the text and tooltip
    // below are brought up to date on each call.
    if (m_shownRevision != m_session.AddressListRevision()) {
        m_shownRevision = m_session.AddressListRevision();
        // The returned box may be a different window, so the member is replaced before anything
        // else uses it.
        m_addresses = SetComboSorted(m_addresses, m_session.AddressesSorted(),
                                     [this](wxComboBox* box) { BindAddressBox(box); });
        m_addresses->Clear();
        wxArrayString history;
        for (const LinkComboItem& item : m_session.Addresses().items) {
            // A sorted box chooses the position itself, so the row number need not match the
            // session's order. The scene pointer travels with the entry as client data, and
            // OnAddressChosen reads it back from there.
            m_addresses->Append(ToWx(item.text), static_cast<void*>(item.page));
            // Only a sorted list feeds the completion; otherwise an empty array is handed over.
            if (m_session.AddressesSorted())
                history.Add(ToWx(item.text));
        }
        // Typed addresses complete from the history.
        EnableAutoComplete(m_addresses, history);
    }
    // Clearing the box above also emptied its text, so the address is put back here. ChangeValue
    // raises no text event, and text that already matches is left alone, which keeps the caret
    // where it is.
    if (FromWx(m_addresses->GetValue()) != m_session.Address())
        m_addresses->ChangeValue(ToWx(m_session.Address()));
    m_addresses->SetToolTip(ToWx(LinkPageTip(kIdLinkAddress, m_session.Address())));
}

// Leaves the title, key and code texts untouched, so that ticking a box or choosing a kind does
// not overwrite what is still being typed there. WriteAll is the one that replaces those three.
void COBJQuickLinkDialog::WriteControls() {
    WriteKinds();
    WriteAddresses();
    // SetValue on a check box raises no event, so writing the state does not run OnCheck and
    // toggle it back.
    CheckOf(*this, kIdLinkNewWindow)->SetValue(m_session.NewWindow());
    CheckOf(*this, kIdLinkPopup)->SetValue(m_session.Popup());
    CheckOf(*this, kIdLinkAlwaysAdd)->SetValue(m_session.AlwaysAdd());
    // Two separate switches: the first covers kind, address, new window and Test Link, the second
    // everything else, Find File included.
    const bool links = m_session.LinkControlsEnabled();
    const bool others = m_session.OtherControlsEnabled();
    for (int id : {kIdLinkKind, kIdLinkAddress, kIdLinkNewWindow, kIdLinkTest})
        Control(id)->Enable(links);
    for (int id : {kIdLinkTitleLabel, kIdLinkTitle, kIdLinkKeyLabel, kIdLinkKey, kIdLinkCodeLabel,
                   kIdLinkCode, kIdLinkPopup, kIdLinkAlwaysAdd, kIdLinkFindFile})
        Control(id)->Enable(others);
}

// Drops uncommitted typing in the title, key and code fields in favour of the session's values.
// Call it when the session has been reloaded, not after an ordinary action.
void COBJQuickLinkDialog::WriteAll() {
    WriteControls();
    const std::pair<int, CString> texts[] = {{kIdLinkTitle, m_session.Title()},
                                             {kIdLinkKey, m_session.Key()},
                                             {kIdLinkCode, m_session.Attributes()}};
    for (const auto& [id, text] : texts)
        TextOf(*this, id)->ChangeValue(ToWx(text));
}

// Refresh and EndRefresh enclose the writing of the controls. OnPageShown follows the same
// pattern, with SetVisible(true) in the place of Refresh.
void COBJQuickLinkDialog::Refill() {
    m_session.Refresh();
    WriteAll();
    m_session.EndRefresh();
}

void COBJQuickLinkDialog::ShowSelection() {
    Refill();
}

// A page that is not visible is skipped, since hiding it has already handed its texts to the
// session.
void COBJQuickLinkDialog::CommitPending() {
    if (!m_session.IsVisible())
        return;
    // The order is address, title, code, key, which is not the order on screen. All four have the
    // same type, so a swap would compile unnoticed; SetVisible below takes them in this order too.
    m_session.Commit(Typed(kIdLinkAddress), Typed(kIdLinkTitle), Typed(kIdLinkCode),
                     Typed(kIdLinkKey));
    WriteControls();
}

void COBJQuickLinkDialog::OnPageShown(bool shown) {
    if (shown) {
        // The empty texts are placeholders: on showing, values flow from the session to the
        // controls, not the other way.
        m_session.SetVisible(true, "", "", "", "");
        WriteAll();
        m_session.EndRefresh();
        return;
    }
    // A second hide in a row is ignored, so the fields are handed over once for each showing.
    if (!m_session.IsVisible())
        return;
    m_session.SetVisible(false, Typed(kIdLinkAddress), Typed(kIdLinkTitle), Typed(kIdLinkCode),
                         Typed(kIdLinkKey));
}

void COBJQuickLinkDialog::OnKindChosen(wxCommandEvent&) {
    const int index = m_kinds->GetSelection();
    // The extra entry of a kind the box does not offer is that kind already.
    if (index >= int(m_session.Kinds().items.size())) {
        // Puts the selection back without telling the session. With 5 kinds offered, index 5 is
        // the extra entry and ends here, while 0 to 4 go on to ChooseKind.
        WriteKinds();
        return;
    }
    m_session.ChooseKind(index);
    WriteControls();
}

void COBJQuickLinkDialog::OnAddressChosen(wxCommandEvent&) {
    const int index = m_addresses->GetSelection();
    // Without a selected row there is neither a text nor client data to read.
    if (index == wxNOT_FOUND)
        return;
    m_session.ChooseAddress(FromWx(m_addresses->GetString(unsigned(index))),
                            static_cast<CQELScene*>(m_addresses->GetClientData(unsigned(index))));
    WriteControls();
}

// Commits only the field being left. Leaving the kind box commits the address text as well, so
// both ids share a case.
void COBJQuickLinkDialog::OnFocusLost(wxFocusEvent& event) {
    event.Skip();
    wxWindow* window = static_cast<wxWindow*>(event.GetEventObject());
    switch (window ? window->GetId() : 0) {
    case kIdLinkKind:
    case kIdLinkAddress:
        m_session.CommitAddress(Typed(kIdLinkAddress));
        break;
    case kIdLinkTitle:
        m_session.CommitTitle(Typed(kIdLinkTitle));
        break;
    case kIdLinkCode:
        m_session.CommitAttributes(Typed(kIdLinkCode));
        break;
    case kIdLinkKey:
        m_session.CommitKey(Typed(kIdLinkKey));
        // The session decides which key it keeps, so its version is shown at once; WriteControls
        // would not update this field.
        TextOf(*this, kIdLinkKey)->ChangeValue(ToWx(m_session.Key()));
        break;
    default:
        return;
    }
    // The box may be made anew: not while its own focus event runs.
    CallAfter([this] { WriteControls(); });
}

// The session flips its own flag and the box's new state is not read. WriteControls then sets the
// box from the session, so the two agree even if the session did not take the change.
void COBJQuickLinkDialog::OnCheck(wxCommandEvent& event) {
    switch (event.GetId()) {
    case kIdLinkNewWindow:
        m_session.ToggleNewWindow();
        break;
    case kIdLinkPopup:
        m_session.TogglePopup();
        break;
    case kIdLinkAlwaysAdd:
        m_session.ToggleAlwaysAdd();
        break;
    default:
        event.Skip();
        return;
    }
    WriteControls();
}

void COBJQuickLinkDialog::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
    case kIdLinkTest:
        // Tests the text as it stands in the box. Nothing is written back here, unlike after Find
        // File, which can bring in a new address.
        m_session.TestLink(Typed(kIdLinkAddress));
        break;
    case kIdLinkFindFile:
        m_session.FindFile(Typed(kIdLinkAddress));
        WriteControls();
        break;
    default:
        event.Skip();
        break;
    }
}

// The key field takes one character as typed; a longer key set elsewhere
// still shows whole.
void COBJQuickLinkDialog::OnKeyChar(wxKeyEvent& event) {
    wxTextCtrl* key = TextOf(*this, kIdLinkKey);
    const int code = event.GetKeyCode();
    long from = 0, to = 0;
    key->GetSelection(&from, &to);
    // True for keys that would insert a character. Backspace, Delete, arrows and Ctrl or Alt
    // combinations are let through, so editing and moving still work in a full field.
    const bool adds = code >= WXK_SPACE && code != WXK_DELETE && code < WXK_START &&
                      !event.ControlDown() && !event.AltDown();
    // Selected text counts as already gone, since typing replaces it. With a limit of one and one
    // character in the field, a selected character gives 1 - 1 = 0 and the key is accepted; with
    // no selection 1 - 0 = 1 and it is refused.
    if (adds && key->GetLastPosition() - (to - from) >= kLinkKeyLimit) {
        wxBell();
        // Returning without Skip keeps the key from the control.
        return;
    }
    event.Skip();
}
