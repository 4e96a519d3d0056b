// The Page Editor sheet and its Title tab: the tab chosen at the start and
// remembered at the close, the Title tab's values read back as it is left
// or OK is pressed on it, and Cancel held back while a colour pick runs.
#include "ui/editors/pageeditor/PageEditorSheet.h"

#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"

#include <wx/bookctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

constexpr int kTitleBoxWidth = 320;
constexpr int kOtherBoxWidth = 150;

} // namespace

// ---- The Title tab --------------------------------------------------------------

COBJSceneTitleDialog::COBJSceneTitleDialog(wxWindow* parent, COBJSceneEditSheet& sheet)
    : wxPanel(parent, wxID_ANY), m_sheet(sheet), m_session(sheet.Session()) {
    // Both text controls start empty. WriteValues fills them from the session when the tab is
    // activated.
    auto* root = new wxBoxSizer(wxVERTICAL);
    auto* titleGroup = new wxStaticBoxSizer(wxVERTICAL, this, "Page Title");
    m_title = new wxTextCtrl(titleGroup->GetStaticBox(), kIdPageTitleText, "", wxDefaultPosition,
                             wxSize(kTitleBoxWidth, -1));
    titleGroup->Add(m_title, 0, wxEXPAND | wxALL, 6);
    root->Add(titleGroup, 0, wxEXPAND | wxALL, 8);

    auto* charsetGroup = new wxStaticBoxSizer(wxVERTICAL, this, "Character Set");
    wxWindow* box = charsetGroup->GetStaticBox();
    const std::pair<int, const char*> radios[] = {
        {kIdCharsetUtf8, "UTF8"}, {kIdCharsetAnsi, "ANSI"}, {kIdCharsetOther, "Other"}};
    auto* otherRow = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP on the first button starts the group, and the two after it join it, so checking
    // one clears the others. The last button goes into a row of its own with the text box it
    // governs.
    for (int index = 0; index < 3; ++index) {
        m_radios[index] =
            new wxRadioButton(box, radios[index].first, radios[index].second, wxDefaultPosition,
                              wxDefaultSize, index == 0 ? wxRB_GROUP : 0);
        if (index < 2)
            charsetGroup->Add(m_radios[index], 0, wxALL, 4);
        else
            otherRow->Add(m_radios[index], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    }
    m_other =
        new wxTextCtrl(box, kIdCharsetOtherText, "", wxDefaultPosition, wxSize(kOtherBoxWidth, -1));
    otherRow->Add(m_other, 0, wxALIGN_CENTER_VERTICAL);
    charsetGroup->Add(otherRow, 0, wxALL, 4);
    root->Add(charsetGroup, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(root);

    // The box takes no more typed characters; a longer stored name shows
    // whole and is refused as the tab is read back.
    LimitQuickTyping(this, m_other, kCharsetOtherLimit);
    // Until the tab has been shown the box is still blank, so the m_shown test keeps an early
    // focus loss from putting that blank into the session.
    m_title->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (m_shown)
            m_session.TitleFocusLost(FromWx(m_title->GetValue()));
    });
    m_other->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (m_shown)
            m_session.OtherFocusLost(FromWx(m_other->GetValue()));
    });
    // Subtracting the first id turns the clicked button into an index, so the three ids must be
    // consecutive in the order of the radios table: kIdCharsetUtf8 + 2 gives 2, the Other button.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) {
        m_session.RadioClicked(event.GetId() - kIdCharsetUtf8);
        m_other->Enable(m_session.OtherBoxEnabled());
    });
}

wxWindow* COBJSceneTitleDialog::Control(int id) const {
    return FindWindow(id);
}

// Runs at each activation, so the controls are rewritten from the session every time the tab comes
// up. From the first one on, the focus handlers and ReadBack take the controls seriously.
void COBJSceneTitleDialog::OnSetActive() {
    m_session.Activate();
    m_shown = true;
    WriteValues();
}

void COBJSceneTitleDialog::WriteValues() {
    // ChangeValue, unlike SetValue, sends no text event, so filling the box is not mistaken for
    // typing.
    m_title->ChangeValue(ToWx(m_session.Title()));
    const int choice = m_session.Choice();
    for (int index = 0; index < 3; ++index)
        m_radios[index]->SetValue(index == choice);
    m_other->ChangeValue(ToWx(m_session.OtherText()));
    m_other->Enable(m_session.OtherBoxEnabled());
}

int COBJSceneTitleDialog::CheckedChoice() const {
    for (int index = 0; index < 3; ++index)
        if (m_radios[index]->GetValue())
            return index;
    return kCharsetUnchosen;
}

