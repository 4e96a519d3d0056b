// The rich-edit engine: the windowless half of the editors' rich-edit
// control. It holds the story, the selection, its own undo, the options and
// the event mask, lays the text out, draws it into a raster that the window
// shows, formats it for printing, reads and writes RTF and plain text, and
// turns keys and mouse messages into edits. The window (CRichEditHost)
// passes its size, scroll position, focus and input here and repaints what
// the engine asks; the owner (CRichEditNotify) hears of changes.
//
// Position rules where the platform's control leaves room (the caret, the
// formats of new text, paragraph marks) are written at the members that
// apply them.
#pragma once

#include "app/editors/richtext/RichEditEvents.h"
#include "app/editors/richtext/RichEditLayout.h"
#include "app/editors/richtext/RichEditRtf.h"
#include "app/editors/richtext/RichEditUndo.h"
#include "imaging/QELDib.h"
#include "platform/gdi/Mfc.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CRichEditRange;

// Stream formats.
inline constexpr DWORD SF_TEXT = 0x0001;
inline constexpr DWORD SF_RTF = 0x0002;
inline constexpr DWORD SFF_SELECTION = 0x8000;

// Where a character format goes.
inline constexpr DWORD SCF_DEFAULT = 0x0000;
inline constexpr DWORD SCF_SELECTION = 0x0001;
inline constexpr DWORD SCF_ALL = 0x0004;

// Options and how SetOptions combines them.
inline constexpr DWORD ECO_AUTOWORDSELECTION = 0x00000001;
inline constexpr DWORD ECO_AUTOVSCROLL = 0x00000040;
inline constexpr DWORD ECO_AUTOHSCROLL = 0x00000080;
inline constexpr DWORD ECO_NOHIDESEL = 0x00000100;
inline constexpr DWORD ECO_WANTRETURN = 0x00001000;
inline constexpr DWORD ECO_SAVESEL = 0x00008000;
inline constexpr DWORD ECO_SELECTIONBAR = 0x01000000;
inline constexpr int ECOOP_SET = 1;
inline constexpr int ECOOP_OR = 2;
inline constexpr int ECOOP_AND = 3;
inline constexpr int ECOOP_XOR = 4;

inline constexpr int kRichEditDefaultTextLimit = 32768;

// A page (or band) to format: the rectangle to fill and the page, in twips,
// and the characters. The resolution is the printer's; 0 takes 96.
struct RichFormatRange {
    int dpiX = 0;
    int dpiY = 0;
    RECT rc{};
    RECT rcPage{};
    CHARRANGE chrg{0, -1};
};

class CRichEditCore {
public:
    CRichEditCore();
    ~CRichEditCore();
    CRichEditCore(const CRichEditCore&) = delete;
    CRichEditCore& operator=(const CRichEditCore&) = delete;

    void SetHost(CRichEditHost* host) { m_host = host; }
    void SetNotify(CRichEditNotify* notify) { m_notify = notify; }
    const CRichEditStory& Story() const { return m_story; }

    // ---- Text and selection --------------------------------------------------------
    int GetTextLength() const { return m_story.Length(); }
    // The characters as they are held (CR ends a paragraph).
    std::string GetTextRange(int start, int end) const;
    // Replaces everything with plain text; the undo buffer is emptied.
    void SetText(std::string_view text);
    CHARRANGE GetSel() const;
    // The anchor stays at `start`, the caret goes to `end`; -1 as the end
    // is the end of the text, (0, -1) selects everything, and -1 as the
    // start takes the selection away, leaving the caret where it was.
    void SetSel(int start, int end);
    WORD GetSelectionType() const;
    std::string GetSelText() const;
    // Text in the insertion format; line breaks CR LF, CR or LF. False when
    // refused (protected text, the limit, read-only).
    bool ReplaceSel(std::string_view text, bool canUndo = true);
    void HideSelection(bool hide);
    bool IsSelectionHidden() const { return m_selectionHidden; }

    // ---- Formats --------------------------------------------------------------------
    // SCF_SELECTION: the mask names the fields that are the same over the
    // whole selection (all fields for an empty selection: the insertion
    // format); SCF_DEFAULT: the format of new text in an empty control.
    CHARFORMAT2 GetCharFormat(DWORD which = SCF_SELECTION) const;
    bool SetCharFormat(DWORD which, const CHARFORMAT2& format);
    PARAFORMAT2 GetParaFormat() const;
    bool SetParaFormat(const PARAFORMAT2& format);
    // The format a typed character takes now.
    RichCharFormat InsertionFormat() const;

    // ---- Undo, modified flag, limit -------------------------------------------------
    bool CanUndo() const { return m_undo.CanUndo(); }
    bool CanRedo() const { return m_undo.CanRedo(); }
    bool Undo();
    bool Redo();
    void EmptyUndoBuffer() { m_undo.Empty(); }
    bool GetModify() const { return m_modified; }
    void SetModify(bool modified) { m_modified = modified; }
    // 0 sets the default (32768 characters). The limit holds for edits;
    // a whole text streamed in is never cut.
    void LimitText(int limit);
    int GetLimitText() const { return m_limit; }

