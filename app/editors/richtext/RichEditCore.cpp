// The engine's state: text and selection, formats, undo, the limit, lines,
// find, streams, options, and what an operation sends when it ends.
#include "app/editors/richtext/RichEditCore.h"

#include "app/editors/richtext/RichEditRange.h"
#include "app/editors/richtext/RichEditWords.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>
#include <climits>

namespace {

// SetOptions masks its argument with these bits, so any other option bit a caller passes,
// ECO_READONLY for example, is dropped and never shows up in the value it returns.
constexpr DWORD kKnownOptions = ECO_AUTOWORDSELECTION | ECO_AUTOVSCROLL | ECO_AUTOHSCROLL |
                                ECO_NOHIDESEL | ECO_WANTRETURN | ECO_SAVESEL | ECO_SELECTIONBAR;

// Shortens a fragment to its first `length` characters, keeping its three parts in step. The
// length must not exceed the text, since resize would otherwise pad it with null characters;
// ReplaceCharacters calls this only when the fragment is too long.
void CutFragment(RichFragment& fragment, int length) {
    fragment.text.resize(size_t(length));
    // A run that starts at or past the cut would cover no characters. With runs starting at 0, 4
    // and 9 and a cut to 4, the last two go and the first remains; a cut to 0 removes them all.
    while (!fragment.runs.empty() && fragment.runs.back().start >= length)
        fragment.runs.pop_back();
    // The marks list has one entry for each paragraph mark in the text, in order, so counting the
    // marks that survive the cut tells how many entries to keep.
    const size_t marks =
        size_t(std::count(fragment.text.begin(), fragment.text.end(), kRichEditParagraphMark));
    if (fragment.marks.size() > marks)
        fragment.marks.resize(marks);
}

} // namespace

// The layout is built over the story and reads its text from there. It also needs to be told the
// default format, because an empty story has no character to take a format from.
CRichEditCore::CRichEditCore() : m_layout(m_story) {
    m_rasterDC.Attach(::CreateCompatibleDC(nullptr));
    m_layout.SetEmptyFormat(m_defaultFormat);
}

CRichEditCore::~CRichEditCore() {
    // A GDI bitmap can't be deleted while it is selected into a device context, so the previous
    // object goes back in first, then the bits are freed, and the context itself is deleted last.
    if (m_rasterPrevious)
        ::SelectObject(m_rasterDC.GetSafeHdc(), m_rasterPrevious);
    m_raster.FreeBits();
    ::DeleteDC(m_rasterDC.Detach());
    // Ranges still registered here are reset to the empty span at 0, since the text their
    // positions referred to goes away with the core.
    for (CRichEditRange* range : m_ranges)
        range->m_start = range->m_end = 0;
}

// ---- Text and selection ---------------------------------------------------------------------

std::string CRichEditCore::GetTextRange(int start, int end) const {
    // Out-of-range positions are clamped rather than refused, and a negative end means the end of
    // the text. In a text of 10 characters, (4, -1) gives the last 6, while (8, 3) gives an empty
    // string because the end is raised to the start.
    start = std::clamp(start, 0, m_story.Length());
    end = std::clamp(end < 0 ? m_story.Length() : end, start, m_story.Length());
    return m_story.Text().substr(size_t(start), size_t(end - start));
}

// Replaces the whole content without asking about protected text, applying the limit or recording
// a step. The undo list is emptied because its steps hold positions in the old text. The modified
// flag is left set, unlike after a full StreamIn.
void CRichEditCore::SetText(std::string_view text) {
    Operation operation(*this);
    ReplaceAll(PlainFragment(text, m_story.Formats()[m_defaultFormat], 0), RichParaFormat());
    m_undo.Empty();
    Collapse(0);
}

// Shared by SetText and StreamIn. The final paragraph has no mark of its own in the fragment, so
// its format arrives separately in `last` and is set after the replacement, when the paragraph
// count is the new one.
void CRichEditCore::ReplaceAll(const RichFragment& fragment, const RichParaFormat& last) {
    const int oldLength = m_story.Length();
    const RichStoryChange change = m_story.Replace(0, oldLength, fragment);
    m_story.SetParagraphFormat(m_story.ParagraphCount() - 1, last);
    // The old length has to be taken before the replacement, because positions are moved as if the
    // span from 0 to that length had been swapped for the fragment.
    MovePositions(0, oldLength, fragment.Length());
    ContentChanged(change);
}

