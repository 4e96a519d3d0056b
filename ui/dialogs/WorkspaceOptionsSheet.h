// The "Workspace Options" sheet with its one page "Guide/Display": guides,
// grid, snapping, rulers, tab guides, selection outlines and high render,
// applied to the view as they are changed; Cancel puts back the values of
// the opening.
#pragma once

#include "app/WorkspaceOptions.h"

#include <wx/propdlg.h>

#include <map>

class CQELGlobalOptionsSheet : public wxPropertySheetDialog {
public:
    CQELGlobalOptionsSheet(wxWindow* parent, CWorkspaceTarget& target, int startTab = -1);
    wxWindow* Control(int id) const;
    const CWorkspaceOptions& Options() const { return m_options; }

private:
    void ShowValues();
    void OnCheck(wxCommandEvent& event);
    void OnSlider(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    bool ApplyNow();

    CWorkspaceOptions m_options;
    int m_startTab;
    std::map<int, wxWindow*> m_controls;
    std::map<int, bool> m_before; // outline boxes as shown before a click
};
