/*
 * Turns the progress records and result codes of preparing and sending a site into bar positions,
 * texts and next moves. CPrepareProgress takes one record at a time through OnRecord, and the
 * record with the total size has to come before those for processed files, because it sets the
 * step they add up. HandlePrepareResult and DecideUpload map result codes to a move.
 * FinishStepsFor and CompletionFor work from the mode and a transferFailed flag like the one
 * DecideUpload sets.
 */
#include "hostwizard/pages/SendProgressRules.h"

#include "hostwizard/PellamData.h"
#include "hostwizard/WizardProgress.h"
#include "hostwizard/WizardStrings.h"

#include <cstring>
#include <string>

namespace SendRules {

namespace {

enum RecordKind : DWORD {
    kFailure = 0,
    kMajorStepEnd = 1,
    kMajorPosition = 2,
    kFileProgress = 3,
    kFileProcessed = 4,
    kEnd = 5,
    kTotalFileSize = 6,
    kSendSize = 7,
};

DWORD ReadU32(const BYTE* bytes) {
    // Put together lowest byte first, so the result depends neither on the machine's byte order
    // nor on alignment.
    return DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
}

// The record's text stops at its first NUL or at the end of its field.
CString RecordText(const BYTE* bytes) {
    // The text follows three four-byte numbers: the kind at 0, the value at 4 and the amount at 8.
    const char* text = reinterpret_cast<const char*>(bytes + 12);
    const void* end = std::memchr(text, '\0', CWizardProgressRecord::textSize);
    const size_t length =
        end ? size_t(static_cast<const char*>(end) - text) : CWizardProgressRecord::textSize;
    return CString(std::string(text, length).c_str());
}

// Files processed per step, with every 10000 bytes counted as one more.
constexpr DWORD kBytesPerStepUnit = 10000;
constexpr int kFullBar = 100;

} // namespace

CString FormatMegabytes(uint64_t bytes) {
    // The shift divides by 1048576 and rounds down, so 1572864 bytes become "1 MB". A comma goes
    // in wherever a multiple of three digits remains, as in "1,234 MB".
    const std::string digits = std::to_string(bytes >> 20);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    grouped += " MB";
    return CString(grouped.c_str());
}

CString PlanLimitMessage(uint64_t total, uint64_t limit, BOOL freeAccount) {
    CString message;
    // Both strings must take the limit first and the total second. The temporary texts live until
    // the call ends, so the pointers into them stay valid.
    message.Format(
        GetWizardString(freeAccount ? WizardString::freeSiteLimit : WizardString::planLimit),
        static_cast<const char*>(FormatMegabytes(limit)),
        static_cast<const char*>(FormatMegabytes(total)));
    return message;
}

// The step and the running sum are left alone here; the record with the total size sets them.
void CPrepareProgress::StartBuild() {
    m_finalReport = FALSE;
    m_stop = FALSE;
    m_majorPosition = 0;
    m_majorOffset = 0;
}

CString CPrepareProgress::Percentage() const {
    CString text;
    text.Format("%d%%", m_barPosition);
    return text;
}

int CPrepareProgress::OnRecord(const BYTE* bytes, size_t count, const SpaceFacts& facts) {
    m_statusText.Empty();
    m_notice = Notice::none;
    // A record of the wrong size clears the last text and notice but changes nothing else. The bar
    // stays where it was.
    if (count != CWizardProgressRecord::size)
        return m_stop;
    const DWORD kind = ReadU32(bytes);
    // Only the low 16 bits count, so the value is never negative.
    const int value = int(ReadU32(bytes + 4) & 0xFFFF);
    const DWORD amount = ReadU32(bytes + 8);
    // Kinds that set no position of their own, such as kTotalFileSize and kEnd, put the bar back
    // to 0.
    int position = 0;
    switch (kind) {
    case kFailure:
        // The code travels in the amount. A failure sets m_finalReport but not m_stop, so the
        // return value alone does not reveal it.
        m_lastReportCode = int(amount);
        m_finalReport = TRUE;
        break;
    case kMajorStepEnd:
        m_lastReportCode = int(amount);
        m_majorPosition = value;
        m_finalReport = TRUE;
        break;
    case kMajorPosition:
        // The first position above 0 becomes the offset taken off later ones: after a first 20,
        // which shows as 0, a 50 shows as 30. A later 10 would give -10 and is therefore used as
        // it stands.
        if (m_majorPosition == 0 && m_majorOffset == 0 && value > 0)
            m_majorOffset = value;
        m_majorPosition = value - m_majorOffset;
        if (m_majorPosition < 0)
            m_majorPosition = value;
        position = m_majorPosition;
        break;
    case kFileProgress:
        // The file's percentage is scaled to the offset: at position 30 with offset 20, a file
        // half done gives 40.
        position = m_majorPosition + m_majorOffset * value / 100;
        m_statusText = "Preparing file " + RecordText(bytes);
        break;
    case kFileProcessed: {
        if (value == kFullBar) {
            position = kFullBar;
        } else {
            // The sum is kept as a double so that steps below one percent still add up. At 100 the
            // bar wraps to 0 and starts over; only a value of 100 shows it full.
            m_accumulated += m_step;
            position = int(m_accumulated) % kFullBar;
        }
        const CString text = RecordText(bytes);
        if (!text.IsEmpty())
            m_statusText = "Processing file " + text;
        break;
    }
    case kEnd:
        m_finalReport = TRUE;
        break;
    case kTotalFileSize:
        m_fileCount = WORD(value);
        m_totalSize = amount;
        OnTotalFileSize(facts);
        break;
    case kSendSize:
        break;
    default:
        // An unknown kind asks for a stop.
        m_stop = TRUE;
        break;
    }
    m_barPosition = position;
    return m_stop;
}

void CPrepareProgress::OnTotalFileSize(const SpaceFacts& facts) {
    // Five files with 50000 bytes in all make 10 units, so each processed file adds 10 percent.
    // With no files or no bytes the step is 0, which also avoids dividing by zero.
    const DWORD units = m_fileCount + m_totalSize / kBytesPerStepUnit;
    m_step = m_fileCount != 0 && m_totalSize != 0 ? 100.0 / double(units) : 0.0;
    m_accumulated = 0.0;

    // Without a freeSpace function the free space counts as 0 and the build stops. Space exactly
    // equal to the total is too little as well.
    const uint64_t freeBytes = facts.freeSpace ? facts.freeSpace() : 0;
    if (freeBytes <= uint64_t(m_totalSize)) {
        m_notice = Notice::lowDiskSpace;
        m_stop = TRUE;
        return;
    }
    const int planCount = facts.plans ? int(facts.plans->size()) : 0;
    // An index outside the list stops the build without a notice, even for a free account, whose
    // limit does not come from the list.
    if (facts.planIndex < 0 || facts.planIndex >= planCount) {
        m_stop = TRUE;
        return;
    }
    const uint64_t limit =
        facts.freeAccount ? kFreeAccountLimit : (*facts.plans)[size_t(facts.planIndex)].size;
    // The tolerance widens the test only; the notice carries the plain limit. The sum is done in
    // 64 bits, so the total is not cut.
    if (uint64_t(m_totalSize) > limit + kPlanTolerance) {
        m_notice = Notice::planLimit;
        m_noticeLimit = limit;
        m_stop = TRUE;
        m_overLimit = TRUE;
        return;
    }
    // Reached only when all three tests pass, and it also clears a stop raised earlier.
    m_stop = FALSE;
}

PrepareOutcome HandlePrepareResult(int code, int mode, BOOL accountChanged) {
    PrepareOutcome outcome;
    // Fills the shared outcome by reference and returns a copy, so each failing case below is a
    // single return.
    auto failed = [&](Notice notice, const char* operation, LONG code1, LONG code2) {
        outcome.result = 1;
        outcome.notice = notice;
        outcome.operation = operation;
        outcome.code1 = code1;
        outcome.code2 = code2;
        // The account exists already in the new-site flows: the final page explains.
        outcome.move = mode == kNewSiteMode || mode == kOpenAccountMode ? Move::next : Move::back;
        return outcome;
    };
    switch (code) {
    case 0:
        return outcome;
    case 12:
    case 18:
    case 100:
        outcome.result = 1;
        outcome.move = Move::next;
        // These codes lead on to the next page with an id chosen by the mode. A trial ends the
        // wizard instead, and a mode not named here is reset to the same outcome as code 0.
        if (mode == kNewSiteMode || mode == kOpenAccountMode) {
            outcome.completionId = 264;
        } else if (mode == kManageMode) {
            outcome.completionId = accountChanged ? 266 : 267;
        } else if (mode == kUpdateMode) {
            outcome.completionId = 265;
        } else if (mode == kTrialMode) {
            outcome.notice = Notice::trialEmptyFolder;
            outcome.move = Move::endWizard;
            outcome.endResult = 0;
        } else {
            outcome = PrepareOutcome();
        }
        return outcome;
    case 102:
        return failed(Notice::applicationError, "delete files", 2064, 1);
    case 103:
        return failed(Notice::applicationError, "move files", 2064, 3);
    case 104:
        return failed(Notice::applicationError, "write to file", 2064, 2);
    case 105:
        return failed(Notice::applicationError, "process files", 2065, 0);
    case 107:
        return failed(Notice::tooBig, "", 0, 0);
    case 110:
        return failed(Notice::applicationError, "process web files", 2079, 0);
    default:
        // Unlike failed(), an unknown code goes back in every mode and gives no notice.
        outcome.result = 1;
        outcome.move = Move::back;
        return outcome;
    }
}

UploadOutcome DecideUpload(int result, int mode, bool bothPagesExist) {
    UploadOutcome outcome;
    if (mode == kNewSiteMode || mode == kTrialMode || mode == kOpenAccountMode) {
        if (result == kResultCommFailure) {
            outcome.completionId = 298;
            outcome.move = Move::next;
        } else if (result == kResultStopped) {
            outcome.move = Move::back;
        } else {
            // An unknown result still reaches the finish step here, but marked as failed, so
            // FinishStepsFor leaves out the commit.
            outcome.finishStep = true;
            outcome.transferFailed = result != kResultSuccess;
        }
        return outcome;
    }
    if (result == kResultSuccess) {
        outcome.finishStep = true;
        return outcome;
    }
    // An unknown result is not a success: committing the site map would make
    // the next update skip files the server never got.
    outcome.transferFailed = result != kResultStopped && result != kResultCommFailure;
    // Going back needs both pages. A communication failure ends the wizard even when they exist.
    if (result != kResultCommFailure && bothPagesExist) {
        outcome.move = Move::back;
        return outcome;
    }
    outcome.move = Move::endWizard;
    outcome.endResult = 2;
    return outcome;
}

FinishSteps FinishStepsFor(int mode, bool transferFailed) {
    FinishSteps steps;
    switch (mode) {
    case kNewSiteMode:
    case kOpenAccountMode:
        steps.commit = !transferFailed;
        break;
    case kManageMode:
        // The flag is not consulted in this mode or in kUpdateMode: DecideUpload asks for the
        // finish step there only after a success. Calling this without that condition would commit
        // a failed transfer.
        steps.commit = true;
        break;
    case kUpdateMode:
        steps.commit = true;
        steps.saveFtpParameters = true;
        steps.writeDirectorySettings = true;
        break;
    case kCloseMode:
        steps.applicationError = true;
        break;
    default:
        // Other modes, kTrialMode among them, add no steps.
        break;
    }
    return steps;
}

Completion CompletionFor(int mode, bool transferFailed, int paymentMethod, BOOL accountChanged,
                         BOOL freeSite) {
    constexpr int kFaxPayment = 3;
    Completion completion;
    switch (mode) {
    case kNewSiteMode:
    case kOpenAccountMode:
        // A failed transfer outranks the payment method, so a fax customer gets 270 then and 192
        // otherwise. The domain notice depends on the site alone and is set in both cases.
        completion.id = transferFailed ? 270 : paymentMethod == kFaxPayment ? 192 : 191;
        completion.domainNotice = !freeSite;
        break;
    case kManageMode:
        completion.id = accountChanged ? 212 : 213;
        break;
    case kUpdateMode:
        completion.id = 211;
        break;
    case kTrialMode:
        completion.id = 271;
        completion.writeSiteSettings = true;
        break;
    default:
        break;
    }
    return completion;
}

} // namespace SendRules
