/*
 * Writes the script that sets up a polygon on a published page. WriteGeometryInitJS puts out the
 * vertices as an array and the initPlg call that takes it; with the motion list on,
 * WriteMotionInitJS follows with the motion entries and initMot. Both arrays are named pts, so
 * each call has to come before the next array is written. A closed polygon gets one extra entry
 * that leads back to its first vertex.
 */
#include "model/geometry/polygon/Polygon.h"

#include "model/core/Coordinates.h"
#include "model/output/OutputText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Vertices per line of the point array.
constexpr int kScriptPointsPerLine = 15;
// Shape codes of initPlg: closed 3, open 11.
constexpr unsigned kClosedShapeCode = 3;
constexpr unsigned kOpenShapeStep = 8;
// Output-mode bit that asks for the long motion entries with colours and
// stroke width; their number of values per entry, and entries per line.
constexpr DWORD kLongMotionEntries = 0x80;
constexpr int kLongEntryValues = 9;
constexpr int kShortEntryValues = 5;
constexpr int kLongEntriesPerLine = 5;
constexpr int kShortEntriesPerLine = 10;
// The path object runs its motion once.
constexpr int kMotionPathCode = 1;
constexpr double kDegreesPerRadian = 57.296083;

int32_t Saturate32(long long frame) {
    return int32_t(std::clamp<long long>(frame, INT32_MIN, INT32_MAX));
}

} // namespace

// Needs at least one vertex, since it reads entry count - 1; WriteMotionInitJS calls it only for a
// closed polygon that has one. A single vertex closes one frame after its own.
int32_t CQELPolygon::ClosingMotionFrame() const {
    const int count = GetPointCount();
    const MotionCtrl last = MotionEntry(count - 1);
    if (count == 1)
        return Saturate32((long long)last.frame + 1);
    if (count == 2) {
        // The closing side runs back over the only side: twice the frame at
        // the second vertex.
        return Saturate32(2LL * last.frame);
    }
    // The pace of the last side carried over the closing side.
    const MotionCtrl beforeLast = MotionEntry(count - 2);
    // Both differences are taken the same way round, so their signs cancel. Frames 20 and 30 at
    // distances 200 and 300 give 0.1 frames per unit; a closing side of 50 adds 5, and the path
    // closes at frame 35.
    const float frames = float((long long)beforeLast.frame - last.frame);
    long long distance = (long long)beforeLast.distance - last.distance;
    if (distance == 0)
        distance = 1;
    const float dx = float(m_points[0].x) - float(m_points[count - 1].x);
    const float dy = float(m_points[0].y) - float(m_points[count - 1].y);
    const float closingLength = std::sqrt(dx * dx + dy * dy);
    const float extra = frames / float(distance) * closingLength + 0.5f;
    return Saturate32((long long)last.frame + TruncateCoordinate(extra));
}

void CQELPolygon::WriteMotionInitJS(FILE* file, DWORD outputFlags) {
    const int length = GetPerimeterLength(nullptr);
    const int count = GetPointCount();
    const bool closing = !m_open && count > 0;
    const int entries = closing ? count + 1 : count;
    if (entries == 0)
        return;
    const bool longForm = (outputFlags & kLongMotionEntries) != 0;
    const int perLine = longForm ? kLongEntriesPerLine : kShortEntriesPerLine;
    // The array opens with the number of values per entry, which is why each entry below starts
    // with a comma.
    WriteOutputFormat(file, "var pts =new  Array(%d\n",
                      longForm ? kLongEntryValues : kShortEntryValues);
    for (int i = 0; i < entries; ++i) {
        // The closing entry repeats the first vertex's values; only its frame is worked out anew.
        MotionCtrl entry = MotionEntry(i < count ? i : 0);
        if (i == count)
            entry.frame = ClosingMotionFrame();
        WriteOutputFormat(file, ",%.2f,%.2f,%d,%d,%.2f", entry.scaleX, entry.scaleY, entry.frame,
                          entry.distance, entry.rotation * kDegreesPerRadian);
        if (longForm)
            WriteOutputFormat(file, ",%d,%d,%d,%d", int32_t(entry.strokeColor),
                              int32_t(entry.firstColor), int32_t(entry.secondColor),
                              entry.strokeWidth);
        // Entry 0 never breaks the line, so the first line of the short form holds 11 entries and
        // later ones 10.
        if (i > 0 && i % perLine == 0)
            WriteOutput(file, "\n");
    }
    WriteOutput(file, ");\n\n");
    WriteOutputFormat(file, "initMot(%-u,%d,%d,%d,pts);\n", unsigned(m_index), kMotionPathCode,
                      length, entries);
}

int CQELPolygon::WriteGeometryInitJS(FILE* file, int, DWORD outputFlags) {
    if (!file)
        return 1;
    const int count = GetPointCount();
    const bool closing = !m_open && count > 0;
    WriteOutput(file, "var pts =new  Array(\n");
    for (int i = 0; i < count; ++i) {
        WriteOutputFormat(file, i == 0 ? "%d,%d" : ",%d,%d", m_points[i].x, m_points[i].y);
        if (i > 0 && i % kScriptPointsPerLine == 0)
            WriteOutput(file, "\n");
    }
    if (closing)
        WriteOutputFormat(file, ",%d,%d", m_points[0].x, m_points[0].y);
    const int entries = closing ? count + 1 : count;
    const long long strokeWidth = std::max<int32_t>(m_strokeWidth, 1);
    const unsigned shapeCode = (m_open ? 1u : 0u) * kOpenShapeStep + kClosedShapeCode;
    WriteOutput(file, ");\n\n");
    // The size includes the stroke on both sides, counted as at least 1: a width of 100 with
    // stroke 0 is written as 102, with stroke 4 as 108.
    WriteOutputFormat(file, "initPlg(%-u,%-u,%-u,%d,%d,%d,pts);\n", unsigned(m_index), shapeCode,
                      unsigned(GetPathLength()), Saturate32(m_width + 2 * strokeWidth),
                      Saturate32(m_height + 2 * strokeWidth), entries);
    if (m_motionOn)
        WriteMotionInitJS(file, outputFlags);
    return 1;
}
