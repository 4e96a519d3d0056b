// The RTF reader's two main loops: writer mode (HTML or SVG through the line
// buffer into the publish context's file) and drawing mode (runs drawn by
// the drawing pass).
#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "platform/gdi/Mfc.h"

#include <cstdio>
#include <cstring>

namespace {

// Any value but 0 would do, since PutHexDigit gets the result of a comparison with 0. Drawing uses
// this fixed flag where the writer asks CQELMain.
constexpr int kCharsetFlagForDrawing = -1;
// The writer flushes the line once it passes this share of the threshold,
// the drawing pass draws the run at this share.
constexpr double kWriterFlushShare = 0.8;
// Lower than the writer's share, and tested after each step of the drawing loop.
constexpr double kDrawingFlushShare = 0.75;
constexpr int kParagraphHasText = 0x2;
// Added to StyleChanges when an SVG line record is passed; as StyleChanges is then not 0, the next
// character put calls OpenPendingTSpan first.
constexpr unsigned kChangeNewLine = 0x9000;
// Stands in for the line height when there is a single line record and no neighbour to measure
// from.
constexpr int kSingleLineHeight = 15;

// Hands the collected run to the run sink and the drawing pass.
int DrawCollectedRun(CQELText& text, bool endsLine, bool counted) {
    RichTextEngine& engine = RichText();
    if (engine.RunSink && (text.GetOutPos() > 0 || endsLine))
        engine.RunSink(engine.LineBuffer.data(), text.GetOutPos(), endsLine);
    return DrawRichTextRun(text, endsLine, counted);
}

// Draws the pending paragraph breaks; 1 when the bottom of the clip box was
// reached.
int DrawPendingBreaks(CQELText& text) {
    RichTextEngine& engine = RichText();
    while (engine.PendingBreaks > 0) {
        // Counted down before drawing, so a break that reaches the bottom of the clip box is used
        // up as well.
        --engine.PendingBreaks;
        if (DrawCollectedRun(text, true, true) == 1)
            return 1;
    }
    engine.ParagraphBreakPending = 0;
    return 0;
}

} // namespace

// Takes one character as text, or as one byte of \bin data. The binary count goes down before the
// destination is looked at, so data inside a skipped group is counted too: with a BinaryCount of
// 3, the third call ends the binary state. Text outside the normal destination is dropped.
int CQELText::ParseChar(const char* cursor) {
    RichTextEngine& engine = RichText();
    if (engine.EscapeState == RichTextEngine::kEscapeBinary && --engine.BinaryCount <= 0) {
        engine.BinaryCount = 0;
        engine.EscapeState = RichTextEngine::kEscapeNone;
    }
    if (engine.Destination != RichTextEngine::kDestinationNormal)
        return 0;
    // The style pass puts no plain characters.
    if (engine.ReaderMode == RichTextEngine::kReaderWriter && engine.CSSPass)
        return 0;
    PutTextChar(cursor);
    engine.AtLineStart = 0;
    return 0;
}

// Closes what is still open, writes out the last line and releases the buffers. The order matters:
// the closers write into the line buffer, so the flush must follow them and come before the buffer
// is cleared. CSSPass is reset last because the closers still read it.
int CQELText::FinishConversion(CPublishContext* context) {
    RichTextEngine& engine = RichText();
    if (engine.SVGOutput)
        CloseTSpan(context);
    else
        ::CloseRichTextElements(*this, context);
    CloseDiv(context);
    FlushLine();
    PopFontStyle(StyleStack, PlainStyle);
    // The engine outlives the conversion on its thread, so the memory is given back here and not
    // left to a destructor.
    engine.LineBuffer.clear();
    engine.LineBuffer.shrink_to_fit();
    engine.FontTable.clear();
    engine.FontCount = 0;
    engine.ConvertingText = 0;
    engine.CSSPass = 0;
    return 0;
}

