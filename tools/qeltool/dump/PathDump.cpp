/*
 * Writes a path's format and its points, with each point's flag kept beside its coordinates.
 */
#include "tools/qeltool/dump/PathDump.h"

#include "model/geometry/path/Path.h"
#include "tools/qeltool/JsonWriter.h"

void DumpPathFields(JsonWriter& json, const CQELPath& path) {
    json.Number("pathFormat", path.GetPathFormat());
    // Each point as [x, y, flag].
    json.Open("points", '[');
    // The same index reads point and flag, so a point (5,7) with flag 1 gives [5,7,1].
    for (int i = 0; i < path.GetPointCount(); ++i) {
        const POINT point = path.GetPoint(i);
        json.Open(nullptr, '[');
        json.Number(nullptr, point.x);
        json.Number(nullptr, point.y);
        json.Number(nullptr, path.GetFlag(i));
        json.Close(']');
    }
    json.Close(']');
}
