// The first page when the caller lets the user choose what to do: five
// operations, each the mode whose pages follow this one.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

class wxRadioButton;
class wxStaticText;

class CSelOperMode : public CWizardPage {
public:
    enum {
        kHeading = 1078,
        kIntroduction = 1238,
        kQuestion = 1079,
        kTrial = 1040,
        kNewSite = 1041,
        kUpdate = 1042,
        kManage = 1043,
        kClose = 1044,
        kDescription = 1047,
        kDebugger = 1253,
    };

    CSelOperMode();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;

    // The mode the pages behind this one were built for (0 before any).
    int GetBuiltMode() const { return m_builtMode; }

protected:
    void CreateControls() override;

private:
    void Describe(int control);
    void OnRadio(wxCommandEvent& event);
    CString ServerName() const;

    wxStaticText* m_description = nullptr;
    int m_builtMode = 0;
};
