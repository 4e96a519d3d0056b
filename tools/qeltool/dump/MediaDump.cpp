/*
 * Writes the fields of embedded media, with its parameters as an array of name and value pairs.
 */
#include "tools/qeltool/dump/MediaDump.h"

#include "model/geometry/media/Import.h"
#include "tools/qeltool/JsonWriter.h"

void DumpImportFields(JsonWriter& json, const CQELImport& media) {
    json.Number("mediaType", media.GetMediaType());
    json.Number("playFlags", media.GetPlayFlags());
    json.Text("path", media.GetPath());
    json.Text("linkText", media.GetLinkText());
    json.Text("codebase", media.GetCodebase());
    json.Text("classId", media.GetClassId());
    json.Open("params", '[');
    // Parameters are numbered from 1, so the loop includes kParamCount itself; starting at 0 would
    // miss the last one.
    for (int n = 1; n <= CQELImport::kParamCount; ++n) {
        json.Open(nullptr, '{');
        json.Text("name", media.GetParamName(n));
        json.Text("value", media.GetParamValue(n));
        json.Close('}');
    }
    json.Close(']');
}
