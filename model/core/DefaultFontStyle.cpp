// The project's default text style: the style the text writers start from,
// kept by the rich-text engine and set from a project file or the settings.
#include "model/core/QELMain.h"

#include "model/core/FontStyle.h"
#include "platform/gdi/TextRender.h"

#include <cstring>

namespace {

// Style bits of the settings store's font description.
constexpr DWORD kStyleBold = 0x1;
constexpr DWORD kStyleItalic = 0x2;
constexpr DWORD kStyleUnderline = 0x4;
constexpr DWORD kStyleStrikeOut = 0x8;
constexpr LONG kBoldWeight = 700;
constexpr LONG kNormalWeight = 400;

} // namespace

const CFontStyle& CQELMain::GetDefaultFontStyle() {
    return DefaultTextStyle;
}

void CQELMain::SetDefaultFontStyle(const CFontStyle& style) {
    DefaultTextStyle.Copy(style);
    ResetWriterFontStyle();
}

void CQELMain::SetDefaultFontStyle(const CGlobalFontValues& values) {
    LOGFONTA font = {};
    font.lfHeight = -values.height;
    font.lfWeight = (values.styleBits & kStyleBold) ? kBoldWeight : kNormalWeight;
    font.lfItalic = (values.styleBits & kStyleItalic) ? 1 : 0;
    font.lfUnderline = (values.styleBits & kStyleUnderline) ? 1 : 0;
    font.lfStrikeOut = (values.styleBits & kStyleStrikeOut) ? 1 : 0;
    font.lfPitchAndFamily = BYTE(values.pitchAndFamily);
    std::strncpy(font.lfFaceName, values.faceName, sizeof font.lfFaceName - 1);
    SetDefaultFontStyle(CFontStyle(font, int(values.colour), values.value4, values.value5));
}
