/*
 * Keeps the text of a rich-edit buffer with two ordered lists beside it, the runs of character
 * formats and the paragraphs, whose entries store where they start but not where they end. Lookups
 * are binary searches over those starts. Replace is what changes the text: it rebuilds the runs
 * through SpliceRuns while the old text is still there, then edits the text, then swaps the
 * touched paragraphs. SetRuns and ApplyCharFormat also go through SpliceRuns but leave text and
 * paragraphs as they are.
 */
#include "app/editors/richtext/RichEditStory.h"

#include <algorithm>

CRichEditStory::CRichEditStory() {
    // Even an empty text has one paragraph, so the 0 that ParagraphAt falls back on is a valid
    // index. The run list has no such entry and stays empty until there is text.
    m_paragraphs.push_back(Paragraph{});
}

int CRichEditStory::RunAt(int position) const {
    // Finds the first run that starts beyond the position and steps back one: with starts 0, 5 and
    // 9, position 5 gives run 1. With no runs the answer is still 0, so it must not be used as an
    // index then.
    const auto after =
        std::upper_bound(m_runs.begin(), m_runs.end(), position,
                         [](int value, const RichRun& run) { return value < run.start; });
    return after == m_runs.begin() ? 0 : int(after - m_runs.begin()) - 1;
}

int CRichEditStory::RunEnd(int run) const {
    return size_t(run + 1) < m_runs.size() ? m_runs[size_t(run) + 1].start : Length();
}

int CRichEditStory::ParagraphAt(int position) const {
    const auto after = std::upper_bound(
        m_paragraphs.begin(), m_paragraphs.end(), position,
        [](int value, const Paragraph& paragraph) { return value < paragraph.start; });
    return after == m_paragraphs.begin() ? 0 : int(after - m_paragraphs.begin()) - 1;
}

int CRichEditStory::ParagraphEnd(int paragraph) const {
    // The next paragraph starts just after this one's mark, so a next start of 6 puts the mark at
    // 5.
    return size_t(paragraph + 1) < m_paragraphs.size()
               ? m_paragraphs[size_t(paragraph) + 1].start - 1
               : Length();
}

void CRichEditStory::ParagraphSpan(int start, int end, int& first, int& last) const {
    first = ParagraphAt(start);
    // Looks at the last character inside the range, so a range that ends right after a mark does
    // not touch the paragraph behind it.
    last = end > start ? ParagraphAt(end - 1) : first;
}

std::vector<RichRun> CRichEditStory::RunsOf(int start, int end) const {
    std::vector<RichRun> runs;
    if (end <= start)
        return runs;
    // The first run may begin before the range, so its start is clipped to 0: runs at 0, 5 and 9
    // over the range 3 to 7 give starts 0 and 2.
    for (size_t run = size_t(RunAt(start)); run < m_runs.size() && m_runs[run].start < end; ++run)
        runs.push_back({std::max(m_runs[run].start - start, 0), m_runs[run].format});
    return runs;
}

RichFragment CRichEditStory::Copy(int start, int end) const {
    RichFragment fragment;
    start = std::clamp(start, 0, Length());
    end = std::clamp(end, start, Length());
    fragment.text = m_text.substr(size_t(start), size_t(end - start));
    fragment.runs = RunsOf(start, end);
    for (int position = start; position < end; ++position)
        if (m_text[size_t(position)] == kRichEditParagraphMark)
            fragment.marks.push_back(ParagraphFormat(ParagraphAt(position)));
    return fragment;
}

