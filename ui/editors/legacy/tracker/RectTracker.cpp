/*
 * Moves a rectangle with the mouse and draws its border and its drag feedback. Begin stores the
 * press point and the starting rectangle, Move works out the current rectangle from those two, and
 * End or Cancel closes the drag. Draw and DrawFeedback only read this state, so a change shows
 * once the owner paints again.
 */
#include "ui/editors/legacy/tracker/RectTracker.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Mfc.h"

#include <algorithm>

namespace {

RECT Normalized(const RECT& rect) {
    return RECT{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

// LineTo leaves out its end point, so each corner is drawn once by the line that starts there.
// Under R2_NOT a second pass would undo the pixel.
void Frame(CDC* dc, const RECT& rect) {
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.top);
    dc->LineTo(rect.right, rect.bottom);
    dc->LineTo(rect.left, rect.bottom);
    dc->LineTo(rect.left, rect.top);
}

} // namespace

void CRectTracker::Begin(POINT press) {
    m_press = press;
    m_start = m_rect;
    m_tracking = true;
}

void CRectTracker::Move(POINT mouse) {
    if (!m_tracking)
        return;
    // The offset is taken from the start, so repeated moves do not add up: start left 10, press x
    // 50 and mouse x 65 give left 25.
    m_rect = m_start;
    OffsetRect(&m_rect, mouse.x - m_press.x, mouse.y - m_press.y);
}

bool CRectTracker::End(POINT mouse) {
    Move(mouse);
    m_tracking = false;
    return !EqualRect(&m_rect, &m_start);
}

void CRectTracker::Cancel() {
    // Outside a drag, m_start is left over from an earlier one and must not replace a rectangle
    // set since.
    if (m_tracking)
        m_rect = m_start;
    m_tracking = false;
}

POINT CRectTracker::Centre() const {
    return POINT{(m_rect.left + m_rect.right) / 2, (m_rect.top + m_rect.bottom) / 2};
}

void CRectTracker::Draw(CDC* dc) const {
    // IsRectEmpty counts a reversed rectangle as empty, so the edges are sorted first.
    const RECT rect = Normalized(m_rect);
    if (IsRectEmpty(&rect))
        return;
    if (m_style == kHatchedBorder) {
        // A band half a handle wide around the rectangle: its hatch lines
        // invert what lies under them (seen on any colour), the gaps
        // between them leave it.
        const int band = m_handleSize / 2;
        CBrush hatch(HS_BDIAGONAL, RGB(255, 255, 255));
        const COLORREF gaps = dc->SetBkColor(RGB(0, 0, 0));
        CBrush* previous = dc->SelectObject(&hatch);
        // The top and bottom bands take the corners, so no pixel is inverted twice. With left 10,
        // right 50 and a band of 5, the top band runs from 5 to 55.
        const RECT sides[] = {
            {rect.left - band, rect.top - band, rect.right + band, rect.top},
            {rect.left - band, rect.bottom, rect.right + band, rect.bottom + band},
            {rect.left - band, rect.top, rect.left, rect.bottom},
            {rect.right, rect.top, rect.right + band, rect.bottom},
        };
        for (const RECT& side : sides)
            dc->PatBlt(side.left, side.top, side.right - side.left, side.bottom - side.top,
                       PATINVERT);
        dc->SelectObject(previous);
        dc->SetBkColor(gaps);
        return;
    }
    CPen pen(m_style == kDottedLine ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
    CPen* previous = dc->SelectObject(&pen);
    const int mode = dc->SetBkMode(TRANSPARENT);
    Frame(dc, rect);
    dc->SetBkMode(mode);
    dc->SelectObject(previous);
}

void CRectTracker::DrawFeedback(CDC* dc) const {
    if (!m_tracking)
        return;
    CPen pen(m_style == kSolidLine ? PS_SOLID : PS_DOT, 1, RGB(0, 0, 0));
    CPen* previous = dc->SelectObject(&pen);
    const int rop = dc->SetROP2(R2_NOT);
    // Only the dots invert, not the gaps between them.
    const int mode = dc->SetBkMode(TRANSPARENT);
    Frame(dc, Normalized(m_rect));
    dc->SetBkMode(mode);
    dc->SetROP2(rop);
    dc->SelectObject(previous);
}
