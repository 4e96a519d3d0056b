/*
 * Splits 8-bit text into words, trims their apostrophes and has the engine check them, with
 * offsets that stay those of the given text.
 */
#include "app/editors/spelling/SpellingEngine.h"

#include "app/editors/richtext/RichEditWords.h"

namespace {

bool IsApostrophe(char c) {
    return c == '\'' || c == char(0x92);
}

bool IsDigitOrUnderscore(char c) {
    return (c >= '0' && c <= '9') || c == '_';
}

} // namespace

std::vector<SpellToken> SpellingTokens(const std::string& text) {
    std::vector<SpellToken> tokens;
    const int length = int(text.size());
    int at = 0;
    while (at < length) {
        if (!IsRichWordChar(text[size_t(at)])) {
            ++at;
            continue;
        }
        int start = at;
        while (at < length && IsRichWordChar(text[size_t(at)]))
            ++at;
        // In "'tis" at offset 0 the token becomes offset 1, length 3; a run of apostrophes alone
        // shrinks to length 0.
        while (start < at && IsApostrophe(text[size_t(start)]))
            ++start;
        // Digits, underscores and apostrophes do not count as letters: "2nd" is kept, "3_4" is
        // dropped.
        bool hasLetter = false;
        for (int i = start; i < at && !hasLetter; ++i) {
            const char c = text[size_t(i)];
            hasLetter = !IsApostrophe(c) && !IsDigitOrUnderscore(c);
        }
        if (hasLetter)
            tokens.push_back({start, at - start});
    }
    return tokens;
}

std::string WithoutTrailingApostrophe(const std::string& word) {
    if (word.size() > 1 && IsApostrophe(word.back())) {
        const char before = word[word.size() - 2];
        if (before != 's' && before != 'S')
            return word.substr(0, word.size() - 1);
    }
    return word;
}

std::vector<SpellBlockWord> CheckSpellingBlock(CSpellingEngine& engine, const std::string& text) {
    std::vector<SpellBlockWord> words;
    for (const SpellToken& token : SpellingTokens(text)) {
        std::string word = text.substr(size_t(token.offset), size_t(token.length));
        word = WithoutTrailingApostrophe(word);
        // Longer words are left out of the result, so the caller sees no entry for them.
        if (word.size() > kMaxSpellWord)
            continue;
        SpellBlockWord checked;
        checked.offset = token.offset;
        // Only the end was trimmed, so the offset still holds: "dog'" at 10 gives offset 10,
        // length 3.
        checked.length = int(word.size());
        checked.result = engine.CheckWord(word, checked.replacement);
        words.push_back(std::move(checked));
    }
    return words;
}

std::string PlainSpellingWord(const std::string& word) {
    std::string plain;
    for (char c : word) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            continue;
        // Tested after control characters are dropped, so they do not use up any of the 63 places.
        if (plain.size() == kMaxSpellWord)
            break;
        plain += c;
    }
    return plain;
}
