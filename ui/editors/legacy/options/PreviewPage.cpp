/*
 * Edits where temporary preview files go and which browsers can show them, through controls laid
 * over one options object. The detail boxes always stand for a single working browser entry, so
 * handlers that switch, add or remove an entry first save the boxes, then change the options, then
 * refill the combo or boxes and set whether they can be edited. Exchange moves values both ways
 * and also refreshes the tooltips and the reset button. Nothing is applied until OnApply, which
 * can refuse and keep the page when a field or the folder is not acceptable.
 */
#include "ui/editors/legacy/options/PreviewPage.h"

#include "app/ComboFill.h"
#include "app/editors/legacy/options/PreviewFolder.h"
#include "document/FilePickers.h"
#include "model/core/PathHelpers.h"
#include "platform/system/Launcher.h"
#include "platform/ui/UserInterface.h"
#include "ui/UserInterfaceSession.h"
#include "ui/WxText.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/WxComboAccess.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

namespace {

// The definition boxes with their labels, in the page's order.
struct Detail {
    int label;
    const char* text;
    int box;
};
// One table drives the layout, the change handlers and SetDetailsEditable, so a new row is picked
// up by all three. Exchange names its members one by one and must be extended by hand.
constexpr Detail kDetails[] = {
    {2654, "Executable", kPreviewProgramBox},
    {2655, "Parameters", kPreviewParametersBox},
    {2656, "Working Directory", kPreviewFolderFieldBox},
    {2657, "Verb", kPreviewVerbBox},
    {2658, "Show", kPreviewShowBox},
    {2659, "Flags", kPreviewMaskBox},
};

struct Tip {
    int id;
    const char* text;
};
constexpr Tip kTips[] = {
    {kPreviewAddBrowser, "Add a new preview browser entry"},
    {kPreviewResetFolder, "Restore default location for temporary Preview files"},
    {kPreviewRestoreList,
     "Reset the browser list with default browsers - searches for known browsers"},
    {kPreviewVerbBox, "ShellExecute Verb - Leave blank for default"},
    {kPreviewViewFiles, "View the temporary Preview files"},
    {kPreviewDeleteFiles, "Delete all the temporary Preview files"},
    {kPreviewShowBox, "Enter a Show Window value,  1 = SW_SHOWNORMAL, etc."},
    {kPreviewFolderFieldBox, "Enter a working directory. Leave blank for default"},
    {kPreviewMaskBox, "Enter a ShellexecuteEx Mask, 256 = SEE_MASK_FLAG_DDEWAIT, etc."},
    {kPreviewBrowserCombo, "Select a preview browser"},
    {kPreviewChooseFolder, "Choose a location to store temporary Preview files"},
    {kPreviewOperaSwitch,
     "Use the stand-alone version of Opera in the preview tab (if it is installed)"},
    {kPreviewRemoveBrowser, "Remove the selected browser from the list"},
    {kPreviewParametersBox, "Add any paramarmeter to be passed to the executable"},
    {kPreviewEditBrowser, "Change the preview browser entry's details"},
    {kPreviewInternetZone,
     "'Mark of the Web' helps prevent active content warning in Internet Explorer"},
};

} // namespace

