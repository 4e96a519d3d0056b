/*
 * Keeps a start and an end position in a core's text and moves, searches and edits through them.
 * The range enters itself in the core's m_ranges when built and leaves it when destroyed, so the
 * core must outlive it. Unit moves take one Boundary step after another, and the white-space moves
 * go through MoveCharacters; whichever end moves, the other is pulled along so that start <= end
 * holds. Edits work out the new text's format first, hand a fragment to ReplaceCharacters, then
 * set both ends around what went in.
 */
#include "app/editors/richtext/RichEditRange.h"

#include "app/editors/richtext/RichEditCore.h"
#include "app/editors/richtext/RichEditWords.h"

#include <algorithm>

CRichEditRange::CRichEditRange(CRichEditCore& core, int start, int end) : m_core(core) {
    m_core.m_ranges.push_back(this);
    SetRange(start, end);
}

CRichEditRange::~CRichEditRange() {
    auto& ranges = m_core.m_ranges;
    // std::remove only shifts the other pointers forward; erase then cuts the tail, so the core
    // keeps no pointer to a dead range.
    ranges.erase(std::remove(ranges.begin(), ranges.end(), this), ranges.end());
}

std::unique_ptr<CRichEditRange> CRichEditRange::Duplicate() const {
    return std::make_unique<CRichEditRange>(m_core, m_start, m_end);
}

void CRichEditRange::SetRange(int start, int end) {
    const int length = m_core.GetTextLength();
    // Both ends are clamped before they are put in order: in a text of 10 characters, (12, 3)
    // becomes 3 to 10.
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    m_start = std::min(start, end);
    m_end = std::max(start, end);
}

void CRichEditRange::SetStart(int position) {
    m_start = std::clamp(position, 0, m_core.GetTextLength());
    // With a range of 2 to 5, SetStart(8) gives the empty range 8 to 8.
    m_end = std::max(m_end, m_start);
}

void CRichEditRange::SetEnd(int position) {
    m_end = std::clamp(position, 0, m_core.GetTextLength());
    m_start = std::min(m_start, m_end);
}

void CRichEditRange::Collapse(bool toStart) {
    if (toStart)
        m_end = m_start;
    else
        m_start = m_end;
}

// ---- Units
// ---------------------------------------------------------------------------------------

namespace {

bool IsBoundary(const CRichEditStory& story, RichUnit unit, int position) {
    const int length = story.Length();
    // Both ends of the text are boundaries of every unit. Returning here also keeps
    // CharAt(position - 1) below inside the text.
    if (position <= 0 || position >= length)
        return true;
    switch (unit) {
    case RichUnit::Character:
        return true;
    case RichUnit::Word:
        return IsRichWordBoundary(story.Text(), position);
    case RichUnit::Paragraph:
        return story.CharAt(position - 1) == kRichEditParagraphMark;
    case RichUnit::Story:
        return false;
    }
    return true;
}

} // namespace

// The nearest boundary after (direction > 0) or before `position`; the
// position itself at the text's end in that direction.
int CRichEditRange::Boundary(RichUnit unit, int position, int direction) const {
    const CRichEditStory& story = m_core.Story();
    const int length = story.Length();
    if (direction > 0 && position >= length)
        return length;
    if (direction < 0 && position <= 0)
        return 0;
    switch (unit) {
    case RichUnit::Character:
        return position + (direction > 0 ? 1 : -1);
    case RichUnit::Word:
        return direction > 0 ? NextRichWordBoundary(story.Text(), position)
                             : PreviousRichWordBoundary(story.Text(), position);
    case RichUnit::Paragraph: {
        const int paragraph = story.ParagraphAt(position);
        if (direction > 0)
            return paragraph + 1 < story.ParagraphCount() ? story.ParagraphStart(paragraph + 1)
                                                          : length;
        const int start = story.ParagraphStart(paragraph);
        // From inside a paragraph the step back goes to its own start, from that start to the
        // previous paragraph's. With paragraphs starting at 0 and 3, position 4 gives 3 and
        // position 3 gives 0.
        return start < position ? start : story.ParagraphStart(std::max(paragraph - 1, 0));
    }
    case RichUnit::Story:
        return direction > 0 ? length : 0;
    }
    return position;
}

