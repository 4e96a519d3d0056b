/*
 * Collects a dictionary folder and a list of candidate languages from the profile and the
 * environment, and keeps the first language for which an engine opens. The outcome, found or
 * missing, stays in one static set-up for the life of the process. LoadSpellingEngine has to run
 * before AvailableSpellingEngine can give an engine; the option setters work on an engine that is
 * already there and do not load one.
 */
#include "app/editors/spelling/SpellingSetup.h"

#include "app/AppSettings.h"
#include "app/editors/spelling/HunspellEngine.h"
#include "model/core/FolderGlobals.h"
#include "platform/base/NativePath.h"
#include "platform/system/Profile.h"

#include <cstdlib>

// Cuts before it compares, so "C.UTF-8" is reduced to "C" and comes out empty like plain "C".
std::string LocaleLanguage(const char* locale) {
    if (!locale || !*locale)
        return std::string();
    std::string language(locale);
    const size_t cut = language.find_first_of(".@");
    if (cut != std::string::npos)
        language.resize(cut);
    if (language == "C" || language == "POSIX")
        return std::string();
    return language;
}

SpellingPlaces SpellingPlacesFromSettings() {
    SpellingPlaces places;
    CString folder;
    if (GetProfileStringEx(kSpellingSection, kSpellingDirEntry, folder) && !folder.IsEmpty())
        places.dictionaryFolder = ToNativePath(folder);
    else
        places.dictionaryFolder = kSystemDictionaryFolder;
    CString chosen;
    if (GetProfileStringEx(kSpellingSection, kSpellingLanguageEntry, chosen) && !chosen.IsEmpty())
        places.languages.push_back(std::string(chosen));
    // The first variable with a usable language wins. With LC_ALL=C, LC_MESSAGES unset and
    // LANG=de_DE.UTF-8 the first two give nothing, so de_DE is added from LANG.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string language = LocaleLanguage(std::getenv(variable));
        if (!language.empty()) {
            places.languages.push_back(language);
            break;
        }
    }
    places.languages.push_back("en_US");
    return places;
}

int CSpellingSetup::Load(const SpellingPlaces& places, const std::string& userFolder) {
    if (m_state != kSpellingNotTried)
        return m_state;
    // Set before the first attempt, so a failure is final: later calls return at the top and do
    // not try the dictionaries again.
    m_state = kSpellingMissing;
    for (const std::string& language : places.languages) {
        m_engine = OpenHunspellEngine(places.dictionaryFolder, language);
        if (m_engine)
            break;
    }
    if (!m_engine)
        return m_state;
    m_state = kSpellingAvailable;
    int autoCorrect = 1;
    GetProfileIntEx(kSpellingSection, kSpellingAutoCorrectEntry, autoCorrect);
    m_engine->SetAutoCorrect(autoCorrect != 0);
    m_engine->SetUserFolder(userFolder);
    return m_state;
}

void CSpellingSetup::ApplyUserFolder(const std::string& folder) {
    if (CSpellingEngine* engine = Engine())
        engine->SetUserFolder(folder);
}

CSpellingSetup& ProcessSpelling() {
    static CSpellingSetup setup;
    return setup;
}

int LoadSpellingEngine() {
    CSpellingSetup& setup = ProcessSpelling();
    if (setup.State() != kSpellingNotTried)
        return setup.State();
    const CString& folder = FolderGlobals().userSpellingDir;
    return setup.Load(SpellingPlacesFromSettings(),
                      folder.IsEmpty() ? std::string() : ToNativePath(folder));
}

CSpellingEngine* AvailableSpellingEngine() {
    return ProcessSpelling().Engine();
}

// The setting is written even without an engine; a later Load reads it.
void SetSpellingAutoCorrect(bool on) {
    if (CSpellingEngine* engine = AvailableSpellingEngine())
        engine->SetAutoCorrect(on);
    WriteProfileInt(kSpellingSection, kSpellingAutoCorrectEntry, on ? 1 : 0);
}

std::vector<std::string> SpellingLanguages() {
    return HunspellDictionaryLanguages(SpellingPlacesFromSettings().dictionaryFolder);
}

bool SetSpellingLanguage(const std::string& language) {
    CSpellingEngine* engine = AvailableSpellingEngine();
    if (!engine || language.empty())
        return false;
    // The language already in use skips the switch but is still stored. A failed switch returns
    // before the write, so the settings keep the old choice.
    if (language != engine->Language() &&
        !engine->SwitchDictionary(SpellingPlacesFromSettings().dictionaryFolder, language))
        return false;
    WriteProfileString(kSpellingSection, kSpellingLanguageEntry, language.c_str());
    return true;
}
