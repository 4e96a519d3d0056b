/*
 * Builds the start dialog and carries out its buttons. The constructor first settles the template
 * and whether command links are used, then creates the controls, then shows the tip after the one
 * stored in the settings. The tip number and the start-up flag live in the application settings as
 * well as in members, and ShowTip reads, corrects and writes them back on each showing. Project
 * choices are queued as menu commands for the main window and end the dialog, while links, tip
 * steps and the check box leave it open.
 */
#include "ui/dialogs/TipsDialog.h"

#include "app/AppSettings.h"
#include "app/QELApp.h"
#include "app/SystemInfo.h"
#include "model/core/FolderGlobals.h"
#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"
#include "ui/dialogs/TipsFile.h"
#include "ui/dialogs/WebLinks.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/commandlinkbutton.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr const char* kTitle = "What Would You Like To Do?";
constexpr const char* kForumsNoteText = "The Forums are monitored daily.";
constexpr const char* kUpgradeNote = "Upgrade to Haldora Now!";
constexpr const char* kMoveUp = "Move up to Haldora, now!";

bool ControlHeld() {
    // The high bit says the key is down; the low bit holds the toggle state and is masked out.
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

} // namespace

// The order matters: AddButton reads m_commandLinks, so that is set before BuildControls, and
// FindWindow and ShowTip need the controls to exist.
COBJTipsDialog::COBJTipsDialog(wxWindow* parent, CQELApp& app)
    : wxDialog(parent, wxID_ANY, kTitle), m_app(app) {
    const bool newSystem = GetOSVersionGlobal() >= kOSVersionCurrent;
    const bool plain = !newSystem || ControlHeld();
    m_template = plain ? kPlainTemplate : kLinksTemplate;
    // Command links need both the links template and a recent enough common controls library; with
    // an older library the links template is still chosen but gets ordinary buttons.
    m_commandLinks = !plain && app.CommonControlsVersion() >= kCommonControlsVersionCurrent;
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    BuildControls();

    // Without a recent file the first button is disabled, so the focus goes to the new project
    // button instead.
    const bool hasLastProject = app.GetMostRecentFile(nullptr) != FALSE;
    wxWindow* open = FindWindow(kOpenLastProject);
    open->Enable(hasLastProject);
    (hasLastProject ? open : FindWindow(kNewProject))->SetFocus();
    // May run one past the last tip; ShowTip wraps it. With 5 tips and 5 stored, 6 becomes 1.
    m_tipNumber = ReadAppNumber(kSettingTips) + 1;
    ShowTip();
    // Command events travel up from the child controls, so these two bindings on the dialog catch
    // every button and the check box.
    Bind(wxEVT_BUTTON, &COBJTipsDialog::OnCommand, this);
    Bind(wxEVT_CHECKBOX, &COBJTipsDialog::OnCommand, this);
    CentreOnParent();
}

// An ordinary button has no room for the note and drops it, which is why BuildControls also
// creates the forum note as a separate text.
wxWindow* COBJTipsDialog::AddButton(wxWindow* parent, int id, const char* label, const char* note) {
    if (m_commandLinks)
        return new wxCommandLinkButton(parent, id, label, note ? note : "");
    return new wxButton(parent, id, label);
}

