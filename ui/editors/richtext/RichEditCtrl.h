// The editors' rich-edit control: a scrolled window that shows the rich-edit
// engine's raster and turns the window's events into engine steps. Keys,
// characters (IME text included) and the mouse go to the engine, which asks
// its owner first through the filters; what the engine does not use goes
// on to the window's parent (Tab moves the focus). The clipboard carries
// RTF as text/rtf beside UTF-8 text; the engine's own text stays in its
// code page, converted only here.
//
// Everything the editors do to the text (selection, formats, find, streams,
// undo, options, the event mask) is the engine's: Engine().
#pragma once

#include "app/editors/richtext/RichEditCore.h"

#include <wx/scrolwin.h>
#include <wx/timer.h>

class CRichEditCtrlEx : public wxScrolledCanvas, private CRichEditHost {
public:
    // The caret's blink in milliseconds; 0 keeps it shown.
    static constexpr int kDefaultBlinkTime = 530;

    CRichEditCtrlEx(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
    ~CRichEditCtrlEx() override;

    CRichEditCore& Engine() { return m_core; }
    // The owner that hears the engine's notifications (none: null).
    void SetNotify(CRichEditNotify* notify) { m_core.SetNotify(notify); }
    void SetCaretBlinkTime(int milliseconds);
    // The paints the window has shown (tests wait for them).
    int PaintCount() const { return m_paints; }

private:
    // CRichEditHost
    void RepaintClient(const RECT& client) override;
    void ScrollChanged() override;
    void Beep() override;
    void SetClipboard(const std::string& rtf, const std::string& text) override;
    bool GetClipboard(std::string& rtf, std::string& text) override;
    bool ClipboardHasText() override;

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnBlink(wxTimerEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    // The window's scroll position and bars follow the engine.
    void FollowEngineScroll();
    // The engine's scroll position follows the window's.
    void FollowWindowScroll();
    void RestartBlink();
    void ShowCursorFor(const wxPoint& point);

    CRichEditCore m_core;
    wxTimer m_blink;
    int m_blinkTime = kDefaultBlinkTime;
    bool m_following = false;
    int m_paints = 0;
};
