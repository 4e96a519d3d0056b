/*
 * Writes a navigation bar's own fields: first the settings of the whole bar and its drop-downs,
 * then one object for each entry with that entry's items nested inside. Flag words go out as hex
 * text and colours as #rrggbb. Links are written as registry positions and not as pointers, so
 * that dumps of two separate loads can be compared.
 */
#include "model/components/QELAnchor.h"
#include "model/content/navigation/Navigation.h"
#include "tools/qeltool/GeometryDump.h"
#include "tools/qeltool/JsonWriter.h"

#include <cstdio>
#include <string>

namespace {

// The returned string is a temporary that lives until the end of the calling statement, which is
// long enough for the c_str() handed to the writer.
std::string Hex(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lX", value);
    return text;
}

// A COLORREF keeps red in its lowest byte, so the parts are taken out one by one: 0x00FF8000 has
// red 00, green 80 and blue FF and gives "#0080ff". The buffer holds exactly those seven
// characters and the terminating null.
std::string Colour(COLORREF colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    return text;
}

} // namespace

void DumpNavigationFields(JsonWriter& json, const CQELNavigation& bar) {
    json.Number("entryGap", bar.GetEntryGap());
    json.Number("entryMargin", bar.GetEntryMargin());
    json.Number("linksNeedResolve", bar.GetLinksNeedResolve());
    json.Text("barFlags", Hex(bar.GetBarFlags()).c_str());
    json.Number("barBorderWidth", bar.GetBarBorderWidth());
    json.Text("barColorA", Colour(bar.GetBarColorA()).c_str());
    json.Text("barBackground", Colour(bar.GetBarBackground()).c_str());
    json.Text("barBorderColor", Colour(bar.GetBarBorderColor()).c_str());
    json.Number("barWidth", bar.GetBarWidth());
    json.Number("barHeight", bar.GetBarHeight());
    json.Number("barFontSize", bar.GetBarFontSize());
    json.Text("barFontFace", bar.GetBarFontFace().GetString());
    json.Text("dropFontFace", bar.GetDropFontFace().GetString());
    json.Number("openEntry", bar.GetOpenEntry());
    json.Text("dropColorA", Colour(bar.GetDropColorA()).c_str());
    json.Text("dropBackground", Colour(bar.GetDropBackground()).c_str());
    json.Text("dropBorderColor", Colour(bar.GetDropBorderColor()).c_str());
    json.Number("dropBorderWidth", bar.GetDropBorderWidth());
    json.Open("entries", '[');
    for (int entry = 0; entry < bar.GetEntryCount(); ++entry) {
        json.Open(nullptr, '{');
        json.Text("flags", Hex(bar.GetEntryFlags(entry)).c_str());
        json.Number("lineHeight", int(bar.GetEntryLineHeight(entry)));
        json.Number("dropWidth", bar.GetDropSize(entry).cx);
        json.Number("dropHeight", bar.GetDropSize(entry).cy);
        // Item 0 is the label, the others the drop-down lines; a link is its
        // target's place in the link-target registry, 0 for none.
        json.Open("items", '[');
        // The item count is asked for each entry, since entries can differ in length.
        for (int item = 0; item < bar.GetEntryItemCount(entry); ++item) {
            const CQELAnchor* link = bar.GetEntryLink(entry, item);
            json.Open(nullptr, '{');
            json.Text("text", bar.GetEntryText(entry, item).GetString());
            json.Number("link", link ? link->GetRegistryIndex() : 0);
            // "linkPage" appears only when there is a link and it has a page name; without a link
            // the pointer is never followed.
            if (const char* page = link ? link->GetPageName() : nullptr)
                json.Text("linkPage", page);
            json.Close('}');
        }
        json.Close(']');
        json.Close('}');
    }
    json.Close(']');
}
