// The small drawing routines that both object renderers share: a point list
// with flags as moves, lines and curves, the placeholder of content that
// cannot be shown, the order badges and the names of media types.
#include "model/object/QELObject.h"

#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/ObjectDrawRecipes.h"
#include "platform/gdi/Gdi.h"

#include <cstdio>
#include <vector>

namespace {

// Point-list flags.
constexpr int kFlagMove = 0;
constexpr int kFlagLine = 1;
constexpr int kFlagEllipse = 3;
// Flags 3 and 4 draw the same ellipse from two points but take up 2 and 4 entries of the list.
constexpr int kFlagEllipseWide = 4;
constexpr int kFlagRectangle = 5;
constexpr int kFlagLineOrMove = 6;
constexpr int kFlagMoveAlt = 7;
constexpr int kFlagBezier = 16;

// Flag 7 is left out, although it also starts a figure. A flag 6 point right after it therefore
// moves instead of drawing a line.
bool IsMoveOrLine(int flag) {
    return flag == kFlagMove || flag == kFlagLine;
}

bool SamePoint(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

// Makes 45 lines of 8 degrees. The last point, at 360, equals the first, so the ellipse closes
// itself.
void DrawPathEllipse(CDC* dc, POINT first, POINT second) {
    dc->MoveTo(PathEllipsePoint(first, second, 0));
    for (int degrees = kPathEllipseStep; degrees <= 360; degrees += kPathEllipseStep)
        dc->LineTo(PathEllipsePoint(first, second, degrees));
}

constexpr const char* kPlaceholderFace = "Tahoma";
constexpr COLORREF kPlaceholderTextColor = 0xB0B0B0;
constexpr UINT kCaptionFormat = DT_CENTER | DT_SINGLELINE | DT_WORDBREAK | DT_NOPREFIX;

bool CreatePlaceholderFont(CFont& font, int height) {
    // The negative height asks for the height of the characters, without the font's internal
    // leading.
    return font.CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                           VARIABLE_PITCH | FF_SWISS, kPlaceholderFace) != FALSE;
}

// Names of the media types, in the order of the media dialog's list.
constexpr const char* kMediaTypeNames[] = {
    "Publish File", "General Plug-in", "HTML (IFrame)", "SVG",   "Java Applet", "Shockwave",
    "Flash",        "Quicktime",       "Realaudio",     "Video", "Sound/Music", "Other File Type",
};

} // namespace

// Walks the list once, each case advancing the index by the entries it uses. Unless the geometry
// is open, a figure is closed by a line to its start when the next one begins or the list ends.
// DrawGeo also calls this inside a path bracket, where the calls build the area to fill.
void CQELObject::DrawPathOutline(CDC* dc, int count, const POINT* points, const int* flags) {
    const bool open = m_geometry && m_geometry->IsOpen();
    // The index of the current figure's first point, or -1 when there is nothing to close, as
    // after an ellipse or rectangle.
    int start = -1;
    auto closeFigure = [&](int index) {
        if (index > 0 && start >= 0 && !open)
            dc->LineTo(points[start]);
    };
    int index = 0;
    while (index < count) {
        const int flag = flags[index];
        switch (flag) {
        case kFlagMove:
        case kFlagMoveAlt:
            // The closing line starts at the current position, so it must come before the move to
            // the new figure.
            closeFigure(index);
            dc->MoveTo(points[index]);
            start = index;
            index += 1;
            break;
        case kFlagLine: {
            // A run of lines goes to the device context at once, each line
            // still its own segment. A line back to the point before the
            // last retraces it: skipped.
            thread_local std::vector<POINT> run;
            // The vector keeps its memory between calls, but also the points of the last run, so
            // it is emptied first.
            run.clear();
            for (; index < count && flags[index] == kFlagLine; ++index) {
                // With a move to A, then lines to B and A, only the line from A to B is drawn. The
                // index check keeps the look back inside the list.
                if (!(index >= 2 && IsMoveOrLine(flags[index - 2]) &&
                      SamePoint(points[index], points[index - 2])))
                    run.push_back(points[index]);
            }
            if (!run.empty())
                dc->LineSegmentsTo(run.data(), int(run.size()));
            break;
        }
        case kFlagEllipse:
        case kFlagEllipseWide:
            closeFigure(index);
            start = -1;
            if (index + 1 < count)
                DrawPathEllipse(dc, points[index], points[index + 1]);
            // May step past the end of a short list, which simply ends the loop.
            index += flag == kFlagEllipse ? 2 : 4;
            break;
        case kFlagRectangle: {
            closeFigure(index);
            start = -1;
            if (index + 1 < count) {
                const POINT a = points[index];
                const POINT b = points[index + 1];
                dc->MoveTo(a.x, a.y);
                dc->LineTo(b.x, a.y);
                dc->LineTo(b.x, b.y);
                dc->LineTo(a.x, b.y);
                dc->LineTo(a.x, a.y);
            }
            index += 2;
            break;
        }
        case kFlagLineOrMove:
            // Continues the line only after a flag 0 or 1 point; after a curve, an ellipse or a
            // rectangle it moves. The figure's start is left unchanged.
            if (index > 0 && IsMoveOrLine(flags[index - 1]))
                dc->LineTo(points[index]);
            else
                dc->MoveTo(points[index]);
            index += 1;
            break;
        case kFlagBezier:
            // A curve takes two control points and an end point and begins at the current
            // position. With fewer than three entries left nothing is drawn, and the step of 2
            // ends the loop.
            if (index + 2 < count) {
                dc->PolyBezierTo(points + index, 3);
                index += 3;
            } else {
                index += 2;
            }
            break;
        default:
            // An unknown flag must still advance, or the loop would not end.
            index += 1;
            break;
        }
    }
    // With two points or fewer, a closing line would just retrace the single line.
    if (open || start < 0 || count - 1 <= 1)
        return;
    // The figure already ends where it began, so the closing line would have no length.
    if (IsMoveOrLine(flags[start]) && SamePoint(points[count - 1], points[start]))
        return;
    dc->LineTo(points[start]);
}

