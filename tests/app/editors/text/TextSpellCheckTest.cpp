// The text editor's spelling windows without their windows: the check run
// over the whole text or the word of a right-click (change, ignore, ignore
// until the program ends, add, and the counts the end message shows),
// Spelling Preferences and Dictionaries with the marks following them, and
// the commands doing nothing while the engine is missing. Over the
// system's en_US dictionary.
#include "app/editors/text/TextSpellCheck.h"
#include "app/AppSettings.h"
#include "app/editors/spelling/HunspellEngine.h"
#include "app/editors/spelling/SpellingSetup.h"
#include "app/editors/text/TextEditorRules.h"
#include "tests/app/editors/text/TextEditorTestSupport.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using texttest::TextEditSessionTest;

// Runs spelling commands of an editing session against the real en_US dictionary, with callbacks
// on m_host standing in for the user in the dialogs. A test opens a text, sets a callback, starts
// a command and then compares the text, the marks, the messages and the user list on disk. The
// engine belongs to the whole process, so options, languages and accepted words can outlive a
// test; hence the made-up words and the restoring steps at the end of some tests. The profile has
// to be written and the engine loaded before a text is opened.
class TextSpellCheckTest : public TextEditSessionTest {
protected:
    // The ASSERT ends SetUp early when the dictionary does not load; GoogleTest then skips the
    // test body but still runs TearDown.
    void SetUp() override {
        TextEditSessionTest::SetUp();
        // Auto-spelling on for both kinds.
        WriteProfileString(kTextEditorSection, kTextDefaultKey, "1 12 0 1 10 0");
        ASSERT_EQ(LoadSpellingEngine(), kSpellingAvailable);
        // The user folder is a fresh temporary one, so the word list and correction table a test
        // reads or writes are its own.
        ProcessSpelling().ApplyUserFolder(m_folder.Path(""));
    }
    // The engine lets go of the folder here, while it still exists: m_folder is deleted later,
    // with the fixture.
    void TearDown() override {
        ProcessSpelling().ApplyUserFolder("");
        TextEditSessionTest::TearDown();
    }
    // Returns void because a fatal ASSERT needs it. A failure there leaves this helper but not the
    // calling test. RefreshAll checks the opened text at once, so Marks() is meaningful right
    // after the call.
    void OpenRich(const char* text) {
        Open(CQELText::kKindRichText, text);
        ASSERT_TRUE(m_session->AsYouTypeSpelling());
        m_session->RefreshAll();
    }
    std::string All() { return m_engine->Story().Text(); }
    // "x" for each marked character, "." for the others.
    std::string Marks() {
        std::string marks;
        // One character per text position, so the result lines up with All(): "teh cat" with its
        // first word marked gives "xxx....". A link's markup counts as text here too.
        for (int at = 0; at < m_engine->GetTextLength(); ++at)
            marks += m_session->IsMarkedAt(at) ? 'x' : '.';
        return marks;
    }
    // Reads the file rather than asking the engine, which shows that a word has reached the disk.
    // A missing file gives an empty string.
    std::string UserList() {
        std::ifstream list(m_folder.Path("userdic.tlx"));
        std::stringstream held;
        held << list.rdbuf();
        return held.str();
    }

    TemporaryFolder m_folder;
};

// What "the user" does with each word the run stops on: c<word> changes
// it, i ignores it, g ignores it until the program ends, a adds it; the
// run is closed when the steps run out.
using Steps = std::vector<std::string>;
// The calls that answer a word return whether the run has stopped on another one. Once they return
// false the remaining steps are dropped: two "i" steps on a text with one wrong word leave one
// entry in seen. Running out of steps while more is still true is the user closing the window.
void Play(CTextSpellCheck& check, const Steps& steps, std::vector<std::string>& seen) {
    bool more = true;
    for (const std::string& step : steps) {
        if (!more)
            break;
        // Taken before the step acts, because acting moves the check on to the next word.
        seen.push_back(check.Word());
        bool added = false;
        switch (step[0]) {
        case 'c':
            // Drops the command letter, so "cthe big" replaces the word with "the big".
            more = check.Change(step.substr(1));
            break;
        case 'i':
            more = check.Ignore();
            break;
        case 'g':
            more = check.IgnoreAll();
            break;
        case 'a':
            // Two separate answers: the return value says whether another word is waiting, added
            // whether this one was stored.
            more = check.Add(added);
            EXPECT_TRUE(added);
            break;
        }
    }
}

