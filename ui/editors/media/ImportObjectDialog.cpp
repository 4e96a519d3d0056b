/*
 * Lays out the dialog and keeps its controls in step with the import session, which holds the
 * values. Typed text and ticks are written straight into the session's fields, while a new format,
 * a chosen name or a browsed file goes through a session method that may change other fields too.
 * After those, ShowFields writes the session back into the controls and EnableByFormat sets which
 * of them can be used. The m_writing flag tells the text handlers that a change comes from the
 * code and not from the user.
 */
#include "ui/editors/media/ImportObjectDialog.h"

#include "document/EditCommands.h"
#include "document/FilePickers.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"
#include "ui/frame/FrameMenus.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>

namespace {

// In dialog units, like the coordinates in BuildControls; ConvertDialogToPixels scales them to the
// dialog's font.
const wxSize kTemplateSize(250, 196);

} // namespace

COBJImportObjectDialog::COBJImportObjectDialog(wxWindow* parent, CQELImport* shape)
    : wxDialog(parent, wxID_ANY, "Embed File or Media"), m_session(shape) {
    // The order matters: ShowFields uses the control pointers that BuildControls sets, and the
    // handlers are bound last so that the first filling reaches none of them.
    BuildControls();
    ShowFields();
    BindControls();
}

void COBJImportObjectDialog::BuildControls() {
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    SetClientSize(size(kTemplateSize.x, kTemplateSize.y));
    auto label = [&](const char* text, int x, int y, int width, int id = wxID_ANY) {
        // The offset of 2 centres an 8-unit label on its 12-unit field: at y 7 the label covers 9
        // to 17 and the field 7 to 19.
        return new wxStaticText(this, id, text, at(x, y + 2), size(width, 8));
    };
    auto edit = [&](int id, int x, int y, int width) {
        return new wxTextCtrl(this, id, "", at(x, y), size(width, 12));
    };

    label("Name", 7, 7, 40);
    m_name = new wxComboBox(this, kIdName, "", at(50, 7), size(130, 12), 0, nullptr, wxCB_DROPDOWN);
    m_name->SetMaxLength(kImportNameLimit);
    label("Format", 7, 23, 40);
    m_format = new wxChoice(this, kIdFormat, at(50, 23), size(130, 12));
    // Entries are added in format order, so the selected index is the format number that
    // ChangeFormat takes and ShowFields selects.
    for (int format = 0; format < kImportFormatCount; ++format)
        m_format->Append(GetImportFormat(format).entry);

    m_browse = new wxButton(this, kIdBrowse, "Filepath", at(7, 39), size(40, 14));
    m_path = edit(kIdPath, 50, 40, 193);
    m_classIdLabel = label("Class ID", 7, 57, 40, kIdClassIdLabel);
    m_classId = edit(kIdClassId, 50, 57, 193);
    // Shares its place with the Class ID field; EnableByFormat shows one of the two.
    m_pageList = new wxChoice(this, kIdPageList, at(50, 57), size(140, 12));
    m_pageListMode = new wxCheckBox(this, kIdPageListMode, "Page List", at(196, 59), size(48, 10));
    label("Codebase", 7, 73, 40);
    m_codebase = edit(kIdCodebase, 50, 73, 193);

    new wxStaticBox(this, wxID_ANY, "Parameters", at(4, 90), size(242, 62));
    label("Name", 50, 98, 40);
    label("Value", 136, 98, 40);
    // Ids alternate between name and value: row 1 has 2322 and 2323 and sits at y 123. The three
    // rows use 2320 to 2325, and 2326 already belongs to Continuous Play, so a fourth row would
    // need other ids.
    for (int n = 0; n < 3; ++n) {
        m_params[n][0] = edit(kIdFirstParamName + 2 * n, 50, 110 + 13 * n, 82);
        m_params[n][1] = edit(kIdFirstParamName + 2 * n + 1, 136, 110 + 13 * n, 104);
    }

    m_autoStart = new wxCheckBox(this, kIdAutoStart, "Auto Start", at(7, 158), size(56, 10));
    m_loop = new wxCheckBox(this, kIdContinuousPlay, "Continuous Play", at(66, 158), size(70, 10));
    m_control =
        new wxCheckBox(this, kIdVisibleControl, "Visible Control", at(140, 158), size(70, 10));

    auto* ok = new wxButton(this, wxID_OK, "OK", at(86, 176), size(50, 14));
    new wxButton(this, wxID_CANCEL, "Cancel", at(140, 176), size(50, 14));
    new wxButton(this, MenuItemId(kIdHelp), "Help", at(194, 176), size(50, 14));
    ok->SetDefault();
}

