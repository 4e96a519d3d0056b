// The RTF reader's scanner, keyword actions, destinations and group stack.
// Every operation works on the text's read cursor, which stands on the
// character being handled.
#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/richtext/RtfKeywords.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/QELMain.h"
#include "platform/base/MulDiv.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Longer keywords and numbers do not come from the editor; the rest of a
// longer one is read and dropped.
constexpr int kMaxKeywordLength = 27;
// Nineteen decimal digits always fit in 64 bits unsigned, so the sum in ReadControlWord cannot
// overflow.
constexpr int kMaxDigits = 19;
constexpr int kMaxColourDigits = 12;
// A font number beyond this is damage, not a table to allocate.
constexpr int kMaxFontNumber = 0xFFFF;
// Spare rows added past the highest number, so ascending font numbers do not resize the table one
// by one: number 0 makes 25 rows, and the next growth comes at number 25, to 50.
constexpr int kFontTableGrowth = 25;
constexpr const char* kDefaultRowFace = "MS Sans Serif";
// Also returned for input that is refused, such as an oversized colour number or a font number out
// of range.
constexpr int kResultEndOfText = -7;

// Tests ASCII ranges directly, so the result does not depend on the locale or on the sign of char.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// An index outside the table gives entry 0, and an empty table gives 0, so callers can pass a
// keyword's number unchecked.
COLORREF RichTextColour(int index) {
    const RichTextEngine& engine = RichText();
    if (engine.ColourTable.empty())
        return 0;
    if (index < 0 || index >= int(engine.ColourTable.size()))
        index = 0;
    return engine.ColourTable[size_t(index)];
}

// ---- Scanner -----------------------------------------------------------------------

int CQELText::ReadControlWord() {
    // Called with the cursor on the backslash. The pending character of an earlier keyword is
    // dropped first, since the keyword read now may set its own.
    RichTextEngine& engine = RichText();
    engine.SpecialChar = 0;
    engine.SpecialPending = 0;
    char c = NextChar();
    if (!c)
        return kResultEndOfText;
    char keyword[kMaxKeywordLength + 1] = {};
    // A control symbol is one character with no parameter, and a blank after it is left in the
    // text.
    if (!IsLetter(c)) {
        keyword[0] = c;
        return TranslateKeyword(keyword, 0, false);
    }
    int length = 0;
    // Letters beyond the limit are still consumed, so they do not turn up as text.
    while (IsLetter(c)) {
        if (length < kMaxKeywordLength)
            keyword[length++] = c;
        c = NextChar();
    }
    bool negative = false;
    if (c == '-') {
        negative = true;
        c = NextChar();
        if (!c)
            return kResultEndOfText;
    }
    bool hasParameter = false;
    uint64_t value = 0;
    int digits = 0;
    while (IsDigit(c)) {
        hasParameter = true;
        if (digits++ < kMaxDigits)
            value = value * 10 + uint64_t(c - '0');
        c = NextChar();
    }
    // Keeps the magnitude without its sign, for the binary keyword. A word without digits leaves
    // the earlier value.
    engine.LastParam = hasParameter ? unsigned(value) : engine.LastParam;
    // The number is cut to 32 bits before the sign is applied, so 4294967297 becomes 1.
    const int parameter =
        hasParameter ? int(negative ? -int64_t(uint32_t(value)) : int64_t(uint32_t(value))) : 0;
    // A blank belongs to the control word; anything else is read again.
    // At the end of the text the cursor already stands on the last byte.
    if (c && c != ' ')
        SetCursor(GetCursor() - 1);
    return TranslateKeyword(keyword, parameter, hasParameter);
}

