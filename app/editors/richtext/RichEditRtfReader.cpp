// The engine's RTF reader: a scanner of control words, symbols, braces and
// text over a stack of group states, each holding the character and
// paragraph properties and the destination of its group. Control words are
// looked up in the keyword table the model's reader uses.
#include "app/editors/richtext/RichEditRtf.h"

#include "model/content/richtext/RichTextState.h"
#include "model/content/richtext/RtfKeywords.h"
#include "platform/base/CodePage.h"
#include "platform/base/NumberFormat.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Where a group's text goes. Text reaches the fragment, Skip drops words and text alike, and the
// tables collect their entries. ListProps takes properties but drops text, while ListBefore and
// ListAfter collect the characters that decide the numbering style.
enum class Destination { Text, Skip, FontTable, ColourTable, ListProps, ListBefore, ListAfter };

// The RTF defaults where a text names nothing.
constexpr int kRtfDefaultHalfPoints = 24;
// A cap on collected list text. TakeNumbering compares it with single characters, so cutting
// longer text does not change the style chosen.
constexpr int kMaxListText = 32;
constexpr int kMaxFallbackCount = 16;
// A point is 20 twips, so the default of 24 half-points is 240 twips, or 12 points.
constexpr LONG kTwipsPerHalfPoint = 10;
// The effects the text itself can set. FormatId builds the effects anew from these, so others in
// the base, such as CFE_LINK, do not reach the text read.
constexpr DWORD kReadEffects =
    CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_HIDDEN | CFE_PROTECTED;

// One font table entry. pitchAndFamily holds the family in its high four bits and the pitch in its
// lowest two.
struct FontEntry {
    std::string face;
    BYTE charSet = ANSI_CHARSET;
    BYTE pitchAndFamily = 0;
};

// One colour table entry; automatic when its semicolon came without a red, green or blue word
// before it.
struct ColourEntry {
    bool automatic = true;
    COLORREF colour = 0;
};

// Everything that ends with its group. A '{' copies the state and a '}' drops the copy, so what
// has to outlast a group is kept in the reader or handed on by PopGroup.
struct GroupState {
    Destination destination = Destination::Text;
    DWORD effects = 0;
    LONG height = kRichEditDefaultHeight;
    // When false, FormatId marks the format with kRichSizeUnstated, though height still holds a
    // usable value.
    bool sizeStated = false;
    int font = -1; // -1: none named
    bool autoColour = true;
    COLORREF colour = 0;
    bool autoBack = true;
    COLORREF back = 0;
    RichParaFormat paragraph;
    // Both indents are kept as the text gave them, because their words may come in either order;
    // ParagraphOf combines them.
    LONG leftIndent = 0;
    LONG firstIndent = 0;
    // The sign counts: without lineMultiple, a positive value is a least height and a negative one
    // an exact height.
    LONG lineSpacing = 0;
    bool lineMultiple = false;
    int fallbackCount = 1;
    std::string listBefore;
    std::string listAfter;
};

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Limits the 64-bit number before it is narrowed to LONG. The range is symmetric, so ParagraphOf
// can negate the result.
LONG ClampTwips(int64_t value) {
    return LONG(std::clamp<int64_t>(value, -kRichEditMaxTwips, kRichEditMaxTwips));
}