CQELGlobalOptionsPreview::CQELGlobalOptionsPreview(CLegacySheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book) {
    auto button = [this](int id, const char* text, long style = 0) {
        return Add(id, new wxButton(this, id, text, wxDefaultPosition, wxDefaultSize, style));
    };
    auto box = [this](int id, int width) {
        auto* edit = new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(width, -1));
        // The height the boxes are made with, also when the page is laid
        // out again once shown (GTK then asks for taller entries).
        edit->SetMinSize(wxSize(width, edit->GetBestSize().y));
        return Add(id, edit);
    };

    // The folder.
    auto* folder = new wxStaticBoxSizer(
        new wxStaticBox(this, kPreviewFolderGroup, "Locate the Folder for Preview Temporary Files"),
        wxVERTICAL);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(box(kPreviewFolderBox, 320), 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    folderRow->Add(button(kPreviewChooseFolder, "...", wxBU_EXACTFIT), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, 4);
    folder->Add(folderRow, 0, wxEXPAND);
    auto* folderButtons = new wxBoxSizer(wxHORIZONTAL);
    folderButtons->Add(button(kPreviewResetFolder, "Reset to Default"), 0, wxALL, 4);
    folderButtons->Add(button(kPreviewViewFiles, "&View Files..."), 0, wxALL, 4);
    folderButtons->Add(button(kPreviewDeleteFiles, "&Delete Files..."), 0, wxALL, 4);
    folder->Add(folderButtons, 0);

    // The browsers.
    m_definition = new wxStaticBoxSizer(
        new wxStaticBox(this, kPreviewDefinitionGroup, "Preview Browser Definition"), wxVERTICAL);
    // Without the read-only style the combo can be typed into; that is how a browser is renamed,
    // while picking an entry selects one.
    m_combo =
        Add(kPreviewBrowserCombo, new wxComboBox(this, kPreviewBrowserCombo, "", wxDefaultPosition,
                                                 wxSize(260, -1), 0, nullptr, wxCB_DROPDOWN));
    m_edit = Add(kPreviewEditBrowser, new wxToggleButton(this, kPreviewEditBrowser, "Edit"));
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    listRow->Add(m_combo, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    listRow->Add(button(kPreviewRestoreList, "Restore Default List"), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_definition->Add(listRow, 0, wxEXPAND);
    auto* listButtons = new wxBoxSizer(wxHORIZONTAL);
    listButtons->Add(button(kPreviewAddBrowser, "Add"), 0, wxALL, 4);
    listButtons->Add(button(kPreviewRemoveBrowser, "Remove"), 0, wxALL, 4);
    listButtons->Add(m_edit, 0, wxALL, 4);
    m_definition->Add(listButtons, 0);
    auto* details = new wxFlexGridSizer(3, 4, 6);
    details->AddGrowableCol(1);
    for (const Detail& d : kDetails) {
        details->Add(Add(d.label, new wxStaticText(this, d.label, d.text)), 0,
                     wxALIGN_CENTER_VERTICAL);
        details->Add(box(d.box, 280), 1, wxEXPAND);
        // Only the Executable row has a button. The other rows need a spacer in the third column,
        // or the next label would slide up into it.
        if (d.box == kPreviewProgramBox)
            details->Add(button(kPreviewChooseProgram, "...", wxBU_EXACTFIT), 0);
        else
            details->AddSpacer(0);
    }
    // Kept so that ShowDetails can show or hide the whole grid as one item of the definition
    // group.
    m_details = details;
    m_definition->Add(details, 0, wxEXPAND | wxALL, 4);

    auto* opera = Add(kPreviewOperaSwitch, new wxCheckBox(this, kPreviewOperaSwitch,
                                                          "Use stand-alone Opera for preview tab"));
    auto* zone = Add(kPreviewInternetZone,
                     new wxCheckBox(this, kPreviewInternetZone, "Mark Preview as Internet Zone"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(folder, 0, wxEXPAND | wxALL, 6);
    sizer->Add(m_definition, 0, wxEXPAND | wxALL, 6);
    sizer->Add(opera, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(zone, 0, wxALL, 10);
    SetSizer(sizer);

    // The null test lets the table name an id for which the page holds no control.
    for (const Tip& tip : kTips)
        if (wxWindow* control = Control(tip.id))
            control->SetToolTip(tip.text);

    // The folder's controls.
    Control(kPreviewChooseFolder)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFolder(); });
    Control(kPreviewResetFolder)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The sheet is told only when the reset itself turns the options from unmodified to
        // modified.
        const bool was = m_options.IsModified();
        m_options.ResetFolder();
        ShowFields();
        if (m_options.IsModified() && !was)
            Sheet().SetApplyState(true);
    });
    Control(kPreviewViewFiles)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        OpenDocument(m_options.m_folder, "explore");
    });
    Control(kPreviewDeleteFiles)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteFiles(); });
    Control(kPreviewFolderBox)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!IsFilling())
            Modified();
    });
    // Compares the folder before and after saving, because Exchange runs CheckFolder on it after
    // reading the box. A difference counts as a change, but only when the save succeeded.
    CheckOnFocusLoss(Control(kPreviewFolderBox), [this] {
        const CString before = m_options.m_folder;
        if (SaveFields() && m_options.m_folder != before)
            Modified();
    });

    // The browsers' controls.
    m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        const int selected = m_combo->GetSelection();
        if (selected == wxNOT_FOUND)
            return;
        // The boxes still describe the browser selected before. They must be saved before the
        // working entry changes, or edits to the former one would be overwritten by ShowFields.
        TakeDetails();
        // The client data carries the browser's index as a number, not a pointer to anything.
        // Using it means that an entry's position in the drop-down need not equal its index.
        const int index =
            int(reinterpret_cast<uintptr_t>(m_combo->GetClientData(unsigned(selected))));
        m_options.SelectBrowserByIndex(index);
        ShowFields();
        SetDetailsEditable(index);
        Modified();
    });
    m_combo->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!IsFilling())
            Modified();
    });
    CheckOnFocusLoss(m_combo, [this] { RenameBrowser(); });
    // Opening the list takes a typed name first, since picking an entry would replace the text.
    // Skip lets the combo's normal handling go on, and a sheet being cancelled renames nothing.
    m_combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        event.Skip();
        if (!Sheet().IsCancelling())
            RenameBrowser();
    });
    Control(kPreviewAddBrowser)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        TakeDetails();
        if (!m_options.AddBrowser())
            return;
        FillCombo();
        ShowFields();
        SetDetailsEditable(m_options.Working().index);
        // Setting a toggle button from code sends no toggle event, so the details have to be
        // opened by a direct call. If they are already open, both steps are skipped.
        if (!m_edit->GetValue()) {
            m_edit->SetValue(true);
            ShowDetails(true);
        }
        Modified();
    });
    Control(kPreviewRemoveBrowser)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        TakeDetails();
        // Only a real removal goes on to the refresh below. A kept default entry is explained to
        // the user, and having nothing to remove ends silently; neither marks the page modified.
        switch (m_options.RemoveBrowser()) {
        case CPreviewOptions::Removal::kDefaultKept:
            AfxMessageBox(kDefaultBrowserNotRemoved, MB_OK);
            return;
        case CPreviewOptions::Removal::kNothing:
            return;
        case CPreviewOptions::Removal::kRemoved:
            break;
        }
        FillCombo();
        ShowFields();
        SetDetailsEditable(m_options.Working().index);
        Modified();
    });
    m_edit->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { ShowDetails(m_edit->GetValue()); });
    Control(kPreviewRestoreList)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxBusyCursor wait;
        m_options.RestoreDefaultList();
        FillCombo();
        ShowFields();
        SetDetailsEditable(m_options.Working().index);
        Modified();
    });
    Control(kPreviewChooseProgram)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ChooseProgram();
    });
    // Typing marks the page modified at once, while the text itself is moved into the working
    // entry when the box loses the focus or another handler saves the fields.
    for (const Detail& d : kDetails) {
        Control(d.box)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            if (!IsFilling())
                Modified();
        });
        CheckOnFocusLoss(Control(d.box), [this] { SaveFields(); });
    }
    zone->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Modified(); });
    opera->Bind(wxEVT_CHECKBOX, [this, opera](wxCommandEvent&) {
        m_options.m_operaStandAlone = opera->GetValue() ? 1 : 0;
    });

    m_options.Initialise();
    ShowFields();
    // The sheet makes room for the definition fields, shown or not.
    SetMinSize(GetSizer()->GetMinSize());
    // Has to come after the minimum size is taken: a sizer leaves hidden items out of its measure,
    // so hiding the grid first would reserve no room for it.
    ShowDetails(false);
    opera->Hide();
    FillCombo();
    SetDetailsEditable(m_options.Working().index);
}