// The counts follow the words the run has passed. Closing on the first word of "teh cat teh"
// counts 1 word, and a second "qelcq" after ignoring all is checked but is no error. With "teh"
// changed to "the big", the second "teh" moves from position 12 to 16 and must still be found; the
// message says 5 words although the new text has 6, so inserted words are not counted.
TEST_F(TextSpellCheckTest, TheCheckerStopsOnEachMisspelledWordAndCountsWhatWasDone) {
    struct Case {
        const char* what;
        const char* text;
        Steps steps;
        std::vector<std::string> seen;
        const char* after;
        const char* message;
        // A case without a misspelled word sets this to 0: the window does not open, but the end
        // message still comes.
        int dialogs = 1;
    } const cases[] = {
        {"each changed",
         "teh cat and teh dog",
         {"cthe", "cthe"},
         {"teh", "teh"},
         "the cat and the dog",
         "The spelling check is complete.\r\n5 words checked, 2 errors detected, 2 words "
         "changed."},
        {"a longer change keeps the later words where they are",
         "teh cat and teh dog",
         {"cthe big", "ca"},
         {"teh", "teh"},
         "the big cat and a dog",
         "The spelling check is complete.\r\n5 words checked, 2 errors detected, 2 words "
         "changed."},
        {"ignored once, then again",
         "wrngq cat wrngq",
         {"i", "i"},
         {"wrngq", "wrngq"},
         "wrngq cat wrngq",
         "The spelling check is complete.\r\n3 words checked, 2 errors detected, 0 words "
         "changed."},
        {"ignored all: the next one is not asked",
         "qelcq cat qelcq",
         {"g"},
         {"qelcq"},
         "qelcq cat qelcq",
         "The spelling check is complete.\r\n3 words checked, 1 errors detected, 0 words "
         "changed."},
        {"closed on the first word",
         "teh cat teh",
         {},
         {},
         "teh cat teh",
         "The spelling check is complete.\r\n1 words checked, 1 errors detected, 0 words "
         "changed."},
        {"a change to the same word is an ignore",
         "teh cat",
         {"cteh"},
         {"teh"},
         "teh cat",
         "The spelling check is complete.\r\n2 words checked, 1 errors detected, 0 words "
         "changed."},
        {"a link's text is not checked",
         "<a href=\"http://x.org\">wrngz</a> teh",
         {"cthe"},
         {"teh"},
         "<a href=\"http://x.org\">wrngz</a> the",
         "The spelling check is complete.\r\n1 words checked, 1 errors detected, 1 words "
         "changed."},
        {"nothing wrong",
         "the cat",
         {},
         {},
         "the cat",
         "The spelling check is complete.\r\n2 words checked, 0 errors detected, 0 words "
         "changed.",
         0},
    };
    for (const Case& c : cases) {
        OpenRich(c.text);
        // The host serves all the cases, so its messages and count are cleared to keep one case
        // out of the next.
        m_host.messages.clear();
        m_host.spellChecks = 0;
        std::vector<std::string> seen;
        // Holds references to this pass's locals, which is enough because the callback runs inside
        // SpellingChecker; it has to be set anew for the next case.
        m_host.spellCheck = [&](CTextSpellCheck& check) { Play(check, c.steps, seen); };
        m_session->SpellingChecker();
        EXPECT_EQ(m_host.spellChecks, c.dialogs) << c.what;
        EXPECT_EQ(seen, c.seen) << c.what;
        EXPECT_EQ(All(), c.after) << c.what;
        // Fatal, because the next line reads the first message.
        ASSERT_EQ(m_host.messages.size(), 1u) << c.what;
        EXPECT_EQ(m_host.messages[0], c.message) << c.what;
    }
}

TEST_F(TextSpellCheckTest, AChangeIsUndoableAndLeavesNoMark) {
    OpenRich("teh cat");
    EXPECT_EQ(Marks(), "xxx....");
    // Changes one word and returns, which closes the run.
    m_host.spellCheck = [](CTextSpellCheck& check) { check.Change("the"); };
    m_session->SpellingChecker();
    EXPECT_EQ(All(), "the cat");
    EXPECT_EQ(Marks(), ".......");
    EXPECT_TRUE(m_engine->GetModify());
    // A single Undo must bring the old word back, so unmarking may not leave an undo step of its
    // own.
    m_engine->Undo();
    EXPECT_EQ(All(), "teh cat");
}

TEST_F(TextSpellCheckTest, AddFromTheCheckerKeepsTheWordAndUnmarksItEverywhere) {
    OpenRich("blorvik and blorvik");
    EXPECT_EQ(Marks(), "xxxxxxx.....xxxxxxx");
    std::vector<std::string> seen;
    m_host.spellCheck = [&](CTextSpellCheck& check) { Play(check, {"a"}, seen); };
    m_session->SpellingChecker();
    EXPECT_EQ(seen, std::vector<std::string>{"blorvik"});
    EXPECT_EQ(Marks(), "...................");
    EXPECT_EQ(UserList(), "blorvik\n");
    // The second "blorvik" is counted as a word but not as an error, since it was already in the
    // list when the run reached it.
    EXPECT_EQ(m_host.messages.back(),
              "The spelling check is complete.\r\n3 words checked, 1 errors detected, 0 words "
              "changed.");
}

