// Find, Find Next and Replace over a session: the word at the caret as the
// start, down and up, whole words and case, the wrap that stops where the
// run began, F3, Replace's passes with their scope and messages, a search
// text longer than the search keeps, and the link effect kept on a
// replacement.
#include "tests/app/editors/text/TextEditorTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using texttest::TextEditSessionTest;

// Shared helpers for the Find and Replace tests. Positions in these tests are character offsets
// from 0, and the end of a selection is the offset after its last character.
class TextFindTest : public TextEditSessionTest {
protected:
    // The session opens on an empty text and the words are then put straight into the engine. Each
    // call makes a new session, so one case's find state does not stay in the session for the
    // next.
    void OpenWith(const char* text) {
        Open(CQELText::kKindRichText, "");
        m_engine->SetText(text);
    }
    CHARRANGE Sel() { return m_engine->GetSel(); }
    std::string All() { return m_engine->GetTextRange(0, -1); }
    // Makes one pass of the Replace dialog. An argument left out keeps what the session put into
    // the choices, so Step(kReplaceOne) goes on with the texts of the pass before. The pointers
    // are captured, not the characters, so they must live until the step runs; the tests pass
    // literals.
    static std::function<int(ReplaceChoices&)> Step(int button, const char* find = nullptr,
                                                    const char* with = nullptr, int scope = -1) {
        return [=](ReplaceChoices& choices) {
            if (find)
                choices.findText = find;
            if (with)
                choices.replaceWith = with;
            if (scope >= 0)
                choices.scope = scope;
            return button;
        };
    }
};

} // namespace

TEST_F(TextFindTest, FindStartsWithTheWordAtTheCaretOrTheSelectionOrTheLastText) {
    OpenWith("one two  three");
    // Offset 5 lies inside "two", which covers 4 to 7. Offset 8 further down lies between the two
    // blanks and touches no word.
    m_engine->SetSel(5, 5);
    EXPECT_EQ(m_session->BeginFind(), "two");
    EXPECT_EQ(Sel().cpMin, 4);
    EXPECT_EQ(Sel().cpMax, 7);
    m_engine->SetSel(8, 8);
    EXPECT_EQ(m_session->BeginFind(), "two") << "white space: the last search text";
    m_engine->SetSel(0, 7);
    EXPECT_EQ(m_session->BeginFind(), "one two");
}

// The matches in the text start at 0 (inside "cats"), 8, 16 and 23 ("Cat"). A whole-word search
// from 0 passes over "cats" and lands on 8. In the wrap case the run starts at 17, finds 23, wraps
// to 0 and goes on to 8. The match at 16 reaches beyond 17, so the run is over, and the next
// search begins again from 17 and finds 23.
TEST_F(TextFindTest, FindNextGoesEachWayWithWholeWordsAndCaseAndWrapsOnceToWhereItBegan) {
    struct Step {
        const char* what;
        const char* text;
        bool matchCase;
        bool wholeWord;
        bool down;
        int selected; // the match's start, -1 for none
        int beeps;
    };
    struct Case {
        const char* what;
        int caret;
        std::vector<Step> steps;
    } const cases[] = {
        {"down, then the next one, not the same",
         6,
         {{"first", "cat", false, false, true, 8, 0}, {"next", "cat", false, false, true, 16, 0}}},
        {"up",
         20,
         {{"up", "cat", false, false, false, 16, 0}, {"on up", "cat", false, false, false, 8, 0}}},
        {"match case", 0, {{"Cat", "Cat", true, false, true, 23, 0}}},
        {"whole word", 0, {{"cat alone", "cat", false, true, true, 8, 0}}},
        {"wrap once and stop at the origin",
         17,
         {{"after the origin", "cat", false, false, true, 23, 0},
          {"wraps to the start", "cat", false, false, true, 0, 0},
          {"on to the origin", "cat", false, false, true, 8, 0},
          {"not past it: again from the origin", "cat", false, false, true, 23, 0}}},
        {"nothing anywhere: a beep", 2, {{"bird", "bird", false, false, true, -1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWith("cats in cat and cat or Cat");
        // The host outlives the case's session, so its count has to be set back. Within a case the
        // count adds up over the steps.
        m_host.beeps = 0;
        m_engine->SetSel(c.caret, c.caret);
        m_session->BeginFind();
        // BeginFind() selects the word at the caret, as the first test shows. The caret is put
        // back so that the first search starts from the case's own offset.
        m_engine->SetSel(c.caret, c.caret);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.what);
            const bool found =
                m_session->FindNext(step.text, step.matchCase, step.wholeWord, step.down);
            EXPECT_EQ(found, step.selected >= 0);
            if (step.selected >= 0)
                EXPECT_EQ(Sel().cpMin, step.selected);
            EXPECT_EQ(m_host.beeps, step.beeps);
        }
    }
}

TEST_F(TextFindTest, ALongSearchTextIsCutTo127AndF3SearchesDownThenFromTheStart) {
    // The word is 200 letters long, more than the search keeps. The match selected is therefore as
    // long as the cut text and not the whole word.
    const std::string word(200, 'w');
    OpenWith((word + " x " + word).c_str());
    m_engine->SetSel(0, 0);
    m_session->BeginFind();
    EXPECT_TRUE(m_session->FindNext(word, false, false, true));
    EXPECT_EQ(m_session->FindState().text.size(), kMaxSearchText);
    EXPECT_EQ(Sel().cpMax - Sel().cpMin, LONG(kMaxSearchText));

    OpenWith("ab x ab y");
    // Written straight into the find state, so F3 is tried without a dialog search before it. "ab"
    // stands at 0 and at 5, and the selection covers the first.
    m_session->FindState().text = "ab";
    m_engine->SetSel(0, 2);
    m_session->FindNextKey();
    EXPECT_EQ(Sel().cpMin, 5);
    m_session->FindNextKey();
    EXPECT_EQ(Sel().cpMin, 0) << "from the start again";
    m_session->FindState().text.clear();
    m_engine->SetSel(3, 3);
    m_session->FindNextKey();
    EXPECT_EQ(Sel().cpMin, 3) << "nothing to find";
}

// The selection 5 to 13 holds "cat, cat", so the "cats" before it and the last "cat" after it stay
// as they were. Scope 1 is the whole text and scope 0 the selection, and the closing message says
// which it was.
TEST_F(TextFindTest, ReplaceAllCoversTheScopeAsItGrowsAndSaysWhereItReplaced) {
    struct Case {
        const char* what;
        CHARRANGE selection;
        int scope;
        const char* result;
        const char* message;
    } const cases[] = {
        {"whole text", {0, 0}, 1, "dogs dog, dog dog", "Finished replacing all \"cat\"."},
        {"the selection only",
         {5, 13},
         0,
         "cats dog, dog cat",
         "Finished replacing all \"cat\" in the selected text."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWith("cats cat, cat cat");
        m_engine->SetSel(c.selection.cpMin, c.selection.cpMax);
        m_host.messages.clear();
        m_host.replaceSteps = {Step(kReplaceAll, "cat", "dog", c.scope)};
        m_session->Replace();
        EXPECT_EQ(All(), c.result);
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0], c.message);
        EXPECT_EQ(Sel().cpMin, c.selection.cpMin) << "the selection comes back";
    }
    // A longer replacement: the scope's end moves with each.
    OpenWith("a a a b a");
    // Each replacement makes the text 3 characters longer, so the scope's end has to go from 5 to
    // 8, 11 and 14. With a fixed end of 5 the second "a", pushed from 2 to 5, would already fall
    // outside.
    m_engine->SetSel(0, 5);
    m_host.replaceSteps = {Step(kReplaceAll, "a", "long", 0)};
    m_session->Replace();
    EXPECT_EQ(All(), "long long long b a");
}

