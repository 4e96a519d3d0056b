#include "model/geometry/polygon/Polygon.h"

#include "model/core/TextHelpers.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/TextEscapers.h"

namespace {

// Vertices per line of the points attribute.
constexpr int kSvgPointsPerLine = 5;

} // namespace

int CQELPolygon::WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) {
    FILE* file = context ? context->GetPageFile() : nullptr;
    if (!file)
        return 1;
    const COLORREF colour = GetStrokeColor();
    // An open outline is filled only when its object has a shading; then it
    // is written as a polygon, which SVG fills.
    const bool shaded = args.m_object && args.m_object->GetAttribute();
    if (m_open && !shaded) {
        WriteOutputFormat(file, "<polyline id=\"G%s\"", EscapeXml(m_name).GetString());
        WriteOutputFormat(
            file, " style=\"fill:none;stroke:rgb(%3d,%3d,%3d);stroke-width:%d;\" points=\"\n",
            GetRValue(colour), GetGValue(colour), GetBValue(colour), m_strokeWidth);
    } else {
        WriteOutputFormat(file, "<polygon id=\"G%s\"", EscapeXml(m_name).GetString());
        WriteOutputFormat(file, " style=\"stroke:rgb(%3d,%3d,%3d);stroke-width:%d;\" points=\"\n",
                          GetRValue(colour), GetGValue(colour), GetBValue(colour), m_strokeWidth);
    }
    for (int i = 0; i < GetPointCount(); ++i) {
        if (i > 0 && i % kSvgPointsPerLine == 0)
            WriteOutput(file, "\n   ");
        WriteOutputFormat(file, " %d,%d", m_points[i].x, m_points[i].y);
    }
    WriteOutput(file, "\"/>\n");
    return 1;
}
