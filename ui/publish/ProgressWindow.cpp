/*
 * Shows a publish run in a window and keeps its controls in step with what the run reports. A
 * report override lets CHeadlessProgress record the change first and then asks for a mirror, which
 * runs at once on the main thread and is queued from another one. Mirror reads the whole state
 * back through the base class, so one pass catches up with many reports. The user's commands go
 * the same way: they change the recorded state and leave ending the run to the run itself. The
 * main window is disabled by the constructor and given back by ReleaseMainWindow, from Close or at
 * the latest from the destructor.
 */
#include "ui/publish/ProgressWindow.h"

#include "ui/WxText.h"
#include "ui/WxUserInterface.h"
#include "ui/dialogs/EditEx.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include <algorithm>

namespace {

// The window's size before it is fitted to the work area, and the least
// size it keeps.
const wxSize kWindowSize(560, 460);
constexpr int kMinimumWidth = 320;

// The caption and its value fill one row of the two-column grid. Without wxST_NO_AUTORESIZE the
// field would take the size of each new text; a path too long for it loses its middle, so the
// drive and the file name stay readable.
wxStaticText* AddField(wxWindow* parent, wxFlexGridSizer* grid, const char* label, int id,
                       long border) {
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* field = new wxStaticText(parent, id, "", wxDefaultPosition, wxDefaultSize,
                                   border | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    grid->Add(field, 1, wxEXPAND);
    return field;
}

// The log takes its text colour as a COLORREF, which keeps red in the lowest byte: red 1, green 2,
// blue 3 give 0x030201.
COLORREF ToColorRef(const wxColour& colour) {
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

// Sets a label only when it changes: a label set anew repaints.
void ShowText(wxStaticText* field, const std::string& text) {
    const wxString shown = ToWx(text.c_str());
    if (field && field->GetLabel() != shown)
        field->SetLabel(shown);
}

} // namespace

CProgressWindow::CProgressWindow(wxWindow* mainWindow, const char* profileName, const char* title)
    : wxDialog(mainWindow, wxID_ANY, ToWx(title), wxDefaultPosition, kWindowSize,
               wxDEFAULT_DIALOG_STYLE),
      m_mainWindow(mainWindow), m_profileName(profileName ? profileName : "") {
    // A main window that is already disabled is left alone and the flag stays false, so
    // ReleaseMainWindow does not enable what somebody else disabled.
    if (m_mainWindow && m_mainWindow->IsEnabled()) {
        m_mainWindow->Enable(false);
        m_mainWindowDisabled = true;
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    m_profile = AddField(this, grid, "Transfer Profile:", kProgressProfileId, wxBORDER_SUNKEN);
    m_destination =
        AddField(this, grid, "Destination Dir:", kProgressDestinationId, wxBORDER_SUNKEN);
    m_source = AddField(this, grid, "Source File:", kProgressSourceId, wxBORDER_STATIC);
    m_fileBytes = AddField(this, grid, "File Bytes Sent:", kProgressFileBytesId, wxBORDER_SUNKEN);
    m_total = AddField(this, grid, "Total:", kProgressTotalId, wxBORDER_SUNKEN);
    m_status = AddField(this, grid, "Transfer Progress:", kProgressStatusId, wxBORDER_NONE);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    m_bar = new wxGauge(this, kProgressBarId, 100);
    top->Add(m_bar, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(new wxStaticText(this, wxID_ANY, "File Transfer Status:"), 0, wxLEFT | wxTOP, 10);
    m_log = new CEditEx(this, kProgressLogId, wxDefaultPosition, wxDefaultSize,
                        wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    m_log->SetTextColour(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT)));
    top->Add(m_log, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_copy = new wxButton(this, kProgressCopyId, "Copy to clipboard");
    m_openPage = new wxButton(this, kProgressOpenPageId, "Open Page");
    m_stop = new wxButton(this, kProgressStopId, "Stop Transfer");
    m_close = new wxButton(this, kProgressCloseId, "Close");
    buttons->Add(m_copy);
    buttons->Add(m_openPage, 0, wxLEFT, 6);
    buttons->AddStretchSpacer();
    buttons->Add(m_stop);
    buttons->Add(m_close, 0, wxLEFT, 6);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);
    // Open Page stays hidden: nothing offers it.
    m_openPage->Hide();
    // These states match m_shownFinished, which starts false. Mirror changes the two buttons only
    // when that value flips, so the two must agree here.
    m_close->Enable(false);
    m_close->SetDefault();
    m_stop->Enable(true);
    m_copy->Show();

    m_copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopyToClipboard(); });
    m_stop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStopTransfer(); });
    m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCloseButton(); });
    // The veto keeps the window object alive when its close box is used: the run may still report
    // to it, and the publish command destroys it later.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        OnCloseBox();
        event.Veto();
    });
    // The character hook sees Escape before the focused control does and before the dialog turns
    // it into its own cancel.
    Bind(wxEVT_CHAR_HOOK, &CProgressWindow::OnCharHook, this);

    PlaceOverMainWindow();
    Show();
    // The events pumped during the run reach this window.
    KeepEnabledWhilePumping(this);
}