int CRichEditRange::Expand(RichUnit unit) {
    const CRichEditStory& story = m_core.Story();
    const int length = story.Length();
    int start = m_start;
    int end = m_end;
    if (!IsBoundary(story, unit, start))
        start = Boundary(unit, start, -1);
    // An empty range on a boundary takes in the unit after it, so its end moves although it
    // already is on a boundary. A non-empty range that ends on a boundary keeps its end.
    if (end == start || !IsBoundary(story, unit, end))
        end = Boundary(unit, end, 1);
    // At the end of the text the unit before it.
    if (start == end && start == length && length > 0)
        start = Boundary(unit, start, -1);
    // For characters, an empty range at 5 in a text of 5 becomes 4 to 5 and this gives 1.
    const int grown = (m_start - start) + (end - m_end);
    m_start = start;
    m_end = end;
    return grown;
}

int CRichEditRange::MoveByUnits(int& position, RichUnit unit, int count) const {
    int moved = 0;
    const int direction = count > 0 ? 1 : -1;
    for (; moved < std::abs(count); ++moved) {
        const int next = Boundary(unit, position, direction);
        // Boundary gives back the same position at the text's end, which is how a count like
        // kRichForward stops. A count of 0 takes direction -1 but never gets here.
        if (next == position)
            break;
        position = next;
    }
    return moved * direction;
}

int CRichEditRange::Move(RichUnit unit, int count) {
    // Starting from one end does the collapse, which is not counted as a move. A count of 0
    // collapses to the start.
    int position = count > 0 ? m_end : m_start;
    const int moved = MoveByUnits(position, unit, count);
    m_start = m_end = position;
    return moved;
}

int CRichEditRange::MoveStart(RichUnit unit, int count) {
    const int moved = MoveByUnits(m_start, unit, count);
    m_end = std::max(m_end, m_start);
    return moved;
}

int CRichEditRange::MoveEnd(RichUnit unit, int count) {
    const int moved = MoveByUnits(m_end, unit, count);
    m_start = std::min(m_start, m_end);
    return moved;
}

// ---- White space --------------------------------------------------------------------------------

// Moves `end` at most |count| characters; with `untilSpace` it stops before
// white space, else before anything else. Without such a character in
// reach it stops at the limit (the text's end or |count| characters).
int CRichEditRange::MoveCharacters(int& end, int count, bool untilSpace) {
    const CRichEditStory& story = m_core.Story();
    const int length = story.Length();
    int moved = 0;
    if (count > 0) {
        // One comparison serves both modes: with untilSpace the loop passes characters that are
        // not white space, without it those that are.
        while (moved < count && end < length && IsRichWhiteSpace(story.CharAt(end)) != untilSpace) {
            ++end;
            ++moved;
        }
        return moved;
    }
    while (moved < -count && end > 0 && IsRichWhiteSpace(story.CharAt(end - 1)) != untilSpace) {
        --end;
        ++moved;
    }
    return -moved;
}

int CRichEditRange::MoveStartUntilWhiteSpace(int count) {
    const int moved = MoveCharacters(m_start, count, true);
    m_end = std::max(m_end, m_start);
    return moved;
}

int CRichEditRange::MoveEndUntilWhiteSpace(int count) {
    const int moved = MoveCharacters(m_end, count, true);
    m_start = std::min(m_start, m_end);
    return moved;
}

int CRichEditRange::MoveStartWhileWhiteSpace(int count) {
    const int moved = MoveCharacters(m_start, count, false);
    m_end = std::max(m_end, m_start);
    return moved;
}

int CRichEditRange::MoveEndWhileWhiteSpace(int count) {
    const int moved = MoveCharacters(m_end, count, false);
    m_start = std::min(m_start, m_end);
    return moved;
}

// ---- Find, text and font
// -------------------------------------------------------------------------

