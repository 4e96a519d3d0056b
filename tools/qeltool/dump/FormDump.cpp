/*
 * Writes a form element's own fields, from its type and corners to its style words and item list.
 * Two of the groups depend on the object's real class: a button adds its control kind near the
 * top, and a form holder adds its action, method and handlers at the end.
 */
#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "tools/qeltool/GeometryDump.h"
#include "tools/qeltool/JsonWriter.h"

#include <cstdio>
#include <string>

namespace {

// Gives a word as upper-case hex without leading zeros, so 255 becomes "0xFF" and 0 becomes "0x0".
// With the 32-bit unsigned long of Windows the longest text is ten characters, which fits the
// buffer.
std::string Hex(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lX", value);
    return text;
}

} // namespace

void DumpFormFields(JsonWriter& json, const CQELForm& form) {
    json.Number("formType", form.GetFormType());
    json.Text("formKind", form.GetTypeName());
    // The cast gives null for a form that is not a button, and the key is then left out rather
    // than written as 0.
    if (const auto* control = dynamic_cast<const CQELFormButton*>(&form))
        json.Number("controlKind", control->GetControlKind());
    json.Number("formNumber", form.GetFormNumber());
    json.Number("formElementId", form.GetFormElementId());
    json.Open("corners", '[');
    for (int i = 0; i < 2; ++i) {
        json.Open(nullptr, '[');
        json.Number(nullptr, form.GetCorner(i).x);
        json.Number(nullptr, form.GetCorner(i).y);
        json.Close(']');
    }
    json.Close(']');
    json.Number("borderPlacement", form.GetBorderPlacement());
    json.Number("borderStyle", form.GetBorderStyle());
    json.Number("checked", form.IsChecked());
    json.Number("disabled", form.IsDisabled());
    json.Number("readOnly", form.IsReadOnly());
    json.Number("convertChars", form.IsConvertChars());
    json.Number("fontSize", form.GetFontSize());
    json.Text("fontFlags", Hex(form.GetFontFlagWord()).c_str());
    json.Text("alignWord", Hex(form.GetAlignWord()).c_str());
    json.Text("colorWord", Hex(form.GetColorWord()).c_str());
    json.Text("face", form.GetFontFaceName().GetString());
    json.Text("pitchCharset", Hex(form.GetPitchCharsetWord()).c_str());
    // Text that is null is written as an empty string, so the dump does not tell the two apart.
    json.Text("spareText", form.GetSpareText() ? form.GetSpareText() : "");
    json.Open("items", '[');
    // The bound is the last index and not a count: 2 gives three items, and -1 gives an empty
    // array.
    for (int i = 0; i <= form.GetLastItemIndex(); ++i) {
        json.Open(nullptr, '[');
        json.Text(nullptr, form.GetItemLabel(i).GetString());
        json.Text(nullptr, form.GetItemValue(i).GetString());
        json.Text(nullptr, form.GetItemText(i).GetString());
        json.Close(']');
    }
    json.Close(']');
    if (const auto* element = dynamic_cast<const CQELFormHolder*>(&form)) {
        json.Number("elementId", element->GetElementId());
        json.Text("action", element->GetAction().GetString());
        json.Text("method", element->GetMethod().GetString());
        json.Text("enctype", element->GetEnctype().GetString());
        json.Text("onSubmit", element->GetSubmitHandler().GetString());
        json.Text("onReset", element->GetResetHandler().GetString());
    }
}
