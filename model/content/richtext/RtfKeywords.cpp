/*
 * Turns the names of RTF control words into table rows that tell the reader what to do: set a
 * property, switch destination, put a character or take a special step. The main table is searched
 * through a hash index, while the short tables for font keywords and character sets are scanned.
 * Both main lookups share that index, and the stricter one hides the rows marked for the editor.
 * The rows are constants, so a returned pointer stays valid and must not be freed. The reader's
 * state is also kept here, one engine for each thread, created when first asked for.
 */
#include "model/content/richtext/RtfKeywords.h"

#include "model/content/richtext/RichTextState.h"

#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace {

constexpr RtfKeyword Prop(const char* keyword, int index, int value = 0, bool force = false) {
    return {keyword, value, force, kRtfProperty, index};
}
// Many words lead to kDestSkipGroup, the destination for groups such as \info or \header.
constexpr RtfKeyword Dest(const char* keyword, int index) {
    return {keyword, 0, false, kRtfDestination, index};
}
// The code is a single byte and not a Unicode value: 151 is the em dash and 149 the bullet in
// Windows-1252.
constexpr RtfKeyword Char(const char* keyword, int code) {
    return {keyword, 0, false, kRtfCharacter, code};
}
constexpr RtfKeyword Special(const char* keyword, int index) {
    return {keyword, 0, false, kRtfSpecial, index};
}
// A property only the rich-edit engine's reader knows.
constexpr RtfKeyword Editor(const char* keyword, int index, int value = 0) {
    // The last field sets editorOnly, which makes FindRtfKeyword answer null for the row.
    return {keyword, value, false, kRtfProperty, index, true};
}

// Searched in this order; the first match wins.
constexpr RtfKeyword kKeywords[] = {
    Prop("f", kPropFont),
    Prop("fs", kPropSize),
    Prop("cf", kPropColour),
    Prop("b", kPropBold, 1),
    Prop("ul", kPropUnderline, 1),
    Prop("ulnone", kPropUnderline, 0),
    Prop("u", kPropUnicode, 1),
    Prop("uc", kPropFallbackCount, 1),
    Prop("v", kPropHidden, 1),
    Prop("i", kPropItalic, 1),
    Prop("plain", kPropPlain),
    Prop("strike", kPropStrike, 1),
    Prop("li", 8),
    Prop("ri", 9),
    Prop("fi", 10),
    Prop("cols", 11, 1),
    Prop("sbknone", 21, 0, true),
    Prop("sbkcol", 21, 1, true),
    Prop("sbkeven", 21, 2, true),
    Prop("sbkodd", 21, 3, true),
    Prop("sbkpage", 21, 4, true),
    Prop("pgnx", 12),
    Prop("pgny", 13),
    Prop("pgndec", 22, 0, true),
    Prop("pgnucrm", 22, 1, true),
    Prop("pgnlcrm", 22, 2, true),
    Prop("pgnucltr", 22, 3, true),
    Prop("pgnlcltr", 22, 4, true),
    Prop("qc", kPropAlignment, 2, true),
    Prop("ql", kPropAlignment, 0, true),
    Prop("qr", kPropAlignment, 1, true),
    Prop("qj", kPropAlignment, 3, true),
    Prop("paperw", 14, 12240),
    Prop("paperh", 15, 15480),
    Prop("margl", 16, 1800),
    Prop("margr", 17, 1800),
    Prop("margt", 18, 1440),
    Prop("margb", 19, 1440),
    Prop("pgnstart", 20, 1, true),
    Prop("facingp", 23, 1, true),
    Prop("landscape", 24, 1, true),
    Prop("pard", kPropParagraphReset),
    Prop("par", kPropParagraphEnd),
    Prop("pnlvlblt", kPropBulletList),
    Prop("pnlvlbody", kPropNumberList),
    Prop("sa", 37),
    Prop("sb", 38),
    Prop("sl", 39),
    Prop("slmult", 40),
    Prop("protect", 41, 1, true),
    Dest("pntext", kDestListText),
    Char("tab", 9),
    Char("ldblquote", 147),
    Char("rdblquote", 148),
    Char("lquote", 145),
    Char("rquote", 146),
    Char("bullet", 149),
    Char("emdash", 151),
    Special("bin", kSpecialBinary),
    Special("*", kSpecialSkipUnknown),
    Special("'", kSpecialHex),
    Dest("author", kDestSkipGroup),
    Dest("buptim", kDestSkipGroup),
    Dest("colortbl", kDestColourTable),
    Dest("comment", kDestSkipGroup),
    Dest("creatim", kDestSkipGroup),
    Dest("doccomm", kDestSkipGroup),
    Dest("fonttbl", kDestFontTable),
    Dest("footer", kDestSkipGroup),
    Dest("footerf", kDestSkipGroup),
    Dest("footerl", kDestSkipGroup),
    Dest("footerr", kDestSkipGroup),
    Dest("footnote", kDestSkipGroup),
    Dest("ftncn", kDestSkipGroup),
    Dest("ftnsep", kDestSkipGroup),
    Dest("ftnsepc", kDestSkipGroup),
    Dest("header", kDestSkipGroup),
    Dest("headerf", kDestSkipGroup),
    Dest("headerl", kDestSkipGroup),
    Dest("headerr", kDestSkipGroup),
    Dest("info", kDestSkipGroup),
    Dest("keywords", kDestSkipGroup),
    Dest("operator", kDestSkipGroup),
    Dest("pn", kDestList),
    Dest("pntxta", kDestListTextAfter),
    Dest("pntxtb", kDestListTextBefore),
    Dest("pict", kDestSkipGroup),
    Dest("printim", kDestSkipGroup),
    Dest("private1", kDestSkipGroup),
    Dest("revtim", kDestSkipGroup),
    Dest("rxe", kDestSkipGroup),
    Dest("stylesheet", kDestSkipGroup),
    Dest("subject", kDestSkipGroup),
    Dest("tc", kDestSkipGroup),
    Dest("title", kDestSkipGroup),
    Dest("txe", kDestSkipGroup),
    Dest("xe", kDestSkipGroup),
    Char("{", '{'),
    Char("}", '}'),
    Char("\\", '\\'),
    Editor("cb", kPropBackColour),
    Editor("highlight", kPropHighlight),
    Editor("ansicpg", kPropAnsiCodePage, 1252),
    Editor("deff", kPropDefaultFont),
    Editor("pnstart", kPropNumberStart, 1),
    Editor("pndec", kPropNumberDecimal),
    Editor("pnucltr", kPropNumberUpperLetter),
    Editor("pnlcltr", kPropNumberLowerLetter),
    Editor("pnucrm", kPropNumberUpperRoman),
    Editor("pnlcrm", kPropNumberLowerRoman),
};
// Counts the rows without the Editor ones, of which there are 10. The assertion stops the build
// when a row is added or removed and the count is not brought along.
constexpr int kModelRows = 100;
static_assert(std::size(kKeywords) == kModelRows + 10);