void CQELObject::DrawPlaceholder(CDC* dc, const RECT& box, const char* caption,
                                 const char* detail) {
    RECT frame = PlaceholderFrame(box);
    const bool imageOrNone = !m_geometry || m_geometry->GetKind() == 0 ||
                             m_geometry->GetKind() == CQELGeometry::kKindImage;
    // Other kinds get the text without this frame. The brush belongs to the system, and the
    // wrapper from FromHandle does not delete it.
    if (imageOrNone)
        dc->FrameRect(&frame, CBrush::FromHandle(GetSysColorBrush(COLOR_3DDKSHADOW)));

    int bigHeight = 0;
    int smallHeight = 0;
    PlaceholderFontHeights(CQELMain::Thread().viewScaleX, bigHeight, smallHeight);
    CFont bigFont;
    // Nothing in the device context has been changed yet, so this return needs no restoring, while
    // the failure of the small font below has to undo three settings.
    if (!CreatePlaceholderFont(bigFont, bigHeight))
        return;
    const COLORREF oldTextColor = dc->SetTextColor(kPlaceholderTextColor);
    const int oldBkMode = dc->SetBkMode(TRANSPARENT);
    CFont* oldFont = dc->SelectObject(&bigFont);
    CFont smallFont;
    if (!CreatePlaceholderFont(smallFont, smallHeight)) {
        dc->SelectObject(oldFont);
        dc->SetTextColor(oldTextColor);
        dc->SetBkMode(oldBkMode);
        return;
    }
    if (m_geometry) {
        // Keeps the text clear of the inner half of the line: a stroke width of 5 gives an inset
        // of 3. Without a geometry no text is drawn.
        const int inset = m_geometry->GetStrokeWidth() / 2 + 1;
        RECT text = {frame.left + inset, frame.top + inset, frame.right - inset,
                     frame.bottom - inset};
        if (caption)
            dc->DrawText(caption, -1, &text, kCaptionFormat | DT_END_ELLIPSIS);
        dc->SelectObject(&smallFont);
        // Each line moves the top down by its own font height and the gap. At scale 1 the second
        // line starts 25 below the first and the third 17 below that.
        text.top += bigHeight + kPlaceholderLineGap;
        const char* what =
            m_geometry->GetKind() == CQELGeometry::kKindImage ? "Not Found" : "Placeholder";
        dc->DrawText(what, -1, &text, kCaptionFormat | DT_END_ELLIPSIS);
        text.top += smallHeight + kPlaceholderLineGap;
        // The path form of the ellipsis shortens the middle, so the file name at the end stays
        // readable where it fits.
        if (detail)
            dc->DrawText(detail, -1, &text, kCaptionFormat | DT_PATH_ELLIPSIS);
    }
    // The fonts must be out of the device context before they are deleted below.
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldTextColor);
    dc->SetBkMode(oldBkMode);
    bigFont.DeleteObject();
    smallFont.DeleteObject();
}

void CQELObject::DrawOrderBadge(CDC* dc, const RECT& box, int number) {
    // Enough for any 32-bit number: at most 11 characters and the closing zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    RECT badge = OrderBadgeRect(box);
    CGdiObject* oldFont = dc->SelectStockObject(DEFAULT_GUI_FONT);
    CBrush* oldBrush = dc->SelectObject(CBrush::FromHandle(GetSysColorBrush(COLOR_ACTIVECAPTION)));
    const COLORREF oldTextColor = dc->SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
    // The text background matches the badge's fill, so no differing box shows behind the digits.
    const COLORREF oldBkColor = dc->SetBkColor(GetSysColor(COLOR_ACTIVECAPTION));
    dc->Rectangle(&badge);
    dc->DrawText(text, -1, &badge, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(oldTextColor);
    dc->SetBkColor(oldBkColor);
    if (oldFont)
        dc->SelectObject(oldFont);
    if (oldBrush)
        dc->SelectObject(oldBrush);
}

// The result tells the caller whether a badge was drawn. A label of 0 means the object has no
// number to show.
bool CQELObject::DrawMemberOrderBadge(CDC* dc, const RECT& box) {
    if (!(GetObjectDrawState().orderNumberFlags & kShowMemberOrder) || m_memberOrderLabel == 0)
        return false;
    DrawOrderBadge(dc, box, m_memberOrderLabel);
    return true;
}

bool CQELObject::DrawPageOrderBadge(CDC* dc, const RECT& box) {
    if (!(GetObjectDrawState().orderNumberFlags & kShowPageOrder) || m_pageOrderLabel == 0)
        return false;
    DrawOrderBadge(dc, box, m_pageOrderLabel);
    return true;
}

const char* MediaTypeName(unsigned type) {
    // The type is unsigned, so a negative value converted by the caller becomes very large and
    // this one check catches it too. Valid types are 0 to 11.
    if (type >= sizeof kMediaTypeNames / sizeof kMediaTypeNames[0])
        return nullptr;
    return kMediaTypeNames[type];
}
