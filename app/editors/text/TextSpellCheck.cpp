#include "app/editors/text/TextSpellCheck.h"

#include "app/editors/richtext/RichEditCore.h"
#include "app/editors/text/TextEditSession.h"

#include <algorithm>

CTextSpellCheck::CTextSpellCheck(CTextEditSession& session, CSpellingEngine& engine, int start,
                                 int end)
    : m_session(session), m_engine(engine) {
    const int length = m_session.Engine().GetTextLength();
    m_end = std::clamp(end < 0 ? length : end, 0, length);
    m_at = std::clamp(start, 0, m_end);
    Publish();
}

bool CTextSpellCheck::Next() {
    m_word.clear();
    m_wordStart = -1;
    CRichEditCore& control = m_session.Engine();
    while (!m_done) {
        m_end = std::min(m_end, control.GetTextLength());
        const std::string part =
            control.Story().Text().substr(size_t(m_at), size_t(std::max(m_end - m_at, 0)));
        const std::vector<SpellToken> tokens = SpellingTokens(part);
        if (tokens.empty()) {
            m_at = m_end;
            m_done = true;
            break;
        }
        const SpellToken& token = tokens.front();
        const int start = m_at + token.offset;
        const std::string word =
            WithoutTrailingApostrophe(part.substr(size_t(token.offset), size_t(token.length)));
        const int end = start + int(word.size());
        m_at = start + token.length;
        // Link text and hidden tags are no words of the user's; an overlong
        // run is no word either.
        if (word.size() > kMaxSpellWord || m_session.HasLinkEffect(start, end))
            continue;
        ++m_statistics.checked;
        std::string replacement;
        int result = m_engine.CheckWord(word, replacement);
        if ((result & kSpellAutoChange) && !m_engine.AutoCorrect())
            result = (result & ~kSpellAutoChange) | kSpellMisspelled;
        if (result & kSpellMisspelledMask) {
            ++m_statistics.errors;
            m_word = word;
            m_wordStart = start;
            control.SetSel(start, end);
            Publish();
            return true;
        }
        if (result == kSpellAutoChange && !replacement.empty()) {
            Replace(start, end, replacement);
            ++m_statistics.changed;
        }
    }
    Publish();
    return false;
}

std::vector<std::string> CTextSpellCheck::Suggestions() const {
    if (m_word.empty())
        return {};
    std::vector<std::string> suggestions = m_engine.Suggest(m_word);
    if (suggestions.size() > kMaxSuggestions)
        suggestions.resize(kMaxSuggestions);
    return suggestions;
}

void CTextSpellCheck::Replace(int start, int end, const std::string& replacement) {
    m_session.MarkRange(nullptr, start, end, 0);
    CRichEditCore& control = m_session.Engine();
    control.SetSel(start, end);
    control.ReplaceSel(replacement, true);
    const int shift = int(replacement.size()) - (end - start);
    m_end += shift;
    m_at = start + int(replacement.size());
}

bool CTextSpellCheck::Change(const std::string& replacement) {
    if (m_word.empty())
        return Next();
    // A replacement is one line of at most a word's length.
    const std::string plain = PlainSpellingWord(replacement);
    if (plain.empty() || plain == m_word)
        return Ignore();
    Replace(m_wordStart, m_wordStart + int(m_word.size()), plain);
    ++m_statistics.changed;
    return Next();
}

bool CTextSpellCheck::Ignore() {
    return Next();
}

bool CTextSpellCheck::IgnoreAll() {
    if (!m_word.empty() && m_engine.IgnoreAll(m_word))
        m_session.RecheckWordEverywhere(PlainSpellingWord(m_word));
    return Next();
}

bool CTextSpellCheck::Add(bool& added) {
    added = !m_word.empty() && m_engine.AddUserWord(m_word);
    if (!added)
        return !m_done;
    m_session.RecheckWordEverywhere(PlainSpellingWord(m_word));
    return Next();
}

void CTextSpellCheck::Publish() {
    m_engine.Statistics() = m_statistics;
}
