// The send step without a window: checks the account with the server,
// prepares the site package (the builder's progress records go through the
// step), uploads it, commits the site map and chooses the completion
// message. The page it runs for shows the lines and the bar, moves the
// sheet and pumps its events.
#pragma once

#include "hostwizard/WizardProgress.h"
#include "hostwizard/pages/SendProgressRules.h"
#include "platform/base/CString.h"

class CPellamData;

// What the send step asks of its page and the sheet around it.
class ISendPage {
public:
    virtual ~ISendPage() = default;
    virtual CString GetStatusLine() = 0;
    virtual void SetStatusLine(const char* text) = 0;
    virtual void SetSiteLine(const char* text) = 0;
    // The bar and its percentage.
    virtual void ShowProgress(int position) = 0;
    // Runs what waits before a phase (a bounded number of events).
    virtual void DispatchPending() = 0;
    // Up to 200 ms of events; Cancel, Stop and Escape there only set the
    // sheet's stop-pressed flag.
    virtual void PumpMessages() = 0;
    virtual bool StopPressed() = 0;
    virtual void GoBack() = 0;
    virtual void GoNext() = 0;
    // Whether the sheet has both an update options page and an
    // account-selection page.
    virtual bool HasUpdateChoicePages() = 0;
    // The account the sheet's caller passed and the sheet accepted; empty
    // otherwise.
    virtual CString CallerAccount() = 0;
    virtual CString DomainNotice() = 0;
    // The sheet's own copy of the site folder.
    virtual void SetLocalSiteFolder(const char* folder) = 0;
    // Whether the caller fixed the upload kind, and to changes only.
    virtual bool UploadKindFixed() = 0;
    virtual bool ChangesOnly() = 0;
    virtual void SetSending(bool sending) = 0;
};

class CSendStep : public IWizardProgress {
public:
    CSendStep(CPellamData& data, ISendPage& page);

    // The page became active: stop cleared, one send pending.
    void Activate();
    void MarkSendPending() { m_sendPending = TRUE; }
    BOOL IsSendPending() const { return m_sendPending; }
    // The whole send step; nothing unless one is pending.
    void SendData();
    BOOL PrepareForUpload(const char* siteKey);
    // 1 when the step completed, 0 when the sheet has moved or ended.
    int TransferSite();

    void SetStop(BOOL stop) { m_progress.SetStop(stop); }
    BOOL Stop() const { return m_progress.Stop(); }
    BOOL TransferFailed() const { return m_transferFailed; }
    const SendRules::CPrepareProgress& Progress() const { return m_progress; }

    // ---- IWizardProgress
    void SendRequestUpdate(int percent, const char* text) override;
    int CopyData(const CWizardProgressRecord& record) override;
    // A record as it travels, any length.
    int OnRecordBytes(const BYTE* bytes, size_t count);

private:
    int HandlePrepareResult();
    void Leave(SendRules::Move move, int endResult);
    void ShowNotice(SendRules::Notice notice);
    SendRules::SpaceFacts Facts() const;

    CPellamData& m_data;
    ISendPage& m_page;
    SendRules::CPrepareProgress m_progress;
    BOOL m_sendPending = FALSE;
    BOOL m_transferFailed = FALSE;
    // Whether this send ended the run.
    BOOL m_ended = FALSE;
};

// The mount point that holds the path (the path itself when none is found).
CString MountPointOf(const char* path);
