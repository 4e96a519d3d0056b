/*
 * Answers the text editor's questions about kinds, stored settings, placements, DOCTYPEs, close
 * paths and sizes from constant tables and small functions. Nothing here changes shared state, so
 * the calls need no particular order. Lookups walk a table and fall back to a fixed row, a default
 * code, -1 or null, so an unknown value still gets a defined answer. ReadTextDefaults and
 * FormatTextDefault are the two ends of one settings string, and the range checks sit on the
 * reading side.
 */
#include "app/editors/text/TextEditorRules.h"

#include "model/content/text/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The row order must follow the kind values, because TextKindOf uses kKindRichText as an index for
// its fallback. A row put in ahead of Rich Text would change what unknown kinds get.
const std::vector<TextKindRow> kKinds = {
    {CQELText::kKindCounter, "Counter", "Counter", CQELText::kStreamPlainText, true},
    {CQELText::kKindTitle, "Title", "Title", CQELText::kStreamPlainText, true},
    {CQELText::kKindRichText, "Rich Text", "Text", CQELText::kStreamRTF, true},
    {CQELText::kKindGenericCode, "Generic Code", "Code", CQELText::kStreamPlainText, false},
    {CQELText::kKindSVGCode, "SVG Code", "Code", CQELText::kStreamPlainText, false},
    {CQELText::kKindHTMLBody, "HTML Body", "Code", CQELText::kStreamPlainText, false},
    {CQELText::kKindHTMLHeader, "HTML Header", "Code", CQELText::kStreamPlainText, false},
};

const std::vector<PlacementEntry> kPlacements = {
    {"in Body", CQELText::kPlaceInBody},       {"Header", CQELText::kPlaceInHeader},
    {"in CSS", CQELText::kPlaceInCSS},         {"Above All", CQELText::kPlaceAboveAll},
    {"Below All", CQELText::kPlaceBelowAll},   {"Above Body", CQELText::kPlaceAboveBody},
    {"Below Body", CQELText::kPlaceBelowBody}, {"Doctype", CQELText::kPlaceDoctype},
};

const std::vector<DoctypeEntry> kDoctypes = {
    {25000, "4.01 Strict",
     "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\r\n"
     "   \"http://www.w3.org/TR/html4/strict.dtd\">"},
    {25001, "4.01 Trans",
     "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n"
     "   \"http://www.w3.org/TR/html4/loose.dtd\">"},
    {25002, "4.01 Framset",
     "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\"\r\n"
     "   \"http://www.w3.org/TR/html4/frameset.dtd\">"},
    {25003, "XHTML 1.0 Strict",
     "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n"
     "   \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"},
    {25004, "XHTML 1.0 Trans",
     "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\r\n"
     "   \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"},
    {25005, "XHTML 1.0 Framset",
     "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\"\r\n"
     "   \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\">"},
    {25006, "XHTML1.1",
     "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\"\r\n"
     "   \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">"},
    {25007, "XHTML1.1 Basic",
     "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML Basic 1.1//EN\"\r\n"
     "    \"http://www.w3.org/TR/xhtml-basic/xhtml-basic11.dtd\">"},
    {25008, "HTML5", "<!DOCTYPE HTML>"},
};

// Cancel must stay the fourth row, since ClosePathOf falls back to index 3. A yes saves on both
// asking paths, yet Escape still results in 2 where the close box gives 1, so the result alone
// does not tell whether the text was saved.
const ClosePathRow kClosePaths[] = {
    {TextClosePath::SaveAndClose, nullptr, false, 1, 1, true, true},
    {TextClosePath::Escape, "Do you wish to save your changes to this text Object?", true, 2, 2,
     false, false},
    {TextClosePath::CloseBox,
     "Do you wish to save changes to this text Object?\n\nNote: Use 'Save and Close' or "
     "'Cancel' button below to avoid this message.",
     true, 1, 2, false, true},
    {TextClosePath::Cancel, nullptr, false, 2, 2, false, false},
};

int SpellingValue(int value) {
    return value == 0 || value == 1 ? value : 0;
}

// The sign is dropped before the range check, so -14 gives 14. 100 is still accepted, while 0 and
// 101 give the fallback.
int SizeValue(int size, int fallback) {
    size = std::abs(size);
    return size == 0 || size > 100 ? fallback : size;
}

} // namespace

const std::vector<TextKindRow>& TextKinds() {
    return kKinds;
}

const TextKindRow& TextKindOf(int kind) {
    for (const TextKindRow& row : kKinds)
        if (row.kind == kind)
            return row;
    return kKinds[CQELText::kKindRichText];
}

// The range test needs the code kinds to stay contiguous, from Generic Code to HTML Header.
bool IsCodeTextKind(int kind) {
    return kind >= CQELText::kKindGenericCode && kind <= CQELText::kKindHTMLHeader;
}

CString TextEditorCaption(int kind) {
    CString caption;
    caption.Format("Text Editor -  %s Edit Mode", TextKindOf(kind).captionWord);
    return caption;
}

int KindBoxEntry(int kind) {
    // All code kinds share the last entry, "Code". The clamp keeps other values inside the list:
    // -1 gives 0 and 7 gives 2, whereas TextKindOf treats both as Rich Text.
    return IsCodeTextKind(kind) ? 3 : std::clamp(kind, 0, 2);
}

