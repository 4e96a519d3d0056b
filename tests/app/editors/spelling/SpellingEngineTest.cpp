/*
 * Follows spelling from splitting text into words, through the checks of a Hunspell engine, to the
 * setup that picks a dictionary from the settings. The first tests are plain string functions and
 * need no dictionary. The others open the installed en_US dictionary and keep the user's word list
 * and correction table in a folder of the test's own. An engine knows nothing of that folder until
 * SetUserFolder, so a correction table is written before that call, and a second engine shows what
 * was kept on disk.
 */
#include "app/editors/spelling/HunspellEngine.h"
#include "app/editors/spelling/SpellingSetup.h"

#include "platform/system/Profile.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps line ends as they are on disk, so the expected strings can name them exactly.
// A file that cannot be opened also reads as an empty string.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The stream is a temporary, so the file is closed by the end of the
// statement and an engine can read it next.
void WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::unique_ptr<CSpellingEngine> English() {
    return OpenHunspellEngine(kSystemDictionaryFolder, "en_US");
}

} // namespace

TEST(SpellingWords, TokensAreTheEditorsWordsWithALetter) {
    struct Case {
        const char* text;
        // Pairs of offset and length. "1999" is no token because it has no letter, but "42nd" is.
        // An apostrophe is skipped in front of a word and kept behind it: "'quoted'" gives offset
        // 1 and length 7, six letters and the closing mark.
        std::vector<std::pair<int, int>> tokens;
    } cases[] = {
        {"teh cat", {{0, 3}, {4, 3}}},
        {"  word,next.", {{2, 4}, {7, 4}}},
        {"1999 and 42nd", {{5, 3}, {9, 4}}},
        {"'quoted' don't", {{1, 7}, {9, 5}}},
        {"students' books", {{0, 9}, {10, 5}}},
        {"' ''", {}},
        {"a_b __", {{0, 3}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> got;
        for (const SpellToken& token : SpellingTokens(c.text))
            got.emplace_back(token.offset, token.length);
        EXPECT_EQ(got, c.tokens) << c.text;
    }
}

// Both the plain apostrophe and byte 0x92, the curly one in Windows-1252, are handled. The s may
// be of either case, an apostrophe inside a word is untouched, and a word that is nothing but the
// mark is kept, not emptied.
TEST(SpellingWords, TrailingApostropheStaysOnlyAfterAnS) {
    struct Case {
        std::string word;
        std::string checked;
    } cases[] = {
        {"cats'", "cats'"},         {"CATS'", "CATS'"},
        {"dogs\x92", "dogs\x92"},   {"teacher'", "teacher"},
        {"teacher\x92", "teacher"}, {"'", "'"},
        {"\x92", "\x92"},           {"a'", "a"},
        {"don't", "don't"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutTrailingApostrophe(c.word), c.checked) << c.word;
}

// Line ends and tabs are removed without a space in their place, so the parts join up. Longer
// words are cut to kMaxSpellWord, and a word of nothing but line ends becomes empty.
TEST(SpellingWords, StoredWordsArePlainAndShort) {
    EXPECT_EQ(PlainSpellingWord("ab\ncd\r\t"), "abcd");
    EXPECT_EQ(PlainSpellingWord(std::string(80, 'x')), std::string(kMaxSpellWord, 'x'));
    EXPECT_EQ(PlainSpellingWord("\n"), "");
}

// The encoding after the dot and the modifier after the @ are cut off. C and POSIX name no
// language, with or without an encoding, and a null locale counts as an empty one.
TEST(SpellingSetup, LocaleGivesTheLanguage) {
    struct Case {
        const char* locale;
        const char* language;
    } cases[] = {{"de_DE.UTF-8", "de_DE"},
                 {"en_GB@euro", "en_GB"},
                 {"fr_FR", "fr_FR"},
                 {"C", ""},
                 {"POSIX", ""},
                 {"C.UTF-8", ""},
                 {"", ""},
                 {nullptr, ""}};
    // The message tests for null because streaming a null char pointer is undefined.
    for (const Case& c : cases)
        EXPECT_EQ(LocaleLanguage(c.locale), c.language) << (c.locale ? c.locale : "null");
}

class HunspellEngineTest : public AppTest {
protected:
    void SetUp() override {
        // Has to come first, as m_world is used below. A failed ASSERT in SetUp makes GoogleTest
        // skip the test body, so a machine without the library or dictionary fails here with a
        // clear cause.
        AppTest::SetUp();
        ASSERT_TRUE(HunspellLibraryOpens());
        ASSERT_TRUE(HasHunspellDictionary(kSystemDictionaryFolder, "en_US"));
        m_user = m_world->Path("user-spelling");
        std::filesystem::create_directories(m_user);
    }
    std::string m_user;
};

// Byte 0xEF is the i with two dots in Windows-1252. "cats'" passes with its apostrophe, while
// "catt'" shows that the mark does not excuse a wrong word.
TEST_F(HunspellEngineTest, ChecksWordsInTheEditorsCodePage) {
    auto engine = English();
    ASSERT_TRUE(engine);
    struct Case {
        const char* word;
        int result;
    } cases[] = {{"the", kSpellCorrect},      {"teh", kSpellMisspelled},
                 {"The", kSpellCorrect},      {"na\xEFve", kSpellMisspelled},
                 {"qzxwv", kSpellMisspelled}, {"cats'", kSpellCorrect},
                 {"catt'", kSpellMisspelled}};
    for (const Case& c : cases) {
        std::string replacement;
        EXPECT_EQ(engine->CheckWord(c.word, replacement), c.result) << c.word;
        // No correction table is loaded, so even a misspelled word must leave the replacement
        // empty.
        EXPECT_EQ(replacement, "");
    }
}

TEST_F(HunspellEngineTest, SuggestionsAreHunspellsAtMostSixteen) {
    auto engine = English();
    ASSERT_TRUE(engine);
    for (const char* word : {"teh", "recieve", "abcdefghijkl", "aa"}) {
        const std::vector<std::string> suggestions = engine->Suggest(word);
        // The limits are checked for each word, including one that may get no suggestions at all.
        EXPECT_LE(suggestions.size(), kMaxSuggestions) << word;
        for (const std::string& suggestion : suggestions) {
            EXPECT_LE(suggestion.size(), kMaxSpellWord);
            EXPECT_FALSE(suggestion.empty());
        }
    }
    const std::vector<std::string> teh = engine->Suggest("teh");
    ASSERT_FALSE(teh.empty());
    // Looked for anywhere in the list, as its rank is not part of the check; for "recieve" the
    // first place is.
    EXPECT_NE(std::find(teh.begin(), teh.end(), "the"), teh.end());
    EXPECT_EQ(engine->Suggest("recieve").front(), "receive");
    // A Windows-1252 letter reaches the UTF-8 dictionary as itself.
    const std::vector<std::string> naive = engine->Suggest("na\xEFve");
    EXPECT_NE(std::find(naive.begin(), naive.end(), "naive"), naive.end());
}

TEST_F(HunspellEngineTest, AddedWordsPersistIgnoredWordsDoNot) {
    {
        // The inner block destroys this engine, and with it the ignored words, before the second
        // one is opened.
        auto engine = English();
        engine->SetUserFolder(m_user);
        ASSERT_TRUE(engine->AddUserWord("qelword"));
        ASSERT_TRUE(engine->IgnoreAll("zorbly"));
        std::string replacement;
        EXPECT_EQ(engine->CheckWord("qelword", replacement), kSpellCorrect);
        EXPECT_EQ(engine->CheckWord("zorbly", replacement), kSpellCorrect);
    }
    // The ignored word is not written, just the added one, one word to a line.
    EXPECT_EQ(ReadWhole(m_user + "/userdic.tlx"), "qelword\n");
    auto again = English();
    std::string replacement;
    // The new engine has no user folder yet, so the word is unknown until the next line supplies
    // the list.
    EXPECT_EQ(again->CheckWord("qelword", replacement), kSpellMisspelled);
    again->SetUserFolder(m_user);
    EXPECT_EQ(again->CheckWord("qelword", replacement), kSpellCorrect);
    EXPECT_EQ(again->CheckWord("zorbly", replacement), kSpellMisspelled);
    EXPECT_EQ(again->UserWords(), std::vector<std::string>{"qelword"});
    // Removing a word updates both the file and the running engine, without a reload.
    ASSERT_TRUE(again->RemoveUserWord("qelword"));
    EXPECT_EQ(ReadWhole(m_user + "/userdic.tlx"), "");
    EXPECT_EQ(again->CheckWord("qelword", replacement), kSpellMisspelled);
}

TEST_F(HunspellEngineTest, AddedWordsAreStoredPlain) {
    auto engine = English();
    engine->SetUserFolder(m_user);
    // The line break is dropped, so this is stored as the single word "twolines".
    ASSERT_TRUE(engine->AddUserWord("two\nlines"));
    ASSERT_TRUE(engine->AddUserWord(std::string(70, 'q')));
    // Nothing is left after cleaning, so the word is refused and the list gains no empty line.
    EXPECT_FALSE(engine->AddUserWord("\r\n"));
    // The run of q comes first although it was added second, so the file does not keep the order
    // of adding.
    EXPECT_EQ(ReadWhole(m_user + "/userdic.tlx"), std::string(kMaxSpellWord, 'q') + "\ntwolines\n");
    // No temporary file is left beside the list.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_user))
        files += entry.path().filename() != "userdic.tlx";
    EXPECT_EQ(files, 0);
}

TEST_F(HunspellEngineTest, CorrectionTableChangesOnlyWhileAutomaticCorrectionIsOn) {
    // One correction to a line, wrong word, tab, right word. Both kinds of line end are mixed in,
    // and the replacements must come out without a carriage return. The line without a tab is
    // passed over and does not spoil the one after it.
    WriteWhole(m_user + "/correct.tlx", "teh\tthe\r\nbadline\nrecieve\treceive\n");
    auto engine = English();
    engine->SetUserFolder(m_user);
    struct Case {
        bool autoCorrect;
        const char* word;
        int result;
        const char* replacement;
    } cases[] = {
        {true, "teh", kSpellAutoChange, "the"},  {true, "recieve", kSpellAutoChange, "receive"},
        {true, "badline", kSpellMisspelled, ""}, {true, "the", kSpellCorrect, ""},
        {false, "teh", kSpellMisspelled, ""},    {false, "the", kSpellCorrect, ""},
    };
    for (const Case& c : cases) {
        // Switched on the engine already loaded: the table stays but is not consulted while this
        // is off, so "teh" is then merely misspelled.
        engine->SetAutoCorrect(c.autoCorrect);
        std::string replacement;
        EXPECT_EQ(engine->CheckWord(c.word, replacement), c.result) << c.word;
        EXPECT_EQ(replacement, c.replacement) << c.word;
    }
}

// Correct words are listed too, not just errors. Offsets count from the start of the block:
// "teacher'" begins at 16 and is reported with length 7, its apostrophe trimmed, while "cats'" at
// 25 keeps all 5.
TEST_F(HunspellEngineTest, BlockGivesEveryWordWithItsOffset) {
    WriteWhole(m_user + "/correct.tlx", "teh\tthe\n");
    auto engine = English();
    engine->SetUserFolder(m_user);
    const std::vector<SpellBlockWord> words =
        CheckSpellingBlock(*engine, "I saw teh dogg, teacher' cats'.");
    struct Expected {
        int offset;
        int length;
        int result;
    } expected[] = {{0, 1, kSpellCorrect},     {2, 3, kSpellCorrect},  {6, 3, kSpellAutoChange},
                    {10, 4, kSpellMisspelled}, {16, 7, kSpellCorrect}, {25, 5, kSpellCorrect}};
    // Stops the test on a wrong count, since the loop indexes the expected array by the number of
    // words found.
    ASSERT_EQ(words.size(), std::size(expected));
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].offset, expected[i].offset) << i;
        EXPECT_EQ(words[i].length, expected[i].length) << i;
        EXPECT_EQ(words[i].result, expected[i].result) << i;
    }
    EXPECT_EQ(words[2].replacement, "the");
}

