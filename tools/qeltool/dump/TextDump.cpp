/*
 * Writes a text's own fields: its kind and placement, its lengths, its font and colour, and last
 * the text itself. Flag words and the colour go out as hex.
 */
#include "model/content/text/Text.h"
#include "tools/qeltool/GeometryDump.h"
#include "tools/qeltool/JsonWriter.h"

#include <cstdio>

namespace {

// Formats a word for the dump: 4096 becomes "0x1000".
std::string Hex(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lX", value);
    return text;
}

} // namespace

void DumpTextFields(JsonWriter& json, const CQELText& text) {
    json.Number("textKind", text.GetTextKind());
    json.Text("textType", text.GetTypeName());
    json.Number("placement", text.GetPlacement());
    json.Number("capacity", text.GetCapacity());
    json.Number("length", text.GetLength());
    json.Text("textColor", Hex(text.GetTextColor()).c_str());
    json.Text("effects", Hex(text.GetEffects()).c_str());
    json.Text("alignWord", Hex(text.GetAlignWord()).c_str());
    // A missing font face is written as an empty string, because the key is expected in each
    // text's entry; the text at the end is treated alike.
    json.Text("face", text.GetFontFace() ? text.GetFontFace() : "");
    json.Number("fontSize", text.GetFontSize());
    json.Number("storedWord", text.GetStoredWord());
    json.Text("flags", Hex(text.GetFlags()).c_str());
    json.Number("streamFormat", text.GetStreamFormat());
    json.Text("text", text.GetText() ? text.GetText() : "");
}
