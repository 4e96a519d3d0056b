// The character and paragraph formats of the rich-edit engine. Callers pass
// formats in the rich-edit records (CHARFORMAT2, PARAFORMAT2: the fields the
// editors use), whose mask says which fields a record sets or, read back
// from a selection, which fields are the same over all of it. Inside, every
// character carries a whole RichCharFormat, interned in a table so that a
// run holds only its number, and every paragraph a whole RichParaFormat.
#pragma once

#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/TextRender.h"

#include <string>
#include <unordered_map>
#include <vector>

// ---- Character format record ------------------------------------------------------

inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_PROTECTED = 0x00000010;
inline constexpr DWORD CFM_LINK = 0x00000020;
inline constexpr DWORD CFM_HIDDEN = 0x00000100;
inline constexpr DWORD CFM_BACKCOLOR = 0x04000000;
inline constexpr DWORD CFM_CHARSET = 0x08000000;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_SIZE = 0x80000000;
inline constexpr DWORD CFM_EFFECTS =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK | CFM_HIDDEN;
// Every field the engine keeps.
inline constexpr DWORD CFM_ALL_FIELDS =
    CFM_EFFECTS | CFM_BACKCOLOR | CFM_CHARSET | CFM_FACE | CFM_COLOR | CFM_SIZE;

inline constexpr DWORD CFE_BOLD = 0x00000001;
inline constexpr DWORD CFE_ITALIC = 0x00000002;
inline constexpr DWORD CFE_UNDERLINE = 0x00000004;
inline constexpr DWORD CFE_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFE_PROTECTED = 0x00000010;
inline constexpr DWORD CFE_LINK = 0x00000020;
inline constexpr DWORD CFE_HIDDEN = 0x00000100;
inline constexpr DWORD CFE_AUTOBACKCOLOR = 0x04000000; // under CFM_BACKCOLOR
inline constexpr DWORD CFE_AUTOCOLOR = 0x40000000;     // under CFM_COLOR

struct CHARFORMAT2 {
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0; // twips
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0; // set and read with the face
    char szFaceName[LF_FACESIZE] = {};
    COLORREF crBackColor = 0;
};

// ---- Paragraph format record --------------------------------------------------------

inline constexpr DWORD PFM_STARTINDENT = 0x00000001;
inline constexpr DWORD PFM_OFFSET = 0x00000004;
inline constexpr DWORD PFM_ALIGNMENT = 0x00000008;
inline constexpr DWORD PFM_NUMBERING = 0x00000020;
inline constexpr DWORD PFM_SPACEAFTER = 0x00000080;
inline constexpr DWORD PFM_LINESPACING = 0x00000100;
inline constexpr DWORD PFM_NUMBERINGSTYLE = 0x00002000;
inline constexpr DWORD PFM_NUMBERINGSTART = 0x00008000;
// With PFM_STARTINDENT: dxStartIndent moves each paragraph's start indent
// by that much instead of setting it.
inline constexpr DWORD PFM_OFFSETINDENT = 0x80000000;
inline constexpr DWORD PFM_ALL_FIELDS = PFM_STARTINDENT | PFM_OFFSET | PFM_ALIGNMENT |
                                        PFM_NUMBERING | PFM_SPACEAFTER | PFM_LINESPACING |
                                        PFM_NUMBERINGSTYLE | PFM_NUMBERINGSTART;

inline constexpr WORD PFA_LEFT = 1;
inline constexpr WORD PFA_RIGHT = 2;
inline constexpr WORD PFA_CENTER = 3;
inline constexpr WORD PFA_JUSTIFY = 4;

inline constexpr WORD PFN_BULLET = 1;
inline constexpr WORD PFN_ARABIC = 2;
inline constexpr WORD PFN_LCLETTER = 3;
inline constexpr WORD PFN_UCLETTER = 4;
inline constexpr WORD PFN_LCROMAN = 5;
inline constexpr WORD PFN_UCROMAN = 6;

inline constexpr WORD PFNS_PAREN = 0x000;    // 1)
inline constexpr WORD PFNS_PARENS = 0x100;   // (1)
inline constexpr WORD PFNS_PERIOD = 0x200;   // 1.
inline constexpr WORD PFNS_PLAIN = 0x300;    // 1
inline constexpr WORD PFNS_NONUMBER = 0x400; // the label left out

