/*
 * Checks the spelling of Windows-1252 words with the Hunspell library, which is loaded at run time
 * and reached through one shared table of functions. OpenHandle gives a handle only when the
 * library and both dictionary files are there, and the engine owns that handle until its
 * destructor or SwitchDictionary destroys it. CheckWord asks the corrections first, then the
 * ignored and the user's words, and the dictionary last. Words change encoding on the way to the
 * dictionary and back when it is a UTF-8 one.
 */
#include "app/editors/spelling/HunspellEngine.h"

#include "platform/base/CodePage.h"
#include "platform/base/FileReplace.h"
#include "platform/system/DynamicLibrary.h"

#include <hunspell/hunspell.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

namespace {

// The library's functions, found once.
struct HunspellFunctions {
    // The pointer types come from the library's own header, so calls through them are
    // type-checked; decltype does not evaluate its operand and needs no link to the library.
    decltype(&::Hunspell_create) create = nullptr;
    decltype(&::Hunspell_destroy) destroy = nullptr;
    decltype(&::Hunspell_spell) spell = nullptr;
    decltype(&::Hunspell_suggest) suggest = nullptr;
    decltype(&::Hunspell_free_list) freeList = nullptr;
    decltype(&::Hunspell_get_dic_encoding) encoding = nullptr;
    bool ok = false;
};

// `ok` turns false at the first missing function and stays so, whatever is found after it.
template <typename T> void Find(HMODULE module, const char* name, T& slot, bool& ok) {
    slot = reinterpret_cast<T>(GetProcAddress(module, name));
    ok = ok && slot;
}

const HunspellFunctions& Functions() {
    // A local static is set up once, even with several threads. A failed load is kept as well: it
    // is not tried again in this process.
    static const HunspellFunctions functions = [] {
        HunspellFunctions f;
        // Kept until the process ends: engines may live as long.
        HMODULE module = LoadSystemLibrary("libhunspell-1.7.so.0");
        if (!module)
            return f;
        f.ok = true;
        Find(module, "Hunspell_create", f.create, f.ok);
        Find(module, "Hunspell_destroy", f.destroy, f.ok);
        Find(module, "Hunspell_spell", f.spell, f.ok);
        Find(module, "Hunspell_suggest", f.suggest, f.ok);
        Find(module, "Hunspell_free_list", f.freeList, f.ok);
        Find(module, "Hunspell_get_dic_encoding", f.encoding, f.ok);
        return f;
    }();
    return functions;
}

std::string Join(const std::string& folder, const std::string& name) {
    // An empty folder gives the bare name, without a slash that would make it a path from the
    // root.
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool IsFile(const std::string& path) {
    // With an error code the query reports failure as false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The editor's text is Windows-1252; a UTF-8 dictionary wants UTF-8.
std::string Convert(const std::string& text, UINT from, UINT to) {
    if (text.empty())
        return text;
    // Each direction takes two calls, one without a buffer to learn the length and one to fill it.
    // The lengths are passed explicitly, so no closing zero is counted.
    const int wideLength = MultiByteToWideChar(from, 0, text.data(), int(text.size()), nullptr, 0);
    // A failed conversion comes back as an empty string, which Spelled takes as not known and
    // Suggest as having nothing to offer.
    if (wideLength <= 0)
        return std::string();
    std::basic_string<WCHAR> wide(size_t(wideLength), WCHAR(0));
    MultiByteToWideChar(from, 0, text.data(), int(text.size()), wide.data(), wideLength);
    const int length =
        WideCharToMultiByte(to, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string out(size_t(length), '\0');
    WideCharToMultiByte(to, 0, wide.data(), wideLength, out.data(), length, nullptr, nullptr);
    return out;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The stream is binary, so the CR of a CR LF line end is still there and would become part
        // of the word.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// Declared ahead because SwitchDictionary calls it; the body follows behind the class.
Hunhandle* OpenHandle(const std::string& dictionaryFolder, const std::string& language);

class CHunspellEngine final : public CSpellingEngine {
public:
    // Takes over the handle, which must not be null. The encoding is read at once, since the
    // conversion of words depends on it.
    CHunspellEngine(Hunhandle* handle, std::string language)
        : m_handle(handle), m_language(std::move(language)) {
        ReadEncoding();
    }
    ~CHunspellEngine() override { Functions().destroy(m_handle); }

    int CheckWord(const std::string& word, std::string& replacement) override {
        replacement.clear();
        if (word.empty())
            return kSpellCorrect;
        // Looked up first, so a correction wins even over a word that is ignored or in the user's
        // list.
        if (m_autoCorrect) {
            auto found = m_corrections.find(word);
            if (found != m_corrections.end()) {
                replacement = found->second;
                return kSpellAutoChange;
            }
        }
        // Both sets compare exact bytes, so a word entered as "Paris" does not cover "PARIS".
        if (m_ignored.count(word) || m_userWords.count(word))
            return kSpellCorrect;
        return Spelled(word) ? kSpellCorrect : kSpellMisspelled;
    }

    std::vector<std::string> Suggest(const std::string& word) override {
        std::vector<std::string> suggestions;
        const std::string native = ToDictionary(word);
        if (native.empty())
            return suggestions;
        char** list = nullptr;
        const int count = Functions().suggest(m_handle, &list, native.c_str());
        // The limit counts the suggestions kept, so those skipped as empty or too long do not use
        // it up.
        for (int i = 0; i < count && suggestions.size() < kMaxSuggestions; ++i) {
            std::string suggestion = FromDictionary(list[i]);
            if (suggestion.empty() || suggestion.size() > kMaxSpellWord)
                continue;
            suggestions.push_back(std::move(suggestion));
        }
        // The library allocated the list and has to free it, with the full count even if the loop
        // stopped early.
        if (list)
            Functions().freeList(m_handle, &list, count);
        return suggestions;
    }

    bool IgnoreAll(const std::string& word) override {
        const std::string plain = PlainSpellingWord(word);
        if (plain.empty())
            return false;
        // Ignored words live in memory only; neither a new dictionary nor a new user folder clears
        // them.
        m_ignored.insert(plain);
        return true;
    }

    bool AddUserWord(const std::string& word) override {
        const std::string plain = PlainSpellingWord(word);
        if (plain.empty() || m_userFolder.empty())
            return false;
        // A word already in the list counts as added, and nothing is written.
        if (!m_userWords.insert(plain).second)
            return true;
        if (WriteUserWords())
            return true;
        // The write failed, so the word leaves the set again and memory still matches the file.
        m_userWords.erase(plain);
        return false;
    }

    bool RemoveUserWord(const std::string& word) override {
        // The word is looked up exactly as given, so it has to be in the form that UserWords
        // returns.
        if (!m_userWords.erase(word))
            return false;
        if (WriteUserWords())
            return true;
        m_userWords.insert(word);
        return false;
    }

    std::vector<std::string> UserWords() const override {
        return std::vector<std::string>(m_userWords.begin(), m_userWords.end());
    }
    bool AutoCorrect() const override { return m_autoCorrect; }
    void SetAutoCorrect(bool on) override { m_autoCorrect = on; }
    std::string Language() const override { return m_language; }

    bool SwitchDictionary(const std::string& dictionaryFolder,
                          const std::string& language) override {
        // The new dictionary is opened before the old one is destroyed, so a failure leaves the
        // engine working as before.
        Hunhandle* handle = OpenHandle(dictionaryFolder, language);
        if (!handle)
            return false;
        Functions().destroy(m_handle);
        m_handle = handle;
        m_language = language;
        // The new dictionary may have another encoding, and an old m_utf8 would garble words
        // outside ASCII.
        ReadEncoding();
        return true;
    }

    void SetUserFolder(const std::string& folder) override {
        // The old folder's words and corrections go even when the new folder is empty; AddUserWord
        // then refuses new words.
        m_userFolder = folder;
        m_userWords.clear();
        m_corrections.clear();
        if (folder.empty())
            return;
        for (const std::string& line : ReadLines(Join(folder, kUserWordsFile))) {
            const std::string plain = PlainSpellingWord(line);
            if (!plain.empty())
                m_userWords.insert(plain);
        }
        for (const std::string& line : ReadLines(Join(folder, kCorrectionsFile))) {
            // The first tab parts the wrong word from the right one: "teh", a tab and "the" make
            // CheckWord offer "the" for "teh".
            const size_t tab = line.find('\t');
            if (tab == std::string::npos)
                continue;
            std::string wrong = PlainSpellingWord(line.substr(0, tab));
            std::string right = PlainSpellingWord(line.substr(tab + 1));
            // A pair of equal words would have CheckWord report a change that changes nothing.
            // When a wrong word comes twice, the later line wins.
            if (!wrong.empty() && !right.empty() && wrong != right)
                m_corrections[wrong] = right;
        }
    }

    SpellStatistics& Statistics() override { return m_statistics; }

private:
    void ReadEncoding() {
        const char* encoding = Functions().encoding(m_handle);
        // Anything but these two spellings, a null name included, is treated as a single-byte
        // encoding, and words then pass through unconverted.
        m_utf8 = encoding &&
                 (std::strcmp(encoding, "UTF-8") == 0 || std::strcmp(encoding, "utf-8") == 0);
    }

    // The dictionary has no possessive plurals ("cats'"): a word the caller
    // kept its trailing apostrophe on is known when the word before it is.
    bool Spelled(const std::string& word) const {
        const std::string native = ToDictionary(word);
        if (native.empty())
            return false;
        if (Functions().spell(m_handle, native.c_str()))
            return true;
        const char last = word.back();
        // Tries again without the apostrophe, so "cats'" is known when "cats" is. Each turn is one
        // character shorter, and the size test stops at a lone apostrophe.
        if (word.size() > 1 && (last == '\'' || last == char(0x92)))
            return Spelled(word.substr(0, word.size() - 1));
        return false;
    }
    std::string ToDictionary(const std::string& word) const {
        return m_utf8 ? Convert(word, CP_ACP, CP_UTF8) : word;
    }
    std::string FromDictionary(const char* word) const {
        if (!word)
            return std::string();
        return m_utf8 ? Convert(word, CP_UTF8, CP_ACP) : std::string(word);
    }

    // The whole list through a temporary file and a rename, so that a
    // failed write leaves the old list.
    bool WriteUserWords() {
        // An error in making the folder is not looked at here; the result of the write decides.
        std::error_code error;
        std::filesystem::create_directories(m_userFolder, error);
        std::string text;
        // The set is ordered, so the file comes out sorted, one word a line, as ReadLines takes it
        // back.
        for (const std::string& word : m_userWords)
            text += word + "\n";
        return WriteFileAtomically(Join(m_userFolder, kUserWordsFile), text, false);
    }

    Hunhandle* m_handle;
    std::string m_language;
    bool m_utf8 = false;
    bool m_autoCorrect = true;
    std::string m_userFolder;
    std::set<std::string> m_userWords;
    std::set<std::string> m_ignored;
    std::map<std::string, std::string> m_corrections;
    SpellStatistics m_statistics;
};

} // namespace

bool HunspellLibraryOpens() {
    return Functions().ok;
}

bool HasHunspellDictionary(const std::string& dictionaryFolder, const std::string& language) {
    // A slash would make the language a path, while dictionaries are looked for directly in the
    // folder.
    if (dictionaryFolder.empty() || language.empty() || language.find('/') != std::string::npos)
        return false;
    return IsFile(Join(dictionaryFolder, language + ".aff")) &&
           IsFile(Join(dictionaryFolder, language + ".dic"));
}

std::vector<std::string> HunspellDictionaryLanguages(const std::string& dictionaryFolder) {
    std::vector<std::string> languages;
    std::error_code error;
    // The error-code forms do not throw for a folder that cannot be read: the list is then empty,
    // or holds what was found before the error.
    for (auto it = std::filesystem::directory_iterator(dictionaryFolder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (path.extension() != ".aff")
            continue;
        // "en_US.aff" gives "en_US", which is listed only if "en_US.dic" is there too.
        const std::string language = path.stem().string();
        if (HasHunspellDictionary(dictionaryFolder, language))
            languages.push_back(language);
    }
    // Directory order is unspecified, so sorting is what makes the list the same each time.
    std::sort(languages.begin(), languages.end());
    return languages;
}

namespace {

Hunhandle* OpenHandle(const std::string& dictionaryFolder, const std::string& language) {
    // The library test comes first because the call below goes through a pointer that is null when
    // loading failed.
    if (!HunspellLibraryOpens() || !HasHunspellDictionary(dictionaryFolder, language))
        return nullptr;
    const std::string aff = Join(dictionaryFolder, language + ".aff");
    const std::string dic = Join(dictionaryFolder, language + ".dic");
    return Functions().create(aff.c_str(), dic.c_str());
}

} // namespace

std::unique_ptr<CSpellingEngine> OpenHunspellEngine(const std::string& dictionaryFolder,
                                                    const std::string& language) {
    // A handle also proves that all the library's functions were found, which is why the engine
    // calls them without asking again.
    Hunhandle* handle = OpenHandle(dictionaryFolder, language);
    if (!handle)
        return nullptr;
    return std::make_unique<CHunspellEngine>(handle, language);
}
