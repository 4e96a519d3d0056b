// The output line of the rich-text engine and the character writers that the
// reader drives: plain characters, \'hh escapes, the conversion start and the
// closers the reader's end step calls.
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/QELMain.h"
#include "model/output/PublishContext.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"
#include "platform/base/CodePage.h"
#include "platform/base/NumberFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr BYTE kTab = 9;
// The curly quotes and the bullet at their Windows-1252 positions.
constexpr BYTE kLeftSingleQuote = 0x91;
constexpr BYTE kRightSingleQuote = 0x92;
constexpr BYTE kLeftDoubleQuote = 0x93;
constexpr BYTE kRightDoubleQuote = 0x94;
constexpr BYTE kBullet = 0x95;
constexpr int kTabWidth = 8;
constexpr int kMaxDecodedChars = 8;
constexpr int kMaxUtf8Bytes = 20;
// The RTF control word that ends hidden text, and so the end of the link's hidden markup.
constexpr const char* kLinkEnd = "\\v0";

// The first occurrence of `needle` in [from, end), or null.
const char* FindIn(const char* from, const char* end, const char* needle) {
    const size_t length = std::strlen(needle);
    // A null `from` gives null, so the result of one search can be the start of the next.
    for (const char* p = from; p && p + length <= end; ++p)
        if (std::memcmp(p, needle, length) == 0)
            return p;
    return nullptr;
}

// 0xRRGGBB hex digits as 0x00BBGGRR.
COLORREF ReadHexColour(const char* p) {
    // The bytes swap places: "FF8000" reads as 0xFF8000 and comes back as 0x000080FF. strtoul
    // stops at the first character that is no hex digit.
    const unsigned long value = std::strtoul(p, nullptr, 16);
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

} // namespace

// Appends at m_outPos and grows the buffer to at least twice its size when the text would not fit.
// The closing NUL is copied but not counted, so the next put overwrites it.
void CQELText::PutString(const char* text) {
    RichTextEngine& engine = RichText();
    const size_t length = std::strlen(text);
    const size_t needed = size_t(std::max(m_outPos, 0)) + length + 1;
    if (needed > engine.LineBuffer.size())
        engine.LineBuffer.resize(std::max(needed, engine.LineBuffer.size() * 2));
    std::memcpy(engine.LineBuffer.data() + m_outPos, text, length + 1);
    m_outPos += int(length);
}

// Returns 1 when the line was empty and 0 when it was emptied. Without an output file the text is
// dropped all the same. Positions taken from m_outPos before a flush no longer point at their
// text.
int CQELText::FlushLine() {
    RichTextEngine& engine = RichText();
    if (m_outPos <= 0)
        return 1;
    if (engine.OutFile)
        std::fwrite(engine.LineBuffer.data(), 1, size_t(m_outPos), engine.OutFile);
    m_outPos = 0;
    return 0;
}

