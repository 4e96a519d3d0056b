// Spelling in the text editor's session over the system's en_US
// dictionary: words marked as the caret leaves them, the three kinds of
// change the as-you-type step tells apart, block checks, link text and
// automatic corrections in a block.
#include "app/editors/spelling/SpellingSetup.h"
#include "app/editors/text/TextEditorRules.h"
#include "tests/app/editors/text/TextEditorTestSupport.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using texttest::TextEditSessionTest;

// Types, pastes, deletes and right-clicks in a Rich Text session and compares the resulting marks,
// position by position, with a string of "x" and ".". The as-you-type step, CheckTypedWord, judges
// a change against the state at its previous run, so the helpers call it after each typed
// character and each caret move. m_engine, m_session and the helpers are public because the case
// tables hold lambdas that reach them through a TextSpellingTest reference, which protected access
// would not allow. Tests that need a word list or a correction table apply a folder of their own
// and detach it at the end.
class TextSpellingTest : public TextEditSessionTest {
public:
    using TextEditSessionTest::m_engine;
    using TextEditSessionTest::m_session;

protected:
    void SetUp() override {
        TextEditSessionTest::SetUp();
        // Auto-spelling on for both kinds.
        WriteProfileString(kTextEditorSection, kTextDefaultKey, "1 12 0 1 10 0");
        ASSERT_EQ(LoadSpellingEngine(), kSpellingAvailable);
    }
    void OpenRich(const char* text) {
        Open(CQELText::kKindRichText, text);
        ASSERT_TRUE(m_session->AsYouTypeSpelling());
        m_session->RefreshAll();
    }

public:
    // One character at the caret, then the as-you-type step, as the
    // control's change notification runs it.
    void TypeAtCaret(const std::string& text) {
        // The step runs after each character, because text added in one go would be taken for a
        // paste and checked as a block.
        for (char c : text) {
            m_engine->TypeText(std::string(1, c));
            m_session->CheckTypedWord();
        }
    }
    // Running the step after the move lets it see the new position, so a following edit is judged
    // from there.
    void Caret(int at) {
        m_engine->SetSel(at, at);
        m_session->CheckTypedWord();
    }
    // "x" for each marked character, "." for the others.
    std::string Marks() {
        std::string marks;
        // Asks the session position by position, so blanks, apostrophes and markup each have their
        // own place in the result.
        for (int at = 0; at < m_engine->GetTextLength(); ++at)
            marks += m_session->IsMarkedAt(at) ? 'x' : '.';
        return marks;
    }
    std::string All() { return m_engine->Story().Text(); }

protected:
};

TEST_F(TextSpellingTest, AWordIsMarkedWhenTheCaretLeavesItNotBefore) {
    OpenRich("");
    TypeAtCaret("teh");
    EXPECT_EQ(Marks(), "...") << "the caret is still in the word";
    TypeAtCaret(" ");
    EXPECT_EQ(Marks(), "xxx.");
    TypeAtCaret("the cat ");
    EXPECT_EQ(Marks(), "xxx.........");
}

// The blank is typed directly against the marked word and must not take over its mark.
TEST_F(TextSpellingTest, ABlankTypedRightAfterAMarkedWordIsNotMarked) {
    OpenRich("teh");
    EXPECT_EQ(Marks(), "xxx");
    Caret(3);
    TypeAtCaret(" ");
    EXPECT_EQ(All(), "teh ");
    EXPECT_EQ(Marks(), "xxx.");
}

// \x92 is the right single quotation mark in Windows-1252. The blank after it also ends the hex
// escape, which would otherwise swallow a following hex digit.
TEST_F(TextSpellingTest, TrailingApostrophesAreCheckedByTheRule) {
    struct Case {
        const char* typed;
        const char* marks;
    } cases[] = {
        {"catt' ", "xxxx.."},    // dropped: only the word is marked
        {"cats' ", "......"},    // kept after an s: a correct possessive
        {"' ", ".."},            // a lone apostrophe is no word
        {"wrng\x92 ", "xxxx.."}, // the typographic apostrophe alike
    };
    for (const Case& c : cases) {
        OpenRich("");
        TypeAtCaret(c.typed);
        EXPECT_EQ(Marks(), c.marks) << c.typed;
    }
}