CProgressWindow::~CProgressWindow() {
    // The pump is told to forget this window before the object is gone.
    KeepEnabledWhilePumping(nullptr);
    ReleaseMainWindow();
}

// May be called repeatedly: the first call clears the flag and later ones do nothing. Close, the
// destructor and the publish command all rely on that.
void CProgressWindow::ReleaseMainWindow() {
    if (m_mainWindowDisabled && m_mainWindow)
        m_mainWindow->Enable(true);
    m_mainWindowDisabled = false;
}

void CProgressWindow::PlaceOverMainWindow() {
    SetMinSize(wxSize(kMinimumWidth, kWindowSize.y - 50));
    wxSize size = GetSize();
    // Without a display for the window, display 0 serves, since wxNOT_FOUND is negative and no
    // valid index.
    const int displayIndex = wxDisplay::GetFromWindow(m_mainWindow ? m_mainWindow : this);
    const wxRect area =
        wxDisplay(displayIndex == wxNOT_FOUND ? 0u : unsigned(displayIndex)).GetClientArea();
    // The size is cut to the work area first, because the position limits below are worked out
    // from it.
    size.x = std::min(size.x, area.width);
    size.y = std::min(size.y, area.height);
    SetSize(size);
    if (m_mainWindow)
        CentreOnParent();
    else
        Centre();
    // Kept inside the work area.
    wxPoint place = GetPosition();
    // GetRight is the last column inside the area, hence the + 1. With an area of 0 to 1919 and a
    // width of 560, x may be at most 1919 - 560 + 1 = 1360. The outer max lets the left edge win
    // if both limits cannot be met.
    place.x = std::max(area.x, std::min(place.x, area.GetRight() - size.x + 1));
    place.y = std::max(area.y, std::min(place.y, area.GetBottom() - size.y + 1));
    Move(place);
}

// ---- reports ----------------------------------------------------------------

int CProgressWindow::BeginProgress(int range) {
    const int answer = CHeadlessProgress::BeginProgress(range);
    // Until the first BeginProgress the profile field stays empty; from then on Mirror fills it.
    m_showsProfile = true;
    m_shownFinished = true; // the next mirror shows the running state
    RequestMirror();
    return answer;
}

int CProgressWindow::SetDestination(const char* folder, const char* pageFile) {
    const int answer = CHeadlessProgress::SetDestination(folder, pageFile);
    RequestMirror();
    return answer;
}

int CProgressWindow::SetSourceFile(const char* path) {
    const int answer = CHeadlessProgress::SetSourceFile(path);
    RequestMirror();
    return answer;
}

int CProgressWindow::SetStatusText(const char* text) {
    const int answer = CHeadlessProgress::SetStatusText(text);
    RequestMirror();
    return answer;
}

int CProgressWindow::ShowFileBytes(unsigned remaining) {
    const int answer = CHeadlessProgress::ShowFileBytes(remaining);
    RequestMirror();
    return answer;
}

int CProgressWindow::UpdateTotal(int add, int total) {
    const int answer = CHeadlessProgress::UpdateTotal(add, total);
    RequestMirror();
    return answer;
}

int CProgressWindow::ShowCollectingFile(unsigned size, const char* name) {
    const int answer = CHeadlessProgress::ShowCollectingFile(size, name);
    RequestMirror();
    return answer;
}

int CProgressWindow::ShowTransferringFile(unsigned size, const char* name) {
    const int answer = CHeadlessProgress::ShowTransferringFile(size, name);
    RequestMirror();
    return answer;
}

int CProgressWindow::AddBytesSent(unsigned& count) {
    // The count goes on by reference, so whatever the base class writes into it reaches the
    // caller.
    const int answer = CHeadlessProgress::AddBytesSent(count);
    RequestMirror();
    return answer;
}

int CProgressWindow::StepProgress() {
    const int answer = CHeadlessProgress::StepProgress();
    RequestMirror();
    return answer;
}

int CProgressWindow::AddLine(const char* text) {
    const int answer = CHeadlessProgress::AddLine(text);
    RequestMirror();
    return answer;
}

void CProgressWindow::FinishTransfer() {
    CHeadlessProgress::FinishTransfer();
    RequestMirror();
}

