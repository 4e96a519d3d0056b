// What the property keywords do, in writer mode (change bits for the
// converters) and in drawing mode (font rows, colours, breaks and lists).
#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/richtext/RtfKeywords.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/QELMain.h"
#include "platform/base/MulDiv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Turns the property keywords the reader has looked up into style, font and list state.
// TranslateKeyword picks one of two paths by reader mode: ApplyWriterProperty records values in
// CurrentStyle and gathers bits in StyleChanges, while ApplyDrawingProperty edits the current
// font-table row and selects the font at once. Both work on the engine from RichText(), so keyword
// order matters: in drawing mode a size after a font number lands on the newly chosen row. Both
// answer 0, except that a Unicode keyword answers -7 when the text ends inside its fallback
// characters.
COLORREF RichTextColour(int index);

namespace {

// StyleChanges bits.
constexpr unsigned kChangeRestyle = 0x1000;
// The values from here to kChangePlain carry the restyle bit 0x1000 beside their own, so 0x1002 is
// 0x1000 plus 0x2.
constexpr unsigned kChangeBold = 0x1002;
constexpr unsigned kChangeUnderline = 0x1004;
constexpr unsigned kChangeItalic = 0x1008;
constexpr unsigned kChangeStrike = 0x1010;
// Font, size, colour and plain share the bit 0x20: 0x1120 is 0x1000 + 0x100 + 0x20. Testing 0x20
// alone cannot tell the four apart.
constexpr unsigned kChangeFont = 0x1120;
constexpr unsigned kChangeSize = 0x10a0;
constexpr unsigned kChangeColour = 0x1060;
constexpr unsigned kChangePlain = 0x1020;
constexpr unsigned kChangeAlignment = 0x4000;
constexpr unsigned kChangeParagraph = 0x9000;
constexpr unsigned kChangeListItem = 0x80000;
// Both list values contain the list-item bit 0x80000 and the 0x8000 of kChangeParagraph; 0x100000
// or 0x200000 then tells bullets from numbers.
constexpr unsigned kChangeBulletList = 0x188000;
constexpr unsigned kChangeNumberList = 0x288000;
constexpr unsigned kChangeParagraphReset = 0x2000000;

// ParagraphState bits of the drawing pass.
constexpr int kParagraphHasText = 0x2;
// Set by a list keyword; the paragraph reset reads it to decide whether leaving the list may need
// a break.
constexpr int kParagraphInList = 0x4;
constexpr int kListIndent = 22;

// Returns a row to edit in place. An empty table first gets one row, and an index outside the
// table means row 0. Do not keep the reference across a resize of the table.
LOGFONTA& CurrentRow(RichTextEngine& engine) {
    if (engine.FontTable.empty())
        engine.FontTable.resize(1);
    int index = engine.CurrentFont;
    if (index < 0 || index >= int(engine.FontTable.size()))
        index = 0;
    return engine.FontTable[size_t(index)];
}

// Rows do not carry effects over from one another, so the four effects are written again whenever
// the row or an effect changes. Hidden text counts as underlined here.
void RowFollowsEffects(RichTextEngine& engine) {
    LOGFONTA& row = CurrentRow(engine);
    row.lfWeight = CurrentStyle.bold ? CFontStyle::kBoldWeight : 400;
    row.lfItalic = BYTE(CurrentStyle.italic ? 1 : 0);
    row.lfUnderline = BYTE(CurrentStyle.underline || CurrentStyle.hidden ? 1 : 0);
    row.lfStrikeOut = BYTE(CurrentStyle.strikeOut ? 1 : 0);
}

} // namespace

// Takes the \u character and steps over its fallback characters; drawing
// mode puts the fallback into the line as it stands.
static int TakeUnicodeCharacter(CQELText& text, int value, bool putFallback) {
    RichTextEngine& engine = RichText();
    // The cast wraps to 16 bits, so a code unit written as -3913 becomes 61623. When the buffer is
    // full the character is dropped, but its fallback is still stepped over below.
    if (engine.WideCount < RichTextEngine::kMaxWideChars)
        engine.WideChars[engine.WideCount++] = WCHAR(uint16_t(value));
    engine.SpecialPending = 1;
    engine.SpecialChar = 0;
    for (int i = 0; i < engine.SkipCount; ++i) {
        const char c = text.NextChar();
        if (!c)
            return -7;
        if (putFallback) {
            const char run[2] = {c, '\0'};
            text.PutString(run);
        }
    }
    return 0;
}

