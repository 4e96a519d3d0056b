#include "model/geometry/ellipse/Ellipse.h"

#include "model/core/Coordinates.h"
#include "model/core/TextHelpers.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/TextEscapers.h"

#include <cstdio>

namespace {

constexpr const char* kPathStart =
    "<path id=\"G%s\" style=\"stroke:rgb(%3d,%3d,%3d);stroke-width:%d;\" d=\"\n";
// Items separated by single blanks, a blank at the end.
constexpr const char* kArcData = "M %d,%d A %d,%d 0 %d,1 %d,%d ";
constexpr const char* kArcEnd = "\"/>\n";
// A pie slice closes through the centre, the origin.
constexpr const char* kPieEnd = "L 0 0 z\"/>\n";
constexpr const char* kEllipseStart =
    "<ellipse id=\"G%s\" cx=\"%d\" cy=\"%d\" rx=\"%.2f\" ry=\"%.2f\" ";
constexpr const char* kOpenStyle =
    " style=\"fill:none;stroke:rgb(%3d,%3d,%3d);stroke-width:%d\" />\n";
constexpr const char* kClosedStyle = " style=\"stroke:rgb(%3d,%3d,%3d);stroke-width:%d\" />\n";

} // namespace

int CQELEllipse::WriteSVG(CPublishContext* context, const CGeometryHTMLArgs&) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file)
        return 1;
    const int red = m_strokeColor[2];
    const int green = m_strokeColor[1];
    const int blue = m_strokeColor[0];
    const int strokeWidth = m_strokeWidth;
    bool written = true;
    if (!IsFull()) {
        const POINT start = GetStartPoint();
        const POINT end = GetEndPoint();
        const int largeArc = m_endAngle - m_startAngle > kHalfTurn ? 1 : 0;
        written = WriteOutputFormat(file, kPathStart, EscapeXml(m_name).GetString(), red, green,
                                    blue, strokeWidth) &&
                  WriteOutputFormat(file, kArcData, int(start.x), int(start.y),
                                    int(TruncateCoordinate(m_width * 0.5)),
                                    int(TruncateCoordinate(m_height * 0.5)), largeArc, int(end.x),
                                    int(end.y)) &&
                  WriteOutput(file, m_open ? kArcEnd : kPieEnd);
    } else {
        const int centreX =
            TruncateCoordinate((double(m_box.right) - m_box.left) * 0.5 + m_box.left);
        const int centreY =
            TruncateCoordinate((double(m_box.bottom) - m_box.top) * 0.5 + m_box.top);
        written = WriteOutputFormat(file, kEllipseStart, EscapeXml(m_name).GetString(), centreX,
                                    centreY, m_width * 0.5, m_height * 0.5) &&
                  WriteOutputFormat(file, m_open ? kOpenStyle : kClosedStyle, red, green, blue,
                                    strokeWidth);
    }
    return written ? 1 : 0;
}
