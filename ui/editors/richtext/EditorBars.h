// The text editor's width ruler and status bar (app/editors/richtext/
// EditorBars holds their rules). Both paint themselves unthemed.
#pragma once

#include "app/editors/richtext/EditorBars.h"

#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <string>

class CRichEditCore;

// What the status bar's timer shows for a control: the key locks as the
// X server has them, the control's own overwrite mode (X keeps no Insert
// toggle) and its caret's line.
StatusIndicators ReadIndicators(CRichEditCore& engine);

// The ruler above the text: the wrap width in pixels, dragged by its
// marker. Its owner hears the new width through onSetTextWidth.
class COBJTextDialogRuler : public wxWindow {
public:
    // The bar id the platform gives it, beyond wx's range of ids.
    static constexpr int kBarId = 0xE800;

    COBJTextDialogRuler(wxWindow* parent, int width);
    void SetRulerPosition(int position);
    CTextRulerDrag& Drag() { return m_drag; }
    const CTextRulerDrag& Drag() const { return m_drag; }
    RECT DrawingRect() const;
    std::function<void(int)> onSetTextWidth;

private:
    void OnPaint(wxPaintEvent& event);
    void OnDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void RefreshMarker(int oldShown);

    CTextRulerDrag m_drag;
};

// The status bar below the text: prompts, the two push-button panes, the
// line and the CAP, NUM and OVR indicators.
class CDlgStatusBar : public wxWindow {
public:
    static constexpr int kBarId = 0xE801;

    explicit CDlgStatusBar(wxWindow* parent);
    void SetPaneText(int pane, const std::string& text);
    std::string PaneText(int pane) const { return m_texts[size_t(pane)]; }
    // Indicators shown normally (true) or disabled.
    void SetIndicator(int pane, bool shown);
    bool IndicatorShown(int pane) const { return m_shownIndicators[size_t(pane)]; }
    wxRect PaneRect(int pane) const;
    const CStatusButtons& Buttons() const { return m_buttons; }
    // Where the push-button panes post their commands (1 OK, 2 Cancel).
    std::function<void(int)> onCommand;
    // Timer 104: every 250 ms the indicators and the line come from
    // `read`. Stopped by StopIndicators and with the bar.
    void StartIndicators(std::function<StatusIndicators()> read);
    void StopIndicators();
    // A link's status text has been let go: pane 0 is emptied at the next
    // tick, once.
    void ReleaseLinkStatus() { m_linkStatusReleased = true; }
    // One tick of the timer (tests call it too).
    void Tick();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void LayoutPanes();

    std::string m_texts[kStatusPaneCount];
    bool m_shownIndicators[kStatusPaneCount]{};
    std::vector<int> m_widths;
    CStatusButtons m_buttons;
    wxTimer m_timer;
    std::function<StatusIndicators()> m_read;
    bool m_linkStatusReleased = false;
};