// Finds the keyword's row and hands it to the matching handler, passing on that handler's result.
// An unknown keyword is not an error and gives 0; an unknown action gives -5.
int CQELText::TranslateKeyword(const char* keyword, int parameter, bool hasParameter) {
    RichTextEngine& engine = RichText();
    const RtfKeyword* row = FindRtfKeyword(keyword);
    if (!row) {
        // After the skip-unknown symbol, an unknown keyword sends the rest of its group to the
        // skip destination, until PopGroup restores the saved one.
        if (engine.SkipUnknown)
            engine.Destination = RichTextEngine::kDestinationSkip;
        engine.SkipUnknown = 0;
        return 0;
    }
    // Cleared before the dispatch, because the skip-unknown symbol is itself a known row and sets
    // the flag again in ParseSpecialKeyword.
    engine.SkipUnknown = 0;
    switch (row->action) {
    case kRtfCharacter:
        engine.SpecialChar = BYTE(row->index);
        engine.SpecialPending = 1;
        return 0;
    case kRtfDestination:
        return ChangeDestination(row->index);
    case kRtfProperty: {
        // With a default of 1 and no forcing, the bare word gives 1 and the word followed by 0
        // gives 0. A forced row ignores the number.
        const int value = row->forceDefault || !hasParameter ? row->defaultValue : parameter;
        return engine.ReaderMode == RichTextEngine::kReaderDrawing
                   ? ApplyDrawingProperty(row->index, value)
                   : ApplyWriterProperty(row->index, value);
    }
    case kRtfSpecial:
        return ParseSpecialKeyword(row->index);
    default:
        return -5;
    }
}

int CQELText::ParseSpecialKeyword(int special) {
    RichTextEngine& engine = RichText();
    // Binary data must be counted even in a skipped group, as its raw bytes may look like braces.
    if (engine.Destination == RichTextEngine::kDestinationSkip && special != kSpecialBinary)
        return 0;
    switch (special) {
    case kSpecialBinary:
        // The clamp keeps the count from turning negative in an int.
        engine.BinaryCount = int(std::min<unsigned>(engine.LastParam, INT32_MAX));
        engine.EscapeState =
            engine.BinaryCount > 0 ? RichTextEngine::kEscapeBinary : RichTextEngine::kEscapeNone;
        return 0;
    case kSpecialHex:
        engine.EscapeState = RichTextEngine::kEscapeHex;
        return 0;
    case kSpecialSkipUnknown:
        engine.SkipUnknown = 1;
        return 0;
    default:
        return -5;
    }
}

// ---- Groups --------------------------------------------------------------------------

int CQELText::PushGroup() {
    RichTextEngine& engine = RichText();
    // Too deep a nesting answers -2 and saves nothing, so the stack and the depth counter stay
    // equal.
    if (engine.GroupDepth >= RichTextEngine::kMaxGroupDepth ||
        engine.GroupStack.size() >= size_t(RichTextEngine::kMaxGroupDepth))
        return -2;
    // These three values are what a group saves. The escape state is saved before it is reset for
    // the new group.
    engine.GroupStack.push_back({engine.Destination, engine.EscapeState, engine.SkipCount});
    ++engine.GroupDepth;
    engine.EscapeState = RichTextEngine::kEscapeNone;
    return 0;
}

// Undoes one PushGroup. A closing brace without a matching group answers -1 and leaves the state
// untouched.
int CQELText::PopGroup() {
    RichTextEngine& engine = RichText();
    if (engine.GroupStack.empty())
        return -1;
    const RtfGroupState saved = engine.GroupStack.back();
    engine.GroupStack.pop_back();
    engine.Destination = saved.destination;
    engine.EscapeState = saved.escapeState;
    engine.SkipCount = saved.skipCount;
    --engine.GroupDepth;
    return 0;
}

// ---- Destinations -----------------------------------------------------------------------

