// The start screen "What Would You Like To Do?": the last project, a blank
// project or a template, the maker's forum and purchase pages, and the tip
// of the day.
#pragma once

#include "ui/frame/FrameMenus.h"

#include <wx/dialog.h>

class CQELApp;
class wxCheckBox;
class wxTextCtrl;

class COBJTipsDialog : public wxDialog {
public:
    enum ControlId {
        // Ids of menu commands, which the dialog posts to the main window.
        kOpenLastProject = MenuItemId(kCmdRecentFileFirst),
        kNewProject = MenuItemId(kCmdFileNew),
        kBrowseTemplate = MenuItemId(kCmdOpenTemplate),
        kShowAtStartUp = 1738,
        kTipText = 1739,
        kNextTip = 1740,
        kPrevTip = 1741,
        kUpgrade = 1850,
        kForums = 1851,
        kNewsletter = 1852,
        kForumsNote = 2629,
        kHelpGroup = 2630,
        kTipGroup = 2631,
        kMoveUpText = 2691,
    };
    // Template 609 with command links, or 123 with plain buttons when Ctrl
    // is held while it is built.
    static constexpr int kLinksTemplate = 609;
    static constexpr int kPlainTemplate = 123;

    COBJTipsDialog(wxWindow* parent, CQELApp& app);
    int Template() const { return m_template; }
    bool UsesCommandLinks() const { return m_commandLinks; }
    int TipNumber() const { return m_tipNumber; }
    void ShowTip();
    wxString TipText() const;

private:
    void BuildControls();
    wxWindow* AddButton(wxWindow* parent, int id, const char* label, const char* note);
    void OnCommand(wxCommandEvent& event);
    void PostToMainWindow(int command);
    void StepTip(int step);

    CQELApp& m_app;
    int m_template;
    bool m_commandLinks;
    int m_tipNumber = 0;
    int m_showAtStartUp = 1;
    wxCheckBox* m_showCheck = nullptr;
    wxTextCtrl* m_tip = nullptr;
};