// Serves both directions. CheckFolder runs before the folder is shown and again after it is saved,
// so it sees the value each time before others use it.
void CQELGlobalOptionsPreview::Exchange(CDataExchange& exchange) {
    if (!exchange.IsSaving())
        m_options.CheckFolder();
    exchange.Text(kPreviewFolderBox, m_options.m_folder);
    exchange.Check(kPreviewOperaSwitch, m_options.m_operaStandAlone);
    exchange.Check(kPreviewInternetZone, m_options.m_internetZone);
    CPreviewBrowser& working = m_options.Working();
    exchange.Text(kPreviewProgramBox, working.Exe);
    exchange.Text(kPreviewParametersBox, working.Param);
    exchange.Text(kPreviewVerbBox, working.Verb);
    // Show and Mask pass through fixed-width locals and are written back only when saving. A Mask
    // of -1, for example, travels as 4294967295 and is cast back to -1.
    int32_t show = working.Show;
    exchange.Int(kPreviewShowBox, show);
    uint32_t mask = uint32_t(working.Mask);
    exchange.Unsigned(kPreviewMaskBox, mask);
    exchange.Text(kPreviewFolderFieldBox, working.Dir);
    if (exchange.IsSaving()) {
        working.Show = show;
        working.Mask = int(mask);
        m_options.CheckFolder();
    }
    // Runs in both directions, so the button follows the folder after a save as well as after a
    // fill. The tooltips give the full paths when the boxes are too narrow for them.
    if (wxWindow* reset = Control(kPreviewResetFolder))
        reset->Enable(!m_options.IsDefaultFolder());
    Control(kPreviewFolderBox)->SetToolTip(ToWx(m_options.m_folder));
    Control(kPreviewProgramBox)->SetToolTip(ToWx(working.Exe));
}

