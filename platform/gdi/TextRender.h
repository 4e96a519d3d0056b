// Fonts and text for the device context: the logical-font record, realised
// fonts with their metrics and extents, text turned into coverage masks or
// path outlines, and the line layout of DrawText. Faces are found through
// fontconfig and shaped with Pango; the device context applies colours and
// raster operations to the coverage this module produces.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight;     // < 0: character height in pixels; > 0: cell height; 0: default
    LONG lfWidth;      // average character width, 0 for the face's own
    LONG lfEscapement; // tenths of a degree, counter-clockwise
    LONG lfOrientation;
    LONG lfWeight; // FW_NORMAL 400, FW_BOLD 700
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality; // ANTIALIASED_QUALITY and CLEARTYPE_QUALITY smooth; others are aliased
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTA;

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using TEXTMETRIC = TEXTMETRICA;

struct ABC {
    int abcA;
    UINT abcB;
    int abcC;
};

// Weights
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_HEAVY = 900;

// Character sets
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE HANGEUL_CHARSET = 129;
inline constexpr BYTE GB2312_CHARSET = 134;
inline constexpr BYTE CHINESEBIG5_CHARSET = 136;
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE GREEK_CHARSET = 161;
inline constexpr BYTE TURKISH_CHARSET = 162;
inline constexpr BYTE HEBREW_CHARSET = 177;
inline constexpr BYTE ARABIC_CHARSET = 178;
inline constexpr BYTE BALTIC_CHARSET = 186;
inline constexpr BYTE RUSSIAN_CHARSET = 204;
inline constexpr BYTE THAI_CHARSET = 222;
inline constexpr BYTE EASTEUROPE_CHARSET = 238;

// Precision, quality, pitch and family
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;

// DrawText formats
inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_MODIFYSTRING = 0x00010000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr UINT DT_EDITCONTROL = 0x00002000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;

// Types of path points, as the path of a device context records them.
inline constexpr BYTE PT_CLOSEFIGURE = 0x01;
inline constexpr BYTE PT_LINETO = 0x02;
inline constexpr BYTE PT_BEZIERTO = 0x04;
inline constexpr BYTE PT_MOVETO = 0x06;

// 8-bit coverage (0 none, 255 full) in top-down rows, placed at (left, top)
// in device pixels.
struct CoverageMask {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<BYTE> alpha; // width * height
};

struct TextPathPoint {
    double x;
    double y;
    BYTE type; // PT_MOVETO, PT_LINETO, PT_BEZIERTO, optionally | PT_CLOSEFIGURE
};

// One line that DrawText draws: its text (prefix characters already removed,
// ellipses already applied, tabs left in) and its reference point (left,
// top of the cell) in the same coordinates as the rectangle given.
struct DrawTextLine {
    std::u16string text;
    int x;
    int y;
    int width;
    int underlinePrefixAt; // index in text of the character a '&' prefix underlines, -1 none
};

// A logical font resolved to an installed face at its pixel size. Instances
// are shared and immutable; Get caches them by the record's content (the
// face name's case aside), keeps the 256 used last, and may be called, like
// every member, from any thread.
class CRealizedFont {
public:
    static std::shared_ptr<const CRealizedFont> Get(const LOGFONTA& font);
    virtual ~CRealizedFont() = default;

    virtual const LOGFONTA& LogFont() const = 0;
    virtual const TEXTMETRICA& Metrics() const = 0;
    // The code page of the record's character set (1252 for ANSI and DEFAULT,
    // 42 for SYMBOL, 932 for SHIFTJIS ...): how the device context turns 8-bit
    // text into UTF-16 for this font.
    virtual UINT CodePage() const = 0;

    // Width of the advances and tmHeight, as GetTextExtentPoint32W.
    virtual SIZE Extent(const WCHAR* text, int count) const = 0;
    // Advance of each UTF-16 unit (0 for the second unit of a surrogate pair).
    // Whole pixels that add up piece by piece: no kerning, no ligatures. A tab
    // is as wide as a space; other control characters take no room and draw
    // nothing.
    virtual void Advances(const WCHAR* text, int count, int* advances) const = 0;
    virtual BOOL CharABCWidths(UINT first, UINT last, ABC* widths) const = 0;

    // Coverage of the text with its reference point at (x, y) in device
    // pixels: the left end of the base line, rotated by the escapement about
    // that point. `advances`, when given, replaces the font's own advances
    // (ExtTextOut's spacing array). Underline and strike-out are included.
    // Only the part inside `clip` is produced.
    virtual void Render(const WCHAR* text, int count, int x, int y, const int* advances,
                        const RECT& clip, CoverageMask& mask) const = 0;
    // The glyph outlines of the same text as path points in device pixels.
    virtual void Outline(const WCHAR* text, int count, int x, int y, const int* advances,
                         std::vector<TextPathPoint>& points) const = 0;
};

// Lays out DrawText's lines inside `rect` for the format flags (alignment,
// word breaks, tabs every 8 average character widths, '&' prefixes, ellipses,
// single line and vertical centring). With DT_CALCRECT the rectangle's right
// and bottom are set to the extent of the text and nothing else changes.
// Returns the height of the text, as DrawText does.
//
// Lines end at CR, LF and CRLF unless DT_SINGLELINE (which draws them as
// they are); a break at the very end of the text starts no further line, and
// empty text gives no lines and a height of 0 (a DT_CALCRECT rectangle of no
// size). DT_WORDBREAK breaks at spaces; a word wider than the line stays
// whole on a line of its own. With DT_EDITCONTROL a last line that would
// show only in part is left out (the first line always stays). '&' marks the
// next character (the last one marked, when there are several), "&&" is a
// plain '&'; DT_HIDEPREFIX removes the marks without underlining. Ellipses
// shorten lines wider than the rectangle, except under DT_CALCRECT, which
// measures the whole text. DT_VCENTER and DT_BOTTOM apply to DT_SINGLELINE
// only; the result then is the bottom of the text below the rectangle's top.
// A count of -1 means the text ends at a NUL.
int LayoutDrawText(const CRealizedFont& font, const WCHAR* text, int count, RECT& rect, UINT format,
                   std::vector<DrawTextLine>& lines);

// The advances to draw one of LayoutDrawText's lines with (Render's
// `advances`): the font's own, with each tab widened to its next stop from
// the line start when the format has DT_EXPANDTABS, as the line was measured.
void DrawTextLineAdvances(const CRealizedFont& font, const DrawTextLine& line, UINT format,
                          std::vector<int>& advances);

// Writes the mask as an 8-bit PNG, for tests and for looking at what was
// drawn. False when the mask is empty or the file cannot be written.
bool SaveCoverageMaskPng(const CoverageMask& mask, const char* path);

// Windows face names used by documents mapped to installed families
// (Arial -> Liberation Sans, Times New Roman -> Liberation Serif, Courier New
// -> Liberation Mono, Tahoma, Verdana and MS Sans Serif -> DejaVu Sans);
// other names pass through to fontconfig.
std::string MapFaceName(const char* faceName);
