// The edit session's find and replace: the start of a find run, one step
// of the find window (wrapping once and stopping where the run began), F3,
// and the Replace dialog's loop with its messages.
#include "app/editors/text/TextEditSession.h"

#include "model/content/text/Text.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>

namespace {

std::string Ending(int scope) {
    return scope == 1 ? "." : " in the selected text.";
}

} // namespace

// Expands an empty range at the position to its word unit and draws the end back over trailing
// blanks. `start` is written even when the result is empty, so callers have to test the word
// first.
std::string CTextEditSession::GetWordAt(int position, int* start) {
    std::unique_ptr<CRichEditRange> range = m_engine.Range(position, position);
    range->Expand(RichUnit::Word);
    range->MoveEndWhileWhiteSpace(-range->Length());
    std::string word = range->Text();
    if (start)
        *start = range->Start();
    if (std::none_of(word.begin(), word.end(), [](char c) { return IsRichWordChar(c); }))
        return std::string();
    if (word.size() > kMaxWordAtCaret)
        word.resize(kMaxWordAtCaret);
    return word;
}

// Only marks the run as starting; the first FindNext then takes the origin from the selection of
// that moment. With just a caret, the word under it is selected and becomes the search text; when
// there is no word, the last search text stays.
std::string CTextEditSession::BeginFind() {
    m_find.origin = 0;
    m_find.starting = true;
    const CHARRANGE selection = m_engine.GetSel();
    if (selection.cpMin == selection.cpMax) {
        int start = 0;
        const std::string word = GetWordAt(selection.cpMin, &start);
        if (!word.empty()) {
            m_engine.SetSel(start, start + int(word.size()));
            m_find.text = word;
        }
    } else {
        m_find.text = m_engine.GetSelText();
    }
    const CHARRANGE now = m_engine.GetSel();
    m_find.found = now;
    return m_find.text;
}

bool CTextEditSession::FindNext(const std::string& text, bool matchCase, bool wholeWord,
                                bool down) {
    const CHARRANGE selection = m_engine.GetSel();
    if (m_find.starting) {
        m_find.origin = selection.cpMin;
        m_find.starting = false;
    }
    m_find.text = text.substr(0, kMaxSearchText);
    m_find.options =
        (down ? FR_DOWN : 0) | (matchCase ? FR_MATCHCASE : 0) | (wholeWord ? FR_WHOLEWORD : 0);
    const std::string& pattern = m_find.text;
    const int length = m_engine.GetTextLength();
    // The text may have become shorter since the run began, so the remembered origin is held
    // within it.
    const int origin = std::min(m_find.origin, length);
    auto search = [&](int from, int to) {
        const CHARRANGE match = m_engine.FindText(m_find.options, CHARRANGE{from, to}, pattern);
        if (match.cpMin < 0)
            return false;
        m_find.found = match;
        m_engine.SetSel(match.cpMin, match.cpMax);
        return true;
    };
    int from = selection.cpMin;
    // With a match still selected, the search starts one character on so that it is not found
    // again. Downwards this still finds overlapping matches: "aa" selected at 0 in "aaa" is next
    // found at 1.
    if (selection.cpMin != selection.cpMax)
        from += down ? 1 : -1;
    from = std::clamp(from, 0, length);
    int to = down ? length : 0;
    if (m_find.wrapped) {
        if (down && from > origin)
            from = 0;
        to = origin;
        if (!down)
            m_find.wrapped = false;
    }
    if (search(from, to))
        return true;
    // First failure of the run: the part on the other side of the origin is tried. Going down with
    // origin 40, length 100 and a match selected at 70, 71 to 100 is searched, then 0 to 40; a hit
    // there sets `wrapped`, and later steps stop at 40.
    if (!m_find.wrapped && origin > 0) {
        if (down ? search(0, origin) : search(length, origin)) {
            m_find.wrapped = true;
            return true;
        }
        // Neither part holds another match. The beep tells so, and the search from the origin
        // finds the run's first match again, which may be the one already selected.
        m_host.Beep();
        return down ? search(origin, length) : search(origin, 0);
    }
    // A wrapped downward run that is back at its origin ends here, as does a run whose origin is
    // 0. The flag is cleared and, going down, the whole text is searched from the origin round, so
    // the next step belongs to a new round.
    m_find.wrapped = false;
    bool found = down ? search(origin, length) : search(length, origin);
    if (!found)
        found = down ? search(0, origin) : search(length, origin);
    m_find.starting = false;
    return found;
}

void CTextEditSession::FindNextKey() {
    if (m_find.text.empty())
        return;
    // F3 goes forward even after an upward search; only the case and whole-word choices carry
    // over.
    const DWORD flags = FR_DOWN | (m_find.options & (FR_MATCHCASE | FR_WHOLEWORD));
    const std::string pattern = m_find.text.substr(0, kMaxSearchText);
    CHARRANGE match = m_engine.FindText(flags, CHARRANGE{m_engine.GetSel().cpMax, -1}, pattern);
    if (match.cpMin < 0) {
        // The search restarts from the top, and when that fails too the caret stays at the start
        // of the text.
        m_engine.SetSel(0, 0);
        match = m_engine.FindText(flags, CHARRANGE{0, -1}, pattern);
    }
    if (match.cpMin >= 0) {
        m_find.found = match;
        m_engine.SetSel(match.cpMin, match.cpMax);
    }
}