// Kept apart from the main table because a word can mean something else inside a font table: \f
// gives the number of the font being defined here, but selects a font in the text.
constexpr RtfFontKeyword kFontKeywords[] = {
    {"f", kFontNumber, 0},         {"fnil", kFontFamily, 2},     {"froman", kFontFamily, 18},
    {"fswiss", kFontFamily, 34},   {"fmodern", kFontFamily, 50}, {"fscript", kFontFamily, 66},
    {"fdecor", kFontFamily, 82},   {"ftech", kFontFamily, 2},    {"fbidi", kFontFamily, 2},
    {"fcharset", kFontCharset, 0}, {"fname", kFontName, 0},      {"fprq", kFontPitch, 0},
    {"ftnil", kFontType, 0},       {"fttruetype", kFontType, 0},
};

struct CharsetPage {
    int charSet;
    int codePage;
};
// Pairs a Windows character set with its code page, such as 128 with 932 and 204 with 1251.
// Character set 1 has the entry 0, the same answer CharsetToCodePage gives for an unknown one.
constexpr CharsetPage kCharsetPages[] = {
    {1, 0},      {2, 42},     {255, 1},    {0, 1252},   {204, 1251}, {238, 1250},
    {161, 1253}, {162, 1254}, {163, 1258}, {186, 1257}, {177, 1255}, {178, 1256},
    {128, 932},  {129, 949},  {134, 936},  {136, 950},  {222, 874},
};

} // namespace

// Finds the row for a control word, editor rows included. The match is exact and case matters; a
// null or unknown keyword gives null.
const RtfKeyword* FindEditorRtfKeyword(const char* keyword) {
    // Every control word of every story is looked up, twice a publish (once
    // laid out, once written): a scan of the table per word was much of the
    // time of reading a short story. The first row of a keyword answers, as
    // the scan did.
    static const std::unordered_map<std::string_view, const RtfKeyword*> index = [] {
        std::unordered_map<std::string_view, const RtfKeyword*> rows;
        for (const RtfKeyword& row : kKeywords)
            rows.emplace(row.keyword, &row);
        return rows;
    }();
    if (!keyword)
        return nullptr;
    const auto found = index.find(std::string_view(keyword));
    return found == index.end() ? nullptr : found->second;
}

// The lookup for readers that must not see the editor's extra words: \highlight has a row but
// gives null here, just like an unknown word.
const RtfKeyword* FindRtfKeyword(const char* keyword) {
    const RtfKeyword* row = FindEditorRtfKeyword(keyword);
    return row && !row->editorOnly ? row : nullptr;
}

// The keyword must not be null, since strcmp reads it at once; FindEditorRtfKeyword, by contrast,
// accepts null.
const RtfFontKeyword* FindRtfFontKeyword(const char* keyword) {
    for (const RtfFontKeyword& row : kFontKeywords)
        if (std::strcmp(row.keyword, keyword) == 0)
            return &row;
    return nullptr;
}

// Gives 100, leaving out the editor rows, so it is not the size of the table.
int RtfKeywordCount() {
    return kModelRows;
}

int CharsetToCodePage(int charSet) {
    for (const CharsetPage& pair : kCharsetPages)
        if (pair.charSet == charSet)
            return pair.codePage;
    // 0 is CP_ACP to the Windows conversion functions, the system's own ANSI code page.
    return 0;
}

// Each thread gets its own engine, so conversions on different threads do not disturb each other.
// Two on the same thread share it, and starting one inside another would overwrite the state of
// the first.
RichTextEngine& RichText() {
    thread_local RichTextEngine engine;
    return engine;
}

void ResetRichTextEngine() {
    // Assigns into the existing object, so references obtained from RichText earlier stay valid
    // and see the fresh values. Engines of other threads are not touched.
    RichText() = RichTextEngine();
    // The link decoration is not covered by the assignment above and needs its own reset.
    ResetRichTextLinkDecoration();
}