// The step tells changes apart by how the text length moved: a typed letter adds one, a deletion
// makes it shorter, and the paste adds 17 characters at once. Wrong words in the paste are marked
// at 6, 10 and 19, while "has" at 15 stays plain.
TEST_F(TextSpellingTest, TheStepTellsOneCharacterDeletionsAndInserts) {
    struct Case {
        const char* what;
        const char* start;
        std::function<void(TextSpellingTest&)> change;
        const char* text;
        const char* marks;
    } cases[] = {
        {"d = 1: a letter typed into a marked word checks it again", "helo",
         [](TextSpellingTest& t) {
             t.Caret(3);
             t.TypeAtCaret("l");
         },
         "hello", "....."},
        {"d = 1: a letter that leaves the word wrong keeps the mark", "helo",
         [](TextSpellingTest& t) {
             t.Caret(4);
             t.TypeAtCaret("q");
         },
         "heloq", "xxxxx"},
        {"d < 0 in a marked word checks it again", "helllo",
         [](TextSpellingTest& t) {
             // Places the caret in the marked word and runs the step before the deletion, so that
             // the deletion is the one change the next step sees.
             t.Caret(3);
             t.m_engine->SetSel(3, 4);
             t.m_engine->ReplaceSel("", true);
             t.m_session->CheckTypedWord();
         },
         "hello", "....."},
        {"d < 0 in an unmarked word checks nothing", "hello",
         [](TextSpellingTest& t) {
             t.Caret(2);
             // Removes the "e". "hllo" is wrong, but the word had no mark, so the deletion does
             // not cause a check.
             t.m_engine->SetSel(1, 2);
             t.m_engine->ReplaceSel("", true);
             t.m_session->CheckTypedWord();
         },
         "hllo", "...."},
        {"d >= 2: a paste is checked as one block", "Start ",
         [](TextSpellingTest& t) {
             t.Caret(6);
             t.m_engine->ReplaceSel("teh dogg has wrds", true);
             t.m_session->CheckTypedWord();
         },
         "Start teh dogg has wrds", "......xxx.xxxx.....xxxx"},
    };
    for (const Case& c : cases) {
        OpenRich(c.start);
        c.change(*this);
        EXPECT_EQ(All(), c.text) << c.what;
        EXPECT_EQ(Marks(), c.marks) << c.what;
    }
}

TEST_F(TextSpellingTest, ALinksVisibleTextIsNeverMarked) {
    OpenRich("");
    m_engine->SetText("<a href=\"http://x.org\">teh</a> teh");
    m_session->RefreshAll();
    const std::string text = All();
    const size_t plain = text.rfind("teh");
    // The text includes its markup, so the search uses the tag brackets around the word; the + 1
    // steps over the ">".
    const size_t linked = text.find(">teh<") + 1;
    for (size_t at = 0; at < text.size(); ++at) {
        const bool marked = m_session->IsMarkedAt(int(at));
        EXPECT_EQ(marked, at >= plain && at < plain + 3) << at;
    }
    // Typing inside the link's text marks nothing either.
    Caret(int(linked) + 3);
    TypeAtCaret("x");
    // Moves the caret away to the end, so that the link's word has been left, the moment at which
    // a plain word would be marked.
    m_engine->SetSel(m_engine->GetTextLength(), m_engine->GetTextLength());
    m_session->CheckTypedWord();
    // Four characters, because the linked word is now "tehx".
    for (size_t at = linked; at < linked + 4; ++at)
        EXPECT_FALSE(m_session->IsMarkedAt(int(at))) << at;
}

TEST_F(TextSpellingTest, CorrectionsInABlockKeepTheLaterWordsPositions) {
    TemporaryFolder folder;
    std::ofstream(folder.Path("correct.tlx")) << "becuz\tbecause\nu\tyou\n";
    // The stream above is a temporary that closes at the end of its statement, so the table is
    // complete on disk when it is read here.
    ProcessSpelling().ApplyUserFolder(folder.Path(""));
    OpenRich("becuz wrng u see wrng");
    EXPECT_EQ(All(), "because wrng you see wrng");
    // The first "wrng" moves from 6 to 8 and the second from 17 to 21, as "because" adds two
    // characters and "you" two more. Marks set at the old positions would miss the words.
    EXPECT_EQ(Marks(), "........xxxx.........xxxx");
    // Detached before the local folder is deleted at the end of the test.
    ProcessSpelling().ApplyUserFolder("");
}

