// The outline of an object being dragged. The editing view draws with an
// inverting mix mode, so drawing the outline of the previous call again
// erases it; the points of that call are kept in the model's outline
// buffers until the next call or the next change of edit mode.
#include "model/object/QELObject.h"

#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/UserInterface.h"

#include <vector>

namespace {

constexpr int kCurveControlFlag = 16;
constexpr int kHandleSize = 4;
constexpr int kHandleHalf = 2;
// Destination inverted where the source is black: NOT (source XOR destination).
constexpr DWORD kInvertUnderBlack = 0x00990066;
// Without point editing only the last four points' controls and handles
// are shown: those of the segment being drawn.
constexpr int kTrailingCount = 4;

int FirstShown(int count) {
    if (GetObjectDrawState().viewEditMode == kEditModeMovePoints)
        return 0;
    return count < kTrailingCount ? kTrailingCount : count - kTrailingCount;
}

bool SamePoint(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

// Draws the outline held in the buffers.
static void DrawCachedOutline(CQELObject* object, CDC* dc, CDC* square) {
    const CQELGeometry* geometry = object->GetGeometry();
    std::vector<POINT>& points = CQELMain::OutlinePoints(0);
    std::vector<int32_t>& flags = CQELMain::OutlineTypes(0);
    std::vector<POINT>& handles = CQELMain::OutlinePoints(1);
    const int count = int(flags.size());
    const int handleCount = int(CQELMain::OutlineTypes(1).size());
    if (count > 0) {
        if (geometry && geometry->GetKind() == CQELGeometry::kKindPath) {
            object->DrawPathOutline(dc, count, points.data(), flags.data());
            const int mode = GetObjectDrawState().viewEditMode;
            if (mode == kEditModeMovePoints || mode == kEditModeDrawCurves) {
                CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
                CPen* oldPen = dc->SelectObject(&dotted);
                for (int k = FirstShown(count); k < count; ++k) {
                    if (flags[k] != kCurveControlFlag || k <= 0 || k + 2 >= count ||
                        flags[k + 1] != kCurveControlFlag)
                        continue;
                    dc->MoveTo(points[k - 1]);
                    dc->LineTo(points[k]);
                    dc->MoveTo(points[k + 1]);
                    dc->LineTo(points[k + 2]);
                    ++k;
                }
                dc->SelectObject(oldPen);
            }
        } else {
            dc->MoveTo(points[0]);
            int drawn = 1;
            for (int j = 1; j < count; ++j) {
                if (j >= 2 && SamePoint(points[j], points[j - 2]))
                    continue;
                dc->LineTo(points[j]);
                ++drawn;
            }
            if (geometry && !geometry->IsOpen() && drawn > 2)
                dc->LineTo(points[0]);
        }
    }
    for (int k = FirstShown(handleCount); k < handleCount; ++k)
        dc->BitBlt(handles[k].x - kHandleHalf, handles[k].y - kHandleHalf, kHandleSize, kHandleSize,
                   square, 0, 0, kInvertUnderBlack);
}

int CQELObject::XORDraw(CDC* dc, const RECT&, const RECT&) {
    if (!dc || !dc->GetSafeHdc())
        return 0;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) {
        AfxMessageBox("Error creating DC in XORDraw", MB_ICONSTOP);
        return 0;
    }
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CBitmap square;
    square.CreateCompatibleBitmap(dc, kHandleSize, kHandleSize);
    CBitmap* oldBitmap = memory.SelectObject(&square);
    memory.PatBlt(0, 0, kHandleSize, kHandleSize, BLACKNESS);

    std::vector<POINT>& points = CQELMain::OutlinePoints(0);
    std::vector<int32_t>& flags = CQELMain::OutlineTypes(0);
    std::vector<POINT>& handles = CQELMain::OutlinePoints(1);
    std::vector<int32_t>& codes = CQELMain::OutlineTypes(1);
    if (!flags.empty())
        DrawCachedOutline(this, dc, &memory);

    const int count = m_geometry ? m_geometry->GetDrawPointCount() : 0;
    const int handleCount = m_geometry ? m_geometry->GetHandleCount() : 0;
    bool draw = true;
    if (count != int(flags.size()) || handles.empty() || codes.empty()) {
        FreeOutlineBuffers();
        if (count == 0) {
            draw = false;
        } else {
            points.resize(size_t(count));
            flags.resize(size_t(count));
            if (handleCount > 0) {
                // Handles are filled as rectangles: pairs of points.
                handles.resize(size_t(handleCount + (handleCount & 1)));
                codes.resize(size_t(handleCount));
            }
        }
    }
    if (draw) {
        m_geometry->GetDrawPoints(points.data(), flags.data());
        if (!handles.empty())
            m_geometry->GetHandlePoints(reinterpret_cast<RECT*>(handles.data()), codes.data());
        DrawCachedOutline(this, dc, &memory);
    }

    dc->SelectObject(oldPen);
    memory.SelectObject(oldBitmap);
    square.DeleteObject();
    memory.DeleteDC();
    return 1;
}