TextDefaults ReadTextDefaults(const char* textDefault, const char* richFace, const char* codeFace) {
    // These start values are what a short or broken string leaves in place, because sscanf stops
    // at the first field it cannot read. With "1 -14 ff" the rich values become 1, 14 and 0xff,
    // and the code values end as 1, 10 and 0.
    int richSpelling = 0, richSize = 12, codeSpelling = -1, codeSize = 10;
    unsigned richColor = 0, codeColor = 0;
    if (textDefault)
        std::sscanf(textDefault, "%d %d %x %d %d %x", &richSpelling, &richSize, &richColor,
                    &codeSpelling, &codeSize, &codeColor);
    TextDefaults defaults;
    defaults.richSpelling = SpellingValue(richSpelling);
    // -1 has to be tested before SpellingValue, which would turn it into 0. It copies the already
    // checked rich value, so the rich line must come first.
    defaults.codeSpelling =
        codeSpelling == -1 ? defaults.richSpelling : SpellingValue(codeSpelling);
    defaults.richSize = SizeValue(richSize, 12);
    defaults.codeSize = SizeValue(codeSize, 10);
    defaults.richColor = richColor;
    defaults.codeColor = codeColor;
    // A null or empty face leaves the default set in TextDefaults.
    if (richFace && *richFace)
        defaults.richFace = richFace;
    if (codeFace && *codeFace)
        defaults.codeFace = codeFace;
    return defaults;
}

// The field order and the hexadecimal colours must match the sscanf format in ReadTextDefaults.
// The faces are not part of this string.
CString FormatTextDefault(const TextDefaults& defaults) {
    CString text;
    text.Format("%d %d %x %d %d %x", defaults.richSpelling, defaults.richSize,
                unsigned(defaults.richColor), defaults.codeSpelling, defaults.codeSize,
                unsigned(defaults.codeColor));
    return text;
}

const std::vector<PlacementEntry>& PlacementEntries() {
    return kPlacements;
}

int ListedPlacement(int code) {
    for (const PlacementEntry& entry : kPlacements)
        if (entry.code == code)
            return code;
    return CQELText::kPlaceInBody;
}

bool NoPositioningApplicable(int kind) {
    return kind == CQELText::kKindGenericCode;
}

bool NoPositioningEnabled(int kind, int placement) {
    if (!NoPositioningApplicable(kind))
        return false;
    // Doctype is tested by itself, next to the range from Header to Below Body. A code outside
    // both, such as the body's, leaves the switch enabled.
    const bool placed =
        (placement >= CQELText::kPlaceInHeader && placement <= CQELText::kPlaceBelowBody) ||
        placement == CQELText::kPlaceDoctype;
    return !placed;
}

const std::vector<DoctypeEntry>& DoctypeEntries() {
    return kDoctypes;
}

std::vector<int> DoctypeMenuOrder() {
    std::vector<int> order;
    // Inserting at the front reverses the table, so 25008 comes first and 25000 last.
    for (const DoctypeEntry& entry : kDoctypes)
        order.insert(order.begin(), entry.id);
    return order;
}

const DoctypeEntry* FindDoctype(int id) {
    for (const DoctypeEntry& entry : kDoctypes)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

const ClosePathRow& ClosePathOf(TextClosePath path) {
    for (const ClosePathRow& row : kClosePaths)
        if (row.path == path)
            return row;
    return kClosePaths[3];
}

// Only Rich Text and Generic Code have a stored width; SVG and both HTML kinds get null although
// they count as code kinds.
const char* WidthKeyOf(int kind) {
    if (kind == CQELText::kKindRichText)
        return kTextRtfDefWidthKey;
    if (kind == CQELText::kKindGenericCode)
        return kTextCodeDefWidthKey;
    return nullptr;
}

bool ParseFontSizeText(const std::string& text, int& points) {
    // Cutting to four characters bounds the number atoi sees: "12345" is read as 1234 and refused.
    // Text without a leading number gives 0 and is refused too. `points` is overwritten even when
    // the result is false.
    const std::string read = text.substr(0, 4);
    points = std::atoi(read.c_str());
    return points > 0 && points < 1000;
}

int FontSizeEntry(int points) {
    // Only an exact size matches: 14 gives entry 5, 13 gives -1.
    for (size_t i = 0; i < std::size(kEditorFontSizes); ++i)
        if (kEditorFontSizes[i] == points)
            return int(i);
    return -1;
}

RECT DefaultTextEditorRect(const RECT& mainWindow) {
    const int centreX = (mainWindow.left + mainWindow.right) / 2;
    const int centreY = (mainWindow.top + mainWindow.bottom) / 2;
    // For a main window from 0,0 to 1920,1080 the centre is 960,540 and the corner 660,340. For
    // one of 400 x 300 the corner would be -100,-50, so it is held at 0,0.
    const int left = std::max(0, centreX - kTextEditorWidth / 2);
    const int top = std::max(0, centreY - kTextEditorHeight / 2);
    // Right and bottom are taken from the limited corner, so the size stays 600 x 400 even when
    // the corner was moved.
    return RECT{left, top, left + kTextEditorWidth, top + kTextEditorHeight};
}
