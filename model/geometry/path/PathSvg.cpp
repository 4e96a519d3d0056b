#include "model/geometry/path/Path.h"

#include "model/core/Coordinates.h"
#include "model/core/TextHelpers.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/TextEscapers.h"

#include <cmath>

namespace {

// Coordinate pairs written before the path data breaks its line.
constexpr int kPairsPerLine = 12;

bool IsMoveOrLineFlag(int flag) {
    return flag == CQELPath::kFlagFigureStart || flag == CQELPath::kFlagLine;
}

} // namespace

// One `path` element whose data walks the points figure by figure. A figure
// is closed back to its start before the next one begins unless the path is
// open; an ellipse or rectangle figure is written as its own arc or four
// sides. A path without a figure keeps its element with empty data: a
// close command with no figure before it is an error to a browser.
int CQELPath::WriteSVG(CPublishContext* context, const CGeometryHTMLArgs&) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file)
        return 1;
    const COLORREF stroke = GetStrokeColor();
    WriteOutputFormat(file,
                      "<path id=\"G%s\" style=\"stroke:rgb(%3d,%3d,%3d);stroke-width:%d;\" d=\"\n",
                      EscapeXml(m_name).GetString(), int(GetRValue(stroke)), int(GetGValue(stroke)),
                      int(GetBValue(stroke)), int(m_strokeWidth));

    const int count = GetPointCount();
    auto point = [this](int index) { return m_points[index]; };
    int figureStart = -1; // none
    int pairs = 0;
    bool drawn = false; // a figure has begun
    // Closes the previous figure with a line back to its start.
    auto closeFigure = [&](int index, const char* format) {
        if (index > 0 && figureStart >= 0 && !m_open)
            WriteOutputFormat(file, format, int(point(figureStart).x), int(point(figureStart).y));
    };
    int i = 0;
    while (i < count) {
        const int flag = m_flags[i];
        switch (flag) {
        case kFlagFigureStart:
            closeFigure(i, "L %d,%d ");
            WriteOutputFormat(file, "M %d,%d ", int(point(i).x), int(point(i).y));
            drawn = true;
            figureStart = i;
            pairs += 1;
            i += 1;
            break;
        case kFlagLine:
            WriteOutputFormat(file, "L %d,%d ", int(point(i).x), int(point(i).y));
            pairs += 1;
            i += 1;
            break;
        case kFlagEllipse:
            closeFigure(i, "L %d,%d ");
            if (i + 1 < count) {
                const POINT corner = point(i);
                const POINT opposite = point(i + 1);
                const int rx =
                    int(TruncateCoordinate(std::fabs(double(opposite.x) - corner.x) * 0.5));
                const int ry =
                    int(TruncateCoordinate(std::fabs(double(opposite.y) - corner.y) * 0.5));
                const int y = int(TruncateCoordinate(double(corner.y) + ry));
                WriteOutputFormat(file, "M %d,%d A %d,%d 0 1,1 %d,%d ", int(corner.x), y, rx, ry,
                                  int(corner.x), int(TruncateCoordinate(double(y) + 1)));
                drawn = true;
                pairs += 5;
            }
            figureStart = -1;
            pairs += 2;
            i += 2;
            break;
        case kFlagRectangle:
            closeFigure(i, "L %6d,%6d ");
            if (i + 1 < count) {
                const POINT corner = point(i);
                const POINT opposite = point(i + 1);
                WriteOutputFormat(file, "M %d,%d L %d,%d %d,%d %d,%d %d,%d ", int(corner.x),
                                  int(corner.y), int(opposite.x), int(corner.y), int(opposite.x),
                                  int(opposite.y), int(corner.x), int(opposite.y), int(corner.x),
                                  int(corner.y));
                drawn = true;
            }
            figureStart = -1;
            pairs += 2;
            i += 2;
            break;
        case kFlagSegmentFour:
        case kFlagCurveJoint:
        case kFlagControl: {
            int at = i;
            if (flag != kFlagControl) {
                if (i == 0) {
                    WriteOutputFormat(file, "M %d,%d ", int(point(0).x), int(point(0).y));
                    drawn = true;
                    pairs += 1;
                    at = 1;
                } else if (IsMoveOrLineFlag(m_flags[i - 1])) {
                    WriteOutputFormat(file, "L %d,%d ", int(point(i).x), int(point(i).y));
                    pairs += 1;
                    at = i + 1;
                }
            }
            // A curve whose end lies past the last point (the closing curve
            // that ClosePath prepares) is left to the final "z".
            if (at + 2 < count) {
                WriteOutputFormat(file, "C ");
                WriteOutputFormat(file, "%d,%d %d,%d %d,%d ", int(point(at).x), int(point(at).y),
                                  int(point(at + 1).x), int(point(at + 1).y), int(point(at + 2).x),
                                  int(point(at + 2).y));
            }
            pairs += 3;
            i = at + 3;
            break;
        }
        default:
            i += 1;
        }
        if (pairs >= kPairsPerLine) {
            WriteOutput(file, "\n");
            pairs = 0;
        }
    }
    WriteOutput(file, m_open || !drawn ? "\"/>\n" : " z\"/>\n");
    return 1;
}