void CRichEditStory::SpliceRuns(int start, int end, int newLength,
                                const std::vector<RichRun>& inserted) {
    // Length() must still be the old one here, which is why callers change the text only after
    // this call.
    const int oldLength = Length();
    const int delta = newLength - (end - start);
    std::vector<RichRun> result;
    result.reserve(m_runs.size() + inserted.size() + 2);
    size_t run = 0;
    // A run that starts before the range goes in unchanged; whatever entry follows it cuts it
    // short.
    for (; run < m_runs.size() && m_runs[run].start < start; ++run)
        result.push_back(m_runs[run]);
    if (newLength > 0) {
        // A fragment without runs from its first character takes the
        // format before it, or the first one.
        if (inserted.empty() || inserted.front().start > 0)
            result.push_back({start, result.empty() ? 0 : result.back().format});
        for (const RichRun& piece : inserted)
            if (piece.start >= 0 && piece.start < newLength)
                result.push_back({start + piece.start, piece.format});
    }
    if (end < oldLength) {
        // The run holding the first character behind the range starts again right after the new
        // text. With runs at 0, 5 and 9 and the range 3 to 7 replaced by one character, the run
        // from 5 restarts at 4 and the one from 9 moves to 6.
        const size_t tail = size_t(RunAt(end));
        result.push_back({start + newLength, m_runs[tail].format});
        for (size_t later = tail + 1; later < m_runs.size(); ++later)
            result.push_back({m_runs[later].start + delta, m_runs[later].format});
    }
    // Runs of no characters go (a later run at the same place wins) and
    // neighbours of one format become one run.
    std::vector<RichRun> clean;
    clean.reserve(result.size());
    for (const RichRun& piece : result) {
        if (!clean.empty() && clean.back().start >= piece.start) {
            clean.back() = piece;
            // The piece that took over the place may have the format of the run before it, and
            // then the two must join as well.
            if (clean.size() >= 2 && clean[clean.size() - 2].format == piece.format)
                clean.pop_back();
            continue;
        }
        if (!clean.empty() && clean.back().format == piece.format)
            continue;
        clean.push_back(piece);
    }
    m_runs = std::move(clean);
}

RichStoryChange CRichEditStory::Replace(int start, int end, const RichFragment& with) {
    start = std::clamp(start, 0, Length());
    end = std::clamp(end, start, Length());
    const int first = ParagraphAt(start);
    // Takes the paragraph at `end` itself, not at `end - 1`: when the last removed character is a
    // mark, the paragraph behind it is joined and has to be rebuilt too.
    const int last = ParagraphAt(end);
    const RichParaFormat firstFormat = ParagraphFormat(first);
    // Copied, since the list is changed below. The mark of this paragraph lies behind the range,
    // so its format stays with whatever ends up last.
    const RichParaFormat survivor = ParagraphFormat(last);
    const int newLength = with.Length();
    const int delta = newLength - (end - start);

    SpliceRuns(start, end, newLength, with.runs);
    m_text.replace(size_t(start), size_t(end - start), with.text);

    std::vector<Paragraph> fresh;
    // For "ab\rcd" with 1 to 4 removed, the text becomes "ad" and one paragraph remains, starting
    // at 0 with the second one's format.
    fresh.push_back({ParagraphStart(first), survivor});
    size_t mark = 0;
    for (int index = 0; index < newLength; ++index) {
        if (with.text[size_t(index)] != kRichEditParagraphMark)
            continue;
        // This mark ends the paragraph opened last, so the format goes there; a mark without a
        // format of its own gets that of the paragraph the change began in.
        fresh.back().format = mark < with.marks.size() ? with.marks[mark] : firstFormat;
        ++mark;
        fresh.push_back({start + index + 1, survivor});
    }
    m_paragraphs.erase(m_paragraphs.begin() + first, m_paragraphs.begin() + last + 1);
    m_paragraphs.insert(m_paragraphs.begin() + first, fresh.begin(), fresh.end());
    // The new paragraphs already count in the changed text, so just those behind them are shifted.
    for (size_t later = size_t(first) + fresh.size(); later < m_paragraphs.size(); ++later)
        m_paragraphs[later].start += delta;
    return {first, last - first + 1, int(fresh.size())};
}

RichStoryChange CRichEditStory::SetRuns(int start, int end, const std::vector<RichRun>& runs) {
    start = std::clamp(start, 0, Length());
    end = std::clamp(end, start, Length());
    if (end > start)
        SpliceRuns(start, end, end - start, runs);
    int first = 0;
    int last = 0;
    ParagraphSpan(start, end, first, last);
    return {first, last - first + 1, last - first + 1};
}

RichStoryChange CRichEditStory::ApplyCharFormat(int start, int end, const CHARFORMAT2& record) {
    std::vector<RichRun> runs = RunsOf(start, end);
    for (RichRun& run : runs) {
        // Works on a copy, because other runs may share the table entry under the same number.
        RichCharFormat format = m_formats[run.format];
        ApplyCharFormatRecord(record, format);
        run.format = m_formats.Intern(format);
    }
    return SetRuns(start, end, runs);
}
