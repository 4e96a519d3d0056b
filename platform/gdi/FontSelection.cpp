// How a logical font picks its installed family, its code page and the
// language that steers Pango's fallback faces.
#include "platform/gdi/FontRealized.h"

#include <cstring>
#include <string>

namespace {

struct FaceMapping {
    const char* windowsName;
    const char* installedName;
};

// Documents name the faces of the system they were made on; these are the
// installed families with the same metrics (or, for the UI faces, the
// closest look).
constexpr FaceMapping kFaceMappings[] = {
    {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"}, {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},         {"MS Sans Serif", "DejaVu Sans"},
};

constexpr const char* kSerifFamily = "Liberation Serif";
constexpr const char* kMonospaceFamily = "Liberation Mono";
constexpr const char* kSansFamily = "Liberation Sans";

bool EqualNoCase(const std::string& left, const char* right) {
    size_t length = std::strlen(right);
    if (left.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char a = left[i];
        char b = right[i];
        if (a >= 'A' && a <= 'Z')
            a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = char(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

struct CharSetPage {
    BYTE charSet;
    UINT codePage;
};

constexpr CharSetPage kCharSetPages[] = {
    {ANSI_CHARSET, 1252},       {DEFAULT_CHARSET, 1252}, {SYMBOL_CHARSET, 42},
    {SHIFTJIS_CHARSET, 932},    {HANGEUL_CHARSET, 949},  {GB2312_CHARSET, 936},
    {CHINESEBIG5_CHARSET, 950}, {GREEK_CHARSET, 1253},   {TURKISH_CHARSET, 1254},
    {HEBREW_CHARSET, 1255},     {ARABIC_CHARSET, 1256},  {BALTIC_CHARSET, 1257},
    {RUSSIAN_CHARSET, 1251},    {THAI_CHARSET, 874},     {EASTEUROPE_CHARSET, 1250},
    {OEM_CHARSET, 437},
};

constexpr UINT kFallbackCodePage = 1252;

} // namespace

std::string MapFaceName(const char* faceName) {
    if (faceName == nullptr)
        return {};
    std::string name(faceName, strnlen(faceName, LF_FACESIZE));
    for (const FaceMapping& mapping : kFaceMappings) {
        if (EqualNoCase(name, mapping.windowsName))
            return mapping.installedName;
    }
    return name;
}

namespace qel::text {

std::string ResolveFamilyName(const LOGFONTA& font) {
    std::string family = MapFaceName(font.lfFaceName);
    if (!family.empty())
        return family;
    BYTE pitch = font.lfPitchAndFamily & 0x03;
    BYTE familyBits = font.lfPitchAndFamily & 0xF0;
    if (familyBits == FF_ROMAN)
        return kSerifFamily;
    if (familyBits == FF_MODERN || pitch == FIXED_PITCH)
        return kMonospaceFamily;
    return kSansFamily;
}

UINT CodePageForCharSet(BYTE charSet) {
    for (const CharSetPage& entry : kCharSetPages) {
        if (entry.charSet == charSet)
            return entry.codePage;
    }
    return kFallbackCodePage;
}

// Han characters look different per language; the rest only needs a fixed
// language so that the desktop's locale cannot change the faces chosen.
const char* LanguageForCharSet(BYTE charSet) {
    switch (charSet) {
    case SHIFTJIS_CHARSET:
        return "ja";
    case HANGEUL_CHARSET:
        return "ko";
    case GB2312_CHARSET:
        return "zh-cn";
    case CHINESEBIG5_CHARSET:
        return "zh-tw";
    default:
        return "en";
    }
}

} // namespace qel::text
