// The fields that only one kind of geometry has, added to its entry in the
// dump: corner radii, angles, points and their flags, members. Each kind
// has its own function in tools/dump/; kinds without one add nothing.
#pragma once

class CQELEllipse;
class CQELGeometry;
class CQELRect;
class CQELPolygon;
class JsonWriter;

void DumpGeometryFields(JsonWriter& json, const CQELGeometry& geometry);

void DumpRectFields(JsonWriter& json, const CQELRect& rect);
void DumpEllipseFields(JsonWriter& json, const CQELEllipse& ellipse);
// The kinds' own fields.
void DumpPolygonFields(JsonWriter& json, const CQELPolygon& polygon);