void COBJTipsDialog::BuildControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* actions = new wxBoxSizer(wxVERTICAL);
    actions->Add(AddButton(this, kOpenLastProject, "Open My Last Project", nullptr), 0,
                 wxEXPAND | wxBOTTOM, 4);
    actions->Add(AddButton(this, kNewProject, "Start a New, Blank Project", nullptr), 0,
                 wxEXPAND | wxBOTTOM, 4);
    actions->Add(AddButton(this, kBrowseTemplate, "Browse For a Template", nullptr), 0, wxEXPAND);
    top->Add(actions, 0, wxEXPAND | wxALL, 10);

    auto* tipBox = new wxStaticBoxSizer(wxVERTICAL, this, "Tip of The Day");
    // The controls of the group are children of the static box, not of the dialog, but their
    // events still reach OnCommand through the parent chain.
    tipBox->GetStaticBox()->SetId(kTipGroup);
    m_tip = new wxTextCtrl(tipBox->GetStaticBox(), kTipText, wxString(), wxDefaultPosition,
                           wxSize(380, 90), wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    tipBox->Add(m_tip, 1, wxEXPAND | wxALL, 4);
    auto* tipButtons = new wxBoxSizer(wxHORIZONTAL);
    m_showCheck = new wxCheckBox(tipBox->GetStaticBox(), kShowAtStartUp, "Display this at startup");
    tipButtons->Add(m_showCheck, 1, wxALIGN_CENTRE_VERTICAL);
    tipButtons->Add(new wxButton(tipBox->GetStaticBox(), kPrevTip, "Prev Tip"), 0, wxLEFT, 4);
    tipButtons->Add(new wxButton(tipBox->GetStaticBox(), kNextTip, "Next Tip"), 0, wxLEFT, 4);
    tipBox->Add(tipButtons, 0, wxEXPAND | wxALL, 4);
    top->Add(tipBox, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* help = new wxBoxSizer(wxHORIZONTAL);
    auto* forums = new wxBoxSizer(wxVERTICAL);
    forums->Add(AddButton(this, kForums, "Community Forums", kForumsNoteText), 0, wxEXPAND);
    auto* note = new wxStaticText(this, kForumsNote, kForumsNoteText);
    forums->Add(note, 0, wxTOP, 2);
    help->Add(forums, 1, wxEXPAND | wxRIGHT, 8);
    auto* upgrade = new wxBoxSizer(wxVERTICAL);
    upgrade->Add(AddButton(this, kUpgrade, "Upgrade", kUpgradeNote), 0, wxEXPAND);
    if (m_template == kPlainTemplate)
        upgrade->Add(new wxStaticText(this, kMoveUpText, kMoveUp), 0, wxTOP, 2);
    help->Add(upgrade, 1, wxEXPAND);
    top->Add(help, 0, wxEXPAND | wxALL, 10);
    // The command links carry the forum note themselves.
    note->Show(!m_commandLinks);

    auto* close = new wxBoxSizer(wxHORIZONTAL);
    close->AddStretchSpacer();
    close->Add(new wxButton(this, wxID_CANCEL, "Close"));
    top->Add(close, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
}

// Expects m_tipNumber to hold the wanted number, possibly out of range. The wrapped number is
// stored at once, so the next start or step continues from the tip actually shown.
void COBJTipsDialog::ShowTip() {
    m_showAtStartUp = ReadAppNumber(kSettingStartTips);
    const CString path = TipsFilePath();
    m_tipNumber = WrapTipNumber(m_tipNumber, ReadTipCount(path));
    const CString text = ReadTipText(path, m_tipNumber);
    WriteAppNumber(kSettingTips, m_tipNumber);
    WriteAppNumber(kSettingStartTips, m_showAtStartUp);
    m_showCheck->SetValue(m_showAtStartUp != 0);
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    m_tip->ChangeValue(ToWx(text));
    m_tip->Raise();
}

wxString COBJTipsDialog::TipText() const {
    return m_tip->GetValue();
}

// Steps from the stored number, which ShowTip wrote last. Going back from tip 1 gives 0, which
// wraps to the last tip.
void COBJTipsDialog::StepTip(int step) {
    m_tipNumber = ReadAppNumber(kSettingTips) + step;
    ShowTip();
}

void COBJTipsDialog::PostToMainWindow(int command) {
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // The application's top window may be this dialog when no main window exists; a command posted
    // to it would come back to the dialog.
    if (!main || main == this)
        return;
    wxCommandEvent event(wxEVT_MENU, command);
    // The event is queued, not handled here, so the command runs after OnCommand has returned and
    // already asked the dialog to end.
    wxPostEvent(main, event);
}

void COBJTipsDialog::OnCommand(wxCommandEvent& event) {
    switch (event.GetId()) {
    case kNewProject: {
        // An unchanged document already is a blank project.
        CAppDocument* document = m_app.GetDocument();
        // With no document, or an unchanged one, nothing is posted and the dialog just closes.
        if (document && document->IsModified())
            PostToMainWindow(kNewProject);
        EndModal(wxID_OK);
        break;
    }
    case kOpenLastProject:
    case kBrowseTemplate:
        // The control ids are the menu command ids themselves, so the event's id can be passed on
        // as it is.
        PostToMainWindow(event.GetId());
        EndModal(wxID_OK);
        break;
    case kForums:
        OpenWebLink(GetForumPageURL());
        break;
    case kUpgrade:
        OpenWebLink(GetPurchasePageURL());
        break;
    case kNewsletter:
        OpenWebLink(GetNewsletterPageURL());
        break;
    case kShowAtStartUp:
        // Flips the member instead of reading the box; the two agree because ShowTip sets the box
        // from this same member.
        m_showAtStartUp = m_showAtStartUp ? 0 : 1;
        WriteAppNumber(kSettingStartTips, m_showAtStartUp);
        break;
    case kPrevTip:
        StepTip(-1);
        break;
    case kNextTip:
        StepTip(+1);
        break;
    default:
        // Leaves other ids, such as the Close button's wxID_CANCEL, to wxDialog, which ends the
        // dialog.
        event.Skip();
        break;
    }
}
