// The name-and-address page: the country first, which decides the masks of
// the state, postal-code and telephone fields and whether the state comes
// from a list; free accounts give only the country, the names and e-mail.
#pragma once

#include "hostwizard/ui/WizardSheet.h"

class CPicEdit;
class wxChoice;
class wxTextCtrl;

class CUserInfo : public CWizardPage {
public:
    static constexpr int kTemplateId = 1582;

    CUserInfo();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    BOOL OnFinishButton() override;

    // The country change, as the list's selection event runs it.
    void OnCountryChanged();

protected:
    void CreateControls() override;

private:
    struct Entries {
        CString phone, fax, state, zip;
    };

    void LoadFields();
    void ApplyCountryMasks();
    void ShowStateControls();
    void EnableFields(bool enable);
    void ShowPaidFields(bool show);
    Entries ReadMaskedFields() const;
    bool ValidateFields(const Entries& entries);
    void StoreFields(const Entries& entries);
    bool IsUnitedStatesSelected() const;
    CString SelectedCountryName() const;
    bool IsFreeAccount() const;
    void SetButtonsForSelection();
    void OnCountrySelection(wxCommandEvent& event);
    wxTextCtrl* Edit(int id) const;

    wxChoice* m_country = nullptr;
    wxChoice* m_stateList = nullptr;
    CPicEdit* m_state = nullptr;
    CPicEdit* m_zip = nullptr;
    CPicEdit* m_phone = nullptr;
    CPicEdit* m_fax = nullptr;
};