TEST_F(TextSpellingTest, AddAndIgnoreAllUnmarkEveryOccurrence) {
    OpenRich("qelzz one qelzz two qelzzy");
    EXPECT_EQ(Marks(), "xxxxx.....xxxxx.....xxxxxx");
    ASSERT_TRUE(AvailableSpellingEngine()->IgnoreAll("qelzz"));
    // Ignoring in the engine leaves the marks alone; this call brings them up to date. "qelzzy"
    // begins with the same letters and must keep its mark.
    m_session->RecheckWordEverywhere("qelzz");
    EXPECT_EQ(Marks(), "....................xxxxxx") << "whole words only";
}

TEST_F(TextSpellingTest, StoredTextHoldsNoMarks) {
    OpenRich("teh cat");
    EXPECT_EQ(Marks(), "xxx....");
    m_session->SaveObject();
    const std::string stored = Text()->GetText();
    // Looks for the colour as an RTF colour table entry. The marks were confirmed before saving,
    // so there was something to leave out.
    EXPECT_EQ(stored.find("\\red224\\green102\\blue101"), std::string::npos) << stored;
}

// Positions are found in the text and moved one character on, so that each click lands inside its
// word. A menu of 0 means the session offers none, as over a link.
TEST_F(TextSpellingTest, ARightClickOffersSuggestionsOnlyOnAMisspelledWord) {
    OpenRich("<a href=\"http://x.org\">link</a> teh cat");
    const std::string text = All();
    const int wrong = int(text.find("teh"));
    struct Case {
        const char* what;
        int position;
        int menu;
    } cases[] = {
        {"a misspelled word", wrong + 1, kSpellingMenu},
        {"a correct word", int(text.find("cat")) + 1, kPlainTextMenu},
        {"a link's text: the link has its own menu", int(text.find("link")) + 1, 0},
    };
    for (const Case& c : cases) {
        // Starts each click from the same selection, whatever the case before it selected.
        m_engine->SetSel(0, 0);
        const SpellingMenuChoice choice = m_session->PrepareRightClick(c.position);
        EXPECT_EQ(choice.menu, c.menu) << c.what;
        EXPECT_LE(choice.suggestions.size(), kMaxSuggestions) << c.what;
        EXPECT_EQ(choice.suggestions.empty(), c.menu != kSpellingMenu) << c.what;
    }
    // Clicked again because the loop ended on the link, and ApplySuggestion works on the word
    // prepared last.
    const SpellingMenuChoice choice = m_session->PrepareRightClick(wrong + 1);
    EXPECT_EQ(m_engine->GetSel().cpMin, wrong);
    EXPECT_EQ(m_engine->GetSel().cpMax, wrong + 3) << "the word is selected";
    EXPECT_EQ(choice.suggestions, AvailableSpellingEngine()->Suggest("teh")) << "Hunspell's order";
    const auto the = std::find(choice.suggestions.begin(), choice.suggestions.end(), "the");
    ASSERT_NE(the, choice.suggestions.end());
    // Takes an index into the offered list, not the word itself, so the position of "the" is
    // worked out first.
    m_session->ApplySuggestion(size_t(the - choice.suggestions.begin()));
    EXPECT_EQ(All().substr(size_t(wrong)), "the cat");
    EXPECT_FALSE(m_session->IsMarkedAt(wrong));
    EXPECT_TRUE(m_engine->CanUndo()) << "a suggestion is undoable";

    Open(CQELText::kKindHTMLBody, "teh");
    EXPECT_EQ(m_session->PrepareRightClick(1).menu, kPlainTextMenu) << "only Rich Text suggests";
}

TEST_F(TextSpellingTest, AddKeepsTheWordInTheUserListAndUnmarksItEverywhere) {
    TemporaryFolder folder;
    ProcessSpelling().ApplyUserFolder(folder.Path(""));
    OpenRich("zorblat and zorblat");
    EXPECT_EQ(Marks(), "xxxxxxx.....xxxxxxx");
    m_session->PrepareRightClick(2);
    // With true the word goes into the user list, as the file read below shows; both occurrences
    // lose their marks although one was clicked.
    m_session->AcceptWordAtRightClick(true);
    EXPECT_EQ(Marks(), "...................");
    std::ifstream list(folder.Path("userdic.tlx"));
    std::string line;
    std::getline(list, line);
    EXPECT_EQ(line, "zorblat");
    // Done while the folder is still applied, so the word leaves the list before the folder is
    // detached.
    AvailableSpellingEngine()->RemoveUserWord("zorblat");
    ProcessSpelling().ApplyUserFolder("");
}

} // namespace
