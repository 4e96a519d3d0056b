// The navigation bar entry window: one bar object at its own size, the
// picked entry and item marked by a hatched tracker, keys sent on to the
// parent as a bar key event after the picked item was emptied, and Enter
// making the pick the bar's current entry and item. Nothing in the program
// creates the window.
#pragma once

#include "app/editors/legacy/navbar/NavBarWindow.h"
#include "ui/editors/legacy/tracker/BackBuffer.h"
#include "ui/editors/legacy/tracker/RectTracker.h"

#include <wx/event.h>
#include <wx/window.h>

#include <functional>

// The parent's message for each key: the event's int is the key code, its
// extra long the repeat count (always 1 here) in the low word and the key's
// hardware code in the high word; Enter sends 0 and 0.
inline constexpr int kBarKeyMessage = 1124;
wxDECLARE_EVENT(QEL_EVT_BAR_KEY, wxCommandEvent);

class CQELWndBar : public wxWindow {
public:
    CQELWndBar(wxWindow* parent, int id, long style = 0);

    void SetObject(CQELObject* object, CQELNavigation* navigation) {
        m_core.SetObject(object, navigation);
    }
    // Item first.
    void SetSelection(int item, int entry);
    void SetBounds(int left, int top, int right, int bottom);
    // The window's own screen rectangle becomes its rectangle.
    void RefreshBounds();
    CNavBarWindowCore& Core() { return m_core; }
    // Told when a key changed the bar.
    void SetOnChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    // The window rectangle in client coordinates.
    RECT Area() const;
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void EndTracking();
    void TellParent(int key, long flags);

    CNavBarWindowCore m_core;
    // The screen rectangle as last set or read.
    RECT m_window = {0, 0, 0, 0};
    CRectTracker m_tracker{CRectTracker::kHatchedBorder};
    CRectTracker m_drag{CRectTracker::kHatchedBorder};
    CLegacyBackBuffer m_buffer;
    std::function<void()> m_changed;
};

// Whether a key empties the picked item: one that types a character, and
// Delete and Backspace; not Shift, Ctrl, the arrows or the other keys that
// type nothing, nor a character typed with Ctrl or Alt.
bool BarKeyEmptiesItem(int keyCode, int unicodeKey, int modifiers);