// The anchor can lie after the active end when the selection was made backwards; callers of this
// get the two in ascending order.
CHARRANGE CRichEditCore::GetSel() const {
    return {std::min(m_anchor, m_active), std::max(m_anchor, m_active)};
}

// A negative start drops the selection at the active end, and a negative end means the end of the
// text, so (0, -1) selects everything. The order is kept: (8, 3) puts the anchor at 8 and the
// active end at 3. Breaking the merge keeps later typing out of the undo step made before the
// move.
void CRichEditCore::SetSel(int start, int end) {
    Operation operation(*this);
    if (start < 0) {
        Collapse(m_active);
    } else {
        Select(start, end < 0 ? m_story.Length() : end);
    }
    m_goalX = -1;
    m_caretMovedByUser = true;
    m_undo.BreakMerge();
}

void CRichEditCore::Select(int anchor, int active, bool atLineEnd) {
    const int length = m_story.Length();
    m_anchor = std::clamp(anchor, 0, length);
    m_active = std::clamp(active, 0, length);
    // The flag picks between two places for one position: at a soft line break the end of one line
    // and the start of the next share a number. It means something only for a caret, so a real
    // selection clears it.
    m_atLineEnd = atLineEnd && m_anchor == m_active;
    // A format chosen at a caret lasts only while the caret stays where it was chosen. Moving away
    // or selecting text drops it.
    if (m_active != m_pendingAt || m_anchor != m_active)
        m_pendingFormat = -1;
}

WORD CRichEditCore::GetSelectionType() const {
    const CHARRANGE selection = GetSel();
    const int length = selection.cpMax - selection.cpMin;
    if (length == 0)
        return SEL_EMPTY;
    return length == 1 ? SEL_TEXT : WORD(SEL_TEXT | SEL_MULTICHAR);
}

std::string CRichEditCore::GetSelText() const {
    const CHARRANGE selection = GetSel();
    return GetTextRange(selection.cpMin, selection.cpMax);
}

// Replaces the selection and leaves the caret after the new text. The caret moves by the count
// actually inserted, which can be less than the text given when the limit cuts it. Returns false,
// with the selection untouched, when the change is refused.
bool CRichEditCore::ReplaceSel(std::string_view text, bool canUndo) {
    Operation operation(*this);
    const CHARRANGE selection = GetSel();
    // The fragment is built before anything is replaced, because its format comes from the first
    // selected character, which the replacement removes.
    const RichFragment fragment =
        PlainFragment(text, FormatForNewText(selection.cpMin, selection.cpMax), selection.cpMin);
    ReplaceRules rules;
    rules.undoable = canUndo;
    const int inserted = ReplaceCharacters(selection.cpMin, selection.cpMax, fragment, rules);
    if (inserted < 0)
        return false;
    Collapse(selection.cpMin + inserted);
    m_caretMovedByUser = true;
    return true;
}

void CRichEditCore::HideSelection(bool hide) {
    Operation operation(*this);
    if (hide == m_selectionHidden)
        return;
    m_selectionHidden = hide;
    const CHARRANGE selection = GetSel();
    RepaintPositions(selection.cpMin, selection.cpMax);
}

// Turns plain text into a fragment with one character format throughout and the paragraph format
// found at `position`. The format is interned first because fragments refer to formats by index in
// the story's table.
RichFragment CRichEditCore::PlainFragment(std::string_view text, const RichCharFormat& format,
                                          int position) {
    const int paragraph = m_story.ParagraphAt(std::clamp(position, 0, m_story.Length()));
    return ReadRichEditPlainText(text, m_story.Formats().Intern(format),
                                 m_story.ParagraphFormat(paragraph));
}

