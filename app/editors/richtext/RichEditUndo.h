// The rich-edit engine's own undo: what each change replaced, kept until it
// is undone (then it waits to be redone) or the buffer is emptied. Typing
// into one place, and deleting character by character, make one step each
// until something else happens.
#pragma once

#include "app/editors/richtext/RichEditStory.h"

#include <deque>
#include <vector>

enum class RichUndoKind { Replace, CharFormats, ParaFormats };

// Runs of typing that join into one step while they follow each other.
enum class RichUndoMerge { None, Typing, Backspace, Delete };

struct RichUndoStep {
    RichUndoKind kind = RichUndoKind::Replace;
    int start = 0;
    // Replace: the characters now in place of `removed`; CharFormats: the
    // characters whose runs were `runs`.
    int length = 0;
    RichFragment removed;
    std::vector<RichRun> runs;
    // ParaFormats: the formats of the paragraphs from the one holding
    // `start` on.
    std::vector<RichParaFormat> paragraphs;
    CHARRANGE selectionBefore;
    CHARRANGE selectionAfter;
    RichUndoMerge merge = RichUndoMerge::None;
};

class CRichEditUndo {
public:
    // As the platform's control: the hundred steps done last are kept.
    static constexpr int kDefaultLimit = 100;

    // A new step; joins the last one when both are typing of one kind at
    // the place where it ended. Forgets what could be redone.
    void Push(RichUndoStep step);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // The step to undo, taken off; its inverse goes in with PushRedo.
    RichUndoStep TakeUndo();
    RichUndoStep TakeRedo();
    void PushRedo(RichUndoStep step) { m_redo.push_back(std::move(step)); }
    // After a redo, the inverse goes back on the undo list without
    // forgetting the rest of the redo list.
    void PushUndoKeepingRedo(RichUndoStep step);
    void Empty();
    // The next step starts afresh even if it is typing where the last ended.
    void BreakMerge() { m_mergeOpen = false; }
    int UndoCount() const { return int(m_undo.size()); }

private:
    bool Merge(const RichUndoStep& step);
    void Trim();

    std::deque<RichUndoStep> m_undo;
    std::vector<RichUndoStep> m_redo;
    bool m_mergeOpen = false;
};
