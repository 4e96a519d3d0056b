// The font-name box's list without its window: which faces the box lists
// and under what text (the web-safe filter, one entry per face or one per
// face and script, the switch and default entries), the order of a sorted
// box, the searches it makes (prefix, exact, the face-and-character-set
// walk), completion while typing, and the font each entry previews in.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/FontSource.h"
#include "platform/gdi/TextRender.h"

#include <functional>
#include <string>
#include <vector>

// Flags of a font entry.
inline constexpr DWORD kFontEntryTrueType = 0x200;
inline constexpr DWORD kFontEntryWebSafe = 1u << 24;
inline constexpr DWORD kFontEntrySwitch = 1u << 25;
inline constexpr DWORD kFontEntryDefault = 1u << 26;

inline constexpr const char* kShowAllFontsText = "[Show All Fonts]";
inline constexpr const char* kShowWebSafeFontsText = "[Show Only Web Safe Fonts]";
inline constexpr const char* kDefaultFontText = " [default]";

// The box's fixed sizes: entries, the text limit, the drop width in
// average characters, where an entry's text starts with and without the
// web-safe glyph, and the glyph.
inline constexpr int kFontEntryHeight = 15;
inline constexpr int kFontTextLimit = 32;
inline constexpr int kFontDropAverageCharacters = 48;
inline constexpr int kFontTextIndent = 6;
inline constexpr int kFontGlyphTextShift = 13;
inline constexpr int kFontGlyphWidth = 17;
inline constexpr int kFontGlyphHeight = 15;
// Typed characters from here to kCompletionLastCode complete the name.
inline constexpr int kCompletionFirstCode = 41;
inline constexpr int kCompletionLastCode = 126;

struct FontEntry {
    std::string face;
    std::string script;
    BYTE charSet = 0;
    BYTE pitchAndFamily = 0;
    DWORD flags = 0;
};

struct FontListItem {
    std::string text;
    FontEntry entry;
};

struct FontListOptions {
    bool hideCharsets = false;
    bool webSafeOnly = true;
    bool webSafeFeatures = true;
    bool defaultEntry = false;
    // Vertical ('@') faces are dropped on double-byte systems always, and
    // with character sets hidden on the systems whose enumeration lists
    // them beside their horizontal faces.
    bool doubleByteSystem = false;
    bool listsVerticalFaces = true;
};

// The web-safe table's eleven names.
const std::vector<std::string>& WebSafeFaceNames();
// Whether the face is one of them (case-free).
bool IsWebSafeFace(const std::string& face);

// The enumeration as the box sees it: every face of `source`, and each
// web-safe table name whose mapped family is installed, under the table's
// name (the documents name Windows faces).
std::vector<EnumeratedFace> EnumerateBoxFaces(IFontSource& source);

// How the box compares two texts (its sort): < 0, 0, > 0.
using FontCollation = std::function<int(const std::string&, const std::string&)>;
// The locale's collation (strcoll).
int LocaleCollation(const std::string& a, const std::string& b);

// The entries the fill adds, in the sorted box's order. `remembered` is
// the text shown before the fill; `selection` gets the entry selected
// afterwards (-1: none, with `editText` the text to show).
struct FontListFill {
    std::vector<FontListItem> items;
    int selection = -1;
    std::string editText;
};
FontListFill FillFontList(const std::vector<EnumeratedFace>& faces, const FontListOptions& options,
                          const std::string& remembered,
                          const FontCollation& collate = LocaleCollation);

// Searches as the box makes them (case-free). Prefix: the first entry
// after `after` (-1: from the start), wrapping, whose text begins with
// `text`; -1 when none. Exact: the first entry whose text equals it.
int FindFontPrefix(const std::vector<FontListItem>& items, const std::string& text, int after = -1);
int FindFontExact(const std::vector<FontListItem>& items, const std::string& text);

// The face-and-character-set walk: the entry to select (-1: none, then the
// face goes into the edit part). Character set 1 matches any.
int SelectFaceIndex(const std::vector<FontListItem>& items, int selected, const std::string& face,
                    BYTE charSet);

// Completion of the typed text: the entry to select and the selection of
// the edit part that covers the completed tail; entry -1 when nothing
// completes.
struct FontCompletion {
    int entry = -1;
    int selectionStart = 0;
    int selectionEnd = 0;
};
bool CompletesOnCharacter(int code);
FontCompletion CompleteFontName(const std::vector<FontListItem>& items, const std::string& typed);

// Where a keyboard OK leaves the selection when it is on the switch entry.
int SelectionAfterKeyboardOk(const std::vector<FontListItem>& items, int selected);

// The font an entry previews in: the entry's face at the entry's height
// less 2 pixels as a character height, with its character set and pitch
// unless the face is "symbol"; false for entries drawn in the box's own
// font (the default and switch entries).
bool EntryPreviewFont(const FontEntry& entry, int entryHeight, LOGFONT& font);
// The x of the entry's text, with the web-safe glyph drawn before it or not.
int EntryTextLeft(const FontEntry& entry, bool webSafeFeatures);
bool EntryShowsGlyph(const FontEntry& entry, bool webSafeFeatures);