    // ---- Lines and points (client coordinates) --------------------------------------
    int GetLineCount();
    int LineFromChar(int position); // -1: the caret's line
    int LineIndex(int line);        // the first position of the line
    int LineLength(int line);       // without its paragraph mark
    POINT PosFromChar(int position);
    int CharFromPos(POINT client);
    // The character whose box holds the point, or -1.
    int CharUnderPoint(POINT client);

    // ---- Find ------------------------------------------------------------------------
    // FR_DOWN: from `range.cpMin` to `range.cpMax` (-1: the end); else up
    // from cpMin (-1: the end) to cpMax (-1: the start). {-1, -1} when none.
    CHARRANGE FindText(DWORD flags, const CHARRANGE& range, std::string_view text) const;

    // ---- Streams ---------------------------------------------------------------------
    // SF_RTF or SF_TEXT, with SFF_SELECTION for the selection only. A whole
    // text streamed in empties the undo buffer and leaves the modified
    // flag; damaged RTF changes nothing and gives its error. RTF without
    // its "{\rtf" start is read as plain text, as the platform's control
    // reads it.
    RtfReadResult StreamIn(DWORD format, std::string_view data);
    std::string StreamOut(DWORD format) const;
    // The code page written as \ansicpg (the last one read, else 1252).
    int CodePage() const { return m_codePage; }

    // ---- Options and window ----------------------------------------------------------
    DWORD SetOptions(int operation, DWORD options);
    DWORD GetOptions() const { return m_options; }
    DWORD SetEventMask(DWORD mask);
    DWORD GetEventMask() const { return m_eventMask; }
    // The previous colour; `useSystem` takes the window colour.
    COLORREF SetBackgroundColor(bool useSystem, COLORREF colour);
    COLORREF BackgroundColor() const;
    // Off: nothing is repainted; on again: everything is.
    void SetRedraw(bool on);
    bool IsRedrawOn() const { return m_redraw; }
    // The formatting rectangle in client pixels; lines wrap at its width.
    // Until it is set it follows the window (its client area less a small
    // margin), so lines wrap at the window's width.
    void SetRect(const RECT& rect);
    RECT GetRect() const { return m_rect; }
    // Whether the formatting rectangle follows the window (never set).
    bool RectFollowsWindow() const { return !m_rectSet; }
    void SetClientSize(int width, int height);
    SIZE ClientSize() const { return m_client; }
    void SetFocus(bool focused);
    bool HasFocus() const { return m_focused; }
    void SetScrollPosition(int x, int y);
    POINT ScrollPosition() const { return m_scroll; }
    // The scrolled extent: the laid-out text and the formatting rectangle.
    SIZE ScrollExtent();
    bool IsOverwrite() const { return m_overwrite; }

    // ---- Input -----------------------------------------------------------------------
    // Each answers whether the engine used the message (the window passes
    // on what it did not use).
    bool KeyDown(const RichKeyEvent& event);
    bool KeyUp(const RichKeyEvent& event);
    bool Char(const RichKeyEvent& event);
    bool Mouse(const RichMouseEvent& event);
    // The text is typed at the caret (IME, tests): one step per character.
    void TypeText(std::string_view text);

    // ---- Clipboard ---------------------------------------------------------------------
    void Cut();
    void Copy();
    // RTF when the clipboard has it, else its text.
    void Paste();
    bool CanPaste();
    void Clear();

    // ---- Painting ----------------------------------------------------------------------
    // Draws the client rectangle into the raster, which the window shows.
    void Paint(const RECT& clip);
    CQELDib& Raster() { return m_raster; }
    // The caret's blink phase.
    void SetCaretShown(bool shown);
    bool IsCaretShown() const { return m_caretShown; }
    RECT CaretRect();

    // ---- Printing ----------------------------------------------------------------------
    // Lays out the page without drawing it and keeps it; the first
    // character that did not fit (the text's length when all did). Null
    // frees the kept page.
    int FormatRange(const RichFormatRange* range);
    // Draws the kept page with its rectangle's top-left corner at `origin`
    // (device pixels of the page's resolution), clipped to `clip`.
    void DrawFormatted(CDC* dc, POINT origin, const RECT& clip);

    // ---- Ranges ------------------------------------------------------------------------
    std::unique_ptr<CRichEditRange> Range(int start, int end);
    std::unique_ptr<CRichEditRange> RangeFromPoint(POINT client);