// Converts the story in a single pass, either for the style sheet or for the output. Returns 1
// when the text is finished or cut at the box, -1 when a group closes that was never opened, or
// the code of the step that failed. A result other than 0 from BeginHTMLConversion is passed on
// before anything is read.
int CQELText::WriteRichText(CPublishContext* context) {
    RichTextEngine& engine = RichText();
    const DWORD options = context ? context->GetOptionWord() : 0;
    engine.CSSPass = (options & kOptionStyleSheetPass) ? 1 : 0;
    // SVG carries its styles in style attributes, so there is nothing to collect for a style
    // sheet.
    if (engine.SVGOutput && engine.CSSPass) {
        engine.CSSPass = 0;
        return 0;
    }
    engine.CharsetFlag = CQELMain::GetCharsetFlag();
    if (int result = BeginHTMLConversion(context))
        return result;
    ResetCursor();
    engine.LineIndex = 0;

    // Puts the character under the cursor (or the pending one).
    auto put = [&]() -> int {
        // A link that ends where its line ends is closed in that line,
        // before the next line's tspan would open around nothing.
        if (engine.SVGOutput && engine.LinkState && *m_cursor == '<' && m_cursor[1] == '/' &&
            !engine.SpecialPending) {
            const int link = WriteSvgLinkTag(*this, context);
            if (link != 0)
                return link < 0 ? link : 0;
        }
        // Pending elements open before the character is put, so that it falls inside them.
        if (engine.StyleChanges) {
            const int opened = engine.SVGOutput ? OpenPendingTSpan(*this, context)
                                                : ::OpenPendingElements(*this, context);
            if (opened < 0)
                return opened;
        }
        // Waiting wide characters are written in place of the character under the cursor, which is
        // not put itself. During a hex escape they keep waiting until its digits are read.
        if (engine.Publishing && engine.WideCount > 0 &&
            engine.EscapeState != RichTextEngine::kEscapeHex) {
            if (!engine.CSSPass) {
                for (int i = 0; i < engine.WideCount; ++i) {
                    char entity[16];
                    std::snprintf(entity, sizeof entity, "&#%.4d;",
                                  unsigned(uint16_t(engine.WideChars[i])));
                    PutString(entity);
                    // CharCount is what the main loop compares with the charIndex of the line
                    // records, so changing this step moves the SVG line breaks and the cut at the
                    // box.
                    engine.CharCount += 2;
                }
            }
            engine.WideCount = 0;
            return 0;
        }
        // With SpecialPending set, the character comes from a control word, and the '<' under the
        // cursor is not taken for a tag.
        if (*m_cursor == '<' && !engine.SpecialPending) {
            const int link =
                engine.SVGOutput ? WriteSvgLinkTag(*this, context) : ::WriteLinkTag(*this, context);
            if (link != 0)
                return link < 0 ? link : 0;
        }
        if (engine.EscapeState == RichTextEngine::kEscapeHex)
            return PutHexDigit(engine.CharsetFlag != 0);
        return ParseChar(m_cursor);
    };

    int result = 0;
    for (;;) {
        const char c = NextChar();
        if (!c) {
            result = 1;
            break;
        }
        if (engine.GroupDepth < 0) {
            result = -1;
            break;
        }
        int step = 0;
        if (engine.EscapeState == RichTextEngine::kEscapeBinary) {
            // Binary data is tested for first, because a brace or backslash in it has no RTF
            // meaning.
            step = ParseChar(m_cursor);
        } else if (c == '\r' || c == '\n') {
            // Raw line ends in RTF are not text.
            step = 0;
        } else if (c == '\\') {
            // Text collected so far goes out before the control word can change the state it was
            // written under; the two brace cases do the same.
            FlushLine();
            step = ReadControlWord();
            if (step == 0 && engine.SpecialPending)
                step = put();
        } else if (c == '{') {
            FlushLine();
            step = PushGroup();
        } else if (c == '}') {
            FlushLine();
            step = PopGroup();
        } else {
            step = put();
        }
        // Cleared on each turn, so a control word's character is not put a second time with the
        // next one.
        engine.SpecialChar = 0;
        engine.SpecialPending = 0;
        if (step < 0) {
            result = step;
            break;
        }

        const int lineCount = int(m_lines.GetSize());
        if (engine.SVGOutput) {
            // The SVG lines follow the line records of the last drawing.
            if (engine.LineIndex + 1 < lineCount &&
                engine.CharCount >= m_lines[engine.LineIndex].charIndex) {
                // With charIndex values 20, 45 and 70, reaching 20 asks for a new line and moves
                // on to the second record. The last record asks for none, as no line follows it.
                engine.StyleChanges |= kChangeNewLine;
                ++engine.LineIndex;
            }
        } else if ((options & kOptionCutTextAtBox) && engine.LineIndex < lineCount &&
                   engine.CharCount >= m_lines[engine.LineIndex].charIndex) {
            const int index = engine.LineIndex;
            const int y = m_lines[index].y;
            int height = kSingleLineHeight;
            if (index + 1 < lineCount)
                height = m_lines[index + 1].y - y;
            else if (index > 0)
                height = y - m_lines[index - 1].y;
            const int nextY = index + 1 < lineCount ? m_lines[index + 1].y : y;
            // The tolerance is a third of the line height plus 2. With lines at y 0, 20 and 40,
            // the check at the end of the second line compares the box bottom with 40 - 6 - 2 =
            // 32: a bottom of 30 ends the text there, while 32 still lets the line at 40 through.
            if (m_box.bottom < nextY - height / 3 - 2) {
                // The rest of the text lies below the box.
                if (engine.LinkState)
                    CloseRichTextLink(*this, context, true);
                result = 1;
                break;
            }
            ++engine.LineIndex;
        }
        // The other flushes in this loop happen at control words and braces, so a long stretch of
        // plain text needs its own.
        if (m_outPos > kWriterFlushShare * RichTextEngine::kFlushThreshold)
            FlushLine();
    }
    // An open link is closed before FinishConversion closes the elements around it.
    if (engine.LinkState) {
        if (engine.SVGOutput)
            CloseSvgLink(*this, context);
        else
            CloseRichTextLink(*this, context, false);
    }
    FinishConversion(context);
    return result;
}

