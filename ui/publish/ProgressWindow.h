// The modeless "Export Progress" window of a publish run: the profile, the
// folders, the current file, its bytes, the total counter, the bar and the
// run's log. The run reports through the window-less progress it derives
// from; every change is mirrored into the controls on the user-interface
// thread (a report from the upload worker is passed there). The main window
// is disabled while this window lives. Stop (and Escape) asks the run to
// stop and leaves the window open; Close hides it, and the publish command
// takes it down.
#pragma once

#include "publish/Progress.h"

#include <wx/dialog.h>

#include <atomic>

class CEditEx;
class wxButton;
class wxGauge;
class wxStaticText;

// Control ids (the buttons keep the numbers of their template).
inline constexpr int kProgressCloseId = 1;
inline constexpr int kProgressStopId = 2;
inline constexpr int kProgressCopyId = 3;
inline constexpr int kProgressOpenPageId = 4;
inline constexpr int kProgressProfileId = 1665;
inline constexpr int kProgressBarId = 1678;
inline constexpr int kProgressSourceId = 1681;
inline constexpr int kProgressDestinationId = 1682;
inline constexpr int kProgressFileBytesId = 1683;
inline constexpr int kProgressStatusId = 1684;
inline constexpr int kProgressTotalId = 1685;
inline constexpr int kProgressLogId = 1713;

inline constexpr const char* kProgressTitle = "Export Progress";

class CProgressWindow : public wxDialog, public CHeadlessProgress {
public:
    // Disables `mainWindow` (may be null) and shows the window over it.
    CProgressWindow(wxWindow* mainWindow, const char* profileName,
                    const char* title = kProgressTitle);
    ~CProgressWindow() override;

    int BeginProgress(int range) override;
    int SetDestination(const char* folder, const char* pageFile) override;
    int SetSourceFile(const char* path) override;
    int SetStatusText(const char* text) override;
    int ShowFileBytes(unsigned remaining) override;
    int UpdateTotal(int add, int total) override;
    int ShowCollectingFile(unsigned size, const char* name) override;
    int ShowTransferringFile(unsigned size, const char* name) override;
    int AddBytesSent(unsigned& count) override;
    int StepProgress() override;
    int AddLine(const char* text) override;
    void FinishTransfer() override;
    void Cancel() override;
    void Close() override;
    void SetClosed(int closed) override;

    // After the summary: Escape hands the window over (marks it closed)
    // instead of stopping the run.
    void SetWaitingForClose(bool waiting) { m_waitingForClose = waiting; }
    // The main window enabled again.
    void ReleaseMainWindow();

    // The controls show what the run reported (on this thread at once).
    void Mirror();
    CEditEx* Log() const { return m_log; }
    wxWindow* Control(int id) const { return FindWindow(id); }
    // The window's Stop, Close, close box and Copy, as a click gives them.
    void OnStopTransfer();
    void OnCloseButton();
    void OnCloseBox();
    void OnCopyToClipboard();

private:
    void RequestMirror();
    void MirrorLog();
    void OnCharHook(wxKeyEvent& event);
    void PlaceOverMainWindow();

    wxWindow* m_mainWindow = nullptr;
    bool m_mainWindowDisabled = false;
    CString m_profileName;
    wxStaticText* m_profile = nullptr;
    wxStaticText* m_destination = nullptr;
    wxStaticText* m_source = nullptr;
    wxStaticText* m_fileBytes = nullptr;
    wxStaticText* m_total = nullptr;
    wxStaticText* m_status = nullptr;
    wxGauge* m_bar = nullptr;
    CEditEx* m_log = nullptr;
    wxButton* m_copy = nullptr;
    wxButton* m_stop = nullptr;
    wxButton* m_close = nullptr;
    wxButton* m_openPage = nullptr;
    size_t m_shownLines = 0;
    bool m_showsProfile = false;
    bool m_shownFinished = false;
    bool m_waitingForClose = false;
    std::atomic<bool> m_mirrorQueued{false};
};
