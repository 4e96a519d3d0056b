// The small writers of the output line that the converters share: tag
// characters and their escapes, the hidden decoration span of a link, class
// and style attributes, line ends and breaks, and the closers of the
// elements the HTML converter opens. In the style pass they still keep the
// flags, counters and style stack, so that both passes decide alike; only
// the output is left out.
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/QELMain.h"
#include "platform/base/CodePage.h"
#include "platform/base/NumberFormat.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kSpanStart = "<sp";
// "<span style=" and the character before it.
constexpr int kSpanStyleLength = 12;
// Steps over ":none" from the colon, so the scan goes on with the character after the value.
constexpr int kNoneSkip = 5;
// Steps over the '#' and the six hex digits of a colour.
constexpr int kColourSkip = 7;
constexpr int kMaxDecodedChars = 8;
// Indexed by the alignment value, so the order must stay that of the values the keyword table
// gives \ql, \qr, \qc and \qj: 0, 1, 2 and 3.
constexpr const char* const kAlignClasses[] = {"lalign", "ralign", "calign", "jalign"};

// "&name;" or "&#123;": an entity the editor already wrote.
bool StartsEntity(const char* p) {
    if (*p != '&')
        return false;
    const char* q = p + 1;
    if (*q == '#')
        ++q;
    const char* first = q;
    // The cast matters because isalnum is undefined for the negative values a plain char can have.
    while (std::isalnum(static_cast<unsigned char>(*q)))
        ++q;
    // At least one name character must come directly before the semicolon: "&amp;" and "&#123;"
    // pass, while "&;" and "&b=1" do not and get their ampersand escaped by PutTagChar.
    return q > first && *q == ';';
}

bool IsCSSPass() {
    return RichText().CSSPass != 0;
}

} // namespace

// Handles the tag character under the cursor and returns true while the tag goes on; false means
// its closing '>' or the end of the text. The caller keeps quotes between calls: an odd count
// means the cursor is inside an attribute value, where a '>' does not end the tag. An escape
// leaves the cursor on its last character, just as a plain character leaves it where it was, so
// one step forward reaches the next one in both cases.
bool CQELText::PutTagChar(int& quotes, CPublishContext* context) {
    const char c = m_cursor ? *m_cursor : '\0';
    if (!c)
        return false;
    const bool put = !IsCSSPass();
    const bool inValue = (quotes % 2) == 1;
    if (c == '>' && !inValue) {
        if (put)
            PutString(">");
        return false;
    }
    if (c == '\\') {
        // The RTF escapes of a backslash and of braces stand for the
        // character itself (a title may hold a brace).
        if (m_cursor[1] == '\\' || m_cursor[1] == '{' || m_cursor[1] == '}') {
            // Moves onto the escaped character, so that the pair counts as one and the backslash
            // is not written.
            ++m_cursor;
            const char run[2] = {*m_cursor, '\0'};
            if (put)
                PutString(run);
            return true;
        }
        if (m_cursor[1] == '\'') {
            PutHexEscapes(context);
            return true;
        }
    }
    if (c == '"')
        ++quotes;
    if (!put)
        return true;
    // An attribute value (an address, a title) stays one value whatever it
    // holds: markup characters in it are written as entities.
    if (inValue && c == '<')
        PutString("&lt;");
    else if (inValue && c == '>')
        PutString("&gt;");
    else if (inValue && c == '&' && !StartsEntity(m_cursor))
        PutString("&amp;");
    else {
        const char run[2] = {c, '\0'};
        PutString(run);
    }
    return true;
}