void COBJSceneTitleDialog::CommitTyping() {
    if (!m_shown)
        return;
    // The title reaches the session only through TitleFocusLost, as ReadBack passes just the
    // charset choice and the other text. Callers therefore run this first, in case the focus is
    // still in a box when the tab changes or OK is pressed.
    m_session.TitleFocusLost(FromWx(m_title->GetValue()));
    m_session.OtherFocusLost(FromWx(m_other->GetValue()));
}

bool COBJSceneTitleDialog::ReadBack() {
    // A tab that was never shown has nothing but unfilled controls, so it agrees without asking
    // the session.
    if (!m_shown)
        return true;
    const std::optional<PageFieldError> refused =
        m_session.ReadBack(CheckedChoice(), FromWx(m_other->GetValue()));
    if (!refused)
        return true;
    AfxMessageBox(refused->text, MB_OK | MB_ICONEXCLAMATION);
    if (wxWindow* control = Control(refused->control)) {
        // The refused control may be the Other box, which is disabled unless its choice is on, and
        // a disabled window cannot take the focus.
        control->Enable();
        control->SetFocus();
    }
    return false;
}

// ---- The sheet ------------------------------------------------------------------

COBJSceneEditSheet::COBJSceneEditSheet(wxWindow* parent, CQELScene* page, int startTab)
    : m_session(page, startTab) {
    Create(parent, wxID_ANY, kPageEditorTitle);
    // Its OK and Cancel, and no Apply: the page changes only after OK.
    CreateButtons(wxOK | wxCANCEL);
    // The page is loaded before the tabs are made, because the Title tab builds its own session
    // from the sheet's while it is constructed.
    m_session.LoadFromScene();
    wxBookCtrlBase* book = GetBookCtrl();
    m_titlePage = new COBJSceneTitleDialog(book, *this);
    m_backgroundPage = new COBJSceneBackgroundDialog(book, *this);
    book->AddPage(m_titlePage, "Title");
    book->AddPage(m_backgroundPage, "Background");
    LayoutDialog();
    const int tab = m_session.InitialTab();
    // SetSelection sends page-change events. The handlers are bound only afterwards, so picking
    // the first tab neither reads back nor activates anything; the show handler does the
    // activation.
    book->SetSelection(size_t(tab));
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &COBJSceneEditSheet::OnPageChanging, this);
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &COBJSceneEditSheet::OnPageChanged, this);
    Bind(wxEVT_BUTTON, &COBJSceneEditSheet::OnButton, this);
    // The tab's places are known once the sheet has its size.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter([this] { Activate(GetBookCtrl()->GetSelection()); });
    });
}

void COBJSceneEditSheet::Activate(int tab) {
    if (tab == kPageTabTitle)
        m_titlePage->OnSetActive();
    else if (tab == kPageTabBackground)
        m_backgroundPage->OnSetActive();
}

// Only leaving the Title tab is checked. A veto keeps it selected, and the changed event with its
// Activate call does not follow.
void COBJSceneEditSheet::OnPageChanging(wxBookCtrlEvent& event) {
    if (event.GetOldSelection() == kPageTabTitle) {
        m_titlePage->CommitTyping();
        if (!m_titlePage->ReadBack())
            event.Veto();
    }
}

void COBJSceneEditSheet::OnPageChanged(wxBookCtrlEvent& event) {
    Activate(event.GetSelection());
}

void COBJSceneEditSheet::OnButton(wxCommandEvent& event) {
    const int id = event.GetId();
    // Button events from the tabs' own controls bubble up to here as well and are passed on.
    if (id != wxID_OK && id != wxID_CANCEL) {
        event.Skip();
        return;
    }
    const int active = GetBookCtrl()->GetSelection();
    // The tab is remembered before the outcome is known, so Cancel records it too.
    m_session.RememberTab(active);
    if (id == wxID_CANCEL) {
        if (m_backgroundPage->IsInitialized() && !m_backgroundPage->OnQueryCancel())
            return;
        EndModal(wxID_CANCEL);
        return;
    }
    // The Background tab takes its OK whichever tab is in front, provided it has been initialized.
    if (m_backgroundPage->IsInitialized())
        m_backgroundPage->OnOK();
    // When another tab is in front, the Title tab was already read back as it was left. A refusal
    // here returns before EndModal, so the sheet stays open.
    if (active == kPageTabTitle) {
        m_titlePage->CommitTyping();
        if (!m_titlePage->ReadBack())
            return;
    }
    EndModal(wxID_OK);
}

// The title session belongs to the tab, a child window of the sheet, so this must run before the
// sheet is destroyed.
void COBJSceneEditSheet::ApplyToScene() {
    m_session.ApplyToScene(m_titlePage->Session());
}
