/*
 * Builds two option pages, one for script library and other file locations and one for a stored
 * list of URLs, each over an options object that holds the values. Button handlers save the
 * controls into that object before it acts, so text typed but not yet stored is not lost when the
 * boxes are filled again. Exchange pairs each control with its member for both directions. Changes
 * raise the sheet's apply state, and OnApply hands the values to the options object, or does
 * nothing when that object was never initialised.
 */
#include "ui/editors/legacy/options/OptionsPages.h"

#include "document/FilePickers.h"
#include "platform/system/Launcher.h"
#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// A group with a read-only path box and its "..." button.
wxStaticBoxSizer* PathGroup(CLegacyPage& page, int groupId, const char* title, wxTextCtrl* box,
                            wxButton* button) {
    // Both controls are children of the page, not of the static box; the sizer only places them.
    // The box has proportion 1 and takes the spare width, while the button keeps its own size.
    auto* group = new wxStaticBoxSizer(new wxStaticBox(&page, groupId, ToWx(title)), wxHORIZONTAL);
    group->Add(box, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    group->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    return group;
}

} // namespace

CQELGlobalOptionsAdvanced::CQELGlobalOptionsAdvanced(CLegacySheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book) {
    auto box = [this](int id) {
        return Add(id,
                   new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(320, -1), wxTE_READONLY));
    };
    auto button = [this](int id) {
        return Add(id,
                   new wxButton(this, id, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
    };
    // Each library group's title stands over the box it names.
    struct Group {
        // The group id goes to the static box alone. The box and button ids are also passed to
        // Add, and the handlers below reach those controls through Control.
        int group;
        const char* title;
        int box;
        int button;
    } groups[] = {
        {2462, "Select HTML Javascript library file", kAdvancedHtmlPath, kAdvancedChooseHtml},
        {2463, "Select SVG JavaScript library file", kAdvancedSvgPath, kAdvancedChooseSvg},
        {2465, "Locate Link Manager File", kAdvancedLinksPath, kAdvancedShowLinks},
        {2464, "Locate Publisher Profile File", kAdvancedProfilePath, kAdvancedShowProfile},
    };
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (const Group& g : groups)
        sizer->Add(PathGroup(*this, g.group, g.title, box(g.box), button(g.button)), 0,
                   wxEXPAND | wxALL, 6);
    auto* dontWarn = Add(kAdvancedDontWarn,
                         new wxCheckBox(this, kAdvancedDontWarn,
                                        "Don't warn when publishing a new project or to a new "
                                        "location."));
    sizer->Add(dontWarn, 0, wxALL, 8);
    SetSizer(sizer);

    Control(kAdvancedChooseHtml)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ChooseScript(true);
    });
    Control(kAdvancedChooseSvg)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ChooseScript(false);
    });
    Control(kAdvancedShowProfile)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ShowLocation(true);
    });
    Control(kAdvancedShowLinks)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ShowLocation(false);
    });
    dontWarn->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Modified(); });
    // Read-only stops the user's typing, but a text event still comes when code sets the value.
    // The IsFilling test keeps the page's own filling from counting as a change.
    for (int id : {kAdvancedHtmlPath, kAdvancedSvgPath, kAdvancedProfilePath, kAdvancedLinksPath})
        Control(id)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            if (!IsFilling())
                Modified();
        });

    m_options.Initialise();
    ShowFields();
    // Cleared last, after the fields are filled, so that the page opens with nothing to apply.
    Sheet().SetApplyState(false);
}

void CQELGlobalOptionsAdvanced::Exchange(CDataExchange& exchange) {
    exchange.Text(kAdvancedHtmlPath, m_options.m_htmlPath);
    exchange.Text(kAdvancedSvgPath, m_options.m_svgPath);
    exchange.Text(kAdvancedProfilePath, m_options.m_profilePath);
    exchange.Text(kAdvancedLinksPath, m_options.m_linksPath);
    exchange.Check(kAdvancedDontWarn, m_options.m_dontWarn);
}

// Two flags are needed: OnApply tests the one in the options before it writes, and the sheet's
// state tells the user there is something to apply.
void CQELGlobalOptionsAdvanced::Modified() {
    m_options.SetModified();
    Sheet().SetApplyState(true);
}

