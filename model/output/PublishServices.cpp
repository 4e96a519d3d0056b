#include "model/output/PublishServices.h"

CPublishCallRecorder*& ThreadPublishRecorder() {
    thread_local CPublishCallRecorder* recorder = nullptr;
    return recorder;
}

void CPublishCallRecorder::AddOutputFile(CQELExportProfiles* profile, const char* localPath,
                                         DWORD kind, DWORD subKind, const char* subFolder,
                                         int option) {
    Call call;
    call.isFile = true;
    call.profile = profile;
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
    m_calls.back().mark = mark;
}

void CPublishCallRecorder::AddLogLine(const char* text) {
    Call call;
    call.hasPath = text != nullptr;
    call.text = text ? text : "";
    m_calls.push_back(std::move(call));
}

void CPublishCallRecorder::Replay() {
    std::vector<Call> calls;
    calls.swap(m_calls);
    for (const Call& call : calls) {
        const char* text = call.hasPath ? call.text.GetString() : nullptr;
        if (call.mark)
            ::AddSharedOutputFile(*call.mark, call.profile, text, call.kind);
        else if (call.isFile)
            ::AddOutputFile(call.profile, text, call.kind, call.subKind,
                            call.hasSubFolder ? call.subFolder.GetString() : nullptr, call.option);
        else
            ::AddPublishLogLine(text);
    }
}