TEST_F(HunspellEngineTest, SetUpTriesOnceAndNeedsADictionary) {
    const std::string empty = m_world->Path("no-dictionaries");
    std::filesystem::create_directories(empty);
    struct Case {
        std::string folder;
        // Tried in order: xx_XX has no dictionary, so en_US is taken. If none is found the result
        // is kSpellingMissing, as it is for a folder that does not exist or a language written as
        // a path.
        std::vector<std::string> languages;
        int state;
        std::string language;
    } cases[] = {
        {empty, {"en_US"}, kSpellingMissing, ""},
        {kSystemDictionaryFolder, {"xx_XX", "en_US"}, kSpellingAvailable, "en_US"},
        {kSystemDictionaryFolder, {"xx_XX"}, kSpellingMissing, ""},
        {kSystemDictionaryFolder, {"../hunspell/en_US"}, kSpellingMissing, ""},
        {m_world->Path("nowhere"), {"en_US"}, kSpellingMissing, ""},
    };
    for (const Case& c : cases) {
        // A new setup for each row, because the first Load decides its state for good: even a row
        // that found nothing stays missing when a good folder is offered afterwards.
        CSpellingSetup setup;
        EXPECT_EQ(setup.State(), kSpellingNotTried);
        EXPECT_EQ(setup.Load({c.folder, c.languages}, m_user), c.state) << c.folder;
        EXPECT_EQ(setup.Engine() != nullptr, c.state == kSpellingAvailable);
        if (setup.Engine())
            EXPECT_EQ(setup.Engine()->Language(), c.language);
        // A second load keeps what the first found.
        EXPECT_EQ(setup.Load({kSystemDictionaryFolder, {"en_US"}}, m_user), c.state);
    }
}

