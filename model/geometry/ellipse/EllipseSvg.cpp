/*
 * Writes the ellipse as one SVG element into the page file of the publishing context: a path with
 * an arc when it is partial, an ellipse element when it is full. Without a context or page file
 * nothing is written and the result is 1.
 */
#include "model/geometry/ellipse/Ellipse.h"

#include "model/core/Coordinates.h"
#include "model/core/TextHelpers.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/TextEscapers.h"

#include <cstdio>

int CQELEllipse::WriteSVG(CPublishContext* context, const CGeometryHTMLArgs&) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file)
        return 1;
    OutputLine line(file);
    // Both branches open "stroke:rgb(" themselves before calling this. The colour bytes go out
    // from index 2 down to 0.
    const auto putColour = [&] {
        line.Int(int(m_strokeColor[2]), 3).Char(',').Int(int(m_strokeColor[1]), 3).Char(',');
        line.Int(int(m_strokeColor[0]), 3).Text(");stroke-width:").Int(int(m_strokeWidth));
    };
    if (!IsFull()) {
        const POINT start = GetStartPoint();
        const POINT end = GetEndPoint();
        // Two arcs of the same radii join the end points, and this flag picks the longer one: a
        // sweep of 4 radians gives 1, a sweep of 2 gives 0.
        const int largeArc = m_endAngle - m_startAngle > kHalfTurn ? 1 : 0;
        line.Text("<path id=\"G").Xml(m_name).Text("\" style=\"stroke:rgb(");
        putColour();
        // The arc's items separated by single blanks, a blank at the end.
        line.Text(";\" d=\"\nM ").Int(int(start.x)).Char(',').Int(int(start.y)).Text(" A ");
        line.Int(int(TruncateCoordinate(m_width * 0.5))).Char(',');
        line.Int(int(TruncateCoordinate(m_height * 0.5))).Text(" 0 ").Int(largeArc).Text(",1 ");
        line.Int(int(end.x)).Char(',').Int(int(end.y)).Char(' ');
        // A pie slice closes through the centre, the origin.
        line.Text(m_open ? "\"/>\n" : "L 0 0 z\"/>\n");
    } else {
        // Converting to double before subtracting keeps corners that are far apart from
        // overflowing the integer range.
        const int centreX =
            TruncateCoordinate((double(m_box.right) - m_box.left) * 0.5 + m_box.left);
        const int centreY =
            TruncateCoordinate((double(m_box.bottom) - m_box.top) * 0.5 + m_box.top);
        line.Text("<ellipse id=\"G").Xml(m_name).Text("\" cx=\"").Int(centreX);
        line.Text("\" cy=\"").Int(centreY).Text("\" rx=\"").Fixed(m_width * 0.5, 2);
        line.Text("\" ry=\"").Fixed(m_height * 0.5, 2);
        line.Text(m_open ? "\"  style=\"fill:none;stroke:rgb(" : "\"  style=\"stroke:rgb(");
        putColour();
        line.Text("\" />\n");
    }
    return line.Write() ? 1 : 0;
}
