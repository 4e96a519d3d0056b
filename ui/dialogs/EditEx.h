// A read-only text pane whose text and background colours the program
// chooses, with an optional blinking of either and a notice to another
// window while it blinks. The log panes grow line by line through AppendLine.
#pragma once

#include "platform/base/Color.h"

#include <wx/textctrl.h>
#include <wx/timer.h>

// The notice a blinking pane sends: its id is the message asked for, its
// integer the pane's id.
wxDECLARE_EVENT(EVT_BLINK_NOTICE, wxCommandEvent);

class CEditEx : public wxTextCtrl {
public:
    static constexpr int kBlinkTimerId = 1;
    static constexpr int kDefaultNotifyMessage = 1024;

    CEditEx(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = 0);
    ~CEditEx() override;

    // Adds the text as a new line (no line break before the first) and
    // scrolls the last line into view.
    void AppendLine(const char* text);
    // -1: the system's button text colour.
    void SetTextColour(COLORREF colour);
    COLORREF GetTextColour() const { return m_textColour; }
    // -1: the system's button face colour.
    void SetBackgroundColour(COLORREF colour);
    COLORREF GetBackgroundColour() const { return m_backgroundColour; }
    void SetTextBlinkColours(COLORREF phase0, COLORREF phase1);
    void SetBackgroundBlinkColours(COLORREF phase0, COLORREF phase1);
    // Speed 0, 1, 2: 2000, 1000, 500 ms; another value is the interval in ms.
    void SetTextBlink(int on, int speed);
    void SetBackgroundBlink(int on, int speed);
    // While either colour blinks, each tick that reaches phase 1 posts the
    // window an EVT_BLINK_NOTICE.
    void SetBlinkNotify(wxWindow* window, int message);
    void ScrollToCaret();

    // The colours the next paint uses.
    COLORREF CurrentTextColour() const;
    COLORREF CurrentBackgroundColour() const;
    bool IsBlinkTimerRunning() const { return m_timer.IsRunning(); }
    int BlinkInterval() const { return m_timer.GetInterval(); }
    void BlinkTick();

    static int IntervalForSpeed(int speed);

private:
    void StartBlink(int& blinkSwitch, int& phase, int on, int speed);
    void ApplyColours();
    void OnTimer(wxTimerEvent& event);

    wxTimer m_timer;
    COLORREF m_textColour;
    COLORREF m_textBlinkColours[2];
    int m_textBlink = 0;
    int m_textPhase = 0;
    COLORREF m_backgroundColour;
    COLORREF m_backgroundBlinkColours[2];
    int m_backgroundBlink = 0;
    int m_backgroundPhase = 0;
    wxWindow* m_notifyWindow = nullptr;
    int m_notifyMessage = kDefaultNotifyMessage;
};