// The matches start at 2, 8 and 14. The first pass replaces the one at 2, Find Next passes over
// the one at 8, and the last pass replaces the one at 14. The dialog is shown three times and not
// a fourth, so the run ends by itself when no match is left.
TEST_F(TextFindTest, ReplaceStepsReplaceOneAtATimeAndFindNextStartsAfterTheLastMatch) {
    OpenWith("x cat y cat z cat");
    m_engine->SetSel(0, 0);
    m_host.messages.clear();
    m_host.replaceSteps = {Step(kReplaceOne, "cat", "dog", 1), Step(kReplaceFindNext),
                           Step(kReplaceOne)};
    m_session->Replace();
    EXPECT_EQ(All(), "x dog y cat z dog");
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0], "Finished replacing \"cat\".");
    EXPECT_EQ(m_host.shownReplace.size(), 3u);
    EXPECT_EQ(m_host.shownReplace[0].findText, "x") << "the word at the selection";
    EXPECT_EQ(m_host.shownReplace[0].scope, 1);

    // When nothing matched at all, the message speaks of "the string", and its verb follows the
    // button: searching for Find Next, replacing for Replace.
    m_host.messages.clear();
    m_host.replaceSteps = {Step(kReplaceFindNext, "bird", nullptr, 1)};
    m_session->Replace();
    EXPECT_EQ(m_host.messages,
              std::vector<std::string>{"Finished searching for the string \"bird\"."});
    m_host.messages.clear();
    m_host.replaceSteps = {Step(kReplaceOne, "bird", "x", 1)};
    m_session->Replace();
    EXPECT_EQ(m_host.messages, std::vector<std::string>{"Finished replacing the string \"bird\"."});
    // A cancelled run leaves the selection where it was before.
    m_host.replaceSteps = {Step(IDCANCEL)};
    m_engine->SetSel(2, 4);
    m_session->Replace();
    EXPECT_EQ(Sel().cpMin, 2);
    EXPECT_EQ(Sel().cpMax, 4);
}

TEST_F(TextFindTest, AReplacementInsideLinkTextKeepsTheLinkEffect) {
    Open(CQELText::kKindRichText, "go home now");
    m_host.linkEditor = [](LinkEditorFields& fields) { fields.address = "http://x/"; };
    m_engine->SetSel(3, 7);
    m_session->CreateLink();
    const std::string text = All();
    // The pattern includes the brackets around the visible text, so the search can't stop at a
    // "home" in an address; adding 1 steps over the ">".
    const int home = int(text.find(">home<")) + 1;
    m_engine->SetSel(0, 0);
    m_host.replaceSteps = {Step(kReplaceAll, "home", "house", 1)};
    m_session->Replace();
    const int house = int(All().find(">house<")) + 1;
    // A failed find gives -1, and adding 1 makes it 0, which this assertion catches before the
    // offsets are used.
    ASSERT_GT(house, 0) << All();
    EXPECT_EQ(house, home);
    // "house" is one letter longer than "home", so the loop also covers a letter that had no
    // counterpart in the old text.
    for (int i = house; i < house + 5; ++i)
        EXPECT_TRUE(m_engine->Story().FormatAt(i).Has(CFE_LINK)) << i;
}