// The fields are saved first because ShowFields at the end rewrites them all, including the
// warning switch. A cancelled picker leaves the options as they were saved.
void CQELGlobalOptionsAdvanced::ChooseScript(bool html) {
    SaveFields();
    CString chosen;
    const CString current = html ? m_options.m_htmlPath : m_options.m_svgPath;
    const BOOL picked =
        html ? LocateHTMLScriptFile(current, chosen) : LocateSVGScriptFile(current, chosen);
    if (!picked)
        return;
    // The earlier state is kept so that the sheet is told only on the step from unmodified to
    // modified. If the options were already modified, the call below is skipped.
    const bool was = m_options.IsModified();
    if (html)
        m_options.TakeHtmlScript(chosen);
    else
        m_options.TakeSvgScript(chosen);
    ShowFields();
    if (m_options.IsModified() && !was)
        Sheet().SetApplyState(true);
}

// Hands ConfirmLocation both the path that was shown and the one that came back, so the two can be
// told apart. The boxes are not filled again here.
void CQELGlobalOptionsAdvanced::ShowLocation(bool profile) {
    SaveFields();
    const CString shown = profile ? m_options.m_profilePath : m_options.m_linksPath;
    CString picked = shown;
    if (!ViewFileLocation(picked, TRUE))
        return;
    const bool was = m_options.IsModified();
    m_options.ConfirmLocation(shown, picked);
    if (m_options.IsModified() && !was)
        Sheet().SetApplyState(true);
}

// Each path returns true, so this page never holds the sheet back. When something was modified,
// the controls are saved once more so that Apply works on what they hold now.
bool CQELGlobalOptionsAdvanced::OnApply() {
    if (!m_options.IsInitialised())
        return true;
    if (m_options.IsModified()) {
        SaveFields();
        m_options.Apply();
    }
    return true;
}

// ---- Link Manager ------------------------------------------------------------------------