// Puts the character at `p`, or the pending special character in its place, and returns how much
// was put, 0 for nothing. CharCount counts characters of the text, not bytes of output: "&amp;"
// adds one. OpenTSpan compares that count with the laid-out lines, so each branch has to keep it
// in step.
int CQELText::PutTextChar(const char* p) {
    RichTextEngine& engine = RichText();
    const int before = m_outPos;
    const bool html = !engine.SVGTarget;
    if (CurrentStyle.hidden) {
        // A conversion gets its links from the link writers, so hidden text puts nothing here. The
        // other passes read the link's colour and underline from it.
        if (engine.ConvertingText)
            return 0;
        // The editor keeps a link as hidden markup around its visible text.
        if (!engine.LinkOpen && p[0] == '<' && (p[1] == 'A' || p[1] == 'a')) {
            const char* end = FindIn(p, m_textEnd, kLinkEnd);
            if (!end)
                end = m_textEnd;
            if (const char* span = FindIn(p, end, "<span")) {
                if (const char* style = FindIn(span, end, "style=\"")) {
                    // The number stands one character after the colon.
                    const char* colour = FindIn(style, end, "color:");
                    // In "color:#FF0000" the digits begin at offset 7, after the six characters of
                    // "color:" and the "#".
                    if (colour && colour + 6 < end)
                        engine.LinkColor = ReadHexColour(colour + 7);
                    if (const char* decoration = FindIn(style, end, "text-decoration:")) {
                        const char* value = decoration + std::strlen("text-decoration:");
                        // The window is five characters wide, just the length of "none;", so the
                        // search can only match at the start of the value.
                        if (FindIn(value, std::min(end, value + 5), "none;") == value)
                            engine.LinkUnderline = 0;
                    }
                }
            }
            engine.LinkOpen = 1;
        } else if (engine.LinkOpen &&
                   (std::strncmp(p, "/A>", 3) == 0 || std::strncmp(p, "/a>", 3) == 0)) {
            engine.LinkOpen = 0;
            if (const CQELScene* page = GetCurrentScene()) {
                engine.LinkUnderline = (page->GetLinkStyleFlags() & 0x1) ? 0 : 1;
                engine.LinkColor = page->GetLinkColorValue();
            }
        }
        return 0;
    }
    const BYTE byte = BYTE(*p);
    // With a special character pending, the byte under the cursor is not what gets put, so it is
    // not tested.
    const bool forbidden = IsForbiddenControl(char(byte)) && !engine.SpecialPending;
    if (engine.ConvertingText) {
        if (engine.WideCount > 0) {
            // The fallback of a \u character that was just put.
            for (int i = 0; i < engine.SkipCount && m_cursor != m_textEnd && m_cursor[1]; ++i)
                ++m_cursor;
            engine.WideCount = 0;
            return 0;
        }
        if (forbidden)
            return 0;
        // A high byte from the text enters this branch even without the flag and then goes out
        // unchanged at the end. The quote and bullet replacements below therefore see such bytes
        // only while SpecialPending is set.
        if (byte > 127 && !engine.SpecialPending) {
            if (m_flags & kFlagHighEntities) {
                char entity[16];
                std::snprintf(entity, sizeof entity, "&#%.4d;", int(byte));
                PutString(entity);
                ++engine.CharCount;
                return m_outPos - before;
            }
        } else if (!engine.SpecialPending && html && byte == ' ' &&
                   (p[1] == ' ' || engine.AtLineStart > 0)) {
            PutString((m_flags & kFlagBlankEntities) ? "&nbsp;" : " ");
            ++engine.CharCount;
            return m_outPos - before;
        } else if (engine.SpecialPending && engine.SpecialChar == kTab) {
            engine.SpecialChar = 0;
            if (m_flags & kFlagBlankEntities) {
                for (int i = 0; i < kTabWidth; ++i)
                    PutString(html ? "&nbsp;" : " ");
                engine.CharCount += kTabWidth;
            } else {
                PutString(" ");
                ++engine.CharCount;
            }
            return m_outPos - before;
        } else if (!(m_flags & kFlagNoConversion)) {
            const BYTE c = engine.SpecialPending && engine.SpecialChar ? engine.SpecialChar : byte;
            const char* output = nullptr;
            bool clearSpecial = false;
            // SVG output gets the straight quote whatever the flags say, HTML only with
            // kFlagQuoteEntities.
            if ((c == kLeftSingleQuote || c == kRightSingleQuote) &&
                (!html || (m_flags & kFlagQuoteEntities))) {
                output = "'";
                clearSpecial = true;
            } else if ((c == kLeftDoubleQuote || c == kRightDoubleQuote || c == '"') &&
                       (m_flags & kFlagQuoteEntities)) {
                output = "&quot;";
            } else if (c == kBullet && !html) {
                output = "*";
                clearSpecial = true;
            } else if (c == '&' && (m_flags & kFlagAmpersandEntities)) {
                output = "&amp;";
            } else if (c == '<' && (m_flags & kFlagAngleEntities)) {
                output = "&lt;";
            } else if (c == '>' && (m_flags & kFlagAngleEntities)) {
                output = "&gt;";
            }
            if (output) {
                if (clearSpecial)
                    engine.SpecialChar = 0;
                PutString(output);
                ++engine.CharCount;
                return m_outPos - before;
            }
        }
    } else if (forbidden) {
        return 0;
    } else {
        if (!engine.SpecialPending) {
            const char run[2] = {char(byte), '\0'};
            PutString(run);
            ++engine.CharCount;
            return 1;
        }
        if (engine.SpecialChar == kTab) {
            engine.SpecialChar = 0;
            // As many blanks as kTabWidth, which is what gets counted and returned.
            PutString("        ");
            engine.CharCount += kTabWidth;
            return kTabWidth;
        }
    }
    // Reached by converted characters that need no replacement and, in either mode, by a pending
    // special character, which is used up here.
    char run[2] = {char(byte), '\0'};
    if (engine.SpecialPending && engine.SpecialChar) {
        run[0] = char(engine.SpecialChar);
        engine.SpecialChar = 0;
    }
    PutString(run);
    ++engine.CharCount;
    return 1;
}