void COBJImportObjectDialog::BindControls() {
    // The field is given as a pointer to member, so one helper serves several controls, and the
    // target is looked up in the session when the event arrives.
    auto typed = [this](wxTextCtrl* control, CString ImportFields::*field) {
        control->Bind(wxEVT_TEXT, [this, field](wxCommandEvent& event) {
            if (!m_writing)
                m_session.Fields().*field = FromWx(event.GetString());
        });
    };
    typed(m_path, &ImportFields::path);
    typed(m_codebase, &ImportFields::codebase);
    for (int n = 0; n < 3; ++n) {
        m_params[n][0]->Bind(wxEVT_TEXT, [this, n](wxCommandEvent& event) {
            if (!m_writing)
                m_session.Fields().paramNames[n] = FromWx(event.GetString());
        });
        m_params[n][1]->Bind(wxEVT_TEXT, [this, n](wxCommandEvent& event) {
            if (!m_writing)
                m_session.Fields().paramValues[n] = FromWx(event.GetString());
        });
    }
    m_classId->Bind(wxEVT_TEXT, &COBJImportObjectDialog::OnClassIdTyped, this);
    auto checked = [this](wxCheckBox* box, bool ImportFields::*field) {
        // Needs no m_writing test, because wxCheckBox::SetValue raises no event.
        box->Bind(wxEVT_CHECKBOX, [this, field](wxCommandEvent& event) {
            m_session.Fields().*field = event.IsChecked();
        });
    };
    checked(m_autoStart, &ImportFields::autoStart);
    checked(m_loop, &ImportFields::loop);
    checked(m_control, &ImportFields::control);
    m_format->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        // A new format may change other fields as well, so all the controls are written again.
        m_session.ChangeFormat(event.GetSelection());
        ShowFields();
    });
    m_pageListMode->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        // Switching the mode changes which controls are usable, so the full ShowFields is not
        // needed.
        m_session.SetPageListMode(event.IsChecked());
        EnableByFormat();
    });
    m_pageList->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        const int entry = event.GetSelection();
        // With nothing selected the entry is -1, which would become a huge index once cast to
        // size_t.
        if (entry >= 0 && entry < int(m_session.Pages().size()))
            m_session.ChoosePage(m_session.Pages()[size_t(entry)].page);
    });
    m_browse->Bind(wxEVT_BUTTON, &COBJImportObjectDialog::OnBrowse, this);
    m_name->Bind(wxEVT_COMBOBOX, &COBJImportObjectDialog::OnNameChosen, this);
    m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (!m_writing)
            m_session.Fields().name = FromWx(event.GetString());
    });
    Bind(wxEVT_BUTTON, &COBJImportObjectDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &COBJImportObjectDialog::OnHelp, this, MenuItemId(kIdHelp));
}

void COBJImportObjectDialog::ShowFields() {
    // Text events raised while the controls are filled must not be stored as typing. The fields
    // below are a reference into the session, so a write halfway through would also alter values
    // not yet shown.
    m_writing = true;
    const ImportFields& fields = m_session.Fields();
    m_name->Clear();
    for (const ImportNameEntry& entry : m_session.Names())
        m_name->Append(ToWx(entry.text.GetString()));
    const int nameIndex = m_session.NameIndex();
    if (nameIndex >= 0)
        m_name->SetSelection(nameIndex);
    // Comes after SetSelection, which puts the entry's list text into the box; the plain name then
    // replaces it.
    m_name->ChangeValue(ToWx(fields.name.GetString()));
    m_format->SetSelection(fields.format);
    m_path->ChangeValue(ToWx(fields.path.GetString()));
    m_classId->ChangeValue(ToWx(fields.classId.GetString()));
    m_codebase->ChangeValue(ToWx(fields.codebase.GetString()));
    for (int n = 0; n < 3; ++n) {
        m_params[n][0]->ChangeValue(ToWx(fields.paramNames[n].GetString()));
        m_params[n][1]->ChangeValue(ToWx(fields.paramValues[n].GetString()));
    }
    m_autoStart->SetValue(fields.autoStart);
    m_loop->SetValue(fields.loop);
    m_control->SetValue(fields.control);
    m_pageList->Clear();
    for (const ImportPageEntry& entry : m_session.Pages())
        m_pageList->Append(ToWx(entry.text.GetString()));
    m_pageList->SetSelection(m_session.PageIndex());
    m_writing = false;
    EnableByFormat();
}

