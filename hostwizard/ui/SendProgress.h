// The send page: shows the preparation and the upload of the site while the
// send step runs, with no wizard button but the status pane's Stop.
#pragma once

#include "hostwizard/pages/SendStep.h"
#include "hostwizard/ui/WizardSheet.h"

#include <memory>

class wxGauge;

class CSendProgress : public CWizardPage, public ISendPage {
public:
    static constexpr int kTemplateId = 1576;
    static constexpr int kHeading = 1078;
    static constexpr int kSiteLine = 1080;
    static constexpr int kStatusLine = 1084;
    static constexpr int kBar = 1091;
    static constexpr int kPercentage = 1090;
    static constexpr int kAnimation = 1011;

    CSendProgress();
    ~CSendProgress() override;
    BOOL GetHelpPageName(CString& name) override;
    bool OnSetActive() override;
    // Cancel while the page works only asks the step to stop.
    void OnCancel() override;

    CSendStep* GetStep() const { return m_step.get(); }
    // Whether the send runs now: Cancel, Escape and the close box only stop it.
    bool IsWorking() const { return m_working; }

    // ---- ISendPage
    CString GetStatusLine() override;
    void SetStatusLine(const char* text) override;
    void SetSiteLine(const char* text) override;
    void ShowProgress(int position) override;
    void DispatchPending() override;
    void PumpMessages() override;
    bool StopPressed() override;
    void GoBack() override;
    void GoNext() override;
    bool HasUpdateChoicePages() override;
    CString CallerAccount() override;
    CString DomainNotice() override;
    void SetLocalSiteFolder(const char* folder) override;
    bool UploadKindFixed() override;
    bool ChangesOnly() override;
    void SetSending(bool sending) override { m_sending = sending; }

protected:
    void CreateControls() override;

private:
    void OnSendData(wxCommandEvent& event);
    CSendStep& Step();

    std::unique_ptr<CSendStep> m_step;
    CPellamData* m_stepData = nullptr;
    wxGauge* m_bar = nullptr;
    bool m_sending = false;
    bool m_working = false;
};
