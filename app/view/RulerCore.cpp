/*
 * Keeps a ruler's scroll, zoom, tabs and cursor marker, turns mouse input into tab changes and
 * draws the result. Tabs are held in page units; multiplying by the zoom gives scale pixels, and
 * subtracting the scroll and adding the origin gives ruler client pixels. A button press picks a
 * tab or the corner button and takes the capture, moves pass through MoveTabTo, and the release
 * ends the drag. Repaints, messages and commands go out through the host, which may be null. The
 * last functions offer guide sizes and carry tabs to and from the document.
 */
#include "app/view/RulerCore.h"

#include "document/QELDoc.h"
#include "model/core/QELMain.h"
#include "platform/base/StringTable.h"
#include "platform/gdi/Gdi.h"

#include <cmath>

namespace {

constexpr const char* kTooManyTabsText =
    "You have exceeded the maximum of %d tabs for this ruler.\n\nPlease delete an unused tab or "
    "'Clear all Tabs' from the Guide\\Display Options.\n\nTo delete a tab use the Right-Click "
    "menu 'Delete Tab or drag the tab off the ruler.";

// These three steps are in page units and grow with the zoom, while the minimum label spacing
// below is in pixels.
constexpr int kMinorStep = 10;
constexpr int kMajorStep = 100;
constexpr int kLabelStep = 100;
constexpr float kLabelMinimumSpacing = 27.0f;
// A tab's picture: 6 x 6 pixels, 8 pixels across the ruler.
constexpr int kTabSize = 6;
constexpr int kTabAcross = 8;
// The corner button, x from the view's left edge, y in the scale strip.
constexpr RECT kCornerButton = {-19, 5, -6, 18};
constexpr int kFrameEnd = 18;

COLORREF SystemColour(int index) {
    return COLORREF(GetSysColor(index));
}

void Line(CDC* dc, int x0, int y0, int x1, int y1) {
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
}

} // namespace

CRulerCore::CRulerCore(bool vertical) : m_vertical(vertical) {}

void CRulerCore::SetScrollAndZoom(int scroll, float zoom) {
    if (scroll == -1) {
        if (m_host)
            m_host->RepaintRuler();
        return;
    }
    // Compared with the zoom as passed, before it is corrected, so a zoom of 0 counts as a change
    // each time.
    const bool changed = scroll != m_scroll || zoom != m_zoom;
    m_scroll = scroll;
    // The labels divide by the zoom.
    m_zoom = zoom > 0 ? zoom : 1.0f;
    if (changed && m_host)
        m_host->RepaintRuler();
}

void CRulerCore::SetLength(int length) {
    if (length == m_length)
        return;
    m_length = length;
    if (m_host)
        m_host->RepaintRuler();
}

void CRulerCore::SetOrigin(int origin) {
    if (origin == m_origin)
        return;
    m_origin = origin;
    if (m_host)
        m_host->RepaintRuler();
}

// ---- Tabs ---------------------------------------------------------------------

int CRulerCore::FindFreeTab() const {
    // Position 0 doubles as the mark of an unused tab, so no tab can be kept at the very start of
    // the scale.
    for (int index = 0; index < kRulerTabCount; ++index)
        if (m_tabs[index] == 0)
            return index;
    return -1;
}

int CRulerCore::AddTab(int pixels) {
    const int index = FindFreeTab();
    if (index < 0)
        return 0;
    // `pixels` is a scale pixel with the scroll already in it; at zoom 2, 100 is stored as 50.
    m_tabs[index] = int(pixels / m_zoom);
    if (m_host)
        m_host->RepaintRuler();
    return pixels;
}

void CRulerCore::ClearAllTabs() {
    for (int& tab : m_tabs)
        tab = 0;
    if (m_host)
        m_host->RepaintRuler();
}