int CQELText::ChangeDestination(int destination) {
    RichTextEngine& engine = RichText();
    // Inside a skipped group a destination keyword has no effect, so a table nested there does not
    // replace the current one.
    if (engine.Destination == RichTextEngine::kDestinationSkip)
        return 0;
    switch (destination) {
    case kDestSkipGroup: {
        // Starts at 1 for the group that is already open; with "a{b}c}" ahead it goes 2, 1, 0 and
        // stops on the last brace.
        int depth = 1;
        for (;;) {
            const char c = NextChar();
            if (!c)
                return kResultEndOfText;
            if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0)
                break;
        }
        break;
    }
    case kDestFontTable:
        return ReadFontTable();
    case kDestColourTable: {
        // A new colour table replaces the old one. From ";\red255\green0\blue0;}" the first ';'
        // gives entry 0 the text colour, the three numbers make entry 1, and the ';' after them is
        // stepped over, leaving two entries.
        engine.ColourTable.clear();
        char c = NextChar();
        while (c && c != '}') {
            while (c && c != '}' && !IsDigit(c)) {
                // An empty entry is the text's own colour.
                if (c == ';')
                    engine.ColourTable.push_back(m_textColor);
                c = NextChar();
            }
            if (!c || c == '}')
                break;
            // The numbers are taken by position as red, green and blue; the words before them are
            // not looked at. Parts that are missing stay 0.
            int parts[3] = {};
            for (int part = 0; part < 3; ++part) {
                while (c && c != '}' && !IsDigit(c))
                    c = NextChar();
                if (!c || c == '}')
                    break;
                int digits = 0;
                int value = 0;
                while (IsDigit(c)) {
                    if (++digits > kMaxColourDigits)
                        return kResultEndOfText;
                    // Held at 100000 so the multiplication stays in range; the low byte is taken
                    // afterwards.
                    value = std::min(value * 10 + (c - '0'), 100000);
                    c = NextChar();
                    if (!c)
                        break;
                }
                parts[part] = value & 0xFF;
            }
            // An entry cut short by the closing brace keeps what it read.
            engine.ColourTable.push_back(RGB(parts[0], parts[1], parts[2]));
            if (!c || c == '}')
                break;
            // The cursor is on the character after the entry (its ';'),
            // which this steps over.
            c = NextChar();
        }
        engine.ColourCount = int(engine.ColourTable.size());
        // At the end of the text there is no closing brace to step back to.
        if (!c)
            return 0;
        break;
    }
    case kDestList:
        // The group is not skipped: its content is read on with the list state cleared.
        engine.ListKind = 0;
        engine.ListIndent = 0;
        return 0;
    case kDestListText:
    case kDestListTextAfter:
    case kDestListTextBefore:
        for (;;) {
            const char c = NextChar();
            if (!c)
                return kResultEndOfText;
            if (c == '}')
                break;
        }
        break;
    default:
        return 0;
    }
    engine.ColourCount = int(engine.ColourTable.size());
    // The main loop reads the closing brace and pops the group.
    SetCursor(GetCursor() - 1);
    return 0;
}

// ---- Font table ---------------------------------------------------------------------------

int CQELText::ReadFontTable() {
    // ReadFontEntry consumes the braces of the entries, so the first closing brace seen here is
    // the table's own.
    int depth = 1;
    for (;;) {
        const char c = NextChar();
        if (!c)
            return kResultEndOfText;
        if (c == '{') {
            // The entry reads its own closing brace.
            if (int result = ReadFontEntry())
                return result;
        } else if (c == '}' && --depth == 0) {
            break;
        }
    }
    // Steps back so that the main loop reads the brace and pops the group.
    SetCursor(GetCursor() - 1);
    return 0;
}