// New text takes the format of the first character it replaces, or, typed
// at a caret, of the character before it (of the one after it at the start
// of a paragraph). Hidden text passes on its format without being hidden
// or protected, so that what is typed next to a link's hidden tags shows.
RichCharFormat CRichEditCore::FormatForNewText(int start, int end) const {
    const int length = m_story.Length();
    // A format set at the caret by SetCharFormat wins over the neighbouring text, but only for an
    // insertion at the exact position it was set for.
    if (m_pendingFormat >= 0 && start == end && start == m_pendingAt)
        return m_story.Formats()[m_pendingFormat];
    if (length == 0)
        return m_story.Formats()[m_defaultFormat];
    RichCharFormat format;
    // At the very end of the text no character follows the caret, so the one before it is used
    // even when it is a paragraph mark. The last branch is reached only at position 0 or just
    // after a mark inside the text.
    if (start < end)
        format = m_story.FormatAt(start);
    else if (start > 0 && (start == length || m_story.CharAt(start - 1) != kRichEditParagraphMark))
        format = m_story.FormatAt(start - 1);
    else
        format = m_story.FormatAt(std::min(start, length - 1));
    if (format.Has(CFE_HIDDEN))
        format.effects &= ~(CFE_HIDDEN | CFE_PROTECTED);
    return format;
}

RichCharFormat CRichEditCore::InsertionFormat() const {
    const CHARRANGE selection = GetSel();
    return FormatForNewText(selection.cpMin, selection.cpMax);
}

// ---- The edit primitives ----------------------------------------------------------------------

bool CRichEditCore::AllowsProtectedChange(int start, int end) {
    if (!m_notify || !(m_eventMask & ENM_PROTECTED))
        return true;
    // Goes run by run instead of character by character, since a run has one format, and stops at
    // the first protected run. An empty span skips the loop and is judged by its two neighbours
    // below.
    bool touches = false;
    for (int position = start; position < end && !touches;) {
        const int run = m_story.RunAt(position);
        touches = m_story.Formats()[m_story.Runs()[size_t(run)].format].Has(CFE_PROTECTED);
        position = m_story.RunEnd(run);
    }
    // Typing between two protected characters changes protected text too.
    if (!touches && start == end && start > 0 && start < m_story.Length())
        touches = m_story.FormatAt(start - 1).Has(CFE_PROTECTED) &&
                  m_story.FormatAt(start).Has(CFE_PROTECTED);
    // The owner is asked only when protected text is touched, and its answer decides. With no
    // owner, or without ENM_PROTECTED in the event mask, the early return above has already
    // allowed the change.
    return !touches || m_notify->OnProtected({start, end});
}

// The route for edits that obey the protection, limit and undo rules. Returns the number of
// characters inserted, or -1 when nothing was changed; 0 is a success, as in a plain deletion. The
// fragment is taken by value because the limit may shorten it.
int CRichEditCore::ReplaceCharacters(int start, int end, RichFragment fragment,
                                     const ReplaceRules& rules) {
    const int length = m_story.Length();
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    if (rules.askProtection && !AllowsProtectedChange(start, end))
        return -1;
    if (rules.limit) {
        // The characters being replaced free their own room. With a limit of 100, a length of 98
        // and 3 characters selected, 5 may come in. The floor of 0 covers text that is already
        // over the limit, which a full load can produce.
        const int room = std::max(m_limit - (length - (end - start)), 0);
        if (fragment.Length() > room) {
            CutFragment(fragment, room);
            if (m_host)
                m_host->Beep();
            // With no room left, a plain insertion is refused, but a replacement goes on and still
            // removes the selected text.
            if (fragment.Length() == 0 && start == end)
                return -1;
        }
    }
    // The step must be filled before the story changes, since it copies the text about to be
    // removed and the selection as it stands. Its length is that of the fragment after any cut, so
    // undo removes just what went in.
    RichUndoStep step;
    if (rules.undoable) {
        step.kind = RichUndoKind::Replace;
        step.start = start;
        step.length = fragment.Length();
        step.removed = m_story.Copy(start, end);
        step.selectionBefore = GetSel();
        step.selectionAfter = {start + fragment.Length(), start + fragment.Length()};
        step.merge = rules.merge;
    }
    const RichStoryChange change = m_story.Replace(start, end, fragment);
    MovePositions(start, end, fragment.Length());
    // Positions are moved and the layout invalidated right after the story changes, so that
    // nothing later works with offsets into the old text.
    ContentChanged(change);
    if (rules.undoable)
        m_undo.Push(std::move(step));
    return fragment.Length();
}