void CQELGlobalOptionsPreview::Modified() {
    m_options.SetModified();
    Sheet().SetApplyState(true);
}

// Runs the saving direction directly. Unlike SaveFields it hands back no result, so its callers go
// on whatever the number boxes hold.
void CQELGlobalOptionsPreview::TakeDetails() {
    CDataExchange exchange(*this, true);
    Exchange(exchange);
}

void CQELGlobalOptionsPreview::FillCombo() {
    // Filling changes the combo's text, and its text handler marks the page modified unless
    // IsFilling is true. The guard covers the whole refill and ends with this scope.
    FillGuard guard(*this);
    WxComboAccess access(m_combo);
    ::FillBrowserCombo(&access, 0);
    // Selects by the stored browser index, the same number the selection handler reads back from
    // the client data.
    SetComboData(kPreviewBrowserCombo, uint32_t(m_options.Working().index));
    // The drop-down shows at least 150 pixels of entries: GTK sizes its
    // list itself, to the entries it holds.
}

// The boxes become read-only instead of disabled, so their text can still be selected and copied.
// The program picker and the Edit toggle are disabled outright. Whether the details are visible is
// not changed here.
void CQELGlobalOptionsPreview::SetDetailsEditable(int index) {
    const bool editable = CPreviewOptions::IsEditable(index);
    for (const Detail& d : kDetails)
        if (auto* box = wxDynamicCast(Control(d.box), wxTextCtrl))
            box->SetEditable(editable);
    Control(kPreviewChooseProgram)->Enable(editable);
    m_edit->Enable(editable);
}