TEST_F(TextSpellCheckTest, SpellingOfARightClickedWordChecksThatWordOnly) {
    OpenRich("teh cat teh");
    std::vector<std::string> seen;
    std::vector<int> starts;
    m_host.spellCheck = [&](CTextSpellCheck& check) {
        starts.push_back(check.WordStart());
        Play(check, {"cthe"}, seen);
    };
    // Position 9 lies inside the last "teh", which starts at 8. This call must come first: it
    // settles which word the dialog command works on.
    m_session->PrepareRightClick(9);
    m_session->SpellDialogAtRightClick();
    // One entry shows that the window opened once, on the clicked word and not on the equally
    // wrong one at 0.
    EXPECT_EQ(starts, std::vector<int>{8});
    EXPECT_EQ(All(), "teh cat the");
    EXPECT_TRUE(m_host.messages.empty()) << "the counts follow the whole-text check only";
}

TEST_F(TextSpellCheckTest, TheCheckerOffersTheEnginesSuggestions) {
    OpenRich("teh");
    std::vector<std::string> offered;
    // Copies the list out, as the check is at hand only during the callback.
    m_host.spellCheck = [&](CTextSpellCheck& check) { offered = check.Suggestions(); };
    m_session->SpellingChecker();
    EXPECT_EQ(offered, AvailableSpellingEngine()->Suggest("teh"));
    EXPECT_LE(offered.size(), kMaxSuggestions);
}

TEST_F(TextSpellCheckTest, TheCheckerCorrectsFromTheTableOnlyWhileThatOptionIsOn) {
    std::ofstream(m_folder.Path("correct.tlx")) << "becuz\tbecause\n";
    // SetUp applied this folder before the table existed; applying it again makes the engine read
    // the table. The temporary stream above has closed the file by then.
    ProcessSpelling().ApplyUserFolder(m_folder.Path(""));
    struct Case {
        bool autoCorrect;
        const char* after;
        std::vector<std::string> seen;
    } const cases[] = {
        {true, "because wrngq", {"wrngq"}},
        {false, "becuz wrngq", {"becuz", "wrngq"}},
    };
    for (const Case& c : cases) {
        AvailableSpellingEngine()->SetAutoCorrect(c.autoCorrect);
        // Not OpenRich, whose RefreshAll could correct the word before the checker gets to it.
        Open(CQELText::kKindHTMLBody, "becuz wrngq");
        std::vector<std::string> seen;
        // Two steps serve both cases: with the option on, the first ignore ends the run and the
        // second step is dropped.
        m_host.spellCheck = [&](CTextSpellCheck& check) { Play(check, {"i", "i"}, seen); };
        m_session->SpellingChecker();
        EXPECT_EQ(All(), c.after) << c.autoCorrect;
        EXPECT_EQ(seen, c.seen) << c.autoCorrect;
    }
    // The option lives in the shared engine and would otherwise stay off for later tests.
    AvailableSpellingEngine()->SetAutoCorrect(true);
}

TEST_F(TextSpellCheckTest, PreferencesStoreTheOptionsAndMarkTheTextAgain) {
    std::ofstream(m_folder.Path("correct.tlx")) << "becuz\tbecause\n";
    ProcessSpelling().ApplyUserFolder(m_folder.Path(""));
    // Must be off before the text is opened, or opening would already replace "becuz" and leave
    // nothing for the preferences to change.
    AvailableSpellingEngine()->SetAutoCorrect(false);
    OpenRich("becuz wrngq");
    EXPECT_EQ(Marks(), "xxxxx.xxxxx") << "off: marked instead of corrected";
    m_host.preferences = [](SpellingPreferenceChoices& choices) { choices.autoCorrect = true; };
    m_session->SpellingPreferences();
    // shownPreferences holds the choices as they were before the callback edited them, hence still
    // false.
    EXPECT_FALSE(m_host.shownPreferences.autoCorrect) << "the dialog shows the option";
    EXPECT_EQ(m_host.shownPreferences.language, "en_US");
    // Searched for rather than compared as a whole list, since the system may have other
    // dictionaries installed.
    EXPECT_NE(std::find(m_host.shownPreferences.languages.begin(),
                        m_host.shownPreferences.languages.end(), "en_US"),
              m_host.shownPreferences.languages.end());
    EXPECT_TRUE(AvailableSpellingEngine()->AutoCorrect());
    // Starts at 0, so the expected 1 has to come from the profile.
    int stored = 0;
    GetProfileIntEx(kSpellingSection, kSpellingAutoCorrectEntry, stored);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(All(), "because wrngq") << "the text is checked again";
    // The correction is two characters longer, so the mark on "wrngq" moves from position 6 to 8.
    EXPECT_EQ(Marks(), "........xxxxx");

    // Cancel changes nothing.
    m_host.preferences = nullptr;
    m_session->SpellingPreferences();
    EXPECT_TRUE(AvailableSpellingEngine()->AutoCorrect());
}

