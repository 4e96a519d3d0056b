// Scripts of edits undone and redone: the text comes back as RTF, typing in
// one place is one step, formats and paragraph formats undo, emptying the
// buffer forgets; the modified flag and the text limit.
#include "tests/app/editors/richtext/RichEditTestSupport.h"

#include <functional>

namespace {

class RichEditUndoTest : public RichEditEngineTest {
public:
    // The mask names the attributes to change and the effects give their new values, so passing
    // the same bit in both turns it on. It acts on the current selection, which the caller sets
    // first.
    void SetFormat(DWORD mask, DWORD effects) {
        CHARFORMAT2 format;
        format.dwMask = mask;
        format.dwEffects = effects;
        ASSERT_TRUE(m_core.SetCharFormat(SCF_SELECTION, format));
    }
};

} // namespace

// Each row loads its text, runs its script, undoes until nothing is left, then redoes until
// nothing is left. The buffer has to be empty after Load, or steps of the previous row would be
// counted too.
TEST_F(RichEditUndoTest, EachScriptUndoneGivesItsInputBackAndRedoneItsResult) {
    struct Case {
        const char* what;
        const char* rtf;
        std::function<void(RichEditUndoTest&)> script;
        // How many Undo calls succeed before the loaded text is back, which shows what was merged
        // into one step.
        int steps;
    } const cases[] = {
        {"typing in one place", "one",
         [](RichEditUndoTest& t) {
             t.m_core.SetSel(3, 3);
             t.Type(" two");
         },
         1},
        {"typing in two places", "one",
         [](RichEditUndoTest& t) {
             t.m_core.SetSel(3, 3);
             t.Type("x");
             // Moving the caret ends the typing step. The y goes in before the x, giving "oneyx",
             // and takes a step of its own.
             t.Press(RichKey::Left);
             t.Type("y");
         },
         2},
        {"typing, the selection set again, typing", "one",
         [](RichEditUndoTest& t) {
             t.m_core.SetSel(3, 3);
             t.Type("x");
             // The caret is already at 4 after the x, so this moves nothing, yet setting the
             // selection still ends the typing step.
             t.m_core.SetSel(4, 4);
             t.Type("y");
         },
         2},
        {"bold over two runs", "one {\\i two} three",
         [](RichEditUndoTest& t) {
             // In "one two three" this range is "e two t": it starts in plain text, covers the
             // italic word and ends in plain text. Undo has to bring back the separate runs, not
             // one format for the whole range.
             t.m_core.SetSel(2, 9);
             t.SetFormat(CFM_BOLD, CFE_BOLD);
         },
         1},
        {"a paragraph centred", "one\\par two",
         [](RichEditUndoTest& t) {
             // A caret inside the second paragraph, with nothing selected, is enough for a
             // paragraph format.
             t.m_core.SetSel(5, 5);
             PARAFORMAT2 centre;
             centre.dwMask = PFM_ALIGNMENT;
             centre.wAlignment = PFA_CENTER;
             ASSERT_TRUE(t.m_core.SetParaFormat(centre));
         },
         1},
        {"backspaces in a row", "{\\b bold} text",
         [](RichEditUndoTest& t) {
             // The caret stands after the first t of "text". Four backspaces take that t, the
             // space, d and l, leaving "boext". They cross the end of the bold run, so undo must
             // restore formats as well as letters.
             t.m_core.SetSel(6, 6);
             for (int i = 0; i < 4; ++i)
                 t.Press(RichKey::Back);
         },
         1},
        {"deletes in a row", "{\\b bold} text",
         [](RichEditUndoTest& t) {
             // The same four characters go as with the backspaces, but forwards from a caret that
             // stays at 2.
             t.m_core.SetSel(2, 2);
             for (int i = 0; i < 4; ++i)
                 t.Press(RichKey::Delete);
         },
         1},
        {"typing over a formatted selection", "a {\\ul under} b",
         [](RichEditUndoTest& t) {
             // The range is the underlined "under". Removing it and typing three letters count
             // together as one step.
             t.m_core.SetSel(2, 7);
             t.Type("xyz");
         },
         1},
        {"a paragraph split and typed", "ab",
         [](RichEditUndoTest& t) {
             t.m_core.SetSel(1, 1);
             // The paragraph break is a step by itself; the letter typed after it does not join
             // it.
             t.Press(RichKey::Return);
             t.Type("c");
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.rtf);
        // Taken from the writer, not from the row's literal, so that output is compared with
        // output and the way the literal is spelled does not matter.
        const std::string before = m_core.StreamOut(SF_RTF);
        const CHARRANGE selectionBefore{0, 0};
        // An ASSERT inside a script or SetFormat leaves just that function. This check stops the
        // test as well.
        ASSERT_NO_FATAL_FAILURE(c.script(*this));
        const std::string after = m_core.StreamOut(SF_RTF);
        // A script that changed nothing would pass the comparisons below without testing anything.
        ASSERT_NE(after, before);
        const CHARRANGE selectionAfter = Selection();
        int steps = 0;
        while (m_core.Undo())
            ++steps;
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(m_core.StreamOut(SF_RTF), before);
        while (m_core.Redo())
            ;
        EXPECT_EQ(m_core.StreamOut(SF_RTF), after);
        // Holds after the last redo: the selection is back where the script left it, not just the
        // text.
        EXPECT_EQ(Selection(), selectionAfter);
        (void)selectionBefore;
    }
}

// Typing over "ell" in "hello" gives "hio". Undo selects 1 to 4 again, and redo puts the caret at
// 2, behind the typed i.
TEST_F(RichEditUndoTest, UndoRestoresTheSelectionBeforeTheStep) {
    Load("hello");
    m_core.SetSel(1, 4);
    Type("i");
    ASSERT_EQ(Text(), "hio");
    ASSERT_TRUE(m_core.Undo());
    EXPECT_EQ(Selection(), (CHARRANGE{1, 4}));
    ASSERT_TRUE(m_core.Redo());
    EXPECT_EQ(Selection(), (CHARRANGE{2, 2}));
}

TEST_F(RichEditUndoTest, ANewEditForgetsWhatCouldBeRedoneAndEmptyingForgetsAll) {
    Load("abc");
    m_core.SetSel(3, 3);
    Type("d");
    ASSERT_TRUE(m_core.Undo());
    EXPECT_TRUE(m_core.CanRedo());
    // Typing after an undo drops the undone d for good, while the new e can itself be undone.
    Type("e");
    EXPECT_FALSE(m_core.CanRedo());
    EXPECT_TRUE(m_core.CanUndo());
    // Emptying forgets the steps but leaves the text, so "abce" stays.
    m_core.EmptyUndoBuffer();
    EXPECT_FALSE(m_core.CanUndo());
    EXPECT_FALSE(m_core.Undo());
    EXPECT_EQ(Text(), "abce");
}

TEST_F(RichEditUndoTest, KeysUndoAndRedo) {
    Load("abc");
    m_core.SetSel(3, 3);
    Type("d");
    m_core.KeyDown(Letter('Z', true));
    EXPECT_EQ(Text(), "abc");
    m_core.KeyDown(Letter('Y', true));
    EXPECT_EQ(Text(), "abcd");
}

TEST_F(RichEditUndoTest, TheModifiedFlagFollowsEditsAndNotLoading) {
    Load("abc");
    EXPECT_FALSE(m_core.GetModify());
    Type("x");
    EXPECT_TRUE(m_core.GetModify());
    m_core.SetModify(false);
    // A change of format without a change of text must set the flag too, so the flag is cleared
    // first and one letter made italic.
    m_core.SetSel(0, 1);
    SetFormat(CFM_ITALIC, CFE_ITALIC);
    EXPECT_TRUE(m_core.GetModify());
    m_core.SetModify(false);
    // The typing and the italic are still undoable here. Loading drops them and leaves the cleared
    // flag alone.
    ASSERT_EQ(m_core.StreamIn(SF_TEXT, "loaded"), RtfReadResult::Ok);
    EXPECT_FALSE(m_core.GetModify());
    EXPECT_FALSE(m_core.CanUndo());
}

TEST_F(RichEditUndoTest, TheTextLimitHoldsForEditsAndNotForALoadedText) {
    EXPECT_EQ(m_core.GetLimitText(), 32768);
    m_core.LimitText(5);
    EXPECT_EQ(m_core.GetLimitText(), 5);
    // Zero does not mean an empty text: it brings the default limit back.
    m_core.LimitText(0);
    EXPECT_EQ(m_core.GetLimitText(), 32768);

    m_core.LimitText(5);
    Load("abc");
    m_core.SetSel(3, 3);
    // Three characters are in and five allowed, so d and e fit. Each letter refused beeps on its
    // own.
    Type("defg");
    EXPECT_EQ(Text(), "abcde");
    EXPECT_EQ(m_host.beeps, 2); // f and g
    m_core.SetSel(1, 2);
    // Replacing one of five characters leaves room for one, so x goes in and "yz" is cut off. The
    // call still succeeds because something was inserted.
    ASSERT_TRUE(m_core.ReplaceSel("xyz"));
    EXPECT_EQ(Text(), "axcde");
    m_core.SetSel(5, 5);
    // The text is full and nothing is selected, so no character fits and the call reports failure.
    EXPECT_FALSE(m_core.ReplaceSel("more"));
    ASSERT_EQ(m_core.StreamIn(SF_TEXT, "longer than five"), RtfReadResult::Ok);
    EXPECT_EQ(Text(), "longer than five");
}
