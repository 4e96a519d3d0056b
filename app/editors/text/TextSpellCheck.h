// One run of the check dialog over a part of the editor's text (the
// selection or the whole text): it stops on each misspelled word in turn,
// selected in the control, for the user to change, ignore once, ignore
// until the program ends or add to the user's word list, and counts the
// words checked, the errors found and the words changed. Automatic
// corrections of the user's table are made on the way while that option is
// on. The end of the part moves with the changes made.
#pragma once

#include "app/editors/spelling/SpellingEngine.h"

#include <string>
#include <vector>

class CTextEditSession;

class CTextSpellCheck {
public:
    CTextSpellCheck(CTextEditSession& session, CSpellingEngine& engine, int start, int end);

    // Goes on to the next misspelled word and selects it; false at the end
    // of the part.
    bool Next();
    bool Done() const { return m_done; }
    // The misspelled word the run stopped on, and where it starts.
    const std::string& Word() const { return m_word; }
    int WordStart() const { return m_wordStart; }
    std::vector<std::string> Suggestions() const;

    // Each acts on the current word, then goes on (false at the end).
    // Change replaces it (undoable), the same word counting as Ignore.
    bool Change(const std::string& replacement);
    bool Ignore();
    bool IgnoreAll();
    // False (the run stays on the word) when the word list cannot be
    // written.
    bool Add(bool& added);

    const SpellStatistics& Statistics() const { return m_statistics; }

private:
    void Replace(int start, int end, const std::string& replacement);
    // The run's count into the engine's, which the statistics message reads.
    void Publish();

    CTextEditSession& m_session;
    CSpellingEngine& m_engine;
    int m_at;
    int m_end;
    bool m_done = false;
    std::string m_word;
    int m_wordStart = -1;
    SpellStatistics m_statistics;
};
