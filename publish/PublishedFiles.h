// What a run decides about the files its site may carry before the pages
// are written: the project file (a copy without the passwords of a project
// that holds them, made in a private folder of its own that goes with the
// object), the folders whose files go into the site without a question, and
// the question about the files a project names from elsewhere.
#pragma once

#include "document/DocumentServices.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <vector>

class CPublishSink;

class CPublishedProjectCopy {
public:
    CPublishedProjectCopy() = default;
    // The copy and its folder are removed.
    ~CPublishedProjectCopy();
    CPublishedProjectCopy(const CPublishedProjectCopy&) = delete;
    CPublishedProjectCopy& operator=(const CPublishedProjectCopy&) = delete;

    // For a run that publishes the project file of a project that holds
    // page passwords: makes the copy through the request and tells the
    // sink to hand it on (or that the project file stays out), with the
    // run's log line.
    void Prepare(CPublishSink& sink, const DocumentPublishRequest& request, DWORD runFlags);
    // The copy's folder; empty when there is none.
    const CString& Folder() const { return m_folder; }

private:
    CString m_folder;
    CString m_copy;
};

// The folders whose files a site may carry without a question: the
// project's own, the run's publish folders, the program's, the script
// libraries' and `extra` (empty ones are passed over).
std::vector<CString> TrustedFolders(const std::vector<CString>& extra);

// The files the sink held back go into the site only when the user agrees:
// a run that shows its interface asks, naming them; an unattended run
// leaves them out (each named in the log and the summary).
void DecideHeldBackFiles(CPublishSink& sink, bool asks);
