/*
 * Asks for two image folders, each typed or taken from a picked file, and hands both to the
 * document's directory change. The constructor builds both rows from one table, and the text boxes
 * are the only store: the getters read them afresh. The caller therefore runs
 * ReplaceImageDirectory() while the dialog still exists, after it was closed with OK.
 */
#include "ui/editors/legacy/geometry/MoveDirectoryDialog.h"

#include "document/FilePickers.h"
#include "document/ImageDirectory.h"
#include "model/core/FolderGlobals.h"
#include "model/core/PathHelpers.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

COBJMoveDirectoryDialog::COBJMoveDirectoryDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Change Image Directory") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const struct {
        const char* group;
        int box, pick;
        wxTextCtrl** field;
    } rows[] = {{"Old Directory", kIdMoveOldFolder, kIdMoveOldPick, &m_old},
                {"New Directory", kIdMoveNewFolder, kIdMoveNewPick, &m_new}};
    for (const auto& row : rows) {
        auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, row.group);
        *row.field =
            new wxTextCtrl(group->GetStaticBox(), row.box, "", wxDefaultPosition, wxSize(320, -1));
        auto* pick = new wxButton(group->GetStaticBox(), row.pick, "...", wxDefaultPosition,
                                  wxDefaultSize, wxBU_EXACTFIT);
        group->Add(*row.field, 1, wxALL, 4);
        group->Add(pick, 0, wxALL, 4);
        sizer->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
        // The row table ends with the constructor, so the handler copies the box pointer instead
        // of keeping a reference into the table.
        wxTextCtrl* field = *row.field;
        pick->Bind(wxEVT_BUTTON, [this, field](wxCommandEvent&) { PickInto(field); });
    }
    auto* text = new wxStaticText(this, wxID_ANY,
                                  "Change the path for all images in this project that have the "
                                  "Old Directory to the New Directory.");
    text->Wrap(360);
    sizer->Add(text, 0, wxALL, 8);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
}

void COBJMoveDirectoryDialog::SetOldFolder(const char* folder) {
    m_old->ChangeValue(ToWx(folder ? folder : ""));
}

CString COBJMoveDirectoryDialog::OldFolder() const {
    return FromWx(m_old->GetValue());
}

CString COBJMoveDirectoryDialog::NewFolder() const {
    return FromWx(m_new->GetValue());
}

void COBJMoveDirectoryDialog::PickInto(wxTextCtrl* box) {
    if (!PickImageFile(nullptr))
        return;
    const char* chosen = GetImagePath();
    // Path length plus two: C:\pics\a.png has 13 characters and gets 15 bytes, room for the whole
    // path, its ending zero and one more.
    std::vector<char> folder(std::string(chosen ? chosen : "").size() + 2);
    GetFileDir(chosen, folder.data());
    box->ChangeValue(ToWx(folder.data()));
}

int COBJMoveDirectoryDialog::ReplaceImageDirectory() const {
    // The leading :: reaches the document's function; without it the name would find this method,
    // which takes no arguments.
    return ::ReplaceImageDirectory(OldFolder(), NewFolder());
}