CQELGlobalOptionsLinks::CQELGlobalOptionsLinks(CLegacySheet& sheet, wxWindow* book)
    : CLegacyPage(sheet, book) {
    m_list = Add(kLinkManagerList,
                 new wxListBox(this, kLinkManagerList, wxDefaultPosition, wxSize(360, 160)));
    auto* url = Add(kLinkManagerUrl,
                    new wxTextCtrl(this, kLinkManagerUrl, "", wxDefaultPosition, wxSize(300, -1)));
    auto* title = Add(kLinkManagerTitle, new wxTextCtrl(this, kLinkManagerTitle, "",
                                                        wxDefaultPosition, wxSize(300, -1)));
    // The address is tried in the browser from beside its box.
    auto* open =
        Add(kLinkManagerOpen, new wxButton(this, kLinkManagerOpen, "Open", wxDefaultPosition,
                                           wxDefaultSize, wxBU_EXACTFIT));
    open->SetToolTip("Open the URL in the browser");
    auto* fields = new wxFlexGridSizer(3, 4, 6);
    fields->Add(new wxStaticText(this, wxID_ANY, "URL"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(url, 1, wxEXPAND);
    fields->Add(open, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxStaticText(this, wxID_ANY, "Title"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(title, 1, wxEXPAND);
    // The grid has three columns and the Title row has no button, so a spacer fills its last cell.
    fields->AddSpacer(0);
    auto* buttons = new wxGridSizer(2, 3, 4, 4);
    struct Button {
        int id;
        const char* text;
    } texts[] = {{kLinkManagerAdd, "Add"},       {kLinkManagerReplace, "Replace"},
                 {kLinkManagerDelete, "Delete"}, {kLinkManagerDeleteAll, "Delete All"},
                 {kLinkManagerImport, "Import"}, {kLinkManagerExport, "Export"}};
    for (const Button& b : texts)
        buttons->Add(Add(b.id, new wxButton(this, b.id, b.text)), 0, wxEXPAND);
    auto* autoAdd = Add(kLinkManagerAutoAdd,
                        new wxCheckBox(this, kLinkManagerAutoAdd, "Add new URL's to the list."));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Select the URL you wish to edit"), 0,
               wxLEFT | wxTOP, 8);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 6);
    sizer->Add(fields, 0, wxEXPAND | wxALL, 6);
    sizer->Add(buttons, 0, wxALL, 6);
    sizer->Add(autoAdd, 0, wxALL, 8);
    SetSizer(sizer);

    // The order matters: the boxes are saved while the former entry is still the current one, and
    // only then does the selection move and the boxes get rewritten.
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        SaveFields();
        m_options.Select(event.GetSelection());
        ShowFields();
    });
    // Gives the list buttons one sequence: save the boxes, run the action, refresh through
    // Changed. The action returns whether there may be something to apply. It is captured by value
    // because the handler outlives this constructor.
    auto bind = [this](int id, std::function<bool()> action) {
        Control(id)->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) {
            SaveFields();
            Changed(action());
        });
    };
    // Makes a question callback for the given button set. OK and Yes both count as agreement, so
    // the same helper serves the OK/Cancel question of Add and the Yes/No question of Delete All;
    // other answers give false.
    auto ask = [](UINT buttons) {
        return [buttons](const CString& text) {
            const int answer = AfxMessageBox(text, buttons);
            return answer == IDOK || answer == IDYES;
        };
    };
    bind(kLinkManagerAdd, [this, ask] { return m_options.Add(ask(MB_OKCANCEL)); });
    bind(kLinkManagerReplace, [this] { return m_options.Replace(); });
    bind(kLinkManagerDelete, [this] { return m_options.Delete(); });
    bind(kLinkManagerDeleteAll,
         [this, ask] { return m_options.DeleteAll(ask(MB_YESNO | MB_ICONQUESTION)); });
    bind(kLinkManagerImport, [this] {
        const char* path = PickTextFile(".htm");
        if (!path)
            return false;
        // Copied at once, so that nothing later depends on the picker's own buffer staying as it
        // is.
        const CString chosen = path;
        wxBusyCursor wait;
        m_options.Import(chosen);
        return true;
    });
    bind(kLinkManagerExport, [this] {
        const char* path = PickTextFileToSave(".htm");
        if (!path)
            return false;
        const CString chosen = path;
        wxBusyCursor wait;
        m_options.Export(chosen);
        // The history is as it was: nothing to apply.
        return false;
    });
    // Not made with the helper above: opening an address changes nothing in the list, so neither a
    // refresh nor an apply state is wanted. An empty address ends it quietly.
    open->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        SaveFields();
        const CString address = m_options.AddressToOpen();
        if (address.IsEmpty())
            return;
        wxBusyCursor wait;
        OpenDocument(address, "open");
    });
    // Only marks the change. The switch's value reaches the options through Exchange when the
    // fields are next saved, at the latest in OnApply.
    autoAdd->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_options.SetModified();
        Sheet().SetApplyState(true);
    });

    // The options must be initialised before their list is read. The completion entries are set
    // once here, so addresses added while the page is open are not among them.
    m_options.Initialise();
    // The addresses typed before are offered as the URL is typed.
    wxArrayString known;
    for (const CLinkManagerOptions::Entry& entry : m_options.List())
        known.Add(ToWx(entry.url));
    url->AutoComplete(known);
    ShowList();
    ShowFields();
}

// The list box is not exchanged; ShowList rebuilds it from the options instead.
void CQELGlobalOptionsLinks::Exchange(CDataExchange& exchange) {
    exchange.Check(kLinkManagerAutoAdd, m_options.m_autoAdd);
    exchange.Text(kLinkManagerUrl, m_options.m_url);
    exchange.Text(kLinkManagerTitle, m_options.m_title);
}

void CQELGlobalOptionsLinks::ShowList() {
    m_list->Clear();
    for (const CLinkManagerOptions::Entry& entry : m_options.List())
        m_list->Append(ToWx(entry.url));
    const int current = m_options.Current();
    // With three entries only 0 to 2 are selected; any other value leaves the list without a
    // selection. Setting it from code sends no list box event, so the selection handler does not
    // run again.
    if (current >= 0 && current < int(m_list->GetCount()))
        m_list->SetSelection(current);
}

// The list and boxes are refreshed whatever the action returned. The sheet is told only when the
// action reports a change and the options agree that they are modified.
void CQELGlobalOptionsLinks::Changed(bool changed) {
    ShowList();
    ShowFields();
    if (changed && m_options.IsModified())
        Sheet().SetApplyState(true);
}

// There is no modified test here, unlike on the Advanced page: typing in the URL and title boxes
// marks nothing, so the boxes are saved and applied each time.
bool CQELGlobalOptionsLinks::OnApply() {
    if (!m_options.IsInitialised())
        return true;
    SaveFields();
    m_options.Apply();
    return true;
}

void CQELGlobalOptionsLinks::OnCancel() {
    if (m_options.IsInitialised())
        m_options.Cancel();
}