    // The layout on screen, brought up to date.
    const CRichEditLayout& Layout();

private:
    friend class CRichEditRange;
    // The page FormatRange laid out last, at the printer's resolution.
    struct PrintPage {
        explicit PrintPage(const CRichEditStory& story) : layout(story) {}
        struct Placed {
            int paragraph = 0;
            RichParagraphLayout lines;
            int firstLine = 0;
            int lastLine = 0;
            int top = 0; // of the paragraph, from the rectangle's top
        };
        CRichEditLayout layout;
        std::vector<Placed> placed;
    };
    struct ReplaceRules {
        bool undoable = true;
        bool limit = true;
        bool askProtection = true;
        RichUndoMerge merge = RichUndoMerge::None;
    };
    // Every public operation runs in one; the outermost sends what the
    // operation changed (repaints, notifications) when it ends.
    class Operation {
    public:
        explicit Operation(CRichEditCore& core) : m_core(core) { ++m_core.m_operationDepth; }
        ~Operation() {
            if (--m_core.m_operationDepth == 0)
                m_core.FinishOperation();
        }

    private:
        CRichEditCore& m_core;
    };

    // Edits.
    int ReplaceCharacters(int start, int end, RichFragment fragment, const ReplaceRules& rules);
    bool ApplyCharFormat(int start, int end, const CHARFORMAT2& format, bool undoable);
    bool ApplyParaFormat(int start, int end, const PARAFORMAT2& format, bool undoable);
    bool AllowsProtectedChange(int start, int end);
    void ApplyUndoStep(const RichUndoStep& step, RichUndoStep& inverse);
    bool ReplayStep(bool undo);
    void ContentChanged(const RichStoryChange& change);
    void MovePositions(int start, int end, int newLength);
    // Plain text in the format, its marks in the format of the paragraph
    // at `position`.
    RichFragment PlainFragment(std::string_view text, const RichCharFormat& format, int position);
    RichCharFormat FormatForNewText(int start, int end) const;
    void ReplaceAll(const RichFragment& fragment, const RichParaFormat& last);

    // Selection and caret.
    void Select(int anchor, int active, bool atLineEnd = false);
    void Collapse(int position, bool atLineEnd = false) { Select(position, position, atLineEnd); }
    int CaretRight(int position) const;
    int CaretLeft(int position) const;
    int CaretWordRight(int position) const;
    int CaretWordLeft(int position) const;
    int VisibleBefore(int position) const;
    int VisibleAfter(int position) const;
    int LineMove(int position, int lines);
    bool DoKey(const RichKeyEvent& event);
    void TypeCharacter(char c);
    void NewParagraph();
    void DeleteBack(bool word);
    void DeleteForward(bool word);
    void MoveCaret(int position, bool extend, bool keepGoal = false, bool atLineEnd = false);
    void SelectWordAt(int position);
    void EnsureCaretVisible();
    bool LinkRunAt(int character, CHARRANGE& link) const;
    void MouseDefault(const RichMouseEvent& event);

    // Geometry.
    void UpdateLayout();
    void UpdateWrapWidth();
    POINT DocumentToClient(POINT document) const;
    POINT ClientToDocument(POINT client) const;
    void RepaintDocumentRows(int top, int bottom);
    void RepaintPositions(int from, int to);
    void RepaintAll();
    void FinishOperation();
    void EnsureRaster();

    CRichEditStory m_story;
    CRichEditLayout m_layout;
    CRichEditUndo m_undo;
    CRichEditHost* m_host = nullptr;
    CRichEditNotify* m_notify = nullptr;
    std::vector<CRichEditRange*> m_ranges;

    int m_defaultFormat = 0;
    // A format set for an empty selection waits for the next typing there.
    int m_pendingFormat = -1;
    int m_pendingAt = -1;
    int m_anchor = 0;
    int m_active = 0;
    bool m_atLineEnd = false;
    int m_goalX = -1;
    bool m_overwrite = false;
    bool m_modified = false;
    int m_limit = kRichEditDefaultTextLimit;
    int m_codePage = 1252;
    DWORD m_options = ECO_AUTOVSCROLL | ECO_WANTRETURN;
    DWORD m_eventMask = ENM_NONE;
    bool m_systemBackground = true;
    COLORREF m_background = 0;
    bool m_redraw = true;
    bool m_selectionHidden = false;
    bool m_focused = false;
    bool m_caretShown = true;
    bool m_rectSet = false;
    RECT m_rect{0, 0, 0, 0};
    SIZE m_client{0, 0};
    POINT m_scroll{0, 0};

    // Mouse dragging.
    bool m_dragging = false;
    bool m_dragByWords = false;
    int m_dragWordStart = 0;
    int m_dragWordEnd = 0;
    int m_dragOrigin = 0;

    // What the running operation changed.
    int m_operationDepth = 0;
    bool m_changed = false;
    bool m_caretMovedByUser = false;
    bool m_repaintAll = false;
    CHARRANGE m_notifiedSelection{0, 0};
    int m_reportedHeight = -1;
    CHARRANGE m_paintedSelection{0, 0};
    RECT m_paintedCaret{0, 0, 0, 0};

    CQELDib m_raster;
    CDC m_rasterDC;
    HGDIOBJ m_rasterPrevious = nullptr;

    std::unique_ptr<PrintPage> m_print;
};