TEST_F(HunspellEngineTest, SettingsChooseFolderLanguageAndCorrection) {
    // LC_ALL and LC_MESSAGES come before LANG in the usual locale order, so both are given null
    // below to let LANG decide.
    ScopedEnvironment lang("LANG", "de_AT.UTF-8");
    ScopedEnvironment all("LC_ALL", nullptr);
    ScopedEnvironment messages("LC_MESSAGES", nullptr);
    SpellingPlaces places = SpellingPlacesFromSettings();
    EXPECT_EQ(places.dictionaryFolder, kSystemDictionaryFolder);
    // The language from the locale comes first, with en_US as the fallback behind it.
    EXPECT_EQ(places.languages, (std::vector<std::string>{"de_AT", "en_US"}));

    const std::string folder = m_world->Path("dicts");
    WriteProfileString(kSpellingSection, kSpellingDirEntry, folder.c_str());
    // A language from the settings goes in front of the other two and does not replace them.
    WriteProfileString(kSpellingSection, kSpellingLanguageEntry, "en_GB");
    places = SpellingPlacesFromSettings();
    EXPECT_EQ(places.dictionaryFolder, folder);
    EXPECT_EQ(places.languages, (std::vector<std::string>{"en_GB", "de_AT", "en_US"}));

    // The "dicts" folder was never created, so the real one is set again before loading. The entry
    // of 0 has to travel through Load into the engine, where it turns correction off.
    WriteProfileString(kSpellingSection, kSpellingDirEntry, kSystemDictionaryFolder);
    WriteProfileInt(kSpellingSection, kSpellingAutoCorrectEntry, 0);
    CSpellingSetup setup;
    ASSERT_EQ(setup.Load(SpellingPlacesFromSettings(), m_user), kSpellingAvailable);
    EXPECT_FALSE(setup.Engine()->AutoCorrect());
}
