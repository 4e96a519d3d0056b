#include "app/editors/legacy/navbar/NavBarWindow.h"

#include "model/content/navigation/Navigation.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Mfc.h"

namespace {

// While the window draws or hit-tests the bar: the bar shows its open
// entry's list (the flag word's 0x100, as it stood before afterwards), and
// the model maps the object at scale 1 with its top-left corner at the
// area's, so that a click finds what the paint drew there.
class ScopedBarMapping {
public:
    ScopedBarMapping(CQELObject& object, CQELNavigation& bar, const RECT& area)
        : m_bar(bar), m_flags(bar.GetBarFlags()), m_saved(CQELMain::CaptureThreadValues()) {
        bar.SetBarFlags(m_flags | CQELNavigation::kFlagShowDropDown);
        CQELMain::SetViewRect(RECT{0, 0, 1, 1});
        const RECT bounds = object.GetBoundRect(CQELObject::kAllTransformBits);
        CQELMain::SetViewRect(area);
        CQELMain::SetMappingWindow(RECT{bounds.left, bounds.top,
                                        bounds.left + (area.right - area.left),
                                        bounds.top + (area.bottom - area.top)});
    }
    ~ScopedBarMapping() {
        CQELMain::ApplyThreadValues(m_saved);
        m_bar.SetBarFlags(m_flags);
    }
    ScopedBarMapping(const ScopedBarMapping&) = delete;
    ScopedBarMapping& operator=(const ScopedBarMapping&) = delete;

private:
    CQELNavigation& m_bar;
    UINT m_flags;
    CQELMain::ThreadValues m_saved;
};

} // namespace

void CNavBarWindowCore::SetObject(CQELObject* object, CQELNavigation* navigation) {
    m_object = object;
    m_navigation = navigation;
}

void CNavBarWindowCore::SetSelection(int item, int entry) {
    m_item = item;
    m_entry = entry;
}

RECT CNavBarWindowCore::Paint(CDC* dc, const RECT& area) {
    m_mark = RECT{0, 0, 0, 0};
    if (!m_object || !m_navigation)
        return m_mark;
    // Measured before it is placed: the bar's size moves its corner, and
    // the first paint puts it where the later ones do.
    m_navigation->Measure(dc);
    ScopedBarMapping mapping(*m_object, *m_navigation, area);
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&area);
    dc->FillSolidRect(&area, m_background);
    BeginObjectDraws(nullptr);
    m_object->Draw(dc, nullptr, nullptr);
    if (m_entry >= 0)
        m_mark = m_object->GetEntryRect(m_entry, m_item);
    dc->RestoreDC(saved);
    return m_mark;
}

RECT CNavBarWindowCore::Press(POINT point, const RECT& area) {
    if (!m_object || !m_navigation)
        return RECT{0, 0, 0, 0};
    {
        ScopedBarMapping mapping(*m_object, *m_navigation, area);
        m_mark = m_object->HitTestEntry(point, m_entry, m_item);
    }
    m_state = kStateTracking;
    return RECT{point.x - kClickBoxHalfWidth, point.y - kClickBoxHalfHeight,
                point.x + kClickBoxHalfWidth, point.y + kClickBoxHalfHeight};
}

void CNavBarWindowCore::Release() {
    if (m_state == kStateTracking || m_state == kStateOverPick)
        m_state = kStateIdle;
}

bool CNavBarWindowCore::MoveOver(POINT point, const RECT& area) {
    if (!m_object || !m_navigation)
        return false;
    int entry = -1, item = 0;
    {
        ScopedBarMapping mapping(*m_object, *m_navigation, area);
        m_object->HitTestEntry(point, entry, item);
    }
    const bool over = m_entry >= 0 && entry == m_entry && item == m_item;
    if (m_state == kStateIdle || m_state == kStateOverPick)
        m_state = over ? kStateOverPick : kStateIdle;
    return over;
}

bool CNavBarWindowCore::MakePickCurrent() {
    // Without a pick there is nothing to make current: the bar stays.
    if (!m_navigation || m_entry < 0 || m_entry >= m_navigation->GetEntryCount())
        return false;
    const int entry = m_navigation->GetOpenEntry();
    const int item = m_navigation->GetOpenItem();
    m_navigation->SetOpenEntry(m_entry);
    if (m_item >= 0 && m_item < m_navigation->GetEntryItemCount(m_entry))
        m_navigation->SetOpenItem(m_item);
    return entry != m_navigation->GetOpenEntry() || item != m_navigation->GetOpenItem();
}

bool CNavBarWindowCore::KeyDown(bool empties) {
    bool changed = MakePickCurrent();
    if (empties && m_navigation && m_entry >= 0 && m_item >= 0 &&
        m_item < m_navigation->GetEntryItemCount(m_entry) &&
        !m_navigation->GetEntryText(m_entry, m_item).IsEmpty()) {
        m_navigation->SetEntryText(m_entry, m_item, "");
        changed = true;
    }
    return changed;
}

bool CNavBarWindowCore::Enter() {
    return MakePickCurrent();
}
