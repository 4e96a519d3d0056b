// The spelling engine over the system's Hunspell library, opened at run
// time so that a machine without it runs with spelling missing. The
// dictionary pair "<language>.aff" and "<language>.dic" comes from one
// folder. The user's word list ("userdic.tlx", one word a line) and the
// correction table ("correct.tlx", "wrong<TAB>right" lines) come from the
// user's spelling folder.
#pragma once

#include "app/editors/spelling/SpellingEngine.h"

#include <memory>
#include <string>
#include <vector>

// Whether the library opens.
bool HunspellLibraryOpens();
// Null when the library or the dictionary pair is missing.
std::unique_ptr<CSpellingEngine> OpenHunspellEngine(const std::string& dictionaryFolder,
                                                    const std::string& language);
// The languages whose pair `folder` holds, sorted.
std::vector<std::string> HunspellDictionaryLanguages(const std::string& dictionaryFolder);
// Whether `folder` holds the pair for `language`.
bool HasHunspellDictionary(const std::string& dictionaryFolder, const std::string& language);

inline constexpr const char* kUserWordsFile = "userdic.tlx";
inline constexpr const char* kCorrectionsFile = "correct.tlx";
