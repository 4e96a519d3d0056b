// The rich-text engine's one program-wide state, shared by the RTF reader,
// the drawing pass and the writers. It converts one text at a time on the
// user-interface thread and is not re-entrant; every conversion sets up what
// it uses at its start and frees it at its end. The names are those every
// part of the engine uses.
#pragma once

#include "model/content/text/Text.h"
#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/TextRender.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CPublishContext;

// Saved per open brace; character and paragraph properties are not scoped.
struct RtfGroupState {
    int destination = 0;
    int escapeState = 0;
    int skipCount = 0;
};

// Sees every run the drawing pass draws (tests, and tools that trace a text).
using RichTextRunSink = void (*)(const char* run, int length, bool endsLine);

struct RichTextEngine {
    static constexpr int kReaderDrawing = 1;
    static constexpr int kReaderWriter = 2;
    static constexpr int kDestinationNormal = 0;
    static constexpr int kDestinationSkip = 1;
    static constexpr int kEscapeNone = 0;
    static constexpr int kEscapeBinary = 1;
    static constexpr int kEscapeHex = 2;
    static constexpr int kMaxWideChars = 1023;
    static constexpr int kLineBufferSize = 20480;
    static constexpr int kFlushThreshold = 4096;
    static constexpr int kInitialFontRows = 25;
    static constexpr int kInitialColours = 256;
    // Deeper nesting than any editor writes; a text that opens more groups
    // is refused rather than allowed to grow the stack without end.
    static constexpr int kMaxGroupDepth = 1000;

    // WriterFlags bits.
    static constexpr unsigned kSpanOpen = 0x800;
    static constexpr unsigned kStyleAttrOpen = 0x1000;
    static constexpr unsigned kDivOpen = 0x2000;
    static constexpr unsigned kParagraphOpen = 0x4000;
    static constexpr unsigned kListItemOpen = 0x80000;
    static constexpr unsigned kBulletListOpen = 0x100000;
    static constexpr unsigned kNumberListOpen = 0x200000;

    // ---- Reader ------------------------------------------------------------
    int ReaderMode = 0;
    int SVGOutput = 0;
    int Publishing = 0;
    int Destination = kDestinationNormal;
    int SkipUnknown = 0;
    int EscapeState = kEscapeNone;
    int BinaryCount = 0;
    unsigned LastParam = 0;
    BYTE SpecialChar = 0;
    int SpecialPending = 0;
    std::vector<RtfGroupState> GroupStack; // newest last
    int GroupDepth = 0;
    int SkipCount = 1;
    WCHAR WideChars[kMaxWideChars + 1] = {};
    int WideCount = 0;
    // Both tables grow as a text needs; an index past the entries read
    // falls back to entry 0.
    std::vector<COLORREF> ColourTable;
    int ColourCount = 0;
    std::vector<LOGFONTA> FontTable;
    int FontCount = 0;
    int CurrentFont = -1;
    int CodePage = 1252;
    int CharsetFlag = 0;
    int ListKind = 0;
    int ListItemCount = 0;
    int ListIndent = 0;
    int PendingBreaks = 0;

    // ---- Output line and writer --------------------------------------------
    // Grows when a put would pass its end.
    std::vector<char> LineBuffer;
    FILE* OutFile = nullptr;
    unsigned WriterFlags = 0;
    unsigned StyleChanges = 0;
    int AtLineStart = 0;
    int ConvertingText = 0;
    int SVGTarget = 0;
    int CharCount = 0;
    BYTE HexValue = 0;
    int HexDigitsLeft = 2;
    int ByteState = 0;
    BYTE ByteBuffer[2] = {};
    int LineIndex = 0;
    int LinkState = 0;
    // The start tag of an open link, kept to be written again; grows.
    std::string LinkBuffer;

    // ---- Drawing -----------------------------------------------------------
    int LinkOpen = 0;
    COLORREF LinkColor = 0x000000FF;
    int LinkUnderline = 1;
    int ParagraphState = 0;
    int ParagraphBreakPending = 0;
    int ListItemPending = 0;
    int RecordCharIndex = 0;
    ecLineCtrl LineStart;
    RichTextRunSink RunSink = nullptr;
    int CSSPass = 0;
};

RichTextEngine& RichText();
// Back to the state of a program that has converted nothing.
void ResetRichTextEngine();
// The decoration kept from the last link the HTML writer opened, as at
// program start; part of the engine's reset.
void ResetRichTextLinkDecoration();
// The character set's code page; 0 for a set the table does not know.
int CharsetToCodePage(int charSet);
