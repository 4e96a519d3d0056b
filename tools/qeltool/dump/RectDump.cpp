/*
 * Writes a rectangle's two radii and all its corners. Corners are written separately, not as a
 * bounding box, so a shape that is not upright keeps its exact form.
 */
#include "model/geometry/rectangle/Rect.h"
#include "tools/qeltool/GeometryDump.h"
#include "tools/qeltool/JsonWriter.h"

void DumpRectFields(JsonWriter& json, const CQELRect& rect) {
    json.Number("radiusX", rect.GetRadiusX());
    json.Number("radiusY", rect.GetRadiusY());
    json.Open("corners", '[');
    for (int i = 0; i < CQELRect::kCornerCount; ++i) {
        const POINT corner = rect.GetCorner(i);
        json.Open(nullptr, '[');
        json.Number(nullptr, corner.x);
        json.Number(nullptr, corner.y);
        json.Close(']');
    }
    json.Close(']');
}
