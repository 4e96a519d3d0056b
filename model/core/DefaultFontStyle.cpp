// The project's default text style: the style the text writers start from,
// kept by the rich-text engine and set from a project file or the settings.
#include "model/core/QELMain.h"

#include "model/core/FontStyle.h"
#include "model/core/GlobalFont.h"
#include "platform/gdi/TextRender.h"
#include "platform/system/Profile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Style bits of the settings store's font description.
constexpr DWORD kStyleBold = 0x1;
constexpr DWORD kStyleItalic = 0x2;
constexpr DWORD kStyleUnderline = 0x4;
constexpr DWORD kStyleStrikeOut = 0x8;
constexpr LONG kBoldWeight = 700;
constexpr LONG kNormalWeight = 400;

constexpr const char* kSection = "Settings";
constexpr const char* kValuesEntry = "GlobalFontValues";
constexpr const char* kFaceEntry = "GlobalFontFace";
// Used both to print and to scan the entry, so a change here also changes how entries already
// saved are read. The order is height, style bits, colour, the fourth and fifth values, then pitch
// and family.
constexpr const char* kValuesFormat = "%d, 0x%X, 0x%X, %d, %d, 0x%X";
constexpr const char* kDefaultFace = "Times New Roman";
constexpr int kDefaultHeight = 12;
constexpr int kMaximumHeight = 2000;
// With its terminator, a face of this length fills the 32 characters of lfFaceName.
constexpr size_t kMaximumFaceLength = 31;

// Drops the sign of a LOGFONT height and replaces unusable ones: -16 gives 16, while 0 and 2001
// both give 12.
int StoredHeight(LONG height) {
    long absolute = std::labs(long(height));
    return absolute == 0 || absolute > kMaximumHeight ? kDefaultHeight : int(absolute);
}

// The fallback goes through the same format as a saved entry, so the loader parses both alike.
CString DefaultValuesText() {
    CString text;
    text.Format(kValuesFormat, kDefaultHeight, 0u, 0u, -1, -1, 0u);
    return text;
}

} // namespace

const CFontStyle& CQELMain::GetDefaultFontStyle() {
    return DefaultTextStyle;
}

// The overload below ends here too, so ResetWriterFontStyle runs after either way of setting the
// default.
void CQELMain::SetDefaultFontStyle(const CFontStyle& style) {
    DefaultTextStyle.Copy(style);
    ResetWriterFontStyle();
}

void CQELMain::SetDefaultFontStyle(const CGlobalFontValues& values) {
    LOGFONTA font = {};
    // A negative lfHeight asks GDI for a character height, a positive one for a cell height. The
    // settings keep it positive, so 12 becomes -12 here.
    font.lfHeight = -values.height;
    font.lfWeight = (values.styleBits & kStyleBold) ? kBoldWeight : kNormalWeight;
    font.lfItalic = (values.styleBits & kStyleItalic) ? 1 : 0;
    font.lfUnderline = (values.styleBits & kStyleUnderline) ? 1 : 0;
    font.lfStrikeOut = (values.styleBits & kStyleStrikeOut) ? 1 : 0;
    font.lfPitchAndFamily = BYTE(values.pitchAndFamily);
    // The structure starts zeroed and the copy stops one short of its end, so a longer name is cut
    // but still terminated.
    std::strncpy(font.lfFaceName, values.faceName, sizeof font.lfFaceName - 1);
    SetDefaultFontStyle(CFontStyle(font, int(values.colour), values.value4, values.value5));
}

