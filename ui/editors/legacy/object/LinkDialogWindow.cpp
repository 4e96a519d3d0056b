/*
 * Edits a link's URL and title in a windowless core, and applies them to the object only after OK.
 * The constructor builds the controls, binds them, opens the core on the document and then shows
 * its values. Text changes go to the core, and the matching check box is read back after each one
 * in case its switch moved. The core is opened once, so showing the same dialog again starts from
 * the earlier edits.
 */
#include "ui/editors/legacy/object/LinkDialogWindow.h"

#include "document/EditCommands.h"
#include "ui/WxText.h"
#include "ui/frame/FrameMenus.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

COBJObjectLinkDialog::COBJObjectLinkDialog(wxWindow* parent, CQELDoc* document)
    : wxDialog(parent, wxID_ANY, "Link") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "Anchor URL"), 0, wxALIGN_CENTER_VERTICAL);
    m_url = new wxTextCtrl(this, kIdLinkURL, "", wxDefaultPosition, wxSize(300, -1));
    grid->Add(m_url, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Anchor Title"), 0, wxALIGN_CENTER_VERTICAL);
    m_title = new wxTextCtrl(this, kIdLinkTitle, "", wxDefaultPosition, wxSize(300, -1));
    grid->Add(m_title, 1, wxEXPAND);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    m_linkToURL = new wxCheckBox(this, kIdLinkToURL, "Link to URL");
    m_includeTitle = new wxCheckBox(this, kIdLinkIncludeTitle, "Include Title");
    checks->Add(m_linkToURL, 0, wxRIGHT, 16);
    checks->Add(m_includeTitle);
    sizer->Add(checks, 0, wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, MenuItemId(kIdHelp), "Help"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    ok->SetDefault();
    SetSizerAndFit(sizer);

    m_url->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_initialising)
            return;
        m_core.TypeURL(FromWx(m_url->GetValue()));
        m_linkToURL->SetValue(m_core.LinksToURL());
    });
    m_title->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_initialising)
            return;
        m_core.TypeTitle(FromWx(m_title->GetValue()));
        m_includeTitle->SetValue(m_core.IncludesTitle());
    });
    // The core flips its own switch while the box flips itself, so the two stay in step only
    // because they start equal and typing writes the core's switch back to the box.
    m_linkToURL->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_core.ToggleLinkToURL(); });
    m_includeTitle->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_core.ToggleIncludeTitle(); });
    Bind(
        wxEVT_BUTTON,
        [](wxCommandEvent&) {
            // The standard help command, for the frame to answer.
            if (wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr) {
                // Dialogs keep command events from travelling on to their parent, so Help goes to
                // the top window directly. AddPendingEvent() queues a copy, which is handled after
                // this click is finished.
                wxCommandEvent help(wxEVT_MENU, MenuItemId(kCmdHelp));
                main->GetEventHandler()->AddPendingEvent(help);
            }
        },
        MenuItemId(kIdHelp));
    m_core.Open(document);
    ShowValues();
}

void COBJObjectLinkDialog::ShowValues() {
    // While this is set the text handlers return at once, so filling the boxes is not taken for
    // typing.
    m_initialising = true;
    m_url->ChangeValue(ToWx(m_core.URL()));
    m_title->ChangeValue(ToWx(m_core.Title()));
    m_linkToURL->SetValue(m_core.LinksToURL());
    m_includeTitle->SetValue(m_core.IncludesTitle());
    m_initialising = false;
}

int COBJObjectLinkDialog::RunModal() {
    const int result = ShowModal();
    if (result == wxID_OK)
        m_core.ApplyToObject();
    return result;
}