// Stores each value in CurrentStyle and adds change bits; nothing is selected or drawn, and the
// bits are not cleared here.
int CQELText::ApplyWriterProperty(int property, int value) {
    RichTextEngine& engine = RichText();
    switch (property) {
    case kPropFont: {
        if (engine.FontTable.empty())
            engine.FontTable.resize(1);
        // A font number outside the table falls back to row 0, so 40 in a table of 25 rows reads
        // row 0.
        const int index = value >= 0 && value < int(engine.FontTable.size()) ? value : 0;
        const LOGFONTA& row = engine.FontTable[size_t(index)];
        // The precision stops the read after LF_FACESIZE - 1 characters, even if the row's name
        // had no terminator.
        std::snprintf(CurrentStyle.face, sizeof CurrentStyle.face, "%.*s", LF_FACESIZE - 1,
                      row.lfFaceName);
        CurrentStyle.charSet = row.lfCharSet;
        CurrentStyle.pitchAndFamily = row.lfPitchAndFamily;
        engine.CodePage = CharsetToCodePage(row.lfCharSet);
        CurrentStyle.codePage = engine.CodePage;
        engine.StyleChanges |= kChangeFont;
        return 0;
    }
    case kPropSize:
        // The value is in half points and is kept unscaled beside the scaled size.
        CurrentStyle.baseSize = value;
        CurrentStyle.size = ScaleRichTextSize(*this, value);
        engine.StyleChanges |= kChangeSize;
        return 0;
    case kPropColour:
        CurrentStyle.color = int32_t(RichTextColour(value));
        engine.StyleChanges |= kChangeColour;
        return 0;
    case kPropBold:
        CurrentStyle.bold = value;
        engine.StyleChanges |= kChangeBold;
        return 0;
    case kPropItalic:
        CurrentStyle.italic = value;
        engine.StyleChanges |= kChangeItalic;
        return 0;
    case kPropUnderline:
        CurrentStyle.underline = value;
        engine.StyleChanges |= kChangeUnderline;
        return 0;
    case kPropStrike:
        CurrentStyle.strikeOut = value;
        engine.StyleChanges |= kChangeStrike;
        return 0;
    case kPropHidden:
        CurrentStyle.hidden = value;
        return 0;
    case kPropBulletList:
    case kPropNumberList:
        engine.StyleChanges |= property == kPropBulletList ? kChangeBulletList : kChangeNumberList;
        engine.ListItemCount = 0;
        engine.ListKind = property == kPropBulletList ? 1 : 2;
        return 0;
    case kPropAlignment:
        CurrentStyle.alignment = value;
        engine.StyleChanges |= kChangeAlignment;
        return 0;
    case kPropPlain:
        // The comparisons must run before PlainStyle overwrites CurrentStyle. Bold text over a
        // non-bold plain style adds kChangeBold; text that is already plain adds kChangePlain
        // alone.
        if (CurrentStyle.underline != PlainStyle.underline)
            engine.StyleChanges |= kChangeUnderline;
        if (CurrentStyle.bold != PlainStyle.bold)
            engine.StyleChanges |= kChangeBold;
        if (CurrentStyle.italic != PlainStyle.italic)
            engine.StyleChanges |= kChangeItalic;
        if (CurrentStyle.strikeOut != PlainStyle.strikeOut)
            engine.StyleChanges |= kChangeStrike;
        if (CurrentStyle.alignment != PlainStyle.alignment)
            engine.StyleChanges |= kChangeAlignment;
        engine.StyleChanges |= kChangePlain;
        CurrentStyle = PlainStyle;
        return 0;
    case kPropParagraphReset:
        // For SVG the open-list flags are dropped directly and alignment goes left; otherwise a
        // change bit reports the reset and the alignment comes from the keyword's value.
        if (engine.SVGOutput) {
            engine.WriterFlags &=
                ~(RichTextEngine::kBulletListOpen | RichTextEngine::kNumberListOpen |
                  RichTextEngine::kListItemOpen);
            CurrentStyle.alignment = CFontStyle::kAlignLeft;
        } else {
            engine.StyleChanges |= kChangeParagraphReset;
            CurrentStyle.alignment = value;
        }
        engine.ListKind = 0;
        engine.ListIndent = 0;
        return 0;
    case kPropParagraphEnd:
        engine.StyleChanges |= kChangeParagraph;
        // Inside an open list the end of a paragraph also ends an item, giving 0x9000 | 0x80000 =
        // 0x89000.
        if (engine.WriterFlags &
            (RichTextEngine::kBulletListOpen | RichTextEngine::kNumberListOpen))
            engine.StyleChanges |= kChangeListItem;
        ++engine.PendingBreaks;
        return 0;
    case kPropUnicode:
        return TakeUnicodeCharacter(*this, value, false);
    case kPropFallbackCount:
        engine.SkipCount = std::max(value, 0);
        return 0;
    default:
        // Page, section, margin, indent, spacing and protection keywords.
        return 0;
    }
}