// Carries the selection and the registered ranges over a replacement of start to end by newLength
// characters. Positions up to the start stay and those from the end on shift. Replacing 5 to 10
// with 2 characters takes 12 to 9; a position of 7 inside becomes 5 as a start and 7 as an end, so
// the span covers the new text.
void CRichEditCore::MovePositions(int start, int end, int newLength) {
    const int delta = newLength - (end - start);
    auto move = [&](int position, bool isEnd) {
        if (position <= start)
            return position;
        if (position >= end)
            return position + delta;
        return isEnd ? start + newLength : start;
    };
    // Which of the two is the start depends on the direction of the selection, so each is moved in
    // the role it plays and the direction survives.
    if (m_anchor <= m_active) {
        m_anchor = move(m_anchor, false);
        m_active = move(m_active, true);
    } else {
        m_active = move(m_active, false);
        m_anchor = move(m_anchor, true);
    }
    for (CRichEditRange* range : m_ranges) {
        range->m_start = move(range->m_start, false);
        // An empty range at the edit can have its two ends moved differently; the maximum keeps
        // the end from falling before the start.
        range->m_end = std::max(move(range->m_end, true), range->m_start);
    }
    m_pendingAt = -1;
}

// Must follow each change to the story, formats included. It marks the layout stale, drops the
// format waiting at the caret and the print state, and sets two separate flags: m_changed lasts
// until FinishOperation reports it, m_modified stays until something resets it.
void CRichEditCore::ContentChanged(const RichStoryChange& change) {
    m_layout.Invalidate(change);
    m_changed = true;
    m_modified = true;
    m_pendingFormat = -1;
    m_print.reset();
}

bool CRichEditCore::ApplyCharFormat(int start, int end, const CHARFORMAT2& format, bool undoable) {
    // An empty span counts as success and records no step, so undo never has a step that does
    // nothing.
    if (start >= end)
        return true;
    if (!AllowsProtectedChange(start, end))
        return false;
    RichUndoStep step;
    step.kind = RichUndoKind::CharFormats;
    step.start = start;
    step.length = end - start;
    // The old runs are saved before the format is applied; undo puts them back whole instead of
    // reversing the record field by field.
    step.runs = m_story.RunsOf(start, end);
    step.selectionBefore = step.selectionAfter = GetSel();
    ContentChanged(m_story.ApplyCharFormat(start, end, format));
    if (undoable)
        m_undo.Push(std::move(step));
    return true;
}

// Works on whole paragraphs, so the step starts at the first paragraph's start even when the
// selection begins inside it. The old formats are saved one per paragraph, in order, which is how
// ApplyUndoStep matches them up again.
bool CRichEditCore::ApplyParaFormat(int start, int end, const PARAFORMAT2& format, bool undoable) {
    int first = 0;
    int last = 0;
    m_story.ParagraphSpan(start, end, first, last);
    RichUndoStep step;
    step.kind = RichUndoKind::ParaFormats;
    step.start = m_story.ParagraphStart(first);
    step.selectionBefore = step.selectionAfter = GetSel();
    for (int paragraph = first; paragraph <= last; ++paragraph) {
        RichParaFormat changed = m_story.ParagraphFormat(paragraph);
        step.paragraphs.push_back(changed);
        ApplyParaFormatRecord(format, changed);
        m_story.SetParagraphFormat(paragraph, changed);
    }
    // Formatting neither adds nor removes paragraphs, so the old and new counts passed here are
    // equal.
    ContentChanged({first, last - first + 1, last - first + 1});
    if (undoable)
        m_undo.Push(std::move(step));
    return true;
}

// ---- Formats ------------------------------------------------------------------------------------

CHARFORMAT2 CRichEditCore::GetCharFormat(DWORD which) const {
    // SCF_DEFAULT is 0, so it has to be compared for equality; a bit test could never find it.
    if (which == SCF_DEFAULT)
        return CharFormatRecord(m_story.Formats()[m_defaultFormat]);
    const CHARRANGE selection = GetSel();
    if (selection.cpMin == selection.cpMax)
        return CharFormatRecord(InsertionFormat());
    const RichCharFormat& first = m_story.FormatAt(selection.cpMin);
    // Starts with all fields and strikes out those in which a later run differs from the first. If
    // a selection is partly bold, the bold bit leaves the mask, telling the caller that the value
    // isn't common to the whole selection.
    DWORD mask = CFM_ALL_FIELDS;
    for (int position = selection.cpMin; position < selection.cpMax;) {
        const int run = m_story.RunAt(position);
        mask &= EqualCharFields(first, m_story.Formats()[m_story.Runs()[size_t(run)].format]);
        position = m_story.RunEnd(run);
    }
    CHARFORMAT2 record = CharFormatRecord(first);
    record.dwMask = mask;
    return record;
}