void COBJImportObjectDialog::EnableByFormat() {
    const ImportFields& fields = m_session.Fields();
    const ImportFormat& format = GetImportFormat(fields.format);
    m_classIdLabel->SetLabel(format.classIdLabel);
    m_loop->SetLabel(LoopCaption(fields.format));
    m_loop->Enable(format.loopEnabled);
    m_control->Enable(format.controlEnabled);
    m_autoStart->Enable(format.autoStartEnabled);
    m_codebase->Enable(format.codebaseEnabled);
    for (auto& pair : m_params)
        for (wxTextCtrl* field : pair)
            field->Enable(format.parametersEnabled);
    m_classId->Show(!format.pageControls);
    m_pageList->Show(format.pageControls);
    m_pageListMode->Show(format.pageControls);
    m_pageListMode->SetValue(fields.pageListMode);
    m_pageListMode->Enable(m_session.PageListEnabled());
    // The mode counts only for formats with page controls, so a mode left on from such a format
    // does not lock the path in another.
    const bool pageListMode = format.pageControls && fields.pageListMode;
    m_path->Enable(!pageListMode);
    m_pageList->Enable(pageListMode);
}

void COBJImportObjectDialog::OnClassIdTyped(wxCommandEvent& event) {
    if (m_writing)
        return;
    CString message;
    // True means the session took the text. Otherwise it supplies the message, and the value it
    // still holds replaces what was typed.
    if (m_session.EditClassId(FromWx(event.GetString()).GetString(), message))
        return;
    AfxMessageBox(message.GetString(), MB_OK);
    m_writing = true;
    m_classId->ChangeValue(ToWx(m_session.Fields().classId.GetString()));
    // Rewriting the text moves the caret, so it is put back at the end, ready for more typing.
    m_classId->SetInsertionPointEnd();
    m_writing = false;
}

void COBJImportObjectDialog::OnBrowse(wxCommandEvent&) {
    char path[MAX_PATH] = {};
    // The buffer carries the current path into the picker and the chosen one out. A path longer
    // than MAX_PATH - 1 characters is cut, but still ends in a null.
    std::snprintf(path, sizeof path, "%s", m_session.Fields().path.GetString());
    const bool chosen =
        PickFile(path, GetImportFormat(m_session.Fields().format).filter) != nullptr;
    // The session is told of a cancelled choice too, as a null path.
    m_session.BrowseChose(chosen ? path : nullptr);
    ShowFields();
}

void COBJImportObjectDialog::OnNameChosen(wxCommandEvent& event) {
    m_session.SwitchTo(event.GetSelection());
    ShowFields();
}

void COBJImportObjectDialog::OnOK(wxCommandEvent&) {
    // The event is not skipped, so wxDialog's own OK handling does not run and the dialog closes
    // only when Store succeeds.
    if (m_session.Store(false)) {
        EndModal(wxID_OK);
        return;
    }
    // Another name is to be tried: the one proposed, all of it selected.
    ShowFields();
    m_name->SetFocus();
    m_name->SelectAll();
}

void COBJImportObjectDialog::OnHelp(wxCommandEvent&) {
    // The standard help command, for the frame to answer.
    if (wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr) {
        wxCommandEvent help(wxEVT_MENU, MenuItemId(kCmdHelp));
        // The event is copied into the queue and handled later, so the local object may go out of
        // scope here.
        main->GetEventHandler()->AddPendingEvent(help);
    }
}