int CRichEditRange::FindText(std::string_view text, int count, DWORD flags) {
    const int length = m_core.GetTextLength();
    // Other flags are dropped, FR_DOWN among them: the sign of count decides the direction.
    flags &= FR_WHOLEWORD | FR_MATCHCASE;
    int at = -1;
    const std::string pattern(text);
    if (count >= 0) {
        // A count of 0 searches inside the range itself. Otherwise the sum is made in 64 bits, so
        // that a count near the int limit can't overflow before it is cut to the text.
        const int limit =
            count == 0 ? m_end : int(std::min<int64_t>(int64_t(m_start) + count, length));
        at = FindRichText(m_core.Story().Text(), m_start, limit, pattern, flags | FR_DOWN);
    } else {
        const int limit = int(std::max<int64_t>(int64_t(m_end) + count, 0));
        at = FindRichText(m_core.Story().Text(), m_end, limit, pattern, flags);
    }
    if (at < 0)
        return 0;
    m_start = at;
    m_end = at + int(pattern.size());
    return int(pattern.size());
}

std::string CRichEditRange::Text() const {
    return m_core.GetTextRange(m_start, m_end);
}

bool CRichEditRange::SetText(std::string_view text) {
    CRichEditCore::Operation operation(m_core);
    // The range is registered with the core and may be moved by the replacement, so its start is
    // kept here.
    const int start = m_start;
    RichFragment fragment =
        m_core.PlainFragment(text, m_core.FormatForNewText(m_start, m_end), m_start);
    const int inserted = m_core.ReplaceCharacters(m_start, m_end, std::move(fragment), {});
    if (inserted < 0)
        return false;
    m_start = start;
    m_end = start + inserted;
    return true;
}

CHARFORMAT2 CRichEditRange::Font() const {
    const CRichEditStory& story = m_core.Story();
    if (m_start == m_end)
        return CharFormatRecord(m_core.FormatForNewText(m_start, m_end));
    const RichCharFormat& first = story.FormatAt(m_start);
    DWORD mask = CFM_ALL_FIELDS;
    for (int position = m_start; position < m_end;) {
        const int run = story.RunAt(position);
        // A field stays in the mask while the runs agree with the first one on it. When a bold run
        // is followed by a plain one of the same size, the bold bit goes and the size bit stays.
        mask &= EqualCharFields(first, story.Formats()[story.Runs()[size_t(run)].format]);
        position = story.RunEnd(run);
    }
    CHARFORMAT2 record = CharFormatRecord(first);
    record.dwMask = mask;
    return record;
}

bool CRichEditRange::SetFont(const CHARFORMAT2& format) {
    CRichEditCore::Operation operation(m_core);
    return m_core.ApplyCharFormat(m_start, m_end, format, true);
}

void CRichEditRange::Select() {
    m_core.SetSel(m_start, m_end);
}

bool CRichEditRange::PasteRtf(std::string_view rtf) {
    CRichEditCore::Operation operation(m_core);
    RichCharFormat base = m_core.FormatForNewText(m_start, m_end);
    // Pasted text does not take over hidden, protected or link from the place it goes to.
    base.effects &= ~(CFE_HIDDEN | CFE_PROTECTED | CFE_LINK);
    RtfReadOutput read;
    RichFragment fragment;
    // Formats go into the story's own table, so the format ids in the fragment's runs hold there
    // without translation.
    const RtfReadResult result = ReadRichEditRtf(rtf, base, m_core.m_story.Formats(), read);
    // Without the RTF start the whole string goes in as plain text. Any other failure returns
    // before ReplaceCharacters, so the characters stay as they were.
    if (result == RtfReadResult::NotRtf)
        fragment = m_core.PlainFragment(rtf, base, m_start);
    else if (result != RtfReadResult::Ok)
        return false;
    else
        fragment = std::move(read.fragment);
    const int start = m_start;
    const int inserted = m_core.ReplaceCharacters(m_start, m_end, std::move(fragment), {});
    if (inserted < 0)
        return false;
    m_start = start;
    m_end = start + inserted;
    return true;
}