// Reads both entries and returns TRUE whatever they hold. Scanning stops at the first field that
// does not match and the rest keep their defaults: "20, 0x1" gives height 20 and bold, with colour
// 0 and both extra values -1.
BOOL LoadGlobalFont(LOGFONTA& font, COLORREF& colour, int& value4, int& value5) {
    font = LOGFONTA{};
    int height = kDefaultHeight;
    unsigned styleBits = 0;
    unsigned storedColour = 0;
    unsigned pitchAndFamily = 0;
    int fourth = -1;
    int fifth = -1;
    CString values = GetProfileString(kSection, kValuesEntry, DefaultValuesText());
    std::sscanf(values, kValuesFormat, &height, &styleBits, &storedColour, &fourth, &fifth,
                &pitchAndFamily);
    // The height leaves here positive; the sign is applied only when the style is built.
    font.lfHeight = StoredHeight(height);
    font.lfWeight = (styleBits & kStyleBold) ? kBoldWeight : kNormalWeight;
    font.lfItalic = (styleBits & kStyleItalic) ? 1 : 0;
    font.lfUnderline = (styleBits & kStyleUnderline) ? 1 : 0;
    font.lfStrikeOut = (styleBits & kStyleStrikeOut) ? 1 : 0;
    font.lfPitchAndFamily = BYTE(pitchAndFamily);
    colour = storedColour;
    value4 = fourth;
    value5 = fifth;
    CString face = GetProfileString(kSection, kFaceEntry, kDefaultFace);
    // An overlong face is replaced as a whole, since a shortened name would name a different font.
    if (face.IsEmpty() || size_t(face.GetLength()) > kMaximumFaceLength)
        face = kDefaultFace;
    std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
    return TRUE;
}

BOOL SaveGlobalFont(const LOGFONTA& font, COLORREF colour, int value4, int value5) {
    // Only a weight of exactly 700 counts as bold, so 600 is saved as normal. Bold and underlined
    // together give 0x5.
    unsigned styleBits = font.lfWeight == kBoldWeight ? kStyleBold : 0;
    if (font.lfItalic)
        styleBits |= kStyleItalic;
    if (font.lfUnderline)
        styleBits |= kStyleUnderline;
    if (font.lfStrikeOut)
        styleBits |= kStyleStrikeOut;
    CString values;
    values.Format(kValuesFormat, StoredHeight(font.lfHeight), styleBits, unsigned(colour), value4,
                  value5, unsigned(font.lfPitchAndFamily));
    WriteProfileString(kSection, kValuesEntry, values);
    // One byte longer than lfFaceName and zeroed, so the text ends even when the face fills its
    // whole array.
    char face[sizeof font.lfFaceName + 1] = {};
    std::memcpy(face, font.lfFaceName, sizeof font.lfFaceName);
    WriteProfileString(kSection, kFaceEntry, face);
    return TRUE;
}

// Loads the settings through the global function of the same name, then keeps them in two forms:
// the raw values in s_switches.defaultFont, which SaveGlobalFont writes back, and the style built
// from them in DefaultTextStyle.
void CQELMain::LoadGlobalFont() {
    LOGFONTA font;
    COLORREF colour = 0;
    CGlobalFontValues values;
    ::LoadGlobalFont(font, colour, values.value4, values.value5);
    values.height = int(font.lfHeight);
    values.styleBits =
        (font.lfWeight == kBoldWeight ? kStyleBold : 0) | (font.lfItalic ? kStyleItalic : 0) |
        (font.lfUnderline ? kStyleUnderline : 0) | (font.lfStrikeOut ? kStyleStrikeOut : 0);
    values.colour = colour;
    values.pitchAndFamily = font.lfPitchAndFamily;
    values.faceName = font.lfFaceName;
    s_switches.defaultFont = values;
    SetDefaultFontStyle(values);
}

// Saves the values held in s_switches, not DefaultTextStyle. The style bits are turned into
// LOGFONT fields here and back into bits by the global function.
void CQELMain::SaveGlobalFont() {
    const CGlobalFontValues& values = s_switches.defaultFont;
    LOGFONTA font = {};
    font.lfHeight = values.height;
    font.lfWeight = (values.styleBits & kStyleBold) ? kBoldWeight : kNormalWeight;
    font.lfItalic = (values.styleBits & kStyleItalic) ? 1 : 0;
    font.lfUnderline = (values.styleBits & kStyleUnderline) ? 1 : 0;
    font.lfStrikeOut = (values.styleBits & kStyleStrikeOut) ? 1 : 0;
    font.lfPitchAndFamily = BYTE(values.pitchAndFamily);
    std::strncpy(font.lfFaceName, values.faceName, sizeof font.lfFaceName - 1);
    ::SaveGlobalFont(font, values.colour, values.value4, values.value5);
}
