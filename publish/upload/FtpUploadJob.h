// What the upload worker and its libcurl callbacks share for one file. The
// worker owns the open file; the session owns the job and keeps it until the
// worker has been joined.
#pragma once

#include "publish/upload/FtpSession.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <memory>

struct UploadJob {
    CFtpSession* session = nullptr;
    CPublishProgress* progress = nullptr;
    CURL* handle = nullptr;
    CString localPath;
    CString remotePath;
    CString url;
    int retry = 0;
    bool textMode = false;
    // The session's folder-change method for uploads.
    long fileMethod = CURLFTPMETHOD_SINGLECWD;

    // ---- worker state ----
    int descriptor = -1;
    std::unique_ptr<CTextModeReader> reader;
    // Bytes still to send of the size announced to the server.
    int64_t remaining = 0;
    // The file gave more or fewer bytes than announced.
    bool sizeChanged = false;
    // The progress report's latest stop answer.
    std::atomic<int> stopAnswer{0};
    curl_off_t lastTotal = 0;
    curl_off_t lastSent = 0;

    std::atomic<int> exitCode{1};
    std::atomic<bool> finished{false};
};

// The worker's body: exit code 0 on success, 1 on failure.
int UploadFileThread(UploadJob& job);
