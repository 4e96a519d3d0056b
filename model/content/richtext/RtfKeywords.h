// The keyword tables of the RTF reader: what each control word of the main
// text and of the font table does.
#pragma once

enum RtfAction { kRtfCharacter = 0, kRtfDestination = 1, kRtfProperty = 2, kRtfSpecial = 3 };

// Property indices.
enum RtfProperty {
    kPropFont = 0,
    kPropSize = 1,
    kPropColour = 2,
    kPropBold = 3,
    kPropItalic = 4,
    kPropUnderline = 5,
    kPropHidden = 6,
    kPropStrike = 7,
    kPropBulletList = 26,
    kPropNumberList = 27,
    kPropAlignment = 28,
    kPropPlain = 30,
    kPropParagraphReset = 32,
    kPropParagraphEnd = 33,
    kPropUnicode = 35,
    kPropFallbackCount = 36,
    kPropSpaceAfter = 37,
    kPropLineSpacing = 39,
    kPropLineMultiple = 40,
    kPropProtect = 41,
    // Rows that only the rich-edit engine reads.
    kPropBackColour = 42,
    kPropHighlight = 43,
    kPropAnsiCodePage = 44,
    kPropDefaultFont = 45,
    kPropNumberStart = 46,
    kPropNumberDecimal = 47,
    kPropNumberUpperLetter = 48,
    kPropNumberLowerLetter = 49,
    kPropNumberUpperRoman = 50,
    kPropNumberLowerRoman = 51,
};

// Indent properties of the table (8 and 10).
inline constexpr int kPropLeftIndent = 8;
inline constexpr int kPropFirstIndent = 10;

// Destination indices.
enum RtfDestination {
    kDestSkipGroup = 1,
    kDestFontTable = 2,
    kDestColourTable = 3,
    kDestList = 4,
    kDestListText = 5,
    kDestListTextAfter = 6,
    kDestListTextBefore = 7,
};

// Special indices.
enum RtfSpecial { kSpecialBinary = 0, kSpecialHex = 1, kSpecialSkipUnknown = 2 };

struct RtfKeyword {
    const char* keyword;
    int defaultValue;
    bool forceDefault;
    int action;
    int index;
    // A row of the rich-edit engine's reader, which the model's reader
    // does not see.
    bool editorOnly = false;
};

// Font-table keyword kinds.
enum RtfFontKind {
    kFontNumber = 1,
    kFontFamily = 2,
    kFontCharset = 3,
    kFontPitch = 4,
    kFontName = 5,
    kFontType = 7,
};

struct RtfFontKeyword {
    const char* keyword;
    int kind;
    int value;
};

// The first row whose keyword matches exactly (case-sensitive), or null:
// FindRtfKeyword among the model reader's rows, FindEditorRtfKeyword among
// all rows.
const RtfKeyword* FindRtfKeyword(const char* keyword);
const RtfKeyword* FindEditorRtfKeyword(const char* keyword);
const RtfFontKeyword* FindRtfFontKeyword(const char* keyword);
// The model reader's rows.
int RtfKeywordCount();
