// Keys, characters and the mouse as edits and caret moves, and the
// clipboard.
//
// The caret never stops inside hidden text, and where hidden characters
// stand between two visible ones it stands after them: the arrows step over
// one visible character and the hidden ones beside it, Backspace and Delete
// take the visible character next to the caret and leave the hidden ones,
// and a click stands the caret before the visible character whose left half
// it hits. Moves by range (CRichEditRange) count hidden characters as any.
#include "app/editors/richtext/RichEditCore.h"

#include "app/editors/richtext/RichEditWords.h"
#include "model/content/richtext/RichTextState.h"
#include "platform/base/CodePage.h"

#include <algorithm>

// ---- Caret moves ------------------------------------------------------------------------------

int CRichEditCore::VisibleBefore(int position) const {
    // Stops at 0 or just after a visible character, so position - 1 is either visible or out of
    // range. The callers test for 0 before using it.
    while (position > 0 && m_story.IsHidden(position - 1))
        --position;
    return position;
}

// May return the story length when hidden characters run to the end, so a caller that wants a
// character at the result must compare it with Length() first.
int CRichEditCore::VisibleAfter(int position) const {
    while (position < m_story.Length() && m_story.IsHidden(position))
        ++position;
    return position;
}

// Skips hidden characters on both sides of one visible character. With a at 0, hidden characters
// at 1 and 2 and b at 3, a caret at 0 goes to 3 and from there to 4.
int CRichEditCore::CaretRight(int position) const {
    position = VisibleAfter(position);
    if (position < m_story.Length())
        position = VisibleAfter(position + 1);
    return position;
}

// The result is the index of a visible character, so it already stands after any hidden ones
// before that character. In the example of CaretRight, a caret at 3 goes back to 1 over the hidden
// pair and then to 0. If nothing visible precedes it, the result is 0.
int CRichEditCore::CaretLeft(int position) const {
    position = VisibleBefore(position);
    return position > 0 ? position - 1 : 0;
}

// Word moves see the visible characters only: a hidden tag inside a word
// does not split it.
int CRichEditCore::CaretWordRight(int position) const {
    const int length = m_story.Length();
    const std::string& text = m_story.Text();
    // Skipping hidden characters first means the class that steers the move is read from a visible
    // character.
    position = VisibleAfter(position);
    if (position >= length)
        return length;
    const RichCharClass kind = RichClassOf(text[size_t(position)]);
    // A Mark is a stop of its own: the move passes exactly one and takes neither its neighbours
    // nor the spaces after it.
    if (kind == RichCharClass::Mark)
        return VisibleAfter(position + 1);
    // Passes the word and then the spaces behind it, so in "ab  cd" a caret at 0 goes to 4. One
    // that starts on a space skips this loop and passes only the spaces: from 2 it also goes to 4.
    if (kind != RichCharClass::Space)
        while (position < length &&
               (m_story.IsHidden(position) || RichClassOf(text[size_t(position)]) == kind))
            ++position;
    while (position < length && (m_story.IsHidden(position) ||
                                 RichClassOf(text[size_t(position)]) == RichCharClass::Space))
        ++position;
    return position;
}

int CRichEditCore::CaretWordLeft(int position) const {
    const std::string& text = m_story.Text();
    // Kept as the limit for the forward step at the end, so that a move to the left can never
    // finish right of where it began.
    const int from = position;
    // Spaces come first here, the reverse of CaretWordRight, so both directions stop at word
    // starts: in "ab  cd" a caret at 6 goes to 4, and from 4 over the spaces and on to 0.
    while (position > 0 && (m_story.IsHidden(position - 1) ||
                            RichClassOf(text[size_t(position) - 1]) == RichCharClass::Space))
        --position;
    if (position == 0)
        return 0;
    const RichCharClass kind = RichClassOf(text[size_t(position) - 1]);
    if (kind == RichCharClass::Mark)
        return position - 1;
    // Hidden characters pass as part of the word, which also carries the scan over those in front
    // of it. The loop below steps forward again over these.
    while (position > 0 &&
           (m_story.IsHidden(position - 1) || RichClassOf(text[size_t(position) - 1]) == kind))
        --position;
    // After the hidden characters before the word.
    while (position < from && m_story.IsHidden(position))
        ++position;
    return position;
}

