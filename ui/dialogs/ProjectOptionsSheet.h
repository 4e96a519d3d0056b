// The "Project Options" sheet: publish format, separate files, the default
// image format and its options, the project number and the target page
// size. Nothing changes before OK or Apply; an entry out of range is
// refused with the standard message and keeps the focus.
#pragma once

#include "document/ProjectOptions.h"

#include <wx/propdlg.h>

#include <map>

class CQELDoc;
class wxCheckBox;
class wxRadioButton;
class wxSlider;
class wxTextCtrl;

class CQELProjectOptionsSheet : public wxPropertySheetDialog {
public:
    // `startTab` -1 opens the tab remembered in the settings.
    CQELProjectOptionsSheet(wxWindow* parent, CQELDoc& document, int startTab = -1);

    // Reads the controls, refuses an entry out of range and stores the
    // rest; whether it stored.
    bool ApplyNow();
    const ProjectOptionsValues& Values() const { return m_values; }
    wxWindow* Control(int id) const;

private:
    void Load();
    // Reads the controls into the values; the id of a text that is no
    // number, 0 when all are.
    int ReadControls();
    void ShowEnabled();
    void OnFormat(ProjectImageFormat format);
    void OnButton(wxCommandEvent& event);
    void RememberTab();
    void AddRadio(wxWindow* page, wxSizer* sizer, int id, const char* text, bool first);

    CQELDoc& m_document;
    int m_startTab;
    ProjectOptionsValues m_values;
    std::map<int, wxWindow*> m_controls;
};
