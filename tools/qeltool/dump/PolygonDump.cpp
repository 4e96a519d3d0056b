/*
 * Writes a polygon's format word followed by its points in index order, which keeps the outline's
 * direction and starting point visible. A polygon without points gives an empty array.
 */
#include "tools/qeltool/GeometryDump.h"

#include "model/geometry/polygon/Polygon.h"
#include "tools/qeltool/JsonWriter.h"

// The polygon's format word and its vertices.
void DumpPolygonFields(JsonWriter& json, const CQELPolygon& polygon) {
    json.Number("polygonFormat", polygon.GetPolygonFormatWord());
    json.Open("points", '[');
    for (int i = 0; i < polygon.GetPointCount(); ++i) {
        const POINT point = polygon.GetPoint(i);
        json.Open(nullptr, '[');
        json.Number(nullptr, point.x);
        json.Number(nullptr, point.y);
        json.Close(']');
    }
    json.Close(']');
}