// Has three targets: the whole text, the selection, or the default format when neither bit is set.
// For the whole of an empty text there is nothing to format, so the default changes instead and no
// undo step is made.
bool CRichEditCore::SetCharFormat(DWORD which, const CHARFORMAT2& format) {
    Operation operation(*this);
    if (which & SCF_ALL) {
        if (m_story.Length() == 0) {
            RichCharFormat empty = m_story.Formats()[m_defaultFormat];
            ApplyCharFormatRecord(format, empty);
            m_defaultFormat = m_story.Formats().Intern(empty);
            m_layout.SetEmptyFormat(m_defaultFormat);
            m_changed = true;
            return true;
        }
        return ApplyCharFormat(0, m_story.Length(), format, true);
    }
    if (which & SCF_SELECTION) {
        const CHARRANGE selection = GetSel();
        if (selection.cpMin < selection.cpMax)
            return ApplyCharFormat(selection.cpMin, selection.cpMax, format, true);
        // At a caret no text changes; the format waits for the next insertion. It builds on
        // InsertionFormat, which returns an earlier waiting format, so setting bold and then
        // italic at the same caret gives both.
        RichCharFormat pending = InsertionFormat();
        ApplyCharFormatRecord(format, pending);
        m_pendingFormat = m_story.Formats().Intern(pending);
        m_pendingAt = m_active;
        return true;
    }
    RichCharFormat fresh = m_story.Formats()[m_defaultFormat];
    ApplyCharFormatRecord(format, fresh);
    m_defaultFormat = m_story.Formats().Intern(fresh);
    m_layout.SetEmptyFormat(m_defaultFormat);
    if (m_story.Length() == 0)
        m_changed = true;
    return true;
}

PARAFORMAT2 CRichEditCore::GetParaFormat() const {
    const CHARRANGE selection = GetSel();
    int first = 0;
    int last = 0;
    m_story.ParagraphSpan(selection.cpMin, selection.cpMax, first, last);
    const RichParaFormat& format = m_story.ParagraphFormat(first);
    DWORD mask = PFM_ALL_FIELDS;
    for (int paragraph = first + 1; paragraph <= last; ++paragraph)
        mask &= EqualParaFields(format, m_story.ParagraphFormat(paragraph));
    PARAFORMAT2 record = ParaFormatRecord(format);
    record.dwMask = mask;
    return record;
}

bool CRichEditCore::SetParaFormat(const PARAFORMAT2& format) {
    Operation operation(*this);
    const CHARRANGE selection = GetSel();
    return ApplyParaFormat(selection.cpMin, selection.cpMax, format, true);
}

// ---- Undo ---------------------------------------------------------------------------------------

void CRichEditCore::ApplyUndoStep(const RichUndoStep& step, RichUndoStep& inverse) {
    inverse.kind = step.kind;
    inverse.start = step.start;
    inverse.length = step.length;
    inverse.selectionBefore = step.selectionAfter;
    inverse.selectionAfter = step.selectionBefore;
    switch (step.kind) {
    // Typing "abc" over "xy" at 4 leaves a step with start 4, length 3 and removed "xy". Undoing
    // it copies "abc" from 4 to 7 into the inverse, puts "xy" back and gives the inverse length 2,
    // so that redo replaces those two characters.
    case RichUndoKind::Replace: {
        const int end = std::min(step.start + step.length, m_story.Length());
        inverse.removed = m_story.Copy(step.start, end);
        inverse.length = step.removed.Length();
        const RichStoryChange change = m_story.Replace(step.start, end, step.removed);
        MovePositions(step.start, end, step.removed.Length());
        ContentChanged(change);
        break;
    }
    case RichUndoKind::CharFormats: {
        const int end = std::min(step.start + step.length, m_story.Length());
        inverse.runs = m_story.RunsOf(step.start, end);
        ContentChanged(m_story.SetRuns(step.start, end, step.runs));
        break;
    }
    case RichUndoKind::ParaFormats: {
        const int first = m_story.ParagraphAt(step.start);
        // The count is limited to the paragraphs that exist from the first one on, so the loop
        // can't run past the last.
        const int count = std::min(int(step.paragraphs.size()), m_story.ParagraphCount() - first);
        for (int index = 0; index < count; ++index) {
            inverse.paragraphs.push_back(m_story.ParagraphFormat(first + index));
            m_story.SetParagraphFormat(first + index, step.paragraphs[size_t(index)]);
        }
        ContentChanged({first, count, count});
        break;
    }
    }
}