// Draws the story into the clip box. Returns 1 at the end of the text or the bottom of the box, 0
// without a device context and -8 when no surfaces could be set up. Unbalanced groups give -1 for
// too many closing braces and -3 for too few; other negative values come from the step that
// failed.
int CQELText::DrawRichText(CDC* dc, const RECT& box, const RECT& clipBox) {
    RichTextEngine& engine = RichText();
    // The engine is shared by the conversions of its thread, so whatever an earlier one left
    // behind is reset before reading starts.
    engine.HexDigitsLeft = 2;
    engine.HexValue = 0;
    engine.ByteState = 0;
    CurrentStyle.bold = 0;
    CurrentStyle.italic = 0;
    CurrentStyle.underline = 0;
    CurrentStyle.strikeOut = 0;
    CurrentStyle.hidden = 0;
    engine.LinkOpen = 0;
    engine.AtLineStart = 2;
    if (const CQELScene* page = GetCurrentScene()) {
        engine.LinkUnderline = (page->GetLinkStyleFlags() & 0x1) ? 0 : 1;
        engine.LinkColor = page->GetLinkColorValue();
    }
    engine.GroupStack.clear();
    engine.GroupDepth = 0;
    engine.ReaderMode = RichTextEngine::kReaderDrawing;
    engine.ConvertingText = 0;
    engine.CSSPass = 0;
    engine.Destination = RichTextEngine::kDestinationNormal;
    engine.SkipUnknown = 0;
    engine.EscapeState = RichTextEngine::kEscapeNone;
    engine.BinaryCount = 0;
    engine.SkipCount = 1;
    engine.WideCount = 0;
    engine.ColourTable.clear();
    engine.ColourCount = 0;
    if (!dc || !dc->GetSafeHdc())
        return 0;
    const bool surfaces = BeginRichTextDrawing(*this, dc, box, clipBox);
    // The largest size of this pass sizes the next one's surfaces.
    m_nextDrawHint = 0;
    if (!surfaces)
        return -8;
    engine.ParagraphState = 0;
    engine.ParagraphBreakPending = 0;
    engine.ListItemPending = 0;
    engine.ListKind = 0;
    engine.ListItemCount = 0;
    engine.ListIndent = 0;
    engine.PendingBreaks = 0;
    engine.WriterFlags = 0;
    // Row 0 is a default font, so that one can be selected before the story's own font table has
    // been read.
    engine.FontTable.assign(RichTextEngine::kInitialFontRows, LOGFONTA{});
    engine.FontCount = 1;
    engine.CurrentFont = 0;
    LOGFONTA& row = engine.FontTable[0];
    // A negative lfHeight asks GDI for a character height and not a cell height.
    row.lfHeight = -CQELMain::PointsToPixels(72);
    row.lfWeight = 400;
    std::strncpy(row.lfFaceName, "MS Sans Serif", LF_FACESIZE - 1);
    SelectRichTextFont(*this);
    engine.LineBuffer.assign(RichTextEngine::kLineBufferSize, '\0');
    m_outPos = 0;
    ResetCursor();

    int result = 0;
    bool stoppedAtBottom = false;
    for (;;) {
        const char c = NextChar();
        if (!c) {
            result = 1;
            break;
        }
        int step = 0;
        bool bottomReached = false;
        if (engine.EscapeState == RichTextEngine::kEscapeBinary) {
            step = ParseChar(m_cursor);
        } else if (c == '\r' || c == '\n') {
            step = 0;
        } else if (c == '\\' || c == '{' || c == '}') {
            // The run is drawn before the control word or brace takes effect, while the style it
            // was collected under is still current.
            DrawCollectedRun(*this, false, true);
            if (c == '\\') {
                step = ReadControlWord();
                if (step == 0 && engine.ParagraphBreakPending)
                    bottomReached = DrawPendingBreaks(*this) == 1;
                // A character keyword's character; a \u character's
                // fallback is already in the line.
                if (step == 0 && !bottomReached && engine.SpecialPending && engine.SpecialChar)
                    step = ParseChar(m_cursor);
            } else {
                step = c == '{' ? PushGroup() : PopGroup();
            }
        } else {
            // Breaks are drawn before the character that follows them, so that it lands on the new
            // line.
            if (engine.ParagraphBreakPending || engine.PendingBreaks > 0)
                bottomReached = DrawPendingBreaks(*this) == 1;
            if (!bottomReached && engine.ListItemPending && engine.Destination == 0 &&
                !CurrentStyle.hidden) {
                // The prefix waits for the first visible character of the item; hidden text and
                // other destinations do not trigger it. For list kind 2 and a count of 3 it is "3.
                // ", and the next item gets 4.
                engine.ListItemPending = 0;
                char prefix[32];
                if (engine.ListKind == 2)
                    std::snprintf(prefix, sizeof prefix, "%d. ", engine.ListItemCount);
                else
                    std::snprintf(prefix, sizeof prefix, "%c  ", char(0x95));
                ++engine.ListItemCount;
                PutString(prefix);
                // Drawn as a run of its own and not counted, because the prefix is not part of the
                // story's characters.
                DrawCollectedRun(*this, false, false);
            }
            if (!bottomReached) {
                if (engine.EscapeState == RichTextEngine::kEscapeHex)
                    step = PutHexDigit(kCharsetFlagForDrawing != 0);
                else
                    step = ParseChar(m_cursor);
                if (engine.Destination == 0 && !CurrentStyle.hidden)
                    engine.ParagraphState |= kParagraphHasText;
            }
        }
        engine.SpecialChar = 0;
        engine.SpecialPending = 0;
        if (bottomReached) {
            result = 1;
            stoppedAtBottom = true;
            break;
        }
        if (step < 0) {
            result = step;
            break;
        }
        if (m_outPos > kDrawingFlushShare * RichTextEngine::kFlushThreshold)
            DrawCollectedRun(*this, true, true);
    }
    // Draws what is left, also after an error or a stop at the bottom, and must come before the
    // drawing is ended and the buffer released.
    DrawCollectedRun(*this, true, true);
    EndRichTextDrawing(*this);
    engine.LineBuffer.clear();
    engine.LineBuffer.shrink_to_fit();
    engine.FontTable.clear();
    engine.FontCount = 0;
    // A drawing that stopped at the bottom of the clip box leaves its
    // groups open; that is no fault of the text.
    if (result < 0 || stoppedAtBottom)
        return result;
    if (engine.GroupDepth < 0)
        return -1;
    if (engine.GroupDepth > 0)
        return -3;
    return result;
}