// Turns the \'hh escape at the cursor into numeric entities and leaves the cursor on its last hex
// digit. If the first byte is a lead byte in the current code page, a directly following escape
// supplies the second byte. In code page 1252, \'93 decodes to U+201C and is written as "&#8220;".
// Returns -4, with the cursor unmoved, if no complete escape stands there.
int CQELText::PutHexEscapes(CPublishContext*) {
    RichTextEngine& engine = RichText();
    auto readByte = [&](const char* at, BYTE& value) {
        if (at[0] != '\\' || at[1] != '\'')
            return false;
        const int high = HexDigitValue(at[2]);
        // The second digit is looked at after the first has proved valid, so a text that breaks
        // off after \' is not read beyond its terminator.
        const int low = high < 0 ? -1 : HexDigitValue(at[3]);
        if (low < 0)
            return false;
        value = BYTE(high * 16 + low);
        return true;
    };
    if (!m_cursor)
        return -4;
    BYTE bytes[2] = {};
    if (!readByte(m_cursor, bytes[0]))
        return -4;
    // Three steps lead from the backslash to the last digit; the next escape, if there is one,
    // starts one character further on.
    m_cursor += 3;
    int count = 1;
    if (IsDBCSLeadByteEx(UINT(CurrentStyle.codePage), bytes[0]) &&
        readByte(m_cursor + 1, bytes[1])) {
        m_cursor += 4;
        count = 2;
    }
    // The style pass leaves after the cursor has moved, so both passes go on from the same place.
    if (engine.CSSPass)
        return 0;
    WCHAR decoded[kMaxDecodedChars] = {};
    // With MB_ERR_INVALID_CHARS a byte pair the code page does not know gives a count of 0, and
    // the loop below then writes nothing.
    const int decodedCount =
        MultiByteToWideChar(UINT(CurrentStyle.codePage), MB_ERR_INVALID_CHARS,
                            reinterpret_cast<const char*>(bytes), count, decoded, kMaxDecodedChars);
    if (!engine.ConvertingText)
        return 0;
    for (int i = 0; i < decodedCount; ++i) {
        char entity[16];
        // At least four digits are written: 233 becomes "&#0233;".
        std::snprintf(entity, sizeof entity, "&#%.4d;", unsigned(uint16_t(decoded[i])));
        PutString(entity);
        // For SVG the tag goes into the link buffer, not the visible text
        // whose characters place the line breaks.
        if (!engine.SVGTarget)
            ++engine.CharCount;
    }
    return 0;
}

// Reads underline and colour from a span that starts one character after the cursor. For "<span
// style=" followed by "text-decoration:none;color:#FF8000" it sets noUnderline and hasColor, and
// color becomes RGB(255, 128, 0). Both flags are set but not cleared here, so the caller must
// start them at 0. colorText points into the story text and is no copy. Without a span the cursor
// stays put and the result is 0.
int CQELText::ParseLinkSpan(int& noUnderline, int& hasColor, COLORREF& color, char*& colorText) {
    if (!m_cursor || m_cursor >= m_textEnd ||
        std::strncmp(m_cursor + 1, kSpanStart, std::strlen(kSpanStart)) != 0)
        return 0;
    char* const end = m_textEnd;
    auto room = [&](int n) { return end - m_cursor > n; };
    if (!room(kSpanStyleLength))
        return 0;
    m_cursor += kSpanStyleLength;
    while (m_cursor < end && *m_cursor && *m_cursor != '>') {
        if (*m_cursor == ':' && m_cursor[1] == 'n') {
            noUnderline = 1;
            if (!room(kNoneSkip))
                break;
            m_cursor += kNoneSkip;
        } else if (*m_cursor == '#') {
            hasColor = 1;
            colorText = m_cursor + 1;
            const unsigned long value = std::strtoul(colorText, nullptr, 16);
            // The text has red first, while a COLORREF keeps red in its lowest byte, so the three
            // parts are taken out one by one.
            color = RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
            if (!room(kColourSkip))
                break;
            m_cursor += kColourSkip;
        } else {
            ++m_cursor;
        }
    }
    return noUnderline || hasColor;
}

void CQELText::OpenClassAttr(CPublishContext*, bool& opened) {
    if (!IsCSSPass())
        PutString(" class=\"");
    opened = true;
}

// Writes a class for an alignment that differs from the plain style's. The range test protects the
// index into kAlignClasses. With a plain alignment of 0, a centred paragraph (2) gets "dfltt
// calign "; the trailing space leaves room for further names, and the closing quote is not written
// here.
void CQELText::PutAlignClass(CPublishContext* context, bool& opened) {
    const int alignment = CurrentStyle.alignment;
    if (alignment == PlainStyle.alignment || alignment < 0 || alignment > 3)
        return;
    OpenClassAttr(context, opened);
    if (IsCSSPass())
        return;
    PutString("dfltt ");
    PutString(kAlignClasses[alignment]);
    PutString(" ");
}

// The flag lets several styles share one attribute: a second call before CloseStyleAttr does
// nothing. It is also set for HTML and in the style pass, where no text is written.
void CQELText::OpenStyleAttr(CPublishContext*) {
    RichTextEngine& engine = RichText();
    if (engine.WriterFlags & RichTextEngine::kStyleAttrOpen)
        return;
    engine.WriterFlags |= RichTextEngine::kStyleAttrOpen;
    // HTML keeps its styles in classes.
    if (engine.SVGTarget && !engine.CSSPass)
        PutString(" style=\"");
}