bool CRichEditCore::Undo() {
    return ReplayStep(true);
}

bool CRichEditCore::Redo() {
    return ReplayStep(false);
}

bool CRichEditCore::ReplayStep(bool undo) {
    // A step taken from one list goes back, inverted, onto the other; a
    // redo keeps the rest of the redo list.
    Operation operation(*this);
    if (undo ? !m_undo.CanUndo() : !m_undo.CanRedo())
        return false;
    const RichUndoStep step = undo ? m_undo.TakeUndo() : m_undo.TakeRedo();
    RichUndoStep inverse;
    ApplyUndoStep(step, inverse);
    if (undo)
        m_undo.PushRedo(std::move(inverse));
    else
        m_undo.PushUndoKeepingRedo(std::move(inverse));
    // In an inverted step selectionBefore holds the selection that followed the original edit, so
    // this line is right for redo as well as undo.
    Select(step.selectionBefore.cpMin, step.selectionBefore.cpMax);
    m_caretMovedByUser = true;
    return true;
}

// A limit of zero or less selects the default. Text already longer is not cut; the limit only acts
// on later insertions through ReplaceCharacters.
void CRichEditCore::LimitText(int limit) {
    m_limit = limit <= 0 ? kRichEditDefaultTextLimit : limit;
}

// ---- Lines, points, find ------------------------------------------------------------------------

int CRichEditCore::GetLineCount() {
    return Layout().LineCount();
}

int CRichEditCore::LineFromChar(int position) {
    const CRichEditLayout& layout = Layout();
    // A negative position asks for the caret's line. Only then does m_atLineEnd count, since a
    // bare position can't say which side of a soft line break is meant.
    if (position < 0)
        return layout.LineOfPosition(m_active, m_atLineEnd);
    return layout.LineOfPosition(std::min(position, m_story.Length()));
}

// Gives the position at which a line starts, with a negative line standing for the caret's.
// Returns -1 past the last line.
int CRichEditCore::LineIndex(int line) {
    const CRichEditLayout& layout = Layout();
    if (line < 0)
        line = layout.LineOfPosition(m_active, m_atLineEnd);
    if (line >= layout.LineCount())
        return -1;
    int paragraph = 0;
    int index = 0;
    layout.LineAt(line, paragraph, index);
    return layout.LineStartPosition(paragraph, index);
}

// Takes a line number, not a character position, and leaves the closing paragraph mark out. A line
// from 10 to 16 whose last character is a mark has length 5; a softly wrapped line has no mark to
// subtract.
int CRichEditCore::LineLength(int line) {
    const CRichEditLayout& layout = Layout();
    if (line < 0 || line >= layout.LineCount())
        return 0;
    int paragraph = 0;
    int index = 0;
    layout.LineAt(line, paragraph, index);
    const int start = layout.LineStartPosition(paragraph, index);
    const int end = layout.LineEndPosition(paragraph, index);
    const bool mark = end > start && m_story.CharAt(end - 1) == kRichEditParagraphMark;
    return end - start - (mark ? 1 : 0);
}

POINT CRichEditCore::PosFromChar(int position) {
    int x = 0;
    int top = 0;
    int height = 0;
    Layout().CaretPlace(position, false, x, top, height);
    return DocumentToClient(POINT{x, top});
}

int CRichEditCore::CharFromPos(POINT client) {
    return Layout().PositionAt(ClientToDocument(client));
}

