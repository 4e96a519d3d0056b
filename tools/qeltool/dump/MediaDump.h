// Embedded media's own fields in the dump: media type, play flags, source
// path, link text, codebase, class id and the three parameters.
#pragma once

class CQELImport;
class JsonWriter;

void DumpImportFields(JsonWriter& json, const CQELImport& media);