// Expects a point from ToScalePoint, which includes the scroll. A tab at 50 with zoom 2 is hit
// from 100 to 105 along the ruler and from 8 to 13 across it. Where pictures overlap, the lowest
// index wins.
int CRulerCore::HitTab(POINT scalePoint) const {
    const int along = m_vertical ? scalePoint.y : scalePoint.x;
    const int across = m_vertical ? scalePoint.x : scalePoint.y;
    for (int index = 0; index < kRulerTabCount; ++index) {
        if (m_tabs[index] == 0)
            continue;
        const int pixel = int(m_tabs[index] * m_zoom);
        if (along >= pixel && along < pixel + kTabSize && across >= kTabAcross &&
            across < kTabAcross + kTabSize)
            return index;
    }
    return -1;
}

// Takes scale pixels and stores page units; a result of 0 frees the tab. The index is not checked
// here, so callers must pass a valid one. Moves within one page unit end early without a repaint:
// at zoom 2, pixels 100 and 101 both mean 50.
void CRulerCore::MoveTabTo(int index, int pixels) {
    const int position = int(pixels / m_zoom);
    if (position == m_tabs[index])
        return;
    // Worked out before the position is overwritten, because the strip the guide leaves has to be
    // repainted as well as the one it enters.
    const int oldPixel = int(m_tabs[index] * m_zoom) - m_scroll;
    m_tabs[index] = position;
    if (!m_host)
        return;
    m_host->RepaintRuler();
    m_host->RepaintViewStrip(oldPixel);
    m_host->RepaintViewStrip(pixels - m_scroll);
}

// ---- Mouse --------------------------------------------------------------------

POINT CRulerCore::ToScalePoint(POINT point) const {
    // Only the coordinate along the ruler changes. With scroll 50 and origin 20, client pixel 130
    // becomes scale pixel 160.
    if (m_vertical)
        return POINT{point.x, point.y + m_scroll - m_origin};
    return POINT{point.x + m_scroll - m_origin, point.y};
}

bool CRulerCore::PointAfterOrigin(POINT scalePoint) const {
    // The scale coordinate is client + scroll - origin, so being above the scroll means the client
    // point lies beyond the origin.
    return (m_vertical ? scalePoint.y : scalePoint.x) > m_scroll;
}

void CRulerCore::OnLeftButtonDown(POINT point) {
    const POINT scale = ToScalePoint(point);
    m_dragged = -1;
    // Only the horizontal ruler has the corner button. Its x range is negative because it lies
    // before the view's edge: with an origin of 22 it covers client pixels 3 to 16, both ends
    // included.
    if (!m_vertical) {
        const int x = point.x - m_origin;
        if (x >= kCornerButton.left && x <= kCornerButton.right && point.y >= kCornerButton.top &&
            point.y <= kCornerButton.bottom) {
            m_cornerPressed = true;
            m_capture = true;
            return;
        }
    }
    // A click at or before the scale origin never makes a tab.
    if (!PointAfterOrigin(scale))
        return;
    // A used tab under the mouse is picked up; otherwise the first free one is taken, and only
    // when there is none does the message appear.
    int tab = HitTab(scale);
    if (tab < 0)
        tab = FindFreeTab();
    if (tab < 0) {
        if (m_host) {
            CString text;
            // The table's text is preferred, with the built-in one as the fallback when the lookup
            // gives null. Both are used as the format for the tab limit.
            const char* format = StringTable::Find(kStringTooManyTabs);
            text.Format(format ? format : kTooManyTabsText, kRulerTabCount);
            m_host->ShowMessage(text);
        }
        return;
    }
    m_dragged = tab;
    m_capture = true;
    // Places the tab at the click at once. The capture and the dragged index must be set before
    // this, or the move would only report the mouse position.
    OnMouseMove(point);
    if (m_host && m_dragged >= 0)
        m_host->TrackingLine(m_tabs[m_dragged]);
}