int CRichEditCore::CharUnderPoint(POINT client) {
    return Layout().CharacterAt(ClientToDocument(client));
}

// Searching down, a negative cpMax means the end of the text. Searching up, the range runs
// backwards from cpMin to cpMax, so negative values there mean the end and the start. A failed
// search returns -1 in both members.
CHARRANGE CRichEditCore::FindText(DWORD flags, const CHARRANGE& range,
                                  std::string_view text) const {
    const int length = m_story.Length();
    int from = 0;
    int limit = 0;
    if (flags & FR_DOWN) {
        from = range.cpMin;
        limit = range.cpMax < 0 ? length : range.cpMax;
    } else {
        from = range.cpMin < 0 ? length : range.cpMin;
        limit = range.cpMax < 0 ? 0 : range.cpMax;
    }
    const int at = FindRichText(m_story.Text(), from, limit, std::string(text), flags);
    if (at < 0)
        return {-1, -1};
    return {at, at + int(text.size())};
}

// ---- Streams
// --------------------------------------------------------------------------------------

RtfReadResult CRichEditCore::StreamIn(DWORD format, std::string_view data) {
    Operation operation(*this);
    const bool selectionOnly = (format & SFF_SELECTION) != 0;
    const CHARRANGE selection = GetSel();
    RichCharFormat base = selectionOnly ? InsertionFormat() : m_story.Formats()[m_defaultFormat];
    // Incoming text starts from the surrounding or default format, but must not become hidden,
    // protected or a link merely because of where it lands.
    base.effects &= ~(CFE_HIDDEN | CFE_PROTECTED | CFE_LINK);
    RichFragment fragment;
    RichParaFormat last;
    bool plain = (format & SF_RTF) == 0;
    if (!plain) {
        RtfReadOutput read;
        const RtfReadResult result = ReadRichEditRtf(data, base, m_story.Formats(), read);
        // Data that turns out not to be RTF is loaded as plain text. Any other read failure
        // returns before the story's text is touched, so the old content stays.
        if (result == RtfReadResult::NotRtf) {
            plain = true;
        } else if (result != RtfReadResult::Ok) {
            return result;
        } else {
            fragment = std::move(read.fragment);
            last = read.lastParagraph;
            // Only a full load adopts the data's code page; pasting into the selection must not
            // change the one StreamOut writes the whole document with.
            if (read.codePage > 0 && !selectionOnly)
                m_codePage = read.codePage;
        }
    }
    if (plain)
        fragment = PlainFragment(data, base, selectionOnly ? selection.cpMin : 0);
    if (selectionOnly) {
        const int inserted =
            ReplaceCharacters(selection.cpMin, selection.cpMax, std::move(fragment), {});
        if (inserted >= 0)
            Collapse(selection.cpMin + inserted);
        return RtfReadResult::Ok;
    }
    // ReplaceAll sets the modified flag through ContentChanged. Loading is not an edit, so the
    // earlier value is put back.
    const bool wasModified = m_modified;
    ReplaceAll(fragment, plain ? RichParaFormat() : last);
    m_modified = wasModified;
    m_undo.Empty();
    Collapse(0);
    return RtfReadResult::Ok;
}

std::string CRichEditCore::StreamOut(DWORD format) const {
    CHARRANGE range{0, m_story.Length()};
    if (format & SFF_SELECTION)
        range = GetSel();
    if (format & SF_RTF)
        return WriteRichEditRtf(m_story, range.cpMin, range.cpMax, m_codePage);
    return WriteRichEditPlainText(m_story, range.cpMin, range.cpMax);
}

// ---- Options
// ----------------------------------------------------------------------------------------

DWORD CRichEditCore::SetOptions(int operation, DWORD options) {
    Operation scope(*this);
    // Masking first means an AND can only clear known bits and an XOR can't switch on unknown
    // ones. An unrecognised operation leaves the options alone and returns them as they are.
    options &= kKnownOptions;
    switch (operation) {
    case ECOOP_SET:
        m_options = options;
        break;
    case ECOOP_OR:
        m_options |= options;
        break;
    case ECOOP_AND:
        m_options &= options;
        break;
    case ECOOP_XOR:
        m_options ^= options;
        break;
    default:
        break;
    }
    RepaintAll();
    return m_options;
}