int CQELText::ApplyDrawingProperty(int property, int value) {
    RichTextEngine& engine = RichText();
    switch (property) {
    case kPropFont: {
        if (engine.FontTable.empty())
            engine.FontTable.resize(1);
        // The row is chosen first, then takes the current effects, and is selected last; selecting
        // earlier would use the effects the row had before.
        engine.CurrentFont = value >= 0 && value < int(engine.FontTable.size()) ? value : 0;
        RowFollowsEffects(engine);
        engine.CodePage = CharsetToCodePage(CurrentRow(engine).lfCharSet);
        CurrentStyle.codePage = engine.CodePage;
        SelectRichTextFont(*this);
        return 0;
    }
    case kPropSize: {
        // The hint keeps the largest size seen, in whole points rounded down, while the font
        // rounds halves up: 25 gives 12 here and 13 below.
        m_nextDrawHint = std::max(m_nextDrawHint, value / 2);
        int points = int(std::lround(value * 0.5));
        // Of the possible values just 0 rounds to 0 points. It is replaced because GDI takes an
        // lfHeight of 0 as a request for a default height.
        if (points == 0)
            points = -1;
        // A negative lfHeight asks GDI for a character height rather than a cell height.
        CurrentRow(engine).lfHeight = -CQELMain::PointsToPixels(points);
        SelectRichTextFont(*this);
        return 0;
    }
    case kPropColour:
        CurrentStyle.color = int32_t(RichTextColour(value));
        // While a link is open the new colour is stored but the drawing colour stays as it is.
        if (!engine.LinkOpen)
            SetRichTextDrawColor(COLORREF(CurrentStyle.color));
        return 0;
    case kPropBold:
    case kPropItalic:
    case kPropUnderline:
    case kPropStrike:
        (property == kPropBold        ? CurrentStyle.bold
         : property == kPropItalic    ? CurrentStyle.italic
         : property == kPropUnderline ? CurrentStyle.underline
                                      : CurrentStyle.strikeOut) = value;
        RowFollowsEffects(engine);
        SelectRichTextFont(*this);
        return 0;
    case kPropHidden:
        CurrentStyle.hidden = value;
        return 0;
    case kPropBulletList:
    case kPropNumberList: {
        // Text already in the paragraph needs a break before the list. Clearing the bit keeps a
        // second list keyword from adding another.
        if (engine.ParagraphState & kParagraphHasText) {
            ++engine.PendingBreaks;
            engine.ParagraphState &= ~kParagraphHasText;
        }
        engine.ParagraphState |= kParagraphInList;
        engine.WriterFlags |= property == kPropBulletList ? RichTextEngine::kBulletListOpen
                                                          : RichTextEngine::kNumberListOpen;
        engine.ListItemCount = 1;
        engine.ListKind = property == kPropBulletList ? 1 : 2;
        engine.ListItemPending = 1;
        // Read after the block above, so a break added there counts.
        engine.ParagraphBreakPending = engine.PendingBreaks > 0;
        engine.ListIndent = kListIndent;
        return 0;
    }
    case kPropAlignment:
        CurrentStyle.alignment = value;
        return 0;
    // Unlike writer mode this leaves alignment and the hidden state alone, and hidden text keeps
    // its underline.
    case kPropPlain:
        CurrentStyle.bold = 0;
        CurrentStyle.italic = 0;
        if (!CurrentStyle.hidden)
            CurrentStyle.underline = 0;
        CurrentStyle.strikeOut = 0;
        CurrentStyle.size = BaseStyle.size;
        CurrentStyle.color = int32_t(RichTextColour(0));
        CurrentStyle.codePage = BaseStyle.codePage;
        RowFollowsEffects(engine);
        SelectRichTextFont(*this);
        return 0;
    case kPropParagraphReset:
        engine.ListItemPending = 0;
        CurrentStyle.alignment = CFontStyle::kAlignLeft;
        engine.ListIndent = 0;
        if (engine.ListKind) {
            engine.WriterFlags &=
                ~(RichTextEngine::kBulletListOpen | RichTextEngine::kNumberListOpen);
            if (engine.ParagraphState & kParagraphInList) {
                // The cursor stands on the last character of the keyword or on its blank, so
                // m_cursor[1] is what follows. Plain text there gets a break; a brace or backslash
                // means more markup, and no break is added.
                const char next = m_cursor && m_cursor != m_textEnd ? m_cursor[1] : '\0';
                if (next != '{' && next != '\\') {
                    ++engine.PendingBreaks;
                    engine.ParagraphBreakPending = 1;
                }
            }
            engine.ParagraphState &= ~(kParagraphHasText | kParagraphInList);
        }
        // Cleared last because the block above tests it.
        engine.ListKind = 0;
        return 0;
    case kPropParagraphEnd:
        engine.ParagraphBreakPending = 1;
        ++engine.PendingBreaks;
        // In a list the next paragraph starts a new item.
        if (engine.ListKind)
            engine.ListItemPending = 1;
        return 0;
    case kPropUnicode:
        return TakeUnicodeCharacter(*this, value, true);
    case kPropFallbackCount:
        engine.SkipCount = std::max(value, 0);
        return 0;
    default:
        return 0;
    }
}