// Reads one text, once: m_at only goes forward. Control words change the top GroupState or a
// table, and characters go through PutText, which picks their place by destination. The format id
// is worked out when a character needs it and cached until a property or a brace may have changed
// it.
class RtfReader {
public:
    RtfReader(std::string_view rtf, const RichCharFormat& base, RichFormatTable& formats,
              RtfReadOutput& output)
        : m_rtf(rtf), m_base(base), m_formats(formats), m_output(output) {
        // m_plain is what the outermost group starts from. Hidden, protected and link are left out
        // of it, and its font stays -1, so the base's face serves until the text names one.
        m_plain.effects = base.effects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT);
        m_plain.height = base.height;
        m_plain.sizeStated = !base.Has(kRichSizeUnstated);
        // A face the base states wins over the text's default font; FormatId then replaces it only
        // for a font named in the text.
        m_faceStatedByBase = !base.Has(kRichFaceUnstated);
        m_plain.autoColour = base.Has(CFE_AUTOCOLOR);
        m_plain.colour = base.color;
        m_plain.autoBack = base.Has(CFE_AUTOBACKCOLOR);
        m_plain.back = base.backColor;
    }

    RtfReadResult Run() {
        // The test is exact and at the very start, so even a leading space makes the text NotRtf.
        // It also means the first character read is a '{', which fills the stack.
        if (m_rtf.substr(0, 5) != "{\\rtf")
            return RtfReadResult::NotRtf;
        while (m_at < m_rtf.size()) {
            const char c = m_rtf[m_at];
            RtfReadResult result = RtfReadResult::Ok;
            if (c == '{') {
                ++m_at;
                result = PushGroup();
            } else if (c == '}') {
                ++m_at;
                // Whatever follows the closing brace of the outermost group is not read.
                if (PopGroup())
                    break;
            } else if (c == '\\') {
                ++m_at;
                result = ReadControl();
            } else {
                ++m_at;
                // Raw line ends only lay out the RTF source. Paragraphs come from control words
                // and from a backslash before a line end.
                if (c != '\r' && c != '\n')
                    PutText(BYTE(c));
            }
            if (result != RtfReadResult::Ok)
                return result;
        }
        // Groups are still open when the text stops early. That is accepted, and the last
        // paragraph then takes the innermost group's properties; after a normal end PopGroup has
        // set it and emptied the stack.
        if (!m_stack.empty())
            m_output.lastParagraph = ParagraphOf(State());
        return RtfReadResult::Ok;
    }