// Finds the position `lines` lines away, negative being up, without moving the caret itself. It
// does change m_goalX and m_atLineEnd, which the caller has to hand on to MoveCaret.
int CRichEditCore::LineMove(int position, int lines) {
    const CRichEditLayout& layout = Layout();
    const int line = layout.LineOfPosition(position, m_atLineEnd);
    // Clamped to the lines there are, so a move past either end goes to the first or last line;
    // the inner max keeps the upper bound from falling below 0.
    const int target = std::clamp(line + lines, 0, std::max(layout.LineCount() - 1, 0));
    int x = 0;
    int top = 0;
    int height = 0;
    layout.CaretPlace(position, m_atLineEnd, x, top, height);
    // A negative goal means none is set. The first vertical move records the caret's x and later
    // ones reuse it, so passing through a short line does not lose the column.
    if (m_goalX < 0)
        m_goalX = x;
    if (target == line)
        return position;
    int paragraph = 0;
    int index = 0;
    layout.LineAt(target, paragraph, index);
    const RichLine& shown = layout.Line(paragraph, index);
    bool atLineEnd = false;
    // The goal x is paired with the target line's top in document coordinates, and the layout
    // picks the nearest place on that line and says whether it is the line's end.
    const int moved =
        layout.PositionAt(POINT{m_goalX, layout.ParagraphTop(paragraph) + shown.top}, &atLineEnd);
    m_atLineEnd = atLineEnd;
    return moved;
}

// The common end of the keyboard's caret moves. With `extend` the anchor stays and only the active
// end moves. `keepGoal` is for vertical moves; any other move drops the goal column. Breaking the
// merge makes typing after the move an undo step of its own.
void CRichEditCore::MoveCaret(int position, bool extend, bool keepGoal, bool atLineEnd) {
    if (!keepGoal)
        m_goalX = -1;
    if (extend)
        Select(m_anchor, position, atLineEnd);
    else
        Collapse(position, atLineEnd);
    m_caretMovedByUser = true;
    m_undo.BreakMerge();
}

// ---- Keys
// -----------------------------------------------------------------------------------------

bool CRichEditCore::KeyDown(const RichKeyEvent& event) {
    Operation operation(*this);
    // The listener sees the key before the engine does, and a true answer consumes it, so DoKey
    // never runs for that event.
    if (m_notify && (m_eventMask & ENM_KEYEVENTS) && m_notify->OnKeyFilter(event))
        return true;
    return DoKey(event);
}

// A released key has no action of its own here; the result only says whether the listener took it.
bool CRichEditCore::KeyUp(const RichKeyEvent& event) {
    Operation operation(*this);
    return m_notify && (m_eventMask & ENM_KEYEVENTS) && m_notify->OnKeyFilter(event);
}

bool CRichEditCore::Char(const RichKeyEvent& event) {
    Operation operation(*this);
    if (m_notify && (m_eventMask & ENM_KEYEVENTS) && m_notify->OnKeyFilter(event))
        return true;
    const char32_t character = event.character;
    // Tab has to be taken before the control character test below, which would turn it away.
    if (character == '\t') {
        TypeCharacter('\t');
        return true;
    }
    // Control or Alt alone marks a command, not text, but both together are how Windows reports
    // AltGr, which does type characters. Return and Backspace act as keys in DoKey, so their
    // control characters are refused here.
    if (character < 0x20 || character == 0x7F || event.control != event.alt)
        return false;
    char byte = 0;
    if (character < 0x80) {
        byte = char(character);
    } else {
        // Typed characters go into the insertion format's code page.
        const int page = CharsetToCodePage(InsertionFormat().charSet);
        // A character beyond 0xFFFF does not fit one UTF-16 unit, so the replacement character
        // stands in for it and goes through the same conversion test.
        const WCHAR wide = character <= 0xFFFF ? WCHAR(character) : WCHAR(0xFFFD);
        BOOL usedDefault = FALSE;
        char out[2] = {};
        // The story holds single bytes, so just one output byte will do: a character that needs
        // two, a failed call and a substituted default character all end in a beep. The key still
        // counts as handled, and nothing is inserted.
        if (WideCharToMultiByte(UINT(page > 0 ? page : 1252), 0, &wide, 1, out, 2, nullptr,
                                &usedDefault) != 1 ||
            usedDefault) {
            if (m_host)
                m_host->Beep();
            return true;
        }
        byte = out[0];
    }
    TypeCharacter(byte);
    return true;
}