// Takes one digit of a \'hh escape per call. Returns -6 outside such an escape, -4 when the cursor
// is on no hex digit, and otherwise 0, whether or not the byte is complete.
int CQELText::PutHexDigit(bool asEntities) {
    RichTextEngine& engine = RichText();
    if (engine.EscapeState != RichTextEngine::kEscapeHex)
        return -6;
    const int digit = m_cursor ? HexDigitValue(*m_cursor) : -1;
    if (digit < 0)
        return -4;
    // For \'e9 the first call stores 14 and returns below; the second makes 14 * 16 + 9 = 233.
    engine.HexValue = BYTE(engine.HexValue * 16 + digit);
    if (--engine.HexDigitsLeft > 0)
        return 0;
    int byteCount = 1;
    if (engine.ByteState == 1) {
        engine.ByteBuffer[1] = engine.HexValue;
        byteCount = 2;
    } else {
        engine.ByteBuffer[0] = engine.HexValue;
        // In a double-byte code page a lead byte means nothing alone. It stays in ByteBuffer[0],
        // and ByteState tells the next escape to add its byte as the second half.
        if (IsDBCSLeadByteEx(UINT(CurrentStyle.codePage), engine.HexValue)) {
            // Wait for the trail byte in the next escape.
            engine.ByteState = 1;
            engine.HexDigitsLeft = 2;
            engine.HexValue = 0;
            engine.EscapeState = RichTextEngine::kEscapeNone;
            return 0;
        }
    }
    if ((engine.ConvertingText || !CurrentStyle.hidden) && !engine.CSSPass) {
        WCHAR decoded[kMaxDecodedChars] = {};
        // MB_ERR_INVALID_CHARS makes bytes that the code page does not know yield a count of 0, so
        // nothing is put or counted for them.
        const int count = MultiByteToWideChar(UINT(CurrentStyle.codePage), MB_ERR_INVALID_CHARS,
                                              reinterpret_cast<const char*>(engine.ByteBuffer),
                                              byteCount, decoded, kMaxDecodedChars);
        const int start = engine.WideCount;
        for (int i = 0; i < count && engine.WideCount < RichTextEngine::kMaxWideChars; ++i)
            engine.WideChars[engine.WideCount++] = decoded[i];
        const int collected = engine.WideCount - start;
        if (!engine.ConvertingText) {
            if (collected > 0) {
                // Outside a conversion the line gets only a placeholder; the decoded characters
                // stay in WideChars, with WideCount left standing.
                PutString("??");
                engine.CharCount += 2 * collected;
            }
        } else if (collected > 0) {
            if (asEntities) {
                for (int i = start; i < engine.WideCount; ++i) {
                    char entity[16];
                    // At least four digits: 233 is written as "&#0233;".
                    std::snprintf(entity, sizeof entity, "&#%.4d;",
                                  unsigned(uint16_t(engine.WideChars[i])));
                    PutString(entity);
                }
            } else {
                char utf8[kMaxUtf8Bytes + 1] = {};
                const int bytes =
                    WideCharToMultiByte(CP_UTF8, 0, engine.WideChars + start, collected, utf8,
                                        kMaxUtf8Bytes, nullptr, nullptr);
                // A failed conversion returns 0, and the NUL then makes the string empty.
                utf8[std::max(bytes, 0)] = '\0';
                PutString(utf8);
            }
            // Two per character, as in the branch for the other passes, so that the counts agree.
            engine.CharCount += 2 * collected;
            // PutTextChar takes a count above 0 as a sign that fallback characters follow, and
            // would swallow the text after this escape.
            engine.WideCount = 0;
        }
    }
    // Also reached when the bytes were skipped or could not be decoded, so the next escape starts
    // afresh.
    engine.ByteState = 0;
    engine.HexDigitsLeft = 2;
    engine.HexValue = 0;
    engine.EscapeState = RichTextEngine::kEscapeNone;
    return 0;
}