private:
    // Needs an open group. Callers test m_stack first or run where a group is known to be open.
    GroupState& State() { return m_stack.back(); }

    RtfReadResult PushGroup() {
        // Tested before the push, so the stack never holds more than kMaxGroupDepth states.
        if (m_stack.size() >= size_t(RichTextEngine::kMaxGroupDepth))
            return RtfReadResult::TooDeep;
        if (m_stack.empty()) {
            m_stack.push_back(m_plain);
        } else {
            GroupState copy = State();
            // The list texts are not inherited, otherwise a nested group would hand its parent's
            // text back with its own added.
            copy.listBefore.clear();
            copy.listAfter.clear();
            m_stack.push_back(std::move(copy));
        }
        // A brace ends the skipping of fallback characters, even when fewer than announced have
        // come.
        m_fallbackLeft = 0;
        m_formatKnown = false;
        return RtfReadResult::Ok;
    }

    // True when the outermost group closed: the text ends there.
    bool PopGroup() {
        if (m_stack.empty())
            return true;
        // Stores a font whose entry ended without a semicolon. One already stored is left alone.
        CommitFont();
        if (m_stack.size() == 1) {
            m_output.lastParagraph = ParagraphOf(State());
            m_stack.pop_back();
            return true;
        }
        // The state is moved out before the pop, because it would be gone afterwards and both it
        // and the outer state are needed below.
        GroupState closed = std::move(m_stack.back());
        m_stack.pop_back();
        GroupState& outer = State();
        // List properties climb one group at a time: the text after the number goes to the \pn
        // group, and that group's numbering to the paragraph around it. A group nested in \pn has
        // ListProps outside it too, so it does not pass its numbering on.
        if (closed.destination == Destination::ListBefore)
            outer.listBefore = closed.listBefore;
        else if (closed.destination == Destination::ListAfter)
            outer.listAfter = closed.listAfter;
        else if (closed.destination == Destination::ListProps &&
                 outer.destination != Destination::ListProps)
            TakeNumbering(closed, outer);
        m_fallbackLeft = 0;
        m_formatKnown = false;
        return false;
    }

    // The numbering a \pn group described becomes the paragraph's.
    static void TakeNumbering(const GroupState& list, GroupState& into) {
        RichParaFormat& paragraph = into.paragraph;
        paragraph.numbering = list.paragraph.numbering;
        paragraph.numberingStart = list.paragraph.numberingStart;
        paragraph.numberingStyle = PFNS_PAREN;
        // No numbering and bullets have no number style, so they keep PFNS_PAREN, the value
        // ParagraphOf gives them as well.
        if (paragraph.numbering <= PFN_BULLET)
            return;
        // "." after the number gives PERIOD, ")" gives PAREN, "(" before and ")" after give
        // PARENS, and no text at all PLAIN. Other text, such as "-", leaves the PAREN set above.
        if (list.listAfter == ".")
            paragraph.numberingStyle = PFNS_PERIOD;
        else if (list.listAfter == ")")
            paragraph.numberingStyle = list.listBefore == "(" ? PFNS_PARENS : PFNS_PAREN;
        else if (list.listAfter.empty() && list.listBefore.empty())
            paragraph.numberingStyle = PFNS_PLAIN;
    }

    RtfReadResult ReadControl() {
        if (m_at >= m_rtf.size())
            return RtfReadResult::Ok;
        const char first = m_rtf[m_at];
        if (!IsLetter(first)) {
            ++m_at;
            return ReadSymbol(first);
        }
        // One byte more than the longest word and all zero, so the keyword is terminated at any
        // accepted length.
        char keyword[kRtfMaxKeywordLetters + 1] = {};
        int letters = 0;
        while (m_at < m_rtf.size() && IsLetter(m_rtf[m_at])) {
            // Tested before the write, so the 33rd letter ends the reading instead of running past
            // the buffer.
            if (letters == kRtfMaxKeywordLetters)
                return RtfReadResult::KeywordTooLong;
            keyword[letters++] = m_rtf[m_at++];
        }
        bool negative = false;
        // A '-' is a sign only with a digit behind it. In "\b-x" it is left alone and read as
        // text.
        if (m_at + 1 < m_rtf.size() && m_rtf[m_at] == '-' && IsDigit(m_rtf[m_at + 1])) {
            negative = true;
            ++m_at;
        }
        bool hasNumber = false;
        int64_t number = 0;
        int digits = 0;
        while (m_at < m_rtf.size() && IsDigit(m_rtf[m_at])) {
            // At most ten digits means at most 9,999,999,999, which fits int64_t but not int; that
            // is why numbers stay 64-bit until they are clamped.
            if (digits == kRtfMaxNumberDigits)
                return RtfReadResult::NumberTooLong;
            number = number * 10 + (m_rtf[m_at++] - '0');
            ++digits;
            hasNumber = true;
        }
        if (negative)
            number = -number;
        // One space belongs to the control word as its delimiter. A second one is text.
        if (m_at < m_rtf.size() && m_rtf[m_at] == ' ')
            ++m_at;
        return Keyword(keyword, hasNumber, number);
    }

    RtfReadResult ReadSymbol(char symbol) {
        switch (symbol) {
        case '\'': {
            int value = 0;
            int digits = 0;
            // "\'e9" gives 14 * 16 + 9 = 233. With fewer than two hex digits nothing is put,
            // though a digit already read stays consumed.
            while (digits < 2 && m_at < m_rtf.size() && HexDigitValue(m_rtf[m_at]) >= 0) {
                value = value * 16 + HexDigitValue(m_rtf[m_at++]);
                ++digits;
            }
            if (digits == 2)
                PutText(BYTE(value));
            return RtfReadResult::Ok;
        }
        case '*':
            // Holds for the next control word, where Keyword takes and clears it.
            m_ignorable = true;
            return RtfReadResult::Ok;
        case '\r':
        case '\n':
            // A backslash before a line end works as \par. With CR LF the CR makes the mark and
            // Run drops the LF as a raw line end, so there is one mark and not two.
            PutMark();
            return RtfReadResult::Ok;
        case '~':
            PutText(0xA0);
            return RtfReadResult::Ok;
        case '_':
            // The non-breaking hyphen becomes a plain one.
            PutText('-');
            return RtfReadResult::Ok;
        default: {
            const char name[2] = {symbol, '\0'};
            // Other symbols use the same table as the words. One without a character row there
            // puts nothing.
            const RtfKeyword* row = FindEditorRtfKeyword(name);
            if (row && row->action == kRtfCharacter)
                PutText(BYTE(row->index));
            return RtfReadResult::Ok;
        }
        }
    }

    RtfReadResult Keyword(const char* keyword, bool hasNumber, int64_t number) {
        const bool ignorable = m_ignorable;
        m_ignorable = false;
        // Comes before the destination check, so it works in skipped groups too: the raw bytes may
        // contain braces and backslashes that would otherwise be read as RTF.
        if (std::strcmp(keyword, "bin") == 0)
            return SkipBinary(hasNumber ? number : 0);
        if (m_stack.empty())
            return RtfReadResult::Ok;
        GroupState& state = State();
        switch (state.destination) {
        case Destination::Skip:
            return RtfReadResult::Ok;
        case Destination::FontTable:
            // Words that are not about fonts go on to the general table, where characters and
            // destinations still work but properties are held back below.
            if (FontKeyword(keyword, number))
                return RtfReadResult::Ok;
            break;
        case Destination::ColourTable:
            ColourKeyword(keyword, number);
            return RtfReadResult::Ok;
        default:
            break;
        }
        const RtfKeyword* row = FindEditorRtfKeyword(keyword);
        if (!row) {
            // An unknown word marked with \* hides its group. Without the mark just the word is
            // ignored, and the group's text is still shown.
            if (ignorable)
                state.destination = Destination::Skip;
            return RtfReadResult::Ok;
        }
        switch (row->action) {
        case kRtfCharacter:
            PutText(BYTE(row->index));
            break;
        case kRtfDestination:
            ChangeDestination(row->index);
            break;
        case kRtfProperty:
            // Without a number the table's default applies, so \b and \b0 differ: the second
            // passes 0 and clears the effect.
            if (state.destination != Destination::FontTable)
                Property(row->index, hasNumber ? number : row->defaultValue);
            break;
        default:
            break;
        }
        return RtfReadResult::Ok;
    }

    RtfReadResult SkipBinary(int64_t count) {
        if (count <= 0)
            return RtfReadResult::Ok;
        // Compares with what is left rather than adding to m_at, so a huge count can't wrap.
        // Taking exactly the remaining bytes is allowed.
        if (uint64_t(count) > m_rtf.size() - m_at)
            return RtfReadResult::BinaryPastEnd;
        m_at += size_t(count);
        return RtfReadResult::Ok;
    }

    // Applies to the current group and, through PushGroup's copy, to groups opened inside it.
    // Keyword ignores words under Skip, so a skipped group can't switch itself or its nested
    // groups back to text.
    void ChangeDestination(int destination) {
        GroupState& state = State();
        // The outermost group is the text itself; a destination word there
        // would hide the rest of it.
        if (m_stack.size() <= 1)
            return;
        switch (destination) {
        case kDestFontTable:
            state.destination = Destination::FontTable;
            break;
        case kDestColourTable:
            state.destination = Destination::ColourTable;
            // A new table replaces the old one. Text already read is not affected, because
            // SetColour copied the colour values into the state.
            m_colours.clear();
            m_pendingColourSeen = false;
            m_pendingColour = 0;
            break;
        case kDestList:
            state.destination = Destination::ListProps;
            // The \pn group's state is a copy of the paragraph's, so an earlier list's numbering
            // is cleared before this one is read.
            state.paragraph.numbering = 0;
            state.paragraph.numberingStart = 1;
            break;
        case kDestListTextBefore:
            state.destination = Destination::ListBefore;
            break;
        case kDestListTextAfter:
            state.destination = Destination::ListAfter;
            break;
        default:
            // The list's display text, pictures, the information block and
            // every other destination the engine does not show.
            state.destination = Destination::Skip;
            break;
        }
    }

    bool FontKeyword(const char* keyword, int64_t number) {
        const RtfFontKeyword* row = FindRtfFontKeyword(keyword);
        if (!row)
            return false;
        switch (row->kind) {
        case kFontNumber:
            // A new font number also ends the entry before it, in case that had no semicolon.
            CommitFont();
            // A number out of range gives -1, and PutText and CommitFont then ignore the entry.
            m_pendingFontNumber = number >= 0 && number <= kRtfMaxFontNumber ? int(number) : -1;
            m_pendingFont = FontEntry{};
            m_pendingFontCommitted = false;
            break;
        case kFontFamily:
            m_pendingFont.pitchAndFamily = BYTE(row->value);
            break;
        case kFontCharset:
            m_pendingFont.charSet = BYTE(std::clamp<int64_t>(number, 0, 255));
            break;
        case kFontPitch:
            // Replaces the pitch and keeps the family: 0x20 with pitch 2 becomes 0x22.
            m_pendingFont.pitchAndFamily =
                BYTE((m_pendingFont.pitchAndFamily & 0xF0) | (number & 0x03));
            break;
        default:
            break;
        }
        return true;
    }

    void CommitFont() {
        // Commits can come from a semicolon, the next font number and any closing brace; the flag
        // lets the first one store the entry.
        if (m_pendingFontNumber < 0 || m_pendingFontCommitted)
            return;
        m_pendingFontCommitted = true;
        // A full table takes no new numbers, but a number it already has can still be redefined.
        if (m_fonts.size() >= size_t(kRtfMaxTableEntries) && !m_fonts.count(m_pendingFontNumber))
            return;
        m_fonts[m_pendingFontNumber] = m_pendingFont;
    }

    void ColourKeyword(const char* keyword, int64_t number) {
        // The part is the shift inside a COLORREF, with red lowest. Red 255, green 128 and blue 0
        // give 0x000080FF.
        const int part = std::strcmp(keyword, "red") == 0     ? 0
                         : std::strcmp(keyword, "green") == 0 ? 8
                         : std::strcmp(keyword, "blue") == 0  ? 16
                                                              : -1;
        if (part < 0)
            return;
        const COLORREF value = COLORREF(std::clamp<int64_t>(number, 0, 255));
        m_pendingColour = (m_pendingColour & ~(COLORREF(0xFF) << part)) | (value << part);
        // Set for zero values too, so an entry that spells out black is not taken for the
        // automatic colour.
        m_pendingColourSeen = true;
    }

    void Property(int property, int64_t value) {
        GroupState& state = State();
        // Cleared for every property, paragraph ones included. At worst the same format is
        // interned again.
        m_formatKnown = false;
        auto toggle = [&state, value](DWORD effect) {
            state.effects = value ? (state.effects | effect) : (state.effects & ~effect);
        };
        switch (property) {
        case kPropFont:
            state.font = value >= 0 && value <= kRtfMaxFontNumber ? int(value) : -1;
            break;
        case kPropDefaultFont:
            m_defaultFont = value >= 0 && value <= kRtfMaxFontNumber ? int(value) : 0;
            break;
        case kPropSize: {
            // \fs24 gives 240 twips. Zero or a negative size takes the default, and the product is
            // clamped while still 64-bit.
            const int64_t halfPoints = value > 0 ? value : kRtfDefaultHalfPoints;
            state.height = LONG(std::clamp<int64_t>(halfPoints * kTwipsPerHalfPoint,
                                                    kRichEditMinHeight, kRichEditMaxHeight));
            state.sizeStated = true;
            break;
        }
        case kPropColour:
            // The index is looked up now and not when text is put, so the colour table has to come
            // before the word that uses it.
            SetColour(value, state.autoColour, state.colour);
            break;
        case kPropBackColour:
        case kPropHighlight:
            // Background and highlight share one field, so the later word wins.
            SetColour(value, state.autoBack, state.back);
            break;
        case kPropBold:
            toggle(CFE_BOLD);
            break;
        case kPropItalic:
            toggle(CFE_ITALIC);
            break;
        case kPropUnderline:
            toggle(CFE_UNDERLINE);
            break;
        case kPropStrike:
            toggle(CFE_STRIKEOUT);
            break;
        case kPropHidden:
            toggle(CFE_HIDDEN);
            break;
        case kPropProtect:
            toggle(CFE_PROTECTED);
            break;
        case kPropPlain:
            // Clears even the effects and colours taken from the base, while the size goes back to
            // the base's.
            state.effects = 0;
            state.height = m_plain.height;
            state.sizeStated = m_plain.sizeStated;
            state.font = -1;
            state.autoColour = true;
            state.autoBack = true;
            break;
        case kPropParagraphReset:
            state.paragraph = RichParaFormat();
            state.leftIndent = state.firstIndent = state.lineSpacing = 0;
            state.lineMultiple = false;
            break;
        case kPropParagraphEnd:
            PutMark();
            break;
        case kPropAlignment: {
            // The table's values: 0 left, 1 right, 2 centred, 3 justified.
            static constexpr WORD kAlignments[] = {PFA_LEFT, PFA_RIGHT, PFA_CENTER, PFA_JUSTIFY};
            // The check keeps the value inside the four-entry array; anything else is left
            // aligned.
            state.paragraph.alignment = value >= 0 && value < 4 ? kAlignments[value] : PFA_LEFT;
            break;
        }
        case kPropLeftIndent:
            state.leftIndent = ClampTwips(value);
            break;
        case kPropFirstIndent:
            state.firstIndent = ClampTwips(value);
            break;
        case kPropSpaceAfter:
            state.paragraph.spaceAfter = std::max<LONG>(ClampTwips(value), 0);
            break;
        case kPropLineSpacing:
            state.lineSpacing = ClampTwips(value);
            break;
        case kPropLineMultiple:
            state.lineMultiple = value != 0;
            break;
        case kPropBulletList:
            state.paragraph.numbering = PFN_BULLET;
            break;
        case kPropNumberList:
            // Only fills in a number kind when none was chosen, so it does not undo a letter or
            // Roman word that came before it.
            if (state.paragraph.numbering <= PFN_BULLET)
                state.paragraph.numbering = PFN_ARABIC;
            break;
        case kPropNumberDecimal:
            state.paragraph.numbering = PFN_ARABIC;
            break;
        case kPropNumberUpperLetter:
            state.paragraph.numbering = PFN_UCLETTER;
            break;
        case kPropNumberLowerLetter:
            state.paragraph.numbering = PFN_LCLETTER;
            break;
        case kPropNumberUpperRoman:
            state.paragraph.numbering = PFN_UCROMAN;
            break;
        case kPropNumberLowerRoman:
            state.paragraph.numbering = PFN_LCROMAN;
            break;
        case kPropNumberStart:
            // The value has to fit a WORD, and 0 or less becomes 1.
            state.paragraph.numberingStart = WORD(std::clamp<int64_t>(value, 1, 0xFFFF));
            break;
        case kPropAnsiCodePage:
            if (value > 0 && value <= 0xFFFF)
                m_output.codePage = int(value);
            break;
        case kPropUnicode:
            PutUnicode(value);
            break;
        case kPropFallbackCount:
            state.fallbackCount = int(std::clamp<int64_t>(value, 0, kMaxFallbackCount));
            break;
        default:
            // Page, section and margin words, and indents the engine has no
            // field for.
            break;
        }
    }

    void SetColour(int64_t index, bool& automatic, COLORREF& colour) const {
        // An index outside the table, or any index before a table was read, means automatic. The
        // old colour value stays but is then marked unused.
        if (index < 0 || index >= int64_t(m_colours.size())) {
            automatic = true;
            return;
        }
        automatic = m_colours[size_t(index)].automatic;
        colour = m_colours[size_t(index)].colour;
    }

    // The paragraph's format in the engine's terms, held to what the writer
    // gives back unchanged: indents within the engine's range, the start
    // and style of a list only where numbers use them, line multiples in
    // twentieths of a line.
    static RichParaFormat ParagraphOf(const GroupState& state) {
        RichParaFormat paragraph = state.paragraph;
        if (paragraph.numbering <= PFN_BULLET) {
            paragraph.numberingStart = 1;
            paragraph.numberingStyle = PFNS_PAREN;
        }
        // A left indent of 720 with a first-line indent of -360 gives startIndent 360 and offset
        // 360: the first line begins at 360, the others at 720.
        paragraph.startIndent =
            std::clamp<LONG>(state.leftIndent + state.firstIndent, 0, kRichEditMaxTwips);
        // The upper limit depends on startIndent, so the two added together stay within
        // kRichEditMaxTwips.
        paragraph.offset = std::clamp<LONG>(-state.firstIndent, -kRichEditMaxTwips,
                                            kRichEditMaxTwips - paragraph.startIndent);
        const LONG spacing = state.lineSpacing;
        paragraph.lineSpacing = 0;
        paragraph.lineSpacingRule = kLineSpacingSingle;
        if (state.lineMultiple && spacing > 0) {
            // A single line is 240, so 12 is a twentieth: 240 gives 20 and stays single, 360 gives
            // 30, 480 gives 40, and 300 gives 25, stored as a multiple. Below 12 the result is 0
            // and the spacing stays single.
            const LONG twentieths = spacing / 12;
            if (twentieths == 30) {
                paragraph.lineSpacingRule = kLineSpacingOneAndHalf;
            } else if (twentieths == 40) {
                paragraph.lineSpacingRule = kLineSpacingDouble;
            } else if (twentieths != 20 && twentieths > 0) {
                paragraph.lineSpacingRule = kLineSpacingMultiple;
                paragraph.lineSpacing = twentieths;
            }
        } else if (!state.lineMultiple && spacing > 0) {
            paragraph.lineSpacingRule = kLineSpacingAtLeast;
            paragraph.lineSpacing = spacing;
        } else if (!state.lineMultiple && spacing < 0) {
            paragraph.lineSpacingRule = kLineSpacingExactly;
            paragraph.lineSpacing = -spacing;
        }
        return paragraph;
    }

    // Needs the tables before the text, since the font is looked up by number when the first
    // character after a change arrives.
    int FormatId() {
        if (m_formatKnown)
            return m_formatId;
        const GroupState& state = State();
        // Starts from the base, so fields that RTF words do not touch keep the base's values.
        RichCharFormat format = m_base;
        format.effects = (state.effects & kReadEffects) | (state.autoColour ? CFE_AUTOCOLOR : 0) |
                         (state.autoBack ? CFE_AUTOBACKCOLOR : 0);
        format.height = state.height;
        format.effects |= state.sizeStated ? 0 : kRichSizeUnstated;
        format.color = state.colour;
        format.backColor = state.back;
        // A named font, else the text's default font where the base leaves
        // the face open (it stays open for the writer).
        const bool named = state.font >= 0;
        if (named || !m_faceStatedByBase) {
            auto found = m_fonts.find(named ? state.font : m_defaultFont);
            // A named font missing from the table falls back to the default font. If that is
            // missing too, the base's face stays.
            if (found == m_fonts.end() && named)
                found = m_fonts.find(m_defaultFont);
            if (found != m_fonts.end()) {
                format.SetFace(found->second.face.c_str());
                format.charSet = found->second.charSet;
                format.pitchAndFamily = found->second.pitchAndFamily;
            }
            if (!named)
                format.effects |= kRichFaceUnstated;
        }
        m_formatId = m_formats.Intern(format);
        m_formatKnown = true;
        return m_formatId;
    }

    void AppendToFragment(char c) {
        RichFragment& fragment = m_output.fragment;
        const int format = FormatId();
        // A new run starts only when the format changes. It is added before the character, so
        // Length() is the position that character is about to take.
        if (fragment.runs.empty() || fragment.runs.back().format != format)
            fragment.runs.push_back({fragment.Length(), format});
        fragment.text.push_back(c);
    }

    void PutText(BYTE c) {
        if (m_stack.empty())
            return;
        // Counted before anything else is checked, so each byte, \'hh or symbol that reaches this
        // method uses up one fallback character whatever the destination.
        if (m_fallbackLeft > 0) {
            --m_fallbackLeft;
            return;
        }
        // Line breaks come only from \par; NUL ends C strings downstream.
        if (c == 0 || c == '\r' || c == '\n')
            return;
        GroupState& state = State();
        switch (state.destination) {
        case Destination::Text:
        case Destination::ListProps:
            if (state.destination == Destination::Text)
                AppendToFragment(char(c));
            break;
        case Destination::FontTable:
            if (c == ';') {
                CommitFont();
            } else if (m_pendingFontNumber >= 0 && !m_pendingFontCommitted &&
                       m_pendingFont.face.size() < size_t(LF_FACESIZE - 1) &&
                       !(m_pendingFont.face.empty() && c == ' ')) {
                // Spaces before the name are dropped, and the length is held to LF_FACESIZE - 1 to
                // leave room for the terminator.
                m_pendingFont.face.push_back(char(c));
            }
            break;
        case Destination::ColourTable:
            if (c == ';') {
                // The semicolon ends an entry, so a table that opens with one has an automatic
                // colour at index 0. Entries past the limit are dropped.
                if (m_colours.size() < size_t(kRtfMaxTableEntries))
                    m_colours.push_back({!m_pendingColourSeen, m_pendingColour});
                m_pendingColourSeen = false;
                m_pendingColour = 0;
            }
            break;
        case Destination::ListBefore:
            if (state.listBefore.size() < size_t(kMaxListText))
                state.listBefore.push_back(char(c));
            break;
        case Destination::ListAfter:
            if (state.listAfter.size() < size_t(kMaxListText))
                state.listAfter.push_back(char(c));
            break;
        case Destination::Skip:
            break;
        }
    }

    void PutMark() {
        if (m_stack.empty() || State().destination != Destination::Text)
            return;
        m_fallbackLeft = 0;
        AppendToFragment(kRichEditParagraphMark);
        // Keeps one entry in marks for each mark character in the text. The format is taken here,
        // at the paragraph's end, so properties set anywhere before it count for the whole
        // paragraph.
        m_output.fragment.marks.push_back(ParagraphOf(State()));
    }

    // A \u character in the current font's code page, when it has the
    // character; its fallback characters are then skipped, else they
    // stand in for it.
    void PutUnicode(int64_t value) {
        // RTF writes the value as a signed 16-bit number, so codes above 32767 come as negatives:
        // -3913 becomes 61623.
        const WCHAR wide = WCHAR(uint16_t(value < 0 ? value + 65536 : value));
        const GroupState& state = State();
        const int fallback = state.fallbackCount;
        // Used when the font is not in the table or its character set gives no code page.
        int codePage = 1252;
        const int number = state.font >= 0 ? state.font : m_defaultFont;
        const auto found = m_fonts.find(number);
        if (found != m_fonts.end()) {
            const int fontPage = CharsetToCodePage(found->second.charSet);
            if (fontPage > 0)
                codePage = fontPage;
        }
        char out[2] = {};
        BOOL usedDefault = FALSE;
        const int written =
            WideCharToMultiByte(UINT(codePage), 0, &wide, 1, out, 2, nullptr, &usedDefault);
        // Only a character that fits one byte is put. Two bytes, a failure or a substituted
        // default leave the fallback characters to be read as text.
        if (written != 1 || usedDefault)
            return;
        m_fallbackLeft = 0;
        PutText(BYTE(out[0]));
        m_fallbackLeft = fallback;
    }

    std::string_view m_rtf;
    // The next unread byte; each reading method leaves it just behind what it consumed.
    size_t m_at = 0;
    const RichCharFormat& m_base;
    RichFormatTable& m_formats;
    RtfReadOutput& m_output;
    GroupState m_plain;
    bool m_faceStatedByBase = false;
    std::vector<GroupState> m_stack;
    bool m_ignorable = false;
    int m_fallbackLeft = 0;
    bool m_formatKnown = false;
    int m_formatId = 0;
    std::map<int, FontEntry> m_fonts;
    int m_defaultFont = 0;
    int m_pendingFontNumber = -1;
    // True also means that no entry is open, so stray text in the font table is not collected.
    bool m_pendingFontCommitted = true;
    FontEntry m_pendingFont;
    std::vector<ColourEntry> m_colours;
    COLORREF m_pendingColour = 0;
    bool m_pendingColourSeen = false;
};

} // namespace

RtfReadResult ReadRichEditRtf(std::string_view rtf, const RichCharFormat& base,
                              RichFormatTable& formats, RtfReadOutput& output) {
    // Clears what the caller's output held before. The reader keeps references to base, formats
    // and output, which is enough as it lives only for this call.
    output = RtfReadOutput();
    RtfReader reader(rtf, base, formats, output);
    return reader.Run();
}

RichFragment ReadRichEditPlainText(std::string_view text, int format,
                                   const RichParaFormat& paragraph) {
    RichFragment fragment;
    fragment.text.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\0')
            continue;
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line end: "a", CR LF, LF, "b" gives two marks.
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
            fragment.text.push_back(kRichEditParagraphMark);
            fragment.marks.push_back(paragraph);
            continue;
        }
        fragment.text.push_back(c);
    }
    // One run from position 0 covers characters and marks alike; an empty text gets no run.
    if (!fragment.text.empty())
        fragment.runs.push_back({0, format});
    return fragment;
}