// Reads one entry such as "{\f2\fcharset238 Sample;}": the number prepares row 2, the charset is
// stored in it, the letters gather in face, and ';' writes the name. Family and charset words
// before a font number are ignored, having no row to go to.
int CQELText::ReadFontEntry() {
    RichTextEngine& engine = RichText();
    int row = -1;
    bool afterControlWords = false;
    char face[LF_FACESIZE] = {};
    int faceLength = 0;
    for (;;) {
        const char c = NextChar();
        if (!c)
            return kResultEndOfText;
        if (c == '}')
            return 0;
        if (c == '\\') {
            char keyword[kMaxKeywordLength + 1] = {};
            int kind = 0;
            int value = 0;
            if (int result = ReadFontControlWord(keyword, kind, value))
                return result;
            if (kind == kFontNumber) {
                if (value < 0 || value > kMaxFontNumber)
                    return kResultEndOfText;
                if (value >= int(engine.FontTable.size()))
                    engine.FontTable.resize(size_t(value) + kFontTableGrowth, LOGFONTA{});
                row = value;
                // Taken after the resize, which may move the rows.
                LOGFONTA& font = engine.FontTable[size_t(row)];
                // A number that is defined twice starts again from the defaults, keeping nothing
                // of the first definition.
                font = LOGFONTA{};
                font.lfHeight = -CQELMain::PointsToPixels(12);
                font.lfWeight = 400;
                font.lfOutPrecision = 6;
                font.lfClipPrecision = 2;
                font.lfPitchAndFamily = 34;
                std::strncpy(font.lfFaceName, kDefaultRowFace, LF_FACESIZE - 1);
                // One more than the highest number defined; the table itself also holds spare
                // rows.
                engine.FontCount = std::max(engine.FontCount, row + 1);
            } else if (kind == kFontFamily && row >= 0) {
                engine.FontTable[size_t(row)].lfPitchAndFamily = BYTE(value);
            } else if (kind == kFontCharset && row >= 0) {
                engine.FontTable[size_t(row)].lfCharSet = BYTE(value);
            }
            afterControlWords = true;
            continue;
        }
        if (c == '{') {
            // An alternative name or similar: skipped to its closing brace.
            int depth = 1;
            while (depth > 0) {
                const char inner = NextChar();
                if (!inner)
                    return kResultEndOfText;
                if (inner == '{')
                    ++depth;
                else if (inner == '}')
                    --depth;
            }
            continue;
        }
        if (c == ';') {
            if (row >= 0) {
                LOGFONTA& font = engine.FontTable[size_t(row)];
                // Zero-filling first removes the tail of the longer default face.
                std::memset(font.lfFaceName, 0, LF_FACESIZE);
                std::memcpy(font.lfFaceName, face, size_t(faceLength));
            }
            faceLength = 0;
            afterControlWords = false;
            continue;
        }
        // Text before the first control word is not part of a name. Leading blanks are dropped,
        // while blanks inside a name are kept.
        if (!afterControlWords || (faceLength == 0 && c == ' '))
            continue;
        // Faces longer than the field are cut.
        if (faceLength < LF_FACESIZE - 1)
            face[faceLength++] = c;
    }
}

// Scans like ReadControlWord but looks in the font keyword table and hands the result to
// ReadFontEntry. Kind 0 means a symbol or an unknown word, which the caller passes over.
int CQELText::ReadFontControlWord(char* keyword, int& kind, int& value) {
    kind = 0;
    value = 0;
    char c = NextChar();
    if (!c)
        return kResultEndOfText;
    if (!IsLetter(c)) {
        keyword[0] = c;
        keyword[1] = '\0';
        return 0;
    }
    int length = 0;
    while (IsLetter(c)) {
        if (length < kMaxKeywordLength)
            keyword[length++] = c;
        c = NextChar();
    }
    keyword[length] = '\0';
    bool negative = false;
    if (c == '-') {
        negative = true;
        c = NextChar();
        if (!c)
            return kResultEndOfText;
    }
    int64_t number = 0;
    int digits = 0;
    while (IsDigit(c)) {
        // Saturates instead of wrapping, so a huge font number stays huge and is refused by the
        // kMaxFontNumber test.
        if (digits++ < kMaxDigits)
            number = std::min<int64_t>(number * 10 + (c - '0'), INT32_MAX);
        c = NextChar();
    }
    // The entry still needs its closing brace, so a text that ends here is an error, unlike in
    // ReadControlWord.
    if (!c)
        return kResultEndOfText;
    if (c != ' ')
        SetCursor(GetCursor() - 1);
    const RtfFontKeyword* row = FindRtfFontKeyword(keyword);
    if (!row)
        return 0;
    kind = row->kind;
    // The family comes from the keyword's row; for the other kinds the number counts, and it is 0
    // when none was written.
    value = row->kind == kFontFamily ? row->value : int(negative ? -number : number);
    return 0;
}
