// A path's own fields in its geometry's dump entry.
#pragma once

class CQELPath;
class JsonWriter;

void DumpPathFields(JsonWriter& json, const CQELPath& path);
