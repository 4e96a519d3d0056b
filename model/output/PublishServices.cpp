/*
 * Stores the calls a page writer makes to the publisher and plays them back later in the same
 * order. The inline functions of the header append to the calling thread's recorder when one is
 * set. CarryFiles can take files out before Replay sends the rest through those same functions, so
 * Replay has to run where no recorder is set; otherwise the calls would only be recorded again.
 */
#include "model/output/PublishServices.h"

#include <algorithm>

// Returned by reference so that the caller can set and clear it. Each thread starts with null.
CPublishCallRecorder*& ThreadPublishRecorder() {
    thread_local CPublishCallRecorder* recorder = nullptr;
    return recorder;
}

void CPublishCallRecorder::AddOutputFile(CQELExportProfiles* profile, const char* localPath,
                                         DWORD kind, DWORD subKind, const char* subFolder,
                                         int option) {
    Call call;
    call.callKind = CallKind::kFile;
    call.profile = profile;
    // The string cannot hold null, so a flag keeps a null path apart from an empty one until
    // Replay.
    call.hasPath = localPath != nullptr;
    call.text = localPath ? localPath : "";
    call.kind = kind;
    call.subKind = subKind;
    call.hasSubFolder = subFolder != nullptr;
    call.subFolder = subFolder ? subFolder : "";
    call.option = option;
    m_calls.push_back(std::move(call));
}

void CPublishCallRecorder::AddSharedOutputFile(DWORD* mark, CQELExportProfiles* profile,
                                               const char* localPath, DWORD kind) {
    AddOutputFile(profile, localPath, kind, 0, nullptr, 0);
    // Marks the call just appended. The mark is neither read nor set until Replay, so it must
    // still exist then.
    m_calls.back().mark = mark;
}

void CPublishCallRecorder::AddLogLine(const char* text) {
    Call call;
    call.hasPath = text != nullptr;
    call.text = text ? text : "";
    m_calls.push_back(std::move(call));
}

void CPublishCallRecorder::ReportNotWritten(CQELExportProfiles* profile, const char* page,
                                            const char* path, const char* why) {
    Call call;
    call.callKind = CallKind::kNotWritten;
    call.profile = profile;
    call.hasPage = page != nullptr;
    call.page = page ? page : "";
    call.hasPath = path != nullptr;
    call.text = path ? path : "";
    call.why = why ? why : "";
    m_calls.push_back(std::move(call));
}

void CPublishCallRecorder::CarryFiles(const std::vector<DWORD>& kinds,
                                      const std::function<bool(const HandedFile&)>& carry) {
    // A shared file that the page carries is dropped with its mark unset, so a later page that
    // uses it still hands it on.
    auto carried = [&](const Call& call) {
        if (call.callKind != CallKind::kFile || !call.hasPath || call.hasSubFolder ||
            std::find(kinds.begin(), kinds.end(), call.kind) == kinds.end())
            return false;
        return carry(HandedFile{call.text, call.kind, call.subKind});
    };
    m_calls.erase(std::remove_if(m_calls.begin(), m_calls.end(), carried), m_calls.end());
}

void CPublishCallRecorder::Replay() {
    std::vector<Call> calls;
    // Emptied before the loop, so a call recorded during the replay does not disturb the list
    // being walked.
    calls.swap(m_calls);
    for (const Call& call : calls) {
        const char* text = call.hasPath ? call.text.GetString() : nullptr;
        switch (call.callKind) {
        case CallKind::kFile:
            // When two recorded calls share a mark, the first hands the file on and sets the mark
            // to 1, and the second is skipped.
            if (call.mark)
                ::AddSharedOutputFile(*call.mark, call.profile, text, call.kind);
            else
                ::AddOutputFile(call.profile, text, call.kind, call.subKind,
                                call.hasSubFolder ? call.subFolder.GetString() : nullptr,
                                call.option);
            break;
        case CallKind::kNotWritten:
            ::ReportNotWritten(call.profile, call.hasPage ? call.page.GetString() : nullptr, text,
                               call.why);
            break;
        case CallKind::kLog:
            ::AddPublishLogLine(text);
            break;
        }
    }
}