void CProgressWindow::Cancel() {
    // The line and the stop answer only: the run that owns the connection
    // ends it when it next asks.
    CHeadlessProgress::Cancel();
    RequestMirror();
}

void CProgressWindow::Close() {
    // The main window is enabled before this one can leave the screen. Hiding a window whose owner
    // is still disabled makes Windows activate some other application.
    ReleaseMainWindow();
    CHeadlessProgress::Close();
}

void CProgressWindow::SetClosed(int closed) {
    // The state is recorded on the calling thread; just the hiding has to wait for the main
    // thread. A zero records the state and leaves the window as it is.
    CHeadlessProgress::SetClosed(closed);
    // A window handed over (or closed) leaves the screen; the publish
    // command takes it down.
    if (closed && wxThread::IsMain())
        Hide();
    else if (closed)
        CallAfter([this] { Hide(); });
}

void CProgressWindow::RequestMirror() {
    if (wxThread::IsMain()) {
        Mirror();
        return;
    }
    // One pending mirror at a time: it shows everything reported until it
    // runs.
    if (!m_mirrorQueued.exchange(true))
        CallAfter([this] { Mirror(); });
}

void CProgressWindow::Mirror() {
    // Cleared before the state is read: a report that arrives during the copying then queues
    // another mirror. Cleared at the end, that report could be left unshown.
    m_mirrorQueued = false;
    if (m_showsProfile)
        ShowText(m_profile, m_profileName.GetString());
    ShowText(m_destination, Destination());
    ShowText(m_source, SourceFile());
    ShowText(m_fileBytes, FileBytesText());
    ShowText(m_total, TotalText());
    ShowText(m_status, StatusText());
    // A range of zero or less becomes 1, which keeps the gauge's range positive and the bounds of
    // the clamp in order. A position of 7 in a range of 5 is shown as 5.
    const int range = std::max(Range(), 1);
    if (m_bar->GetRange() != range)
        m_bar->SetRange(range);
    const int position = std::clamp(Position(), 0, range);
    if (m_bar->GetValue() != position)
        m_bar->SetValue(position);
    m_openPage->Enable(!PageFile().empty());
    MirrorLog();
    const bool finished = IsFinished();
    // Acting on the change alone keeps later reports from pulling the focus back to Close each
    // time.
    if (finished != m_shownFinished) {
        m_shownFinished = finished;
        m_stop->Enable(!finished);
        m_close->Enable(finished);
        if (finished) {
            m_close->SetDefault();
            m_close->SetFocus();
        }
    }
}

void CProgressWindow::MirrorLog() {
    // One copy serves the whole method, so the count stored at the end fits the lines that were
    // appended.
    const std::vector<std::string> lines = Lines();
    if (lines.size() < m_shownLines) {
        m_log->ChangeValue("");
        m_shownLines = 0;
    }
    if (lines.size() == m_shownLines)
        return;
    wxString added;
    for (size_t line = m_shownLines; line < lines.size(); ++line) {
        // The line break goes before a line, not after it, so the log has no empty last line. With
        // two lines shown and three reported, a break and the third line are added.
        if (line > 0)
            added += "\n";
        added += ToWx(lines[line].c_str());
    }
    m_log->AppendText(added);
    m_log->ShowPosition(m_log->GetLastPosition());
    m_shownLines = lines.size();
}

// ---- the user's commands ---------------------------------------------------

void CProgressWindow::OnStopTransfer() {
    Cancel();
}

void CProgressWindow::OnCloseButton() {
    Close();
}

void CProgressWindow::OnCloseBox() {
    // Close is disabled during a run, so the close box is the way to leave early: it asks the run
    // to stop and then closes as the button would.
    if (!IsFinished())
        OnStopTransfer();
    OnCloseButton();
}

void CProgressWindow::OnCopyToClipboard() {
    long from = 0;
    long to = 0;
    m_log->GetSelection(&from, &to);
    // An empty selection means the whole log is wanted; a selection made by the user is copied as
    // it is.
    if (from == to) {
        m_log->SelectAll();
        m_log->ShowPosition(m_log->GetInsertionPoint());
    }
    // Read again, because SelectAll may have changed the range.
    m_log->GetSelection(&from, &to);
    const wxString selected = m_log->GetRange(from, to);
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxTextDataObject(selected));
        // Flush leaves the text on the clipboard after the program has ended.
        wxTheClipboard->Flush();
        wxTheClipboard->Close();
    }
}

void CProgressWindow::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_ESCAPE) {
        // Skipped keys go on to the controls; without this the log could not be used from the
        // keyboard.
        event.Skip();
        return;
    }
    // During the run Escape is Stop; once the run waits for the window to
    // close, it hands the window back.
    if (m_waitingForClose)
        SetClosed(1);
    else
        OnStopTransfer();
}