void CQELText::CloseStyleAttr(CPublishContext*) {
    RichTextEngine& engine = RichText();
    if (!(engine.WriterFlags & RichTextEngine::kStyleAttrOpen))
        return;
    engine.WriterFlags &= ~RichTextEngine::kStyleAttrOpen;
    if (engine.SVGTarget && !engine.CSSPass)
        PutString("\" ");
}

// Adds a line end unless the line is empty or already has one. The test for an empty line must
// come before the look at the last character, which would otherwise be at index -1.
void CQELText::EndLine(CPublishContext*) {
    const RichTextEngine& engine = RichText();
    if (engine.CSSPass || m_outPos <= 0 || engine.LineBuffer[size_t(m_outPos) - 1] == '\n')
        return;
    PutString("\n");
}

void CQELText::PutPendingBreaks(CPublishContext*) {
    RichTextEngine& engine = RichText();
    while (engine.PendingBreaks > 0) {
        if (!engine.CSSPass) {
            PutString(CQELMain::GetLineBreakTag());
            PutString("\n");
        }
        --engine.PendingBreaks;
        engine.AtLineStart = 1;
    }
}

// Pending breaks go out before the end tag and so stay inside the span. The flag makes a second
// call harmless: it would otherwise pop a style that belongs to an enclosing element.
int CQELText::CloseSpan(CPublishContext* context) {
    RichTextEngine& engine = RichText();
    if (!(engine.WriterFlags & RichTextEngine::kSpanOpen))
        return 0;
    PutPendingBreaks(context);
    if (!engine.CSSPass)
        PutString("</span>");
    PopFontStyle(StyleStack, PlainStyle);
    engine.WriterFlags &= ~RichTextEngine::kSpanOpen;
    return 0;
}

int CQELText::CloseParagraph(CPublishContext* context) {
    RichTextEngine& engine = RichText();
    if (!(engine.WriterFlags & RichTextEngine::kParagraphOpen))
        return 0;
    // Noted before PutPendingBreaks, which counts PendingBreaks down to 0.
    const bool breaksPending = engine.PendingBreaks > 0;
    PutPendingBreaks(context);
    EndLine(context);
    if (!engine.CSSPass)
        PutString("</div>\n");
    if (breaksPending)
        engine.AtLineStart = 1;
    engine.WriterFlags &= ~RichTextEngine::kParagraphOpen;
    PopFontStyle(StyleStack, PlainStyle);
    return 0;
}

int CQELText::CloseListItem(CPublishContext*) {
    RichTextEngine& engine = RichText();
    const unsigned lists = RichTextEngine::kBulletListOpen | RichTextEngine::kNumberListOpen;
    if (!(engine.WriterFlags & RichTextEngine::kListItemOpen) || !(engine.WriterFlags & lists))
        return 0;
    if (!engine.CSSPass)
        PutString("</li>");
    // The item's end stands for the paragraph break that ended it.
    if (engine.PendingBreaks > 0) {
        // One break is used up without a line break tag; of two pending breaks, one is left for
        // whatever is closed or written next.
        --engine.PendingBreaks;
        engine.AtLineStart = 1;
    }
    engine.WriterFlags &= ~RichTextEngine::kListItemOpen;
    PopFontStyle(StyleStack, PlainStyle);
    return 0;
}

namespace {

// Shared end of both list kinds. The flag is the same bit in WriterFlags, where it says the list
// is open, and in StyleChanges, where it is cleared once ListKind is 0. One pending break is
// dropped, as in CloseListItem, and the item count goes back to 0.
int CloseList(CQELText& text, CPublishContext* context, unsigned flag, const char* endTag) {
    RichTextEngine& engine = RichText();
    if (!(engine.WriterFlags & flag))
        return 0;
    text.EndLine(context);
    if (!engine.CSSPass)
        text.PutString(endTag);
    if (engine.PendingBreaks > 0)
        --engine.PendingBreaks;
    PopFontStyle(StyleStack, PlainStyle);
    engine.AtLineStart = 1;
    engine.ListItemCount = 0;
    engine.WriterFlags &= ~flag;
    if (engine.ListKind == 0)
        engine.StyleChanges &= ~flag;
    return 0;
}

} // namespace

int CQELText::CloseBulletList(CPublishContext* context) {
    return CloseList(*this, context, RichTextEngine::kBulletListOpen, "</ul>\n");
}

int CQELText::CloseNumberList(CPublishContext* context) {
    return CloseList(*this, context, RichTextEngine::kNumberListOpen, "</ol>\n");
}