// The zone switch and the detail grid take turns: showing one hides the other. Layout is needed
// afterwards because showing or hiding alone does not move the neighbouring controls.
void CQELGlobalOptionsPreview::ShowDetails(bool show) {
    Control(kPreviewInternetZone)->Show(!show);
    m_definition->Show(m_details, show, true);
    Layout();
}

void CQELGlobalOptionsPreview::RenameBrowser() {
    // A false result covers each case in which no rename took place. Only an empty box is refilled
    // then; other text stays as it is, and the page is not marked modified.
    if (!m_options.RenameBrowser(FromWx(m_combo->GetValue()))) {
        // An emptied name is not taken: the entry's own comes back.
        if (m_combo->GetValue().IsEmpty())
            FillCombo();
        return;
    }
    FillCombo();
    Modified();
}

void CQELGlobalOptionsPreview::ChooseFolder() {
    SaveFields();
    CString folder = m_options.m_folder;
    if (!PickFolder(this, folder, kChoosePreviewFolderTitle, TRUE, 0, FALSE))
        return;
    const bool was = m_options.IsModified();
    m_options.TakeFolder(folder);
    if (m_options.IsModified() && !was)
        Sheet().SetApplyState(true);
    ShowFields();
    // Checked after the folder has been taken and shown, so a failure undoes nothing. It only puts
    // the focus in the box, where the path can be corrected; OnApply makes the same check again.
    if (!EnsureFolderExists(m_options.m_folder, "", FALSE, nullptr))
        Control(kPreviewFolderBox)->SetFocus();
}

void CQELGlobalOptionsPreview::DeleteFiles() {
    // Read before anything else, so that it is the key state at the click and not after a message
    // box has been answered.
    const bool shift = GetUserInterface().IsKeyDown(VK_SHIFT) != FALSE;
    // What the box holds now, even before it lost the focus.
    TakeDetails();
    // The deletion gets its questions as callbacks: tell only informs, confirm is true for OK, and
    // yes is true for Yes. The deleting code can then ask without knowing about windows.
    DeleteFilesAsk ask;
    ask.tell = [](const CString& text) { AfxMessageBox(text, MB_OK); };
    ask.confirm = [](const CString& text) {
        return AfxMessageBox(text, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    };
    ask.yes = [](const CString& text) {
        return AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    };
    wxBusyCursor wait;
    DeletePreviewFiles(m_options.m_folder, m_options.IsDefaultFolder(), shift, ask);
}

void CQELGlobalOptionsPreview::ChooseProgram() {
    // Saved first because ShowFields below rewrites all the boxes. The picker starts from the last
    // program path kept in the options, not from the Executable box.
    TakeDetails();
    CString path = m_options.m_lastProgramPath;
    if (!ViewFileLocation(path, TRUE))
        return;
    m_options.TakeProgram(path);
    ShowFields();
    Modified();
}

bool CQELGlobalOptionsPreview::OnApply() {
    if (!m_options.IsInitialised())
        return true;
    // A show or flags value that is no number keeps the page.
    if (!SaveFields())
        return false;
    // The options get the folder check as a callback, which turns the BOOL result into a bool. If
    // Apply fails, the focus goes to the folder box and the page stays, with its apply state
    // untouched.
    const bool applied = m_options.Apply([](const CString& folder) {
        return EnsureFolderExists(folder, "", FALSE, nullptr) != FALSE;
    });
    if (!applied) {
        Control(kPreviewFolderBox)->SetFocus();
        return false;
    }
    ShowFields();
    // The main frame has a browser combo of its own, which is refilled from the applied list
    // before its selection is synchronised. Without a main frame this step is skipped.
    if (CMainFrame* frame = SessionMainFrame()) {
        frame->FillBrowserCombo();
        frame->SyncBrowserCombo(TRUE);
    }
    Sheet().SetApplyState(false);
    return true;
}

void CQELGlobalOptionsPreview::OnCancel() {
    m_options.Cancel();
}
