// The "Publisher Sub-Directories" dialog over the sub-folder rules
// (app/editors/publisher/SubFoldersCore.h): OK writes the names into the
// profile, Cancel leaves it as it was.
#pragma once

#include "app/editors/publisher/SubFoldersCore.h"

#include <wx/dialog.h>

#include <map>
#include <memory>

class CQELExportProfiles;
class wxCheckBox;
class wxTextCtrl;

inline constexpr int kSubFoldersInformationId = 2558;
inline constexpr int kUseSubFoldersId = 1975;
inline constexpr int kMoreCategoriesId = 1974;
inline constexpr int kSetDefaultsId = 3;
inline constexpr int kClearAllId = 4;

class CSubFoldersDialog : public wxDialog {
public:
    // A null profile: ShowModal says so and ends with Cancel.
    CSubFoldersDialog(wxWindow* parent, CQELExportProfiles* profile);

    int ShowModal() override;
    wxTextCtrl* Edit(int editId) const;
    wxWindow* Control(int id) const { return FindWindow(id); }
    // OK as its button gives it: false when a name was refused (the
    // dialog stays open).
    bool TryOk();

private:
    void ShowTexts();
    void OnTextChanged(const SubFolderCategory& category);

    CQELExportProfiles* m_profile;
    std::unique_ptr<CSubFoldersCore> m_core;
    std::map<int, wxTextCtrl*> m_edits;
    wxCheckBox* m_use = nullptr;
    bool m_filling = false;
};
