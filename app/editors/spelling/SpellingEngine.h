// The spelling engine the text editor checks with: single words, blocks of
// text with word positions, suggestions, the words ignored until the
// program ends, the user's own word list and an automatic-correction table.
// The implementation over the system's Hunspell library is in
// HunspellEngine; SpellingSetup loads it once per process.
#pragma once

#include <string>
#include <vector>

// Check results (bit masks).
inline constexpr int kSpellCorrect = 0;
// Change automatically to the replacement word.
inline constexpr int kSpellAutoChange = 0x02;
// Not in any dictionary.
inline constexpr int kSpellMisspelled = 0x04;
// Any of these bits means misspelled.
inline constexpr int kSpellMisspelledMask = 0x3D;
// Words handed to the engine and words it gives back hold at most this many
// characters.
inline constexpr size_t kMaxSpellWord = 63;
inline constexpr size_t kMaxSuggestions = 16;

// A word of a checked block: its offset and length in the block as given,
// its check result, and for an automatic change the replacement.
struct SpellBlockWord {
    int offset = 0;
    int length = 0;
    int result = kSpellCorrect;
    std::string replacement;
};

// The counts of the last check dialog's run.
struct SpellStatistics {
    unsigned long checked = 0;
    unsigned long changed = 0;
    unsigned long errors = 0;
};

class CSpellingEngine {
public:
    virtual ~CSpellingEngine() = default;
    // A word in the editor's 8-bit text: kSpellCorrect, kSpellAutoChange
    // (with `replacement`, from the user's correction table, only while
    // automatic correction is on) or kSpellMisspelled.
    virtual int CheckWord(const std::string& word, std::string& replacement) = 0;
    // At most kMaxSuggestions, best first, each at most kMaxSpellWord long.
    virtual std::vector<std::string> Suggest(const std::string& word) = 0;
    // Accepted until the program ends.
    virtual bool IgnoreAll(const std::string& word) = 0;
    // Accepted from now on and kept in the user's word list.
    virtual bool AddUserWord(const std::string& word) = 0;
    virtual bool RemoveUserWord(const std::string& word) = 0;
    virtual std::vector<std::string> UserWords() const = 0;
    virtual bool AutoCorrect() const = 0;
    virtual void SetAutoCorrect(bool on) = 0;
    // The dictionary's language ("en_US").
    virtual std::string Language() const = 0;
    // Checks with another language's dictionary from now on, keeping the
    // user's words and those ignored; false (the old one kept) when it does
    // not open.
    virtual bool SwitchDictionary(const std::string& dictionaryFolder,
                                  const std::string& language) = 0;
    // The folder of the user's word list and correction table: both are
    // read again from it.
    virtual void SetUserFolder(const std::string& folder) = 0;
    virtual SpellStatistics& Statistics() = 0;
};

// The words of a text as the editor's word moves see them (letters, digits,
// the underscore and apostrophes), leading apostrophes left out; runs with
// no letter are not words to check.
struct SpellToken {
    int offset = 0;
    int length = 0;
};
std::vector<SpellToken> SpellingTokens(const std::string& text);

// A trailing apostrophe (straight or typographic) is not part of the word
// unless it follows an s or S ("students'"); a lone apostrophe stays.
std::string WithoutTrailingApostrophe(const std::string& word);

// Every word of the block checked; the results' offsets are in the block as
// given (later changes are the caller's to apply).
std::vector<SpellBlockWord> CheckSpellingBlock(CSpellingEngine& engine, const std::string& text);

// A word as the user word list and the ignore list keep it: no line breaks
// or other control characters, at most kMaxSpellWord characters.
std::string PlainSpellingWord(const std::string& word);
