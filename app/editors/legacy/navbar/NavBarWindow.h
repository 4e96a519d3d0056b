// The windowless half of the navigation bar entry window: one bar object
// drawn at its own size from its top-left corner, one picked entry and
// item marked, keys that empty the picked item and make the pick the bar's
// current entry and item. The wx window turns its events into these calls
// and sends the keys on to its parent.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/gdi/GdiTypes.h"

class CDC;
class CQELNavigation;
class CQELObject;

class CNavBarWindowCore {
public:
    static constexpr int kStateIdle = 0;
    static constexpr int kStateTracking = 5;
    static constexpr int kStateOverPick = 6;
    static constexpr int kStateForwarding = 7;
    // The box the tracker follows after a click: 10 x 40 around it.
    static constexpr int kClickBoxHalfWidth = 5;
    static constexpr int kClickBoxHalfHeight = 20;

    void SetObject(CQELObject* object, CQELNavigation* navigation);
    CQELNavigation* Navigation() const { return m_navigation; }
    void SetBackground(COLORREF colour) { m_background = colour; }

    // Item first, as the window's creator passes them.
    void SetSelection(int item, int entry);
    int PickedEntry() const { return m_entry; }
    int PickedItem() const { return m_item; }
    int State() const { return m_state; }
    void SetState(int state) { m_state = state; }

    // The object drawn into `area` (client pixels) at scale 1 with its
    // top-left corner at the area's; the mark rectangle of the pick (empty
    // without one) for the tracker to draw.
    RECT Paint(CDC* dc, const RECT& area);
    const RECT& Mark() const { return m_mark; }

    // A click: the pick becomes what lies under it, and the tracker's box
    // around it is returned.
    RECT Press(POINT point, const RECT& area);
    // The tracking is over (its rectangle is not used).
    void EndPress() { m_state = kStateOverPick; }
    void Release();
    // The pointer over the window: true when it is over the pick (the move
    // cursor shows).
    bool MoveOver(POINT point, const RECT& area);
    bool ShowsMoveCursor() const { return m_state == kStateTracking || m_state == kStateOverPick; }

    // A key other than Enter: the pick becomes the bar's current entry and
    // item where they exist, and `empties` (a character, Delete or
    // Backspace) empties the picked item's text. True when the bar changed.
    bool KeyDown(bool empties);
    // Enter: the pick becomes current. True when the bar changed.
    bool Enter();

private:
    // The pick as the bar's current entry and item, where they exist.
    bool MakePickCurrent();

    CQELObject* m_object = nullptr;
    CQELNavigation* m_navigation = nullptr;
    COLORREF m_background = RGB(0, 0, 0);
    RECT m_mark = {0, 0, 0, 0};
    int m_state = kStateIdle;
    int m_entry = -1;
    int m_item = 0;
};
