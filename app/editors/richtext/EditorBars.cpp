/*
 * Computes the geometry and keeps the input state behind a text ruler and a status bar, making no
 * window calls itself. The ruler functions share one drawing rectangle cut from the client area,
 * and a drag runs press, move, release: moves change just the shown position, and the release
 * commits it. The status bar's buttons follow the same order, but need their pane rectangles
 * first, since a press is matched against them. The remaining functions are stateless and turn
 * widths, key states and prompts into what the panes show.
 */
#include "app/editors/richtext/EditorBars.h"

#include <algorithm>
#include <cstdio>

namespace {

// The right and bottom edges count as outside, so a point on the border of two adjoining panes
// belongs to one of them.
bool Inside(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// The stated widths of the first four panes.
constexpr int kStatedWidths[] = {100, 100, 50, 50};

} // namespace

RECT TextRulerDrawingRect(const RECT& client) {
    RECT drawing = client;
    // Whole-number division: a client 25 high gives 375 / 100 = 3, so the drawing runs from 3 to
    // 22.
    const int inset = (client.bottom - client.top) * 15 / 100;
    drawing.top += inset;
    drawing.bottom -= inset;
    return drawing;
}

std::vector<TextRulerMark> TextRulerMarks(const RECT& drawing) {
    std::vector<TextRulerMark> marks;
    const int width = drawing.right - drawing.left;
    const int height = drawing.bottom - drawing.top;
    // Neither end gets a mark: position 0 is skipped, and a width of 200 stops at 190.
    for (int offset = 10; offset < width; offset += 10) {
        TextRulerMark mark;
        mark.x = offset;
        if (offset % 100 == 0) {
            mark.number = offset / 100;
            mark.top = drawing.top + height * 20 / 100;
            mark.bottom = drawing.bottom;
        } else {
            mark.top = drawing.top + height * 40 / 100;
            mark.bottom = drawing.top + height * 60 / 100;
        }
        marks.push_back(mark);
    }
    return marks;
}

RECT TextRulerMarkerRect(const RECT& drawing, int shown) {
    // Half of 9 is 4, so position 100 covers 96 to 104, with 100 in the centre.
    const int left = drawing.left + shown - kTextRulerMarkerWidth / 2;
    return RECT{left, drawing.bottom - kTextRulerMarkerHeight, left + kTextRulerMarkerWidth,
                drawing.bottom};
}

bool CTextRulerDrag::Press(int x, const RECT& drawing) {
    // The committed position is measured from the drawing rectangle's left
    // edge, which is the client's.
    const int position = drawing.left + m_committed;
    // Both bounds are exclusive: with 100 committed and the drawing at 0, x from 91 to 109 takes
    // hold.
    if (x > position - kTextRulerGrabDistance && x < position + kTextRulerGrabDistance)
        m_dragging = true;
    return m_dragging;
}

bool CTextRulerDrag::Move(int x, const RECT& drawing) {
    if (!m_dragging)
        return false;
    const int shown = x - drawing.left;
    const bool changed = shown != m_shown;
    m_shown = shown;
    return changed;
}

bool CTextRulerDrag::Release(int x, const RECT& drawing) {
    if (!m_dragging)
        return false;
    m_shown = x - drawing.left;
    // The flag outlasts later drags that change nothing, until ClearWidthChanged. The result is
    // true even when the marker did not move.
    if (m_shown != m_committed) {
        m_committed = m_shown;
        m_widthChanged = true;
    }
    m_dragging = false;
    return true;
}

std::vector<int> StatusPaneWidths(int clientWidth, const std::vector<int>& indicatorTextWidths) {
    std::vector<int> widths(std::begin(kStatedWidths), std::end(kStatedWidths));
    for (int width : indicatorTextWidths)
        widths.push_back(width);
    // Missing indicators get width 0 and surplus ones are dropped. With three indicators of 30 the
    // other panes take 290, so a client of 500 leaves 210 for the first pane, while one of 300
    // still gives it 100.
    widths.resize(size_t(kStatusPaneCount), 0);
    int others = 0;
    for (size_t i = 1; i < widths.size(); ++i)
        others += widths[i];
    widths[0] = std::max(kStatedWidths[0], clientWidth - others);
    return widths;
}

void CStatusButtons::SetPaneRect(int pane, const RECT& rect) {
    // The arrays hold three elements, so other pane numbers must not reach them.
    if (pane == kStatusSaveAndClosePane || pane == kStatusCancelPane)
        m_rects[pane] = rect;
}

bool CStatusButtons::Press(POINT point) {
    for (int pane : {kStatusSaveAndClosePane, kStatusCancelPane}) {
        if (Inside(m_rects[pane], point)) {
            m_pressed[pane] = true;
            m_tracking = pane;
            return true;
        }
    }
    return false;
}

bool CStatusButtons::Move(POINT point) {
    if (m_tracking < 0)
        return false;
    const bool inside = Inside(m_rects[m_tracking], point);
    if (inside == m_pressed[m_tracking])
        return false;
    m_pressed[m_tracking] = inside;
    return true;
}

int CStatusButtons::Release() {
    // No point is passed in: the last Move decides, and a pointer that has left the pane yields 0.
    int command = 0;
    if (m_pressed[kStatusSaveAndClosePane])
        command = 1;
    else if (m_pressed[kStatusCancelPane])
        command = 2;
    m_pressed[kStatusSaveAndClosePane] = m_pressed[kStatusCancelPane] = false;
    m_tracking = -1;
    return command;
}

bool CStatusButtons::Pressed(int pane) const {
    return (pane == kStatusSaveAndClosePane || pane == kStatusCancelPane) && m_pressed[pane];
}

StatusIndicators TickIndicators(bool capsLock, bool numLock, bool overwrite, int zeroBasedLine) {
    StatusIndicators indicators;
    indicators.caps = capsLock;
    indicators.num = numLock;
    indicators.overwrite = overwrite;
    char line[32];
    std::snprintf(line, sizeof line, "Line %d", zeroBasedLine + 1);
    indicators.line = line;
    return indicators;
}

std::string StatusPromptText(int id, const std::string& prompt) {
    if (id == 0)
        return " ";
    const size_t lineBreak = prompt.find('\n');
    return lineBreak == std::string::npos ? prompt : prompt.substr(0, lineBreak);
}
