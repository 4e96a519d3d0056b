// The decisions of the send step, without a window: what each progress
// record of the package builder does to the bar and the stop answer, the
// free-space and plan-space checks on the total size, where the page goes
// after the preparation and after the upload, and which completion message
// the final page shows. The page moves the values onto its controls and
// shows the messages these rules name.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

struct CPlanEntry;

namespace SendRules {

// Wizard modes as the send step tells them apart.
inline constexpr int kNewSiteMode = 1;
inline constexpr int kManageMode = 2;
inline constexpr int kCloseMode = 3;
inline constexpr int kUpdateMode = 4;
inline constexpr int kTrialMode = 5;
inline constexpr int kOpenAccountMode = 6;

// Upload and conversation results.
inline constexpr int kResultSuccess = 1;
inline constexpr int kResultStopped = 10;
inline constexpr int kResultCommFailure = 11;

// Where the page leaves to.
enum class Move { none, next, back, endWizard };

// The notice a record or a result asks the page to show.
enum class Notice { none, lowDiskSpace, planLimit, applicationError, tooBig, trialEmptyFolder };

// The free account's space, whatever its plan says, and the tolerance over
// a plan's space.
inline constexpr DWORD kFreeAccountLimit = 26214400;
inline constexpr DWORD kPlanTolerance = 1048576;

// "1,234 MB": whole megabytes, grouped in threes.
CString FormatMegabytes(uint64_t bytes);
// The plan-limit question, limit first: string 355 for a free account, else 274.
CString PlanLimitMessage(uint64_t total, uint64_t limit, BOOL freeAccount);

// What the space check needs of the account.
struct SpaceFacts {
    int planIndex = 0;
    BOOL freeAccount = FALSE;
    const std::vector<CPlanEntry>* plans = nullptr;
    // The free bytes where the site folder lies.
    std::function<uint64_t()> freeSpace;
};

// The state the package builder's records drive.
class CPrepareProgress {
public:
    // One record as it arrives: `count` bytes. Answers the stop flag.
    int OnRecord(const BYTE* bytes, size_t count, const SpaceFacts& facts);

    // Before a build: final-report and stop cleared, major position and
    // offset cleared.
    void StartBuild();
    void SetStop(BOOL stop) { m_stop = stop; }

    BOOL Stop() const { return m_stop; }
    BOOL FinalReport() const { return m_finalReport; }
    BOOL OverLimit() const { return m_overLimit; }
    int LastReportCode() const { return m_lastReportCode; }
    void SetLastReportCode(int code) { m_lastReportCode = code; }
    int BarPosition() const { return m_barPosition; }
    CString Percentage() const;
    // The status line a record asked for, empty when it keeps the old one.
    const CString& StatusText() const { return m_statusText; }
    // The notice the last record asks for, and its sizes.
    Notice PendingNotice() const { return m_notice; }
    uint64_t NoticeTotal() const { return m_totalSize; }
    uint64_t NoticeLimit() const { return m_noticeLimit; }
    WORD FileCount() const { return m_fileCount; }
    double Step() const { return m_step; }

private:
    void OnTotalFileSize(const SpaceFacts& facts);

    int m_lastReportCode = 0;
    BOOL m_finalReport = FALSE;
    BOOL m_stop = FALSE;
    int m_majorPosition = 0;
    int m_majorOffset = 0;
    DWORD m_totalSize = 0;
    WORD m_fileCount = 0;
    double m_step = 0.0;
    double m_accumulated = 0.0;
    BOOL m_overLimit = FALSE;
    int m_barPosition = 0;
    CString m_statusText;
    Notice m_notice = Notice::none;
    uint64_t m_noticeLimit = 0;
};

// The handling of the preparation's result.
struct PrepareOutcome {
    int result = 0; // 0 go on with the transfer, 1 the page has moved
    int completionId = 0;
    Notice notice = Notice::none;
    // For an application error: the operation and its codes.
    const char* operation = "";
    LONG code1 = 0, code2 = 0;
    Move move = Move::none;
    int endResult = 0; // with Move::endWizard
};
PrepareOutcome HandlePrepareResult(int code, int mode, BOOL accountChanged);

// What the page does after the upload returned `result`.
struct UploadOutcome {
    bool finishStep = false; // go on to the finish step
    bool transferFailed = false;
    int completionId = 0;
    Move move = Move::none;
    int endResult = 0;
};
// `bothPagesExist`: the wizard has both an update options page and an
// account-selection page to go back to.
UploadOutcome DecideUpload(int result, int mode, bool bothPagesExist);

// The finish step by mode.
struct FinishSteps {
    bool commit = false;
    bool saveFtpParameters = false;
    bool writeDirectorySettings = false;
    bool applicationError = false;
};
FinishSteps FinishStepsFor(int mode, bool transferFailed);

// The completion message of a finished send; 0 for a mode without one.
// `domainNotice` says whether the extra text takes the domain notice, and
// `writeSiteSettings` whether the account's site settings are written.
struct Completion {
    int id = 0;
    bool domainNotice = false;
    bool writeSiteSettings = false;
};
// Payment method 3 is fax.
Completion CompletionFor(int mode, bool transferFailed, int paymentMethod, BOOL accountChanged,
                         BOOL freeSite);

} // namespace SendRules