void CRulerCore::OnMouseMove(POINT point) {
    const POINT scale = ToScalePoint(point);
    if (m_cornerPressed)
        return;
    if (m_host) {
        // Reported without a drag too; the axis this ruler does not measure is given as 0.
        const int along = int((m_vertical ? scale.y : scale.x) / m_zoom);
        m_host->MousePosition(m_vertical ? 0 : along, m_vertical ? along : 0);
    }
    if (!m_capture || m_dragged < 0)
        return;
    const int alongRaw = m_vertical ? point.y : point.x;
    const int acrossRaw = m_vertical ? point.x : point.y;
    const bool inside =
        acrossRaw >= 0 && acrossRaw <= kRulerStrip && alongRaw >= 0 && alongRaw <= m_length;
    // Off the ruler the tab goes to its lower limit 0, which frees it.
    const int pixels = inside ? std::max(m_vertical ? scale.y : scale.x, LONG(0)) : 0;
    // A tab freed by leaving the ruler is still the dragged one, so coming back before the release
    // gives it a position again.
    MoveTabTo(m_dragged, pixels);
    if (m_host)
        m_host->TrackingLine(m_tabs[m_dragged] == 0 ? -1 : m_tabs[m_dragged]);
}

void CRulerCore::OnLeftButtonUp(POINT point) {
    if (!m_capture)
        return;
    // The command is posted only when the button is released over the corner button as well; a
    // release elsewhere drops the press.
    if (m_cornerPressed) {
        m_cornerPressed = false;
        m_capture = false;
        const int x = point.x - m_origin;
        if (x >= kCornerButton.left && x <= kCornerButton.right && point.y >= kCornerButton.top &&
            point.y <= kCornerButton.bottom && m_host)
            m_host->PostCommand(kCmdGuideDisplayOptions);
        if (m_host)
            m_host->RepaintRuler();
        return;
    }
    // Runs while the capture still holds, so the release point is the tab's final position, and a
    // release off the ruler frees it.
    OnMouseMove(point);
    m_capture = false;
    m_dragged = -1;
    if (m_host) {
        m_host->TrackingLine(-1);
        m_host->RepaintView();
    }
}

// ---- Cursor marker ------------------------------------------------------------

void CRulerCore::ShowCursorMarker(bool on) {
    if (on == m_cursorOn)
        return;
    m_cursorOn = on;
    if (m_host)
        m_host->RepaintRuler();
}

void CRulerCore::MoveCursorMarker(int x, int y) {
    const int position = m_vertical ? y : x;
    if (position == m_cursorPosition)
        return;
    // Stored while the marker is hidden too, so that showing it later starts from the latest
    // position.
    m_cursorPosition = position;
    if (m_cursorOn && m_host)
        m_host->RepaintRuler();
}

int CRulerCore::CursorMarkerPixel() const {
    if (!m_cursorOn || m_cursorPosition < 0)
        return -1;
    // Position 100 at zoom 2 with scroll 50 and origin 22 gives 200 - 50 + 22 = 172.
    const int pixel = int(m_cursorPosition * m_zoom) - m_scroll + m_origin;
    // Only strictly inside the view's extent along the ruler.
    if (pixel <= m_origin || pixel >= m_origin + m_length)
        return -1;
    return pixel;
}

// ---- Context menu -------------------------------------------------------------

CRulerCore::MenuState CRulerCore::ContextMenuAt(POINT point) const {
    MenuState state;
    const POINT scale = ToScalePoint(point);
    const bool after = PointAfterOrigin(scale);
    if (after)
        state.hitTab = HitTab(scale);
    // Whether a tab is still free is not looked at here; InsertTabAt finds that out and shows the
    // message.
    state.insertEnabled = after && state.hitTab < 0;
    state.deleteEnabled = state.hitTab >= 0;
    return state;
}

