/*
 * Writes an ellipse's own fields: its two corners as nested arrays, then its angles.
 */
#include "model/geometry/ellipse/Ellipse.h"
#include "tools/qeltool/GeometryDump.h"
#include "tools/qeltool/JsonWriter.h"

void DumpEllipseFields(JsonWriter& json, const CQELEllipse& ellipse) {
    const POINT first = ellipse.GetFirstCorner();
    const POINT second = ellipse.GetSecondCorner();
    json.Open("corners", '[');
    // The corners keep the order in which the ellipse gives them and are not sorted, so (110,80)
    // before (10,20) dumps as [[110,80],[10,20]].
    for (const POINT& corner : {first, second}) {
        json.Open(nullptr, '[');
        json.Number(nullptr, corner.x);
        json.Number(nullptr, corner.y);
        json.Close(']');
    }
    json.Close(']');
    json.Number("angleStep", ellipse.GetAngleStep());
    json.Real("startAngle", ellipse.GetStartAngle());
    json.Real("endAngle", ellipse.GetEndAngle());
}
