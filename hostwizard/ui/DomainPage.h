// The domain page: the user types a name, asks the servers which domains of
// it are free, ticks the ones to buy (with their privacy protection when
// offered) and sees the annual fee; Next asks the server about the site and
// goes on to the contact page.
#pragma once

#include "hostwizard/pages/DomainPageRules.h"
#include "hostwizard/ui/WizardSheet.h"

class CStaticLink;
class wxCheckBox;

namespace DomainControl {
inline constexpr int heading = 1078;
inline constexpr int stepOne = 1176;
inline constexpr int name = 1115;
inline constexpr int check = 1178;
inline constexpr int stepTwo = 1177;
inline constexpr int frame = 1207;
// 1107 to 1110 the left column, 1111 to 1114 the right one.
inline constexpr int firstSlot = 1107;
inline constexpr int pageBack = 1201;
inline constexpr int pageMore = 1200;
inline constexpr int noResult = 1203;
inline constexpr int total = 1190;
inline constexpr int privacy = 1589;
inline constexpr int privacyLink = 1590;
} // namespace DomainControl

class CDomainPage : public CWizardPage {
public:
    static constexpr int kTemplateId = 1580;
    // Back, Next, Cancel and Help; without a ticked domain Next is off.
    static constexpr int kButtonMask = 27;
    static constexpr int kNoNextMask = 25;

    CDomainPage();
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    void OnCancel() override;

    const CDomainListing& GetListing() const { return m_listing; }
    // The account entry this page made for the name, empty for none.
    const CString& GetProvisionalName() const { return m_provisional; }

protected:
    void CreateControls() override;

private:
    wxCheckBox* Slot(int slot) const;
    // The typed text lowered and split into its name and suffix parts.
    void ReadTypedText();
    // The tests the query runs on the typed name; false when a message
    // refused it.
    bool TestName();
    bool StoreNameChoice();
    void CheckAvailability();
    void ReadList(const CParamBlock& answer);
    void LayoutSlots();
    void ShowDomainSlots();
    void ShowTotal();
    void UpdateNextButton();
    void EnableQueryControls(bool enable);
    void EnableListControls(bool enable);
    void RemoveProvisionalAccount();

    void OnCheckButton(wxCommandEvent& event);
    void OnNameEnter(wxCommandEvent& event);
    void OnSlot(wxCommandEvent& event);
    void OnPageBack(wxCommandEvent& event);
    void OnPageMore(wxCommandEvent& event);
    void OnPrivacy(wxCommandEvent& event);

    CDomainListing m_listing;
    CString m_typed;
    CString m_namePart;
    // With its leading ".", empty when the typed text has none.
    CString m_suffix;
    CString m_provisional;
    CStaticLink* m_privacyLink = nullptr;
};