void CRulerCore::InsertTabAt(POINT point) {
    const int tab = FindFreeTab();
    if (tab < 0) {
        if (m_host) {
            CString text;
            const char* format = StringTable::Find(kStringTooManyTabs);
            text.Format(format ? format : kTooManyTabsText, kRulerTabCount);
            m_host->ShowMessage(text);
        }
        return;
    }
    const POINT scale = ToScalePoint(point);
    MoveTabTo(tab, std::max(m_vertical ? scale.y : scale.x, LONG(0)));
}

void CRulerCore::DeleteTab(int index) {
    // The range test has to come first, as the last test reads the array and MoveTabTo does not
    // check its index.
    if (index < 0 || index >= kRulerTabCount || m_tabs[index] == 0)
        return;
    MoveTabTo(index, 0);
}

// ---- Scale --------------------------------------------------------------------

std::vector<RulerLabel> CRulerCore::Labels() const {
    std::vector<RulerLabel> labels;
    float spacing = kLabelStep * m_zoom;
    // Doubles the distance until the numbers have room: at zoom 0.1 it goes from 10 to 20 to 40
    // pixels, which is a label every 400 page units. The lower bound ends the loop for a spacing
    // too small to be of use.
    while (spacing < kLabelMinimumSpacing && spacing > 0.01f)
        spacing *= 2;
    const int step = int(spacing);
    // A step of 0 would divide by zero in the remainder below and never advance the loop.
    if (spacing <= 0 || step <= 0)
        return labels;
    const int remainder = m_scroll % step;
    // The vertical ruler starts with the first full step after the scroll, the horizontal one at
    // or before the view's edge, so that a partly visible number is drawn. With scroll 250 and
    // zoom 1 the first labels are 300 at pixel 50 and 200 at pixel -50.
    int pixel = m_vertical ? step - remainder : -remainder;
    float distance = float(pixel);
    // The pixel advances by whole steps but the value comes from the unrounded distance, so the
    // lost fractions do not add up in the numbers. The added 0.5 rounds to the nearest unit.
    for (; pixel < m_length; pixel += step, distance += spacing)
        labels.push_back(RulerLabel{pixel, int((m_scroll + distance) / m_zoom + 0.5f)});
    return labels;
}

void CRulerCore::Ticks(std::vector<int>& major, std::vector<int>& minor) const {
    major.clear();
    minor.clear();
    const int majorStep = int(kMajorStep * m_zoom);
    // Guards the remainder in the loop against division by zero.
    if (majorStep == 0)
        return;
    const int minorStep = int(kMinorStep * m_zoom);
    // A minor step below 2 pixels means visiting each pixel, so that major ticks are still found.
    const int increment = minorStep < 2 ? 1 : minorStep;
    // Lines the first tick up with the scroll, and may be negative: at zoom 1 with scroll 25 it is
    // (10 - 25) % 10 = -5, which stands for scale pixel 20.
    const int start = minorStep == 0 ? 1 : (minorStep - m_scroll) % minorStep;
    for (int pixel = start; pixel < m_length; pixel += increment) {
        // With the same scroll, pixel 75 is scale pixel 100 and becomes a major tick. Ticks that
        // would lie too close together are left out by the step tests.
        if ((pixel + m_scroll) % majorStep == 0) {
            if (majorStep > 2)
                major.push_back(pixel);
        } else if (minorStep > 1) {
            minor.push_back(pixel);
        }
    }
}

