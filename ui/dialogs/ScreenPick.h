// The screen colour pick's window half, one controller for every page that
// offers one: a press starts it (a press while one runs ends that one first
// with the colour from before it), the page holds the mouse capture and
// the pick cursor, a timer reads the sampler (pointer position and the
// pixel under it) and hands each reading to the page's rule; the release,
// OK, a cancel request (refused while it runs), hiding the page and a lost
// capture end it. What a tick writes is the page's own rule. Escape is read
// from the keyboard's state at each tick: while the page holds the pointer
// grab, GTK hands the dialog no key events.
#pragma once

#include "app/editors/legacy/ScreenPickRules.h"
#include "platform/base/WinTypes.h"

#include <wx/cursor.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <optional>

// The sampler: where the pointer stands on the screen and the colour of
// the pixel there; nothing without an X server to ask.
std::optional<ScreenSample> ReadScreenSampleUnderPointer();

class CScreenPick {
public:
    static constexpr int kPeriodMilliseconds = 10;
    struct Session {
        // The pick may start (false: it does not).
        std::function<bool()> begin;
        std::function<void(const ScreenSample&)> tick;
        // The pick ended, keeping what it took or giving the colour from
        // before it back.
        std::function<void(bool keep)> end;
        // Escape pressed while the pick runs (null: nothing to tell).
        std::function<void()> escape;
    };
    enum class LostCapture { kKeeps, kRestores };

    // `page` captures the mouse and receives the timer `timerId`.
    CScreenPick(wxWindow& page, int timerId, std::function<wxCursor()> cursor, Session session,
                LostCapture lostCapture);
    // The older form: the tick gets the colour only, the release is told.
    CScreenPick(wxWindow& page, int timerId, std::function<wxCursor()> cursor,
                std::function<void(COLORREF)> tick, std::function<void()> released);
    ~CScreenPick();
    CScreenPick(const CScreenPick&) = delete;
    CScreenPick& operator=(const CScreenPick&) = delete;

    // ---- The pick's course --------------------------------------------
    // The picker button's press.
    void Press();
    // The release, OK: ends a running pick keeping its colour.
    void Release();
    // Cancel asked: true when it may go on; a running pick ends restoring
    // and the cancel is refused.
    bool QueryCancel();
    // The page hidden or shown again: a running pick ends restoring.
    void Abandon();

    // ---- The window's part --------------------------------------------
    void Start();
    // Capture, cursor and timer given back; nothing else.
    void Stop();
    bool Running() const { return m_running; }
    // Where the screen is read; tests put their own reader here.
    void SetScreenReader(std::function<std::optional<COLORREF>()> reader);
    void SetSampler(std::function<std::optional<ScreenSample>()> sampler) {
        m_sampler = std::move(sampler);
    }
    // One tick as the timer gives it.
    void Tick();

private:
    // Takes the key events of an Escape the timer has already acted on, so
    // that its press does not reach the window as a second Escape (which
    // would cancel the sheet the pick's Escape kept open).
    class CEscapeSwallow : public wxEventFilter {
    public:
        ~CEscapeSwallow() override { Stop(); }
        void Start();
        void Stop();
        int FilterEvent(wxEvent& event) override;

    private:
        bool m_active = false;
        wxLongLong m_until;
    };

    void End(bool keep);

    wxWindow& m_page;
    wxTimer m_timer;
    std::function<wxCursor()> m_makeCursor;
    wxCursor m_cursor;
    Session m_session;
    LostCapture m_lostCapture;
    std::function<void()> m_released;
    std::function<std::optional<ScreenSample>()> m_sampler;
    bool m_running = false;
    CEscapeSwallow m_escapeSwallow;
};