// Sets the shared reader state and the current style back to their starting values, since the
// engine is program-wide and may still hold those of the previous text. Without a context there is
// no output file, and FlushLine discards what it is given.
int CQELText::BeginHTMLConversion(CPublishContext* context) {
    RichTextEngine& engine = RichText();
    engine.OutFile = context ? context->GetCurrentFile() : nullptr;
    engine.ReaderMode = RichTextEngine::kReaderWriter;
    engine.ConvertingText = 1;
    PushFontStyle(StyleStack, PlainStyle);
    engine.LineBuffer.assign(RichTextEngine::kLineBufferSize, '\0');
    m_outPos = 0;
    CurrentStyle.alignment = PlainStyle.alignment;
    engine.GroupStack.clear();
    engine.GroupDepth = 0;
    // Any value above 0 makes PutTextChar treat a leading blank as one to keep.
    engine.AtLineStart = 2;
    engine.WideCount = 0;
    engine.CurrentFont = -1;
    engine.ListIndent = 0;
    engine.ListKind = 0;
    engine.PendingBreaks = 0;
    engine.Destination = RichTextEngine::kDestinationNormal;
    engine.SkipUnknown = 0;
    engine.EscapeState = RichTextEngine::kEscapeNone;
    engine.BinaryCount = 0;
    engine.SkipCount = 1;
    engine.HexDigitsLeft = 2;
    engine.HexValue = 0;
    engine.ByteState = 0;
    engine.ColourTable.clear();
    engine.ColourCount = 0;
    engine.LinkState = 0;
    std::memcpy(CurrentStyle.face, PlainStyle.face, sizeof CurrentStyle.face);
    CurrentStyle.pitchAndFamily = PlainStyle.pitchAndFamily;
    CurrentStyle.underline = PlainStyle.underline;
    CurrentStyle.bold = PlainStyle.bold;
    CurrentStyle.italic = PlainStyle.italic;
    CurrentStyle.color = PlainStyle.color;
    CurrentStyle.size = PlainStyle.size;
    // Left set, it would make PutTextChar drop the whole text.
    CurrentStyle.hidden = 0;
    engine.FontTable.assign(RichTextEngine::kInitialFontRows, LOGFONTA{});
    // Row 0 counts as read from the start, because a font index past the entries falls back to it.
    engine.FontCount = 1;
    LOGFONTA& row = engine.FontTable[0];
    // A negative height asks for the character height rather than the cell height.
    row.lfHeight = -CQELMain::PointsToPixels(12);
    row.lfWeight = 400;
    row.lfQuality = 2;
    row.lfPitchAndFamily = 0x22;
    // The assign above zeroed the row, so the last byte stays NUL even for a name that fills the
    // field.
    std::strncpy(row.lfFaceName, "MS Sans Serif", LF_FACESIZE - 1);
    return 0;
}

int CQELText::CloseTSpan(CPublishContext*) {
    RichTextEngine& engine = RichText();
    if (!(engine.WriterFlags & RichTextEngine::kSpanOpen))
        return 0;
    // The CSS pass writes no tag but still clears the bit, so the open and close bookkeeping
    // matches that of the writing pass.
    if (!engine.CSSPass)
        PutString("</tspan>");
    engine.WriterFlags &= ~RichTextEngine::kSpanOpen;
    return 0;
}

int CQELText::CloseDiv(CPublishContext*) {
    RichTextEngine& engine = RichText();
    if (!(engine.WriterFlags & RichTextEngine::kDivOpen))
        return 0;
    if (!engine.CSSPass) {
        // Starts the end tag on its own line, unless a newline is already there or the line was
        // just flushed.
        if (m_outPos > 0 && engine.LineBuffer[size_t(m_outPos) - 1] != '\n')
            PutString("\n");
        PutString("</div>\n");
    }
    engine.WriterFlags &= ~RichTextEngine::kDivOpen;
    // The end of a div breaks the line by itself, so it uses up one of the waiting breaks.
    if (engine.PendingBreaks > 0)
        --engine.PendingBreaks;
    return 0;
}
