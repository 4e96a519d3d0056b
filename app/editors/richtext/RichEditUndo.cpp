/*
 * Holds undo and redo steps as two stacks and folds successive keystrokes into the newest undo
 * step. Push clears the redo stack, tries Merge, and otherwise appends the step and drops the
 * oldest beyond the limit. The flag m_mergeOpen tells whether the newest step may still grow;
 * taking a step, putting one back after a redo and emptying all close it.
 */
#include "app/editors/richtext/RichEditUndo.h"

#include <algorithm>

namespace {

// `tail` appended to `head`, runs and marks included.
void AppendFragment(RichFragment& head, const RichFragment& tail) {
    // Measured before the text grows, since the tail's runs count from the tail's own start.
    const int offset = head.Length();
    head.text += tail.text;
    for (const RichRun& run : tail.runs) {
        // A run with the format of the head's last one simply continues it.
        if (!head.runs.empty() && head.runs.back().format == run.format)
            continue;
        head.runs.push_back({run.start + offset, run.format});
    }
    head.marks.insert(head.marks.end(), tail.marks.begin(), tail.marks.end());
}

} // namespace

bool CRichEditUndo::Merge(const RichUndoStep& step) {
    if (!m_mergeOpen || m_undo.empty() || step.kind != RichUndoKind::Replace ||
        step.merge == RichUndoMerge::None)
        return false;
    RichUndoStep& last = m_undo.back();
    if (last.kind != RichUndoKind::Replace || last.merge != step.merge)
        return false;
    switch (step.merge) {
    case RichUndoMerge::Typing:
        // Each key puts one character after the last one typed.
        if (step.start != last.start + last.length || step.removed.Length() != 0)
            return false;
        last.length += step.length;
        break;
    case RichUndoMerge::Backspace: {
        // Each key takes the character before the ones taken already.
        if (step.length != 0 || last.length != 0 ||
            step.start + step.removed.Length() != last.start)
            return false;
        // The character taken now stood before the earlier ones: removing "c" at 2 and then "b" at
        // 1 leaves "bc" starting at 1.
        RichFragment joined = step.removed;
        AppendFragment(joined, last.removed);
        last.removed = std::move(joined);
        last.start = step.start;
        break;
    }
    case RichUndoMerge::Delete:
        if (step.length != 0 || last.length != 0 || step.start != last.start)
            return false;
        // The start stays put while the following text moves up, so each newly deleted piece
        // belongs behind the earlier ones.
        AppendFragment(last.removed, step.removed);
        break;
    case RichUndoMerge::None:
        return false;
    }
    // The selection before stays that of the first key, so undoing goes back to where the whole
    // series began.
    last.selectionAfter = step.selectionAfter;
    return true;
}

void CRichEditUndo::Push(RichUndoStep step) {
    m_redo.clear();
    if (Merge(step))
        return;
    m_mergeOpen = step.merge != RichUndoMerge::None;
    m_undo.push_back(std::move(step));
    Trim();
}

void CRichEditUndo::PushUndoKeepingRedo(RichUndoStep step) {
    m_mergeOpen = false;
    m_undo.push_back(std::move(step));
    Trim();
}

void CRichEditUndo::Trim() {
    while (int(m_undo.size()) > kDefaultLimit)
        m_undo.pop_front();
}

RichUndoStep CRichEditUndo::TakeUndo() {
    m_mergeOpen = false;
    // Needs a step to be there: back() on an empty container is undefined, so CanUndo has to be
    // asked first.
    RichUndoStep step = std::move(m_undo.back());
    m_undo.pop_back();
    return step;
}

RichUndoStep CRichEditUndo::TakeRedo() {
    m_mergeOpen = false;
    RichUndoStep step = std::move(m_redo.back());
    m_redo.pop_back();
    return step;
}

void CRichEditUndo::Empty() {
    m_undo.clear();
    m_redo.clear();
    m_mergeOpen = false;
}