// Returns true when the key was used and false to leave it to the caller. The selection is read in
// ascending order, while m_active is the end that moves and may be either of its two ends.
bool CRichEditCore::DoKey(const RichKeyEvent& event) {
    const CHARRANGE selection = GetSel();
    const bool collapsed = selection.cpMin == selection.cpMax;
    const bool extend = event.shift;
    const int length = m_story.Length();
    switch (event.key) {
    case RichKey::Left:
        // Without Shift, an arrow first collapses a selection to the side it points to: with 3 to
        // 7 selected, Left goes to 3 and Right to 7. Word moves start from the active end whether
        // or not there is a selection.
        if (event.control)
            MoveCaret(CaretWordLeft(m_active), extend);
        else
            MoveCaret(collapsed || extend ? CaretLeft(m_active) : selection.cpMin, extend);
        return true;
    case RichKey::Right:
        if (event.control)
            MoveCaret(CaretWordRight(m_active), extend);
        else
            MoveCaret(collapsed || extend ? CaretRight(m_active) : selection.cpMax, extend);
        return true;
    case RichKey::Up:
    case RichKey::Down: {
        const bool down = event.key == RichKey::Down;
        // Control with Up goes to the start of the paragraph, or to that of the one before if the
        // caret is already there. Control with Down goes to the next paragraph's start, or to the
        // end of the text from the last one.
        if (event.control) {
            const int paragraph = m_story.ParagraphAt(m_active);
            int target = 0;
            if (down)
                target = paragraph + 1 < m_story.ParagraphCount()
                             ? m_story.ParagraphStart(paragraph + 1)
                             : length;
            else
                target = m_active > m_story.ParagraphStart(paragraph) || paragraph == 0
                             ? m_story.ParagraphStart(paragraph)
                             : m_story.ParagraphStart(paragraph - 1);
            MoveCaret(target, extend);
            return true;
        }
        // LineMove updates m_atLineEnd, so it must finish before the next call reads it. Nested in
        // the argument list, the two would be evaluated in no fixed order.
        const int moved = LineMove(m_active, down ? 1 : -1);
        MoveCaret(moved, extend, true, m_atLineEnd);
        return true;
    }
    case RichKey::PageUp:
    case RichKey::PageDown: {
        const CRichEditLayout& layout = Layout();
        int x = 0;
        int top = 0;
        int height = 0;
        layout.CaretPlace(m_active, m_atLineEnd, x, top, height);
        // A page is the number of caret-high lines that fit below m_rect.top, less one so that a
        // line of the old view stays in sight. With a client height of 400, a top of 10 and a line
        // height of 16, 390 / 16 gives 24 and the move is 23 lines. It is at least one line, and a
        // height of 0 cannot divide.
        const int lines = std::max(1, (m_client.cy - m_rect.top) / std::max(height, 1) - 1);
        const int moved = LineMove(m_active, event.key == RichKey::PageDown ? lines : -lines);
        MoveCaret(moved, extend, true, m_atLineEnd);
        return true;
    }
    case RichKey::Home:
    case RichKey::End: {
        if (event.control) {
            MoveCaret(event.key == RichKey::Home ? 0 : length, extend);
            return true;
        }
        const CRichEditLayout& layout = Layout();
        int paragraph = 0;
        int index = 0;
        // A wrap position is both the end of one line and the start of the next; m_atLineEnd says
        // which of the two the caret is on.
        layout.LineAt(layout.LineOfPosition(m_active, m_atLineEnd), paragraph, index);
        const int lineStart = layout.LineStartPosition(paragraph, index);
        const int lineEnd = layout.LineEndPosition(paragraph, index);
        if (event.key == RichKey::Home) {
            MoveCaret(lineStart, extend);
            return true;
        }
        const bool lastOfParagraph = index + 1 == int(layout.Paragraph(paragraph).lines.size());
        if (lastOfParagraph) {
            // In every paragraph but the last, the line end counts the paragraph mark. The caret
            // stops before it, since after it would be the next paragraph.
            const bool mark = paragraph + 1 < m_story.ParagraphCount();
            MoveCaret(mark ? lineEnd - 1 : lineEnd, extend);
        } else {
            // The end of a wrapped line is the same position as the start of the next, so the flag
            // is needed to keep the caret on this line.
            MoveCaret(lineEnd, extend, false, true);
        }
        return true;
    }
    case RichKey::Back:
        DeleteBack(event.control);
        return true;
    case RichKey::Delete:
        // Shift+Delete cuts, but with Control held as well it stays a word deletion.
        if (event.shift && !event.control)
            Cut();
        else
            DeleteForward(event.control);
        return true;
    case RichKey::Return:
        // Plain Return makes a paragraph only under ECO_WANTRETURN, while Control+Return does so
        // without it. Otherwise false leaves the key to the caller, for instance for a dialog's
        // default button.
        if (event.alt || !(event.control || (m_options & ECO_WANTRETURN)))
            return false;
        NewParagraph();
        return true;
    case RichKey::Insert:
        if (event.shift)
            Paste();
        else if (event.control)
            Copy();
        else
            m_overwrite = !m_overwrite;
        return true;
    case RichKey::Letter:
        // Control with Alt is AltGr, so such letters are left for Char to type.
        if (!event.control || event.alt)
            return false;
        switch (event.letter) {
        case 'A':
            SetSel(0, -1);
            return true;
        case 'C':
            Copy();
            return true;
        case 'V':
            Paste();
            return true;
        case 'X':
            Cut();
            return true;
        case 'Z':
            Undo();
            return true;
        case 'Y':
            Redo();
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

// ---- Typing
// -----------------------------------------------------------------------------------------

void CRichEditCore::TypeText(std::string_view text) {
    // The outer operation spans the whole text, though each character and break is still its own
    // replacement.
    Operation operation(*this);
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\r' || c == '\n') {
            // A CR LF pair is one break: "a\r\nb" makes a single new paragraph, while a lone CR or
            // LF makes one each.
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
            NewParagraph();
        } else {
            TypeCharacter(c);
        }
    }
}

void CRichEditCore::TypeCharacter(char c) {
    const CHARRANGE selection = GetSel();
    int start = selection.cpMin;
    int end = selection.cpMax;
    // Overwriting needs an empty selection. It replaces the next visible character and leaves
    // hidden ones before it in place. At a paragraph mark or the end of the text the range stays
    // empty, so the character is inserted and paragraphs are not joined.
    if (m_overwrite && start == end) {
        const int next = VisibleAfter(start);
        if (next < m_story.Length() && m_story.CharAt(next) != kRichEditParagraphMark) {
            start = next;
            end = next + 1;
        }
    }
    RichFragment fragment;
    fragment.text.push_back(c);
    // The format is worked out from the range about to be replaced, so this has to come before
    // ReplaceCharacters. The run starts at offset 0 and covers the one character.
    fragment.runs.push_back({0, m_story.Formats().Intern(FormatForNewText(start, end))});
    ReplaceRules rules;
    // Lets a row of typed characters join into one undo step, until BreakMerge ends it.
    rules.merge = RichUndoMerge::Typing;
    const int inserted = ReplaceCharacters(start, end, std::move(fragment), rules);
    // If nothing went in, the caret and the goal column stay as they were.
    if (inserted <= 0)
        return;
    Collapse(start + inserted);
    m_goalX = -1;
    m_caretMovedByUser = true;
}

// The new mark takes the paragraph's own format: both halves keep it.
void CRichEditCore::NewParagraph() {
    const CHARRANGE selection = GetSel();
    RichFragment fragment;
    fragment.text.push_back(kRichEditParagraphMark);
    fragment.runs.push_back(
        {0, m_story.Formats().Intern(FormatForNewText(selection.cpMin, selection.cpMax))});
    // A fragment carries one paragraph format for each mark in its text. When the selection spans
    // paragraphs, the one it starts in supplies the format.
    fragment.marks.push_back(m_story.ParagraphFormat(m_story.ParagraphAt(selection.cpMin)));
    const int inserted = ReplaceCharacters(selection.cpMin, selection.cpMax, fragment, {});
    if (inserted <= 0)
        return;
    Collapse(selection.cpMin + inserted);
    m_goalX = -1;
    m_caretMovedByUser = true;
    // Typing in the new paragraph then starts a fresh undo step instead of joining what came
    // before.
    m_undo.BreakMerge();
}

void CRichEditCore::DeleteBack(bool word) {
    const CHARRANGE selection = GetSel();
    ReplaceRules rules;
    int start = selection.cpMin;
    int end = selection.cpMax;
    if (start == end) {
        if (word) {
            start = CaretWordLeft(end);
        } else {
            // Moving the end back over hidden characters leaves them out of the range. With a
            // visible character at 0, hidden ones at 1 and 2 and the caret at 3, the range becomes
            // 0 to 1.
            end = VisibleBefore(end);
            if (end == 0)
                return;
            start = end - 1;
            rules.merge = RichUndoMerge::Backspace;
        }
    }
    if (start == end)
        return;
    // A deletion inserts nothing, so 0 counts as success here and only a negative result is a
    // refusal, unlike in TypeCharacter.
    if (ReplaceCharacters(start, end, RichFragment{}, rules) < 0)
        return;
    Collapse(start);
    m_goalX = -1;
    m_caretMovedByUser = true;
}

void CRichEditCore::DeleteForward(bool word) {
    const CHARRANGE selection = GetSel();
    ReplaceRules rules;
    int start = selection.cpMin;
    int end = selection.cpMax;
    // Remembered because `start` may move past hidden characters below, while the caret is to stay
    // where it was.
    const int caret = start;
    if (start == end) {
        if (word) {
            end = CaretWordRight(start);
        } else {
            start = VisibleAfter(start);
            if (start >= m_story.Length())
                return;
            end = start + 1;
            rules.merge = RichUndoMerge::Delete;
        }
    }
    if (start == end)
        return;
    if (ReplaceCharacters(start, end, RichFragment{}, rules) < 0)
        return;
    Collapse(caret);
    m_goalX = -1;
    m_caretMovedByUser = true;
}

// ---- Mouse
// -------------------------------------------------------------------------------------------

bool CRichEditCore::LinkRunAt(int character, CHARRANGE& link) const {
    // The range test comes first because FormatAt needs a real character; a point over no text can
    // then simply be passed in. `link` is written only on success.
    if (character < 0 || character >= m_story.Length() ||
        !m_story.FormatAt(character).Has(CFE_LINK))
        return false;
    // The link is the unbroken stretch of characters with the link effect, as a half-open range.
    // Two links with nothing between them therefore come back as one.
    int start = character;
    while (start > 0 && m_story.FormatAt(start - 1).Has(CFE_LINK))
        --start;
    int end = character + 1;
    while (end < m_story.Length() && m_story.FormatAt(end).Has(CFE_LINK))
        ++end;
    link = {start, end};
    return true;
}

bool CRichEditCore::Mouse(const RichMouseEvent& event) {
    Operation operation(*this);
    if (m_notify && (m_eventMask & ENM_MOUSEEVENTS) && m_notify->OnMouseFilter(event))
        return true;
    // The link is offered after the general mouse filter and before the default handling. If
    // OnLink returns false, the event goes on to place the caret or drag as on plain text.
    if (m_notify && (m_eventMask & ENM_LINK)) {
        CHARRANGE link{};
        if (LinkRunAt(CharUnderPoint(event.point), link) && m_notify->OnLink(event, link))
            return true;
    }
    MouseDefault(event);
    return true;
}

void CRichEditCore::SelectWordAt(int position) {
    const int length = m_story.Length();
    if (length == 0)
        return;
    const std::string& text = m_story.Text();
    // A position at the end of the text has no character, so the last one is used: in a text of 10
    // characters, position 10 looks at character 9.
    const int character = std::min(position, length - 1);
    const int start =
        IsRichWordBoundary(text, character) ? character : PreviousRichWordBoundary(text, character);
    Select(start, NextRichWordBoundary(text, start));
}

void CRichEditCore::MouseDefault(const RichMouseEvent& event) {
    const std::string& text = m_story.Text();
    switch (event.message) {
    case RichMouseMessage::LeftDown: {
        bool atLineEnd = false;
        const int position = Layout().PositionAt(ClientToDocument(event.point), &atLineEnd);
        // A shifted press extends from the existing anchor, and a plain one sets a new anchor at
        // the point.
        if (event.shift)
            Select(m_anchor, position);
        else
            Collapse(position, atLineEnd);
        m_dragging = true;
        m_dragByWords = false;
        // Read after the selection is set, so a drag that follows a shifted press goes on from the
        // old anchor and not from the point pressed.
        m_dragOrigin = m_anchor;
        // The word under the press is remembered even for a drag by characters, since automatic
        // word selection begins once the pointer leaves it.
        m_dragWordStart = IsRichWordBoundary(text, position)
                              ? position
                              : PreviousRichWordBoundary(text, position);
        m_dragWordEnd = NextRichWordBoundary(text, m_dragWordStart);
        m_goalX = -1;
        m_caretMovedByUser = true;
        m_undo.BreakMerge();
        break;
    }
    case RichMouseMessage::LeftDoubleClick: {
        const int position = CharFromPos(event.point);
        SelectWordAt(position);
        m_dragging = true;
        m_dragByWords = true;
        // The word just selected becomes the fixed core of the drag, which goes on by whole words
        // from here.
        m_dragWordStart = GetSel().cpMin;
        m_dragWordEnd = GetSel().cpMax;
        m_dragOrigin = m_dragWordStart;
        m_caretMovedByUser = true;
        m_undo.BreakMerge();
        break;
    }
    case RichMouseMessage::Move: {
        if (!m_dragging || !event.leftButton)
            break;
        const int position = CharFromPos(event.point);
        // A double click drags by words throughout. With ECO_AUTOWORDSELECTION, a plain drag
        // selects by character inside the pressed word and by words outside it, returning to
        // characters when the pointer comes back.
        const bool byWords =
            m_dragByWords || ((m_options & ECO_AUTOWORDSELECTION) &&
                              (position < m_dragWordStart || position > m_dragWordEnd));
        if (!byWords) {
            Select(m_dragOrigin, position);
        } else if (position >= m_dragWordEnd) {
            // Dragging right anchors at the word's start and rounds the moving end outward. With
            // the word at 4 to 9, the pointer at 12 and the next boundary at 15, the selection is
            // 4 to 15.
            Select(m_dragWordStart, IsRichWordBoundary(text, position)
                                        ? position
                                        : NextRichWordBoundary(text, position));
        } else if (position <= m_dragWordStart) {
            // Dragging left anchors at the word's end instead, so the first word stays selected:
            // with the pointer at 1 and the boundary before it at 0, the selection runs from 9
            // back to 0.
            Select(m_dragWordEnd, IsRichWordBoundary(text, position)
                                      ? position
                                      : PreviousRichWordBoundary(text, position));
        } else {
            // Reached only after a double click, since automatic word selection does not apply
            // inside the word.
            Select(m_dragWordStart, m_dragWordEnd);
        }
        m_caretMovedByUser = true;
        break;
    }
    case RichMouseMessage::LeftUp:
        m_dragging = false;
        break;
    default:
        break;
    }
}

// ---- Clipboard
// ---------------------------------------------------------------------------------------

void CRichEditCore::Copy() {
    const CHARRANGE selection = GetSel();
    // An empty selection leaves the clipboard's present contents alone.
    if (!m_host || selection.cpMin == selection.cpMax)
        return;
    m_host->SetClipboard(StreamOut(SF_RTF | SFF_SELECTION), StreamOut(SF_TEXT | SFF_SELECTION));
}

void CRichEditCore::Cut() {
    Operation operation(*this);
    const CHARRANGE selection = GetSel();
    if (selection.cpMin == selection.cpMax)
        return;
    // Copy reads the selection, so it must run before Clear removes it.
    Copy();
    Clear();
}

void CRichEditCore::Clear() {
    Operation operation(*this);
    const CHARRANGE selection = GetSel();
    if (selection.cpMin == selection.cpMax)
        return;
    // The default rules carry no merge kind, unlike single-character deletions. The caret moves
    // only if the replacement was accepted.
    if (ReplaceCharacters(selection.cpMin, selection.cpMax, RichFragment{}, {}) >= 0)
        Collapse(selection.cpMin);
    m_caretMovedByUser = true;
}

void CRichEditCore::Paste() {
    Operation operation(*this);
    if (!m_host)
        return;
    std::string rtf;
    std::string text;
    if (!m_host->GetClipboard(rtf, text))
        return;
    // RTF is tried first because it keeps the formats. Plain text is the fallback when there is no
    // RTF or reading it does not end in Ok.
    if (!rtf.empty() && StreamIn(SF_RTF | SFF_SELECTION, rtf) == RtfReadResult::Ok) {
        m_caretMovedByUser = true;
        return;
    }
    if (!text.empty())
        ReplaceSel(text, true);
}

bool CRichEditCore::CanPaste() {
    return m_host && m_host->ClipboardHasText();
}