// Line spacing rules: single, one and a half, double, at least
// dyLineSpacing, exactly dyLineSpacing, dyLineSpacing / 20 lines.
inline constexpr BYTE kLineSpacingSingle = 0;
inline constexpr BYTE kLineSpacingOneAndHalf = 1;
inline constexpr BYTE kLineSpacingDouble = 2;
inline constexpr BYTE kLineSpacingAtLeast = 3;
inline constexpr BYTE kLineSpacingExactly = 4;
inline constexpr BYTE kLineSpacingMultiple = 5;

struct PARAFORMAT2 {
    DWORD dwMask = 0;
    WORD wNumbering = 0;
    LONG dxStartIndent = 0; // twips, the first line
    LONG dxOffset = 0;      // twips, the later lines from the first
    WORD wAlignment = PFA_LEFT;
    LONG dySpaceAfter = 0; // twips
    LONG dyLineSpacing = 0;
    BYTE bLineSpacingRule = kLineSpacingSingle;
    WORD wNumberingStart = 1;
    WORD wNumberingStyle = PFNS_PAREN;
};

struct CHARRANGE {
    LONG cpMin = 0;
    LONG cpMax = 0;
    bool operator==(const CHARRANGE& other) const {
        return cpMin == other.cpMin && cpMax == other.cpMax;
    }
};

// ---- The engine's own forms -----------------------------------------------------------

inline constexpr const char* kRichEditDefaultFace = "Arial";
inline constexpr LONG kRichEditDefaultHeight = 200; // 10 points
// Indents, spacing and sizes beyond these come only from damaged input;
// they are held here so that layout arithmetic cannot overflow.
inline constexpr LONG kRichEditMaxTwips = 31680; // 22 inches
inline constexpr LONG kRichEditMinHeight = 20;
inline constexpr LONG kRichEditMaxHeight = 32760;

// Marks of a format whose face or size no text stated: RTF that names no
// font or no size leaves them to the text object's own style when it is
// published, and is written back without them. Never seen outside.
inline constexpr DWORD kRichFaceUnstated = 0x08000000;
inline constexpr DWORD kRichSizeUnstated = 0x10000000;

struct RichCharFormat {
    DWORD effects = CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR | kRichFaceUnstated | kRichSizeUnstated;
    LONG height = kRichEditDefaultHeight;
    COLORREF color = 0;
    COLORREF backColor = 0;
    BYTE charSet = ANSI_CHARSET;
    BYTE pitchAndFamily = 0;
    char face[LF_FACESIZE] = {};

    RichCharFormat();
    bool operator==(const RichCharFormat& other) const;
    bool operator!=(const RichCharFormat& other) const { return !(*this == other); }
    bool Has(DWORD effect) const { return (effects & effect) != 0; }
    void SetFace(const char* name);
};

struct RichParaFormat {
    WORD numbering = 0;
    WORD numberingStart = 1;
    WORD numberingStyle = PFNS_PAREN;
    LONG startIndent = 0;
    LONG offset = 0;
    WORD alignment = PFA_LEFT;
    LONG spaceAfter = 0;
    LONG lineSpacing = 0;
    BYTE lineSpacingRule = kLineSpacingSingle;

    bool operator==(const RichParaFormat& other) const;
    bool operator!=(const RichParaFormat& other) const { return !(*this == other); }
};

// The record with every field of the format and a full mask.
CHARFORMAT2 CharFormatRecord(const RichCharFormat& format);
// The fields that the record's mask names, written over `format`; values a
// record can hold that the engine cannot (sizes, unknown bits) are held to
// its range.
void ApplyCharFormatRecord(const CHARFORMAT2& record, RichCharFormat& format);
// The mask bits of the fields that are equal in both formats.
DWORD EqualCharFields(const RichCharFormat& a, const RichCharFormat& b);

PARAFORMAT2 ParaFormatRecord(const RichParaFormat& format);
void ApplyParaFormatRecord(const PARAFORMAT2& record, RichParaFormat& format);
DWORD EqualParaFields(const RichParaFormat& a, const RichParaFormat& b);

// A list paragraph's label: `bullet` for bullets, else the number in the
// paragraph's numbering and style.
std::string RichListLabel(const RichParaFormat& format, int number, char bullet);

// The formats used so far, each once, numbered in the order they came.
// Numbers stay valid for the table's life (undo records keep them).
class RichFormatTable {
public:
    RichFormatTable();
    int Intern(const RichCharFormat& format);
    const RichCharFormat& operator[](int id) const { return m_formats[size_t(id)]; }
    int Count() const { return int(m_formats.size()); }

private:
    std::vector<RichCharFormat> m_formats;
    std::unordered_map<std::string, int> m_index;
};