TEST_F(TextSpellCheckTest, AnotherLanguageChecksWithItsDictionaryAndIsStored) {
    // A second language: a dictionary of the system's words under another
    // name, with one more word.
    TemporaryFolder dictionaries;
    std::filesystem::copy_file(std::string(kSystemDictionaryFolder) + "/en_US.aff",
                               dictionaries.Path("en_US.aff"));
    std::filesystem::copy_file(std::string(kSystemDictionaryFolder) + "/en_US.dic",
                               dictionaries.Path("en_US.dic"));
    std::filesystem::copy_file(std::string(kSystemDictionaryFolder) + "/en_US.aff",
                               dictionaries.Path("xx_QQ.aff"));
    {
        std::ifstream words(std::string(kSystemDictionaryFolder) + "/en_US.dic");
        std::string count;
        std::getline(words, count);
        std::ofstream out(dictionaries.Path("xx_QQ.dic"));
        // A Hunspell .dic file begins with its word count, so the count goes up by one, the new
        // word follows, and the rest is copied from where getline stopped. The enclosing block
        // closes the file before the engine opens it.
        out << std::stoi(count) + 1 << "\nwrngq\n" << words.rdbuf();
    }
    // Half a pair is no dictionary.
    std::filesystem::copy_file(std::string(kSystemDictionaryFolder) + "/en_US.aff",
                               dictionaries.Path("yy_YY.aff"));
    // Comes after the copies and before the first listing, which reads this folder.
    WriteProfileString(kSpellingSection, kSpellingDirEntry, dictionaries.Path("").c_str());
    EXPECT_EQ(SpellingLanguages(), (std::vector<std::string>{"en_US", "xx_QQ"}));
    // Both words are accepted under en_US, before the switch, to show below that they survive it.
    ASSERT_TRUE(AvailableSpellingEngine()->IgnoreAll("qelzzq"));
    ASSERT_TRUE(AvailableSpellingEngine()->AddUserWord("qelzzr"));
    OpenRich("wrngq cat");
    EXPECT_EQ(Marks(), "xxxxx....");
    m_host.preferences = [](SpellingPreferenceChoices& choices) { choices.language = "xx_QQ"; };
    m_session->SpellingPreferences();
    EXPECT_EQ(m_host.shownPreferences.languages, (std::vector<std::string>{"en_US", "xx_QQ"}));
    EXPECT_EQ(AvailableSpellingEngine()->Language(), "xx_QQ");
    EXPECT_EQ(Marks(), ".........") << "the marks follow the new dictionary";
    std::string replacement;
    for (const char* kept : {"qelzzq", "qelzzr"})
        EXPECT_EQ(AvailableSpellingEngine()->CheckWord(kept, replacement), kSpellCorrect)
            << "the ignored and the user's words stay with another language: " << kept;
    CString stored;
    GetProfileStringEx(kSpellingSection, kSpellingLanguageEntry, stored);
    EXPECT_EQ(std::string(stored), "xx_QQ");

    // A language whose dictionary does not open keeps the old one.
    EXPECT_FALSE(SetSpellingLanguage("zz_ZZ"));
    EXPECT_EQ(AvailableSpellingEngine()->Language(), "xx_QQ");
    // Puts the shared engine back to the language other tests expect, while the temporary
    // dictionaries still exist.
    ASSERT_TRUE(SetSpellingLanguage("en_US"));
    EXPECT_EQ(AvailableSpellingEngine()->Language(), "en_US");
    AvailableSpellingEngine()->RemoveUserWord("qelzzr");
}

TEST_F(TextSpellCheckTest, DictionariesChangeTheUserListAndTheMarksFollow) {
    OpenRich("glorbin and snarfle");
    EXPECT_EQ(Marks(), "xxxxxxx.....xxxxxxx");
    // A word the list held before the dialog.
    ASSERT_TRUE(AvailableSpellingEngine()->AddUserWord("snarfle"));
    m_host.dictionaries = [](CSpellingEngine& engine) {
        EXPECT_TRUE(engine.AddUserWord("glorbin"));
        EXPECT_TRUE(engine.RemoveUserWord("snarfle"));
    };
    m_session->Dictionaries();
    EXPECT_EQ(m_host.dictionaryDialogs, 1);
    EXPECT_EQ(UserList(), "glorbin\n");
    EXPECT_EQ(Marks(), "............xxxxxxx") << "an added word unmarked, a removed one marked";
    // Takes the word out of the shared engine again, so that "glorbin" does not stay accepted.
    AvailableSpellingEngine()->RemoveUserWord("glorbin");
}

} // namespace