DWORD CRichEditCore::SetEventMask(DWORD mask) {
    const DWORD previous = m_eventMask;
    m_eventMask = mask;
    return previous;
}

COLORREF CRichEditCore::BackgroundColor() const {
    return m_systemBackground ? GetSysColor(COLOR_WINDOW) : m_background;
}

COLORREF CRichEditCore::SetBackgroundColor(bool useSystem, COLORREF colour) {
    Operation operation(*this);
    const COLORREF previous = BackgroundColor();
    m_systemBackground = useSystem;
    // The top byte of a COLORREF holds no colour, so only the three colour bytes are kept.
    m_background = colour & 0xFFFFFF;
    RepaintAll();
    return previous;
}

void CRichEditCore::SetRedraw(bool on) {
    Operation operation(*this);
    m_redraw = on;
    if (on)
        RepaintAll();
}

// ---- Ranges
// ----------------------------------------------------------------------------------------

std::unique_ptr<CRichEditRange> CRichEditCore::Range(int start, int end) {
    return std::make_unique<CRichEditRange>(*this, start, end);
}

std::unique_ptr<CRichEditRange> CRichEditCore::RangeFromPoint(POINT client) {
    const int position = CharFromPos(client);
    return Range(position, position);
}

// ---- The end of an operation
// --------------------------------------------------------------------------

void CRichEditCore::FinishOperation() {
    UpdateLayout();
    const RECT dirty = m_layout.TakeDirty();
    if (dirty.bottom > dirty.top)
        RepaintDocumentRows(dirty.top, dirty.bottom);
    const CHARRANGE selection = GetSel();
    // Both the old and the new span are repainted, one to remove the highlight and the other to
    // draw it.
    if (!(selection == m_paintedSelection)) {
        RepaintPositions(m_paintedSelection.cpMin, m_paintedSelection.cpMax);
        RepaintPositions(selection.cpMin, selection.cpMax);
        m_paintedSelection = selection;
    }
    const RECT caret = CaretRect();
    if (!EqualRect(&caret, &m_paintedCaret)) {
        // The caret rectangle is in client coordinates while the repaint takes document rows. With
        // the text area at 4 and scrolled by 100, a caret top of 24 is row 120.
        RepaintDocumentRows(m_paintedCaret.top - m_rect.top + m_scroll.y,
                            m_paintedCaret.bottom - m_rect.top + m_scroll.y);
        RepaintDocumentRows(caret.top - m_rect.top + m_scroll.y,
                            caret.bottom - m_rect.top + m_scroll.y);
        m_paintedCaret = caret;
    }
    if (m_caretMovedByUser) {
        // The flag is cleared whether or not automatic scrolling is on, so a later operation that
        // doesn't move the caret won't scroll to it.
        m_caretMovedByUser = false;
        if (m_options & ECO_AUTOVSCROLL)
            EnsureCaretVisible();
    }
    // While redraw is off or there is no host the request stays set, and a later operation carries
    // it out.
    if (m_repaintAll && m_redraw && m_host) {
        m_repaintAll = false;
        m_host->RepaintClient(RECT{0, 0, m_client.cx, m_client.cy});
    }

    // Flags and remembered values are updated before the calls that depend on them, so an
    // operation started from a callback compares with the current state and doesn't report the
    // same change again.
    const bool changed = m_changed;
    m_changed = false;
    if (changed && m_host)
        m_host->ScrollChanged();
    // The height and selection are recorded even without an owner to notify, so one attached later
    // isn't told of old changes.
    const int height = m_layout.Height();
    const bool resized = height != m_reportedHeight;
    m_reportedHeight = height;
    const bool selectionMoved = !(selection == m_notifiedSelection);
    m_notifiedSelection = selection;
    if (!m_notify)
        return;
    // The owner may call back in: each call below is an operation of its own.
    if (resized && (m_eventMask & ENM_REQUESTRESIZE))
        m_notify->OnRequestResize(RECT{m_rect.left, m_rect.top, m_rect.right, m_rect.top + height});
    if (changed && (m_eventMask & ENM_CHANGE))
        m_notify->OnChange();
    if (selectionMoved && (m_eventMask & ENM_SELCHANGE))
        m_notify->OnSelectionChange(selection, GetSelectionType());
}
