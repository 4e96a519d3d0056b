#include "model/geometry/path/Path.h"

#include "model/output/OutputText.h"

#include <algorithm>
#include <climits>

namespace {

// Entries of the point array written on one line.
constexpr int kEntriesPerLine = 10;

// Flags that begin a new figure in the script data.
bool StartsFigure(int flag) {
    return flag == CQELPath::kFlagFigureStart || flag == CQELPath::kFlagEllipse ||
           flag == CQELPath::kFlagSegmentFour || flag == CQELPath::kFlagRectangle ||
           flag == CQELPath::kFlagSegmentSeven;
}

int SaturatedInt(long long value) {
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

// The point array (x, y and flag of each point) and the "initPth" call. In a
// closed path, a figure that ends in a line gets an extra entry back to its
// start before the next figure begins.
int CQELPath::WriteGeometryInitJS(FILE* file, int, DWORD) {
    if (!file)
        return 1;
    WriteOutput(file, "var pts =new  Array(\n");
    const int count = GetPointCount();
    int extra = 0;
    int figureStart = 0;
    for (int i = 0; i < count; ++i) {
        if (i >= 1 && !m_open && m_flags[i - 1] == kFlagLine && StartsFigure(m_flags[i])) {
            WriteOutputFormat(file, ",%d,%d,%d", int(m_points[figureStart].x),
                              int(m_points[figureStart].y), kFlagLine);
            ++extra;
            figureStart = i;
        }
        WriteOutputFormat(file, i + extra == 0 ? "%d,%d,%d" : ",%d,%d,%d", int(m_points[i].x),
                          int(m_points[i].y), int(m_flags[i]));
        if (i >= 1 && (i + extra) % kEntriesPerLine == 0)
            WriteOutput(file, "\n");
    }
    WriteOutput(file, ");\n\n");
    const long long margin = 2LL * std::max<int32_t>(m_strokeWidth, 1);
    const unsigned shapeCode = (m_open ? 1u : 0u) * 8 + 3;
    WriteOutputFormat(file, "initPth(%-u,%-u,%-u,%d,%d,%d,pts);\n", unsigned(m_index), shapeCode,
                      unsigned(GetPathLength()), SaturatedInt(m_width + margin),
                      SaturatedInt(m_height + margin), count + extra);
    return 1;
}
