// The spelling engine of the process: loaded once, on the first need, from
// the dictionary folder of the settings ("Spelling"/"SpellingDir", else the
// system's Hunspell folder) in the language of the settings
// ("Spelling"/"Language"), else of the locale, else en_US. Every use tests
// the state first.
#pragma once

#include "app/editors/spelling/SpellingEngine.h"

#include <memory>
#include <string>

inline constexpr int kSpellingNotTried = -1;
inline constexpr int kSpellingAvailable = 0;
inline constexpr int kSpellingMissing = 1;

inline constexpr const char* kSpellingSection = "Spelling";
inline constexpr const char* kSpellingDirEntry = "SpellingDir";
inline constexpr const char* kSpellingLanguageEntry = "Language";
inline constexpr const char* kSpellingAutoCorrectEntry = "AutoCorrect";
inline constexpr const char* kSystemDictionaryFolder = "/usr/share/hunspell";

// Where the engine's dictionary comes from.
struct SpellingPlaces {
    std::string dictionaryFolder;
    // Tried in order.
    std::vector<std::string> languages;
};
// The places the settings and the locale give.
SpellingPlaces SpellingPlacesFromSettings();
// "de_DE" of "de_DE.UTF-8@euro"; empty for "C", "POSIX" or nothing.
std::string LocaleLanguage(const char* locale);

class CSpellingSetup {
public:
    // kSpellingNotTried, kSpellingAvailable or kSpellingMissing.
    int State() const { return m_state; }
    // Tries once; later calls give the state the first one left.
    int Load(const SpellingPlaces& places, const std::string& userFolder);
    // Null unless available.
    CSpellingEngine* Engine() { return m_state == kSpellingAvailable ? m_engine.get() : nullptr; }
    // The user's word list and correction table are read again from there.
    void ApplyUserFolder(const std::string& folder);

private:
    int m_state = kSpellingNotTried;
    std::unique_ptr<CSpellingEngine> m_engine;
};

// The process's set-up.
CSpellingSetup& ProcessSpelling();
// Loads the process's engine when it was not tried yet (with the places of
// the settings and the user's spelling folder of the folder globals) and
// gives the state.
int LoadSpellingEngine();
// The process's engine when available, else null.
CSpellingEngine* AvailableSpellingEngine();
// The automatic-correction option, stored in the settings.
void SetSpellingAutoCorrect(bool on);
// The languages of the dictionary folder the settings give.
std::vector<std::string> SpellingLanguages();
// The process's engine checks in that language from now on, and the
// settings keep it; false (nothing changed) when its dictionary does not
// open.
bool SetSpellingLanguage(const std::string& language);