// Paints from back to front: background, strip, ticks, numbers, tabs and finally the cursor
// marker, so later parts lie over earlier ones.
void CRulerCore::Draw(CDC* dc, int width, int height) const {
    const COLORREF window = SystemColour(COLOR_WINDOW);
    const COLORREF text = SystemColour(COLOR_WINDOWTEXT);
    const RECT all = {0, 0, width, height};
    dc->FillSolidRect(&all, SystemColour(COLOR_BTNFACE));

    // Frame: the window colour inside, the window-frame colour on the left
    // and top edges.
    RECT strip = m_vertical ? RECT{2, 0, 21, height} : RECT{0, 0, width, kFrameEnd + 1};
    dc->FillSolidRect(&strip, window);
    CPen framePen(PS_SOLID, 1, SystemColour(COLOR_WINDOWFRAME));
    CPen textPen(PS_SOLID, 1, text);
    // Kept to be selected again at the end, because a GDI object must not be deleted while a
    // device context still holds it, and the pens here are local.
    CPen* previousPen = dc->SelectObject(&framePen);
    if (m_vertical) {
        Line(dc, 2, 0, 2, height);
    } else {
        Line(dc, 0, 0, width, 0);
    }

    // Everything along the ruler counts from the view's edge.
    auto along = [&](int pixel) { return pixel + m_origin; };
    dc->SelectObject(&textPen);
    std::vector<int> major, minor;
    Ticks(major, minor);
    for (int pixel : major) {
        const int p = along(pixel);
        if (m_vertical) {
            Line(dc, 5, p, 9, p);
            Line(dc, 13, p, 17, p);
        } else {
            Line(dc, p, 3, p, 5);
            Line(dc, p, 13, p, 15);
        }
    }
    for (int pixel : minor) {
        const int p = along(pixel);
        if (m_vertical)
            Line(dc, 10, p, 12, p);
        else
            Line(dc, p, 8, p, 10);
    }

    CFont font;
    font.CreateFont(-8, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    CFont* previousFont = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    for (const RulerLabel& label : Labels()) {
        CString number;
        number.Format("%d", label.value);
        const int p = along(label.pixel);
        if (m_vertical) {
            // The box ends just below the tick, so the number stands above it; on the horizontal
            // ruler the number is centred on the tick instead.
            RECT box = {4, p - 11, 21, p + 1};
            dc->DrawText(number, &box, DT_LEFT | DT_BOTTOM | DT_SINGLELINE);
        } else {
            RECT box = {p - 20, 3, p + 20, 16};
            dc->DrawText(number, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    dc->SelectObject(previousFont);

    // Tabs: a small filled triangle pointing at the position.
    CBrush tabBrush(text);
    CBrush* previousBrush = dc->SelectObject(&tabBrush);
    for (int index = 0; index < kRulerTabCount; ++index) {
        if (m_tabs[index] == 0)
            continue;
        // Rounds position times zoom just as HitTab does, so the picture and the area that reacts
        // to the mouse coincide.
        const int p = along(int(m_tabs[index] * m_zoom) - m_scroll);
        POINT corners[3];
        if (m_vertical) {
            corners[0] = POINT{kTabAcross, p};
            corners[1] = POINT{kTabAcross + kTabSize - 1, p};
            corners[2] = POINT{kTabAcross, p + kTabSize - 1};
        } else {
            corners[0] = POINT{p, kTabAcross};
            corners[1] = POINT{p + kTabSize - 1, kTabAcross};
            corners[2] = POINT{p, kTabAcross + kTabSize - 1};
        }
        dc->Polygon(corners, 3);
    }
    dc->SelectObject(previousBrush);

    const int cursor = CursorMarkerPixel();
    if (cursor >= 0) {
        CPen dotted(PS_DOT, 1, text);
        dc->SelectObject(&dotted);
        if (m_vertical)
            Line(dc, 2, cursor, 16, cursor);
        else
            Line(dc, cursor, 6, cursor, 20);
        // The dotted pen ends with this block, so another pen has to be selected first.
        dc->SelectObject(&textPen);
    }
    dc->SelectObject(previousPen);
}

// ---- Guide sizes --------------------------------------------------------------

std::vector<GuideSize> GuideSizeChoices() {
    // Passed by reference for ResolveTarget to replace with the actual target, which the
    // comparison with kTargetMobile relies on.
    int target = kTargetCurrent;
    CQELMain::ResolveTarget(target);
    struct Size {
        int width, height;
    };
    const bool mobile = target == kTargetMobile;
    const Size presets[3] = {mobile ? Size{176, 220} : Size{640, 480},
                             mobile ? Size{240, 320} : Size{800, 600},
                             mobile ? Size{320, 356} : Size{1024, 768}};
    std::vector<GuideSize> choices;
    for (int index = 0; index < 3; ++index)
        choices.push_back(GuideSize{kGuideSizeFirstCommand + index, presets[index].width,
                                    presets[index].height, CString()});
    // The user's own size comes last. The commands run on without a gap in the order of the list,
    // which ChooseGuideSize needs to turn a command into an index.
    choices.push_back(
        GuideSize{kGuideSizeFirstCommand + 3,
                  mobile ? CQELMain::GetMobileUserWidth() : CQELMain::GetUserWidth(),
                  mobile ? CQELMain::GetMobileUserHeight() : CQELMain::GetUserHeight(), CString()});
    for (GuideSize& choice : choices)
        choice.text.Format("%d x %d", choice.width, choice.height);
    return choices;
}

int CheckedGuideSize() {
    return CQELMain::GetPreviewSizePreset(kTargetCurrent);
}

bool ChooseGuideSize(int command) {
    const std::vector<GuideSize> choices = GuideSizeChoices();
    // Command 23914, for example, gives index 1, the second preset.
    const int index = command - kGuideSizeFirstCommand;
    if (index < 0 || index >= int(choices.size()))
        return false;
    const GuideSize& choice = choices[size_t(index)];
    if (choice.width == CQELMain::GetTargetWidth(kTargetCurrent))
        return false;
    int target = kTargetCurrent;
    CQELMain::ResolveTarget(target);
    // The setters keep 50 to 10000; outside it the target's default holds.
    const bool inRange = choice.width >= 50 && choice.width <= 10000 && choice.height >= 50 &&
                         choice.height <= 10000;
    // One dimension out of range replaces both: a desktop choice of 20 x 500 is set as 800 x 600.
    // Saving follows once both values are set.
    if (target == kTargetMobile) {
        CQELMain::SetMobileTargetWidth(inRange ? choice.width : 240);
        CQELMain::SetMobileTargetHeight(inRange ? choice.height : 320);
        CQELMain::SaveMobilePreviewSizes();
    } else {
        CQELMain::SetTargetWidth(inRange ? choice.width : 800);
        CQELMain::SetTargetHeight(inRange ? choice.height : 600);
        CQELMain::SaveDesktopPreviewSizes();
    }
    return true;
}

// The document stores what GetRulerPos gives; loading adds the scroll back.
void SaveTabsToDocument(const CRulerCore& ruler, CQELDoc& document) {
    const int which = ruler.IsVertical() ? 1 : 0;
    // Unused tabs are written as 0 rather than as 0 minus the scroll. A tab at 120 with scroll 50
    // is stored as 70.
    for (int index = 0; index < kRulerTabCount && index < kTrailerTabCount; ++index)
        document.SetRulerTab(which, index,
                             ruler.GetTabPosition(index) == 0 ? 0 : ruler.GetRulerPos(index));
}

void LoadTabsFromDocument(CRulerCore& ruler, const CQELDoc& document) {
    // The ruler's scroll must be set before this, since it is added to each used position. Tabs
    // beyond what the document holds are cleared, and no repaint is requested.
    const int32_t* tabs = document.GetRulerTabs(ruler.IsVertical() ? 1 : 0);
    for (int index = 0; index < kRulerTabCount; ++index) {
        const int stored = index < kTrailerTabCount ? tabs[index] : 0;
        ruler.SetTabPosition(index, stored == 0 ? 0 : stored + ruler.GetScroll());
    }
}

void RegisterRulerStrings() {
    // The same text serves as the fallback where the message is shown, so the lookup may also fail
    // there.
    StringTable::Set(kStringTooManyTabs, kTooManyTabsText);
}
