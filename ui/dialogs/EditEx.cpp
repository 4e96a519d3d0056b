/*
 * Keeps a read-only text pane's colours and blinks them with one timer. Text and background each
 * have a steady colour, a pair of blink colours, a switch and a phase. StartBlink sets a switch
 * and phase and restarts the timer; each tick goes through BlinkTick, which flips the phases,
 * applies the colours and may post a notice.
 */
#include "ui/dialogs/EditEx.h"

#include <wx/settings.h>

wxDEFINE_EVENT(EVT_BLINK_NOTICE, wxCommandEvent);

namespace {

// All bits set, a value RGB never produces, so it cannot be mistaken for a real colour.
constexpr COLORREF kSystemColour = COLORREF(-1);

COLORREF FromWxColour(const wxColour& colour) {
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

wxColour ToWxColour(COLORREF colour) {
    return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF ButtonText() {
    return FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
}

COLORREF ButtonFace() {
    return FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

} // namespace

CEditEx::CEditEx(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                 long style)
    : wxTextCtrl(parent, id, wxString(), position, size, style | wxTE_MULTILINE | wxTE_READONLY),
      m_timer(this, kBlinkTimerId) {
    // The blink pairs start equal to the steady colour, so blinking shows no change until a pair
    // is set.
    m_textColour = m_textBlinkColours[0] = m_textBlinkColours[1] = ButtonText();
    m_backgroundColour = m_backgroundBlinkColours[0] = m_backgroundBlinkColours[1] = ButtonFace();
    ApplyColours();
    Bind(wxEVT_TIMER, &CEditEx::OnTimer, this, kBlinkTimerId);
}

CEditEx::~CEditEx() {
    m_timer.Stop();
}

// A null text counts as empty, but still starts a new line when the pane already holds text.
void CEditEx::AppendLine(const char* text) {
    wxString value = GetValue();
    if (!value.empty())
        value += "\r\n";
    value += wxString::FromUTF8(text ? text : "");
    // Replaces the whole text without sending a text-changed event, as SetValue would.
    ChangeValue(value);
    ShowPosition(GetLastPosition());
}

void CEditEx::SetTextColour(COLORREF colour) {
    // The system colour is looked up now and stored as a plain value, so a later theme change does
    // not alter it.
    m_textColour = colour == kSystemColour ? ButtonText() : colour;
}

void CEditEx::SetBackgroundColour(COLORREF colour) {
    m_backgroundColour = colour == kSystemColour ? ButtonFace() : colour;
}

void CEditEx::SetTextBlinkColours(COLORREF phase0, COLORREF phase1) {
    m_textBlinkColours[0] = phase0;
    m_textBlinkColours[1] = phase1;
}

void CEditEx::SetBackgroundBlinkColours(COLORREF phase0, COLORREF phase1) {
    m_backgroundBlinkColours[0] = phase0;
    m_backgroundBlinkColours[1] = phase1;
    ApplyColours();
}

// Values other than 0, 1 and 2 pass through as milliseconds, so 250 means 250 ms; zero and
// negative intervals are refused by StartBlink.
int CEditEx::IntervalForSpeed(int speed) {
    switch (speed) {
    case 0:
        return 2000;
    case 1:
        return 1000;
    case 2:
        return 500;
    default:
        return speed;
    }
}

// Only the value 1 turns blinking on. The phase restarts at 0, so the first colour of the pair
// shows first. With an interval that is not positive the switch is still set, but the timer does
// not start.
void CEditEx::StartBlink(int& blinkSwitch, int& phase, int on, int speed) {
    // Text and background share the one timer.
    m_timer.Stop();
    blinkSwitch = on;
    phase = 0;
    if (on == 1 && IntervalForSpeed(speed) > 0)
        m_timer.Start(IntervalForSpeed(speed));
    ApplyColours();
}

void CEditEx::SetTextBlink(int on, int speed) {
    StartBlink(m_textBlink, m_textPhase, on, speed);
}

void CEditEx::SetBackgroundBlink(int on, int speed) {
    StartBlink(m_backgroundBlink, m_backgroundPhase, on, speed);
}

// The window is held as a plain pointer and not owned; it has to outlive the pane's blinking or be
// replaced with null beforehand.
void CEditEx::SetBlinkNotify(wxWindow* window, int message) {
    m_notifyWindow = window;
    m_notifyMessage = message;
}

void CEditEx::ScrollToCaret() {
    ShowPosition(GetInsertionPoint());
}

COLORREF CEditEx::CurrentTextColour() const {
    return m_textBlink == 1 ? m_textBlinkColours[m_textPhase] : m_textColour;
}

COLORREF CEditEx::CurrentBackgroundColour() const {
    return m_backgroundBlink == 1 ? m_backgroundBlinkColours[m_backgroundPhase]
                                  : m_backgroundColour;
}

void CEditEx::ApplyColours() {
    SetForegroundColour(ToWxColour(CurrentTextColour()));
    // The base class is named because this class's own SetBackgroundColour, which takes a
    // COLORREF, hides the wx one.
    if (m_backgroundBlink == 1)
        wxTextCtrl::SetBackgroundColour(ToWxColour(CurrentBackgroundColour()));
}

void CEditEx::BlinkTick() {
    if (m_textBlink == 1)
        m_textPhase ^= 1;
    if (m_backgroundBlink == 1)
        m_backgroundPhase ^= 1;
    if (m_textBlink != 1 && m_backgroundBlink != 1)
        return;
    ApplyColours();
    Refresh();
    // With both blinking in step, every second tick posts a notice. Out of step, one phase is 1
    // after each tick, so each tick posts one.
    if (m_notifyWindow && (m_textPhase == 1 || m_backgroundPhase == 1)) {
        wxCommandEvent notice(EVT_BLINK_NOTICE, m_notifyMessage);
        notice.SetInt(GetId());
        // The event is queued, so its handler runs after this tick has finished.
        wxPostEvent(m_notifyWindow, notice);
    }
}

void CEditEx::OnTimer(wxTimerEvent&) {
    BlinkTick();
}
