/*
 * Runs a colour pick as a small state machine around m_running: Start takes the mouse capture, the
 * cursor and the timer, and Stop gives them back. Each timer tick either reports Escape or passes
 * one sample to the session. The ways to end differ in the flag given to the session's end
 * callback, true to keep the colour and false to restore it. A page using the older constructor
 * gets its release callback instead and must call Stop itself.
 */
#include "ui/dialogs/ScreenPick.h"

#include "ui/dialogs/ColorPicker.h"

#include <wx/time.h>
#include <wx/utils.h>

CScreenPick::CScreenPick(wxWindow& page, int timerId, std::function<wxCursor()> cursor,
                         Session session, LostCapture lostCapture)
    : m_page(page), m_timer(&page, timerId), m_makeCursor(std::move(cursor)),
      m_session(std::move(session)), m_lostCapture(lostCapture),
      m_sampler(ReadScreenSampleUnderPointer) {
    page.Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); }, timerId);
    page.Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        if (m_running)
            Release();
    });
    page.Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        if (m_running)
            End(m_lostCapture == LostCapture::kKeeps);
    });
}

// The session made here has no begin, end or escape, so a pick always may start, and a cancel or a
// repeated press stops it without telling the page.
CScreenPick::CScreenPick(wxWindow& page, int timerId, std::function<wxCursor()> cursor,
                         std::function<void(COLORREF)> tick, std::function<void()> released)
    : CScreenPick(page, timerId, std::move(cursor),
                  Session{nullptr, [tick](const ScreenSample& sample) { tick(sample.colour); },
                          nullptr, nullptr},
                  LostCapture::kKeeps) {
    // The older form leaves the release, and what it keeps, to its page.
    m_released = std::move(released);
}

// Gives back capture and timer without calling the end callback. The page must still exist, since
// Stop works on it.
CScreenPick::~CScreenPick() {
    if (m_running)
        Stop();
}

void CScreenPick::End(bool keep) {
    if (m_released) {
        m_released();
        return;
    }
    // Stopping first means the callback already finds Running() false and the mouse free.
    Stop();
    if (m_session.end)
        m_session.end(keep);
}

void CScreenPick::Press() {
    // The running pick is restored before begin is asked, so the new pick starts from the earlier
    // colour.
    if (m_running) {
        Stop();
        if (m_session.end)
            m_session.end(false);
    }
    if (!m_session.begin || m_session.begin())
        Start();
}

void CScreenPick::Release() {
    if (m_running)
        End(true);
}

bool CScreenPick::QueryCancel() {
    if (!m_running)
        return true;
    Stop();
    if (m_session.end)
        m_session.end(false);
    return false;
}

void CScreenPick::Abandon() {
    if (!m_running)
        return;
    Stop();
    if (m_session.end)
        m_session.end(false);
}

void CScreenPick::Start() {
    if (m_running)
        return;
    m_running = true;
    m_cursor = m_makeCursor ? m_makeCursor() : PipetteCursor();
    if (m_cursor.IsOk())
        m_page.SetCursor(m_cursor);
    // Capturing a second time is an error in wxWidgets, hence the test.
    if (!m_page.HasCapture())
        m_page.CaptureMouse();
    m_timer.Start(kPeriodMilliseconds);
}

void CScreenPick::Stop() {
    if (!m_running)
        return;
    // Cleared first, so that a late timer tick or a capture event during the release finds no
    // running pick.
    m_running = false;
    m_timer.Stop();
    if (m_page.HasCapture())
        m_page.ReleaseMouse();
    m_page.SetCursor(wxNullCursor);
    m_cursor = wxCursor();
}

// Turns a reader that knows only the colour into a full sampler by adding the pointer position. No
// reader or no colour gives no sample, and Tick then reports nothing.
void CScreenPick::SetScreenReader(std::function<std::optional<COLORREF>()> reader) {
    m_sampler = [reader = std::move(reader)]() -> std::optional<ScreenSample> {
        if (!reader)
            return std::nullopt;
        const std::optional<COLORREF> colour = reader();
        if (!colour)
            return std::nullopt;
        ScreenSample sample;
        sample.colour = *colour;
        const wxPoint pointer = wxGetMousePosition();
        sample.pointer = POINT{pointer.x, pointer.y};
        return sample;
    };
}

void CScreenPick::Tick() {
    if (!m_running)
        return;
    if (m_session.escape && wxGetKeyState(WXK_ESCAPE)) {
        // The filter must be in place before the callback runs, as the callback may handle events.
        // The pick is not stopped here; if it goes on and the key stays down, the next tick calls
        // escape again.
        m_escapeSwallow.Start();
        m_session.escape();
        return;
    }
    if (!m_sampler)
        return;
    if (const std::optional<ScreenSample> sample = m_sampler())
        if (m_session.tick)
            m_session.tick(*sample);
}

// ---- The Escape the timer saw ------------------------------------------------------------

namespace {
// How long the press may lag behind the key state the timer read.
constexpr int kEscapeLagMilliseconds = 1000;
} // namespace

void CScreenPick::CEscapeSwallow::Start() {
    // Each call moves the deadline, but the filter is registered only once.
    m_until = wxGetLocalTimeMillis() + kEscapeLagMilliseconds;
    if (!m_active)
        wxEvtHandler::AddFilter(this);
    m_active = true;
}

void CScreenPick::CEscapeSwallow::Stop() {
    if (m_active)
        wxEvtHandler::RemoveFilter(this);
    m_active = false;
}

int CScreenPick::CEscapeSwallow::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_DOWN && type != wxEVT_CHAR &&
        type != wxEVT_KEY_UP)
        return Event_Skip;
    // The deadline is tested only when a key event arrives, so an expired filter stays registered
    // until then.
    if (wxGetLocalTimeMillis() > m_until) {
        Stop();
        return Event_Skip;
    }
    // The cast holds because only the four key event types get this far.
    if (static_cast<wxKeyEvent&>(event).GetKeyCode() != WXK_ESCAPE)
        return Event_Skip;
    // The release ends it: a later Escape is the user's again.
    if (type == wxEVT_KEY_UP)
        Stop();
    return Event_Processed;
}
