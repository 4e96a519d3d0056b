// The publish driver: one run of the document's publish command, from the
// profile to the summary. It fills the run's destination from the profile
// (or from an unattended run's command line), writes the pages through the
// page-set writer into the publish folder, has the sink gather their files
// there or queue them for the uploader, writes the summary and the log of
// an unattended run, and answers with the run's result.
//
// The FTP road hands the queued files to the uploader the program installs;
// without one the run ends with the connection result.
#pragma once

#include "document/DocumentServices.h"

class CPublishProgress;
class CPublishSink;

// What sends the files an FTP run queued.
class CPublishUploader {
public:
    virtual ~CPublishUploader() = default;
    // Sends the sink's transmit list; reports through `progress` and logs
    // through the sink. kUploadDone, or why not.
    virtual int TransferFiles(CPublishSink& sink, CPublishProgress& progress) = 0;
};
inline constexpr int kUploadDone = 0;
// No connection or no login: nothing was sent.
inline constexpr int kUploadConnectionFailed = 1;
// Connected, but some files were refused or lost.
inline constexpr int kUploadIncomplete = 2;

// The window that shows an interactive run, installed by the program's
// windows: opened before the run header (the main window is disabled while
// it lives), waited on after the summary until the user closes it (or the
// run hands it to the hosting wizard), then taken down with the main window
// enabled again.
class CPublishProgressWindows {
public:
    virtual ~CPublishProgressWindows() = default;
    // Null: the run reports to a window-less progress.
    virtual CPublishProgress* OpenProgressWindow(const char* profileName) = 0;
    // One round of the wait: the user's events handled, then a short rest.
    virtual void WaitForClose(CPublishProgress& window) = 0;
    virtual void DestroyProgressWindow(CPublishProgress* window) = 0;
};

// Installs the windows (null: none); returns the previous.
CPublishProgressWindows* InstallPublishProgressWindows(CPublishProgressWindows* windows);

// Installs the uploader of the FTP road (null: none); returns the previous.
CPublishUploader* InstallPublishUploader(CPublishUploader* uploader);

// One publish run; one of the publish command's results (DocumentServices.h).
// `progress` may be null: the run then reports to a window-less progress of
// its own.
int RunPublishProject(const DocumentPublishRequest& request, CPublishProgress* progress = nullptr);

// Stops the live run as the progress window's Stop does; asked between runs,
// the next run stops at its start. Safe from any thread but not from a
// signal handler.
void StopPublishRun();
// Forgets a Stop asked between runs.
void ClearPublishStop();

// Makes the document's publish command run this driver.
void InstallPublishDriver();
