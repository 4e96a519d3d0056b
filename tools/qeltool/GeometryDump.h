// The fields that only one kind of geometry has, added to its entry in the
// dump: corner radii, angles, points and their flags, members. Each kind
// has its own function in tools/dump/; kinds without one add nothing.
#pragma once

class CQELEllipse;
class CQELForm;
class CQELGeometry;
class CQELGroup;
class CQELNavigation;
class CQELRect;
class CQELTable;
class CQELPolygon;
class CQELText;
class JsonWriter;

void DumpGeometryFields(JsonWriter& json, const CQELGeometry& geometry);

// The kinds' own fields.
void DumpGroupFields(JsonWriter& json, const CQELGroup& group);
void DumpRectFields(JsonWriter& json, const CQELRect& rect);
void DumpEllipseFields(JsonWriter& json, const CQELEllipse& ellipse);
// The kinds' own fields.
void DumpPolygonFields(JsonWriter& json, const CQELPolygon& polygon);
void DumpTextFields(JsonWriter& json, const CQELText& text);
void DumpFormFields(JsonWriter& json, const CQELForm& form);
void DumpTableFields(JsonWriter& json, const CQELTable& table);
void DumpNavigationFields(JsonWriter& json, const CQELNavigation& bar);