void CTextEditSession::Replace() {
    const CHARRANGE kept = m_engine.GetSel();
    int wordStart = 0;
    const std::string word = GetWordAt(kept.cpMin, &wordStart);
    ReplaceChoices choices;
    // Scope 1 is the whole text, offered when there is only a caret on a word; 0 is the selection.
    choices.scope = kept.cpMin == kept.cpMax && !word.empty() ? 1 : 0;
    // The Find Text field starts with the word at the selection, else with
    // the last search text.
    choices.findText = !word.empty() ? word : m_find.text;
    choices.matchCase = (m_find.options & FR_MATCHCASE) != 0;
    choices.wholeWord = (m_find.options & FR_WHOLEWORD) != 0;
    // No scope has the value -1, so the first pass through the loop sets up the range and the
    // starting point.
    m_replaceScope = -1;
    CHARRANGE scope = kept;
    int next = kept.cpMin;
    for (;;) {
        const int result = m_host.RunReplaceDialog(choices);
        m_find.text = choices.findText.substr(0, kMaxSearchText);
        m_find.options = FR_DOWN | (choices.wholeWord ? FR_WHOLEWORD : 0) |
                         (choices.matchCase ? FR_MATCHCASE : 0);
        if (result != kReplaceFindNext && result != kReplaceOne && result != kReplaceAll) {
            m_engine.SetSel(kept.cpMin, kept.cpMax);
            return;
        }
        // Changing the scope between two dialog runs starts over at the beginning of the new
        // range.
        if (choices.scope != m_replaceScope) {
            m_replaceScope = choices.scope;
            scope = choices.scope == 1 ? CHARRANGE{0, m_engine.GetTextLength()} : kept;
            if (choices.scope == 0)
                m_engine.SetSel(kept.cpMin, kept.cpMax);
            next = scope.cpMin;
        }
        const std::string& pattern = m_find.text;
        const std::string ending = Ending(choices.scope);
        const DWORD flags = m_find.options;
        SetBusy(true);
        auto search = [&](int from) {
            // An empty pattern counts as not found, which also ends Replace All at once.
            if (pattern.empty() || from > scope.cpMax)
                return CHARRANGE{-1, -1};
            const CHARRANGE match = m_engine.FindText(flags, CHARRANGE{from, scope.cpMax}, pattern);
            if (match.cpMin >= 0) {
                m_engine.SetSel(match.cpMin, match.cpMax);
                m_find.found = match;
            }
            return match;
        };
        auto replaceSelected = [&](const CHARRANGE& match) {
            // Read before the replacement, since the new text is given the link effect again only
            // if the old text had it.
            const bool wasLink = m_kind == CQELText::kKindRichText && IsLinkAt(match.cpMin);
            m_engine.ReplaceSel(choices.replaceWith, true);
            const int end = match.cpMin + int(choices.replaceWith.size());
            m_engine.SetSel(match.cpMin, end);
            if (wasLink)
                SetLinkEffect(true);
            // The range grows or shrinks with the text. Replacing "cat" at 10 with "horse" in a
            // range ending at 50 moves the end to 52 and `next` to 15, so inserted text is not
            // searched again and replacing "a" with "aa" comes to an end.
            scope.cpMax += LONG(choices.replaceWith.size()) - (match.cpMax - match.cpMin);
            next = end;
        };
        if (result == kReplaceFindNext) {
            const CHARRANGE match = search(next);
            SetBusy(false);
            if (match.cpMin < 0) {
                m_host.Inform(
                    ("Finished searching for the string \"" + pattern + "\"" + ending).c_str());
                return;
            }
            next = match.cpMax;
            continue;
        }
        if (result == kReplaceOne) {
            CHARRANGE match = search(next);
            if (match.cpMin < 0) {
                SetBusy(false);
                m_host.Inform(
                    ("Finished replacing the string \"" + pattern + "\"" + ending).c_str());
                m_engine.SetSel(kept.cpMin, kept.cpMax);
                return;
            }
            if (match.cpMax > match.cpMin)
                replaceSelected(match);
            // Selects the following match to show it, but leaves `next` alone, so another Replace
            // finds and replaces this same match.
            match = search(next);
            SetBusy(false);
            if (match.cpMin < 0) {
                m_host.Inform(("Finished replacing \"" + pattern + "\"" + ending).c_str());
                m_engine.SetSel(kept.cpMin, kept.cpMax);
                return;
            }
            continue;
        }
        // Replace All.
        for (CHARRANGE match = search(next); match.cpMin >= 0 && match.cpMax > match.cpMin;
             match = search(next))
            replaceSelected(match);
        SetBusy(false);
        RefreshAll();
        m_engine.SetSel(next, std::max<LONG>(next, scope.cpMax));
        m_host.Inform(("Finished replacing all \"" + pattern + "\"" + ending).c_str());
        m_engine.SetSel(kept.cpMin, kept.cpMax);
        return;
    }
}
