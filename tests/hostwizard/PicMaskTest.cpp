/*
 * Drives an input mask without a window. The mask string decides which positions take characters
 * and which show fixed literals; the caret or selection belongs to the caller and is passed into
 * each typed character, key, paste or undo, which moves it. The tests compare the whole display
 * text, with blanks at unfilled positions, together with the caret and the flags that ask for a
 * beep or a focus change. SetData fills an entry as a starting point, and GetData returns the
 * entry without its literals.
 */
#include "hostwizard/PicMask.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Key = CPicMask::Key;
using Selection = CPicMask::Selection;

// Counted from 0, this mask takes digits at 1 to 3, 6 to 8 and 10 to 13. Positions 0, 4, 5 and 9
// are literals, and the length is 14. The caret numbers in the tests below rest on this.
constexpr const char* kPhone = "(999) 999-9999";

// Types each character at the caret, as the control's character handler does.
void Type(CPicMask& mask, Selection& caret, const std::string& text) {
    // The results are dropped, so a refused character goes unnoticed here. Tests that care about
    // beeps call TypeChar themselves.
    for (char ch : text)
        mask.TypeChar(ch, caret);
}

// With trim set, the blanks of unfilled positions at the end are left off. Blanks between entered
// characters stay.
std::string Data(const CPicMask& mask, BOOL trim) {
    CString text;
    mask.GetData(text, trim);
    return text.GetString();
}

TEST(PicMask, APhoneMaskShowsItsLiteralsAndTheCaretSkipsThem) {
    CPicMask mask;
    ASSERT_TRUE(mask.SetMask(kPhone));
    EXPECT_STREQ(mask.GetDisplay(), "(   )    -    ");
    Selection caret{mask.FirstInput(), mask.FirstInput()};
    EXPECT_EQ(caret.start, 1);
    // The third digit moves the caret from 3 to 6, over ") ", and the sixth from 8 to 10, over
    // "-". After the last digit it stays on 13, the last input position.
    const int expectedCarets[] = {2, 3, 6, 7, 8, 10, 11, 12, 13, 13};
    for (int i = 0; i < 10; ++i) {
        const CPicMask::TypeResult result = mask.TypeChar(char('0' + i), caret);
        EXPECT_FALSE(result.beep);
        EXPECT_EQ(caret.start, expectedCarets[i]) << "after digit " << i;
    }
    EXPECT_STREQ(mask.GetDisplay(), "(012) 345-6789");
    EXPECT_EQ(Data(mask, TRUE), "0123456789");
}

TEST(PicMask, EachMaskLetterTakesItsCharactersAndConvertsCase) {
    // A refused character beeps and leaves the caret where it is, so "1a2-3" still fills "123"
    // without a gap. L and U convert the case of what they accept, and X takes anything tried
    // here. The literal after "\xB7" is split in two because the hex escape would otherwise
    // swallow the 9.
    const struct {
        const char* mask;
        const char* typed;
        const char* shown;
        int beeps;
    } cases[] = {{"9999", "1a2-3", "123 ", 2},
                 {"AAAA", "a1B!c", "aBc ", 2},
                 {"NNNN", "a1-B", "a1B ", 1},
                 {"LLLL", "AbC1", "abc ", 1},
                 {"UUUU", "aBc1", "ABC ", 1},
                 {"XXXX", "a -!", "a -!", 0},
                 // "/" makes the next letter a literal the caret passes.
                 {"/99", "5", "95", 0},
                 {"9/9/X9", "12", "19X2", 0},
                 // A character above 127 is a position that takes nothing.
                 // ... so the caret stays before it.
                 {"9\xB7"
                  "9",
                  "123", "1  ", 2},
                 {"9\xB7", "12", "1 ", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        CPicMask mask;
        mask.SetMask(c.mask);
        Selection caret{mask.FirstInput(), mask.FirstInput()};
        int beeps = 0;
        for (const char* ch = c.typed; *ch; ++ch)
            beeps += mask.TypeChar(*ch, caret).beep;
        EXPECT_STREQ(mask.GetDisplay(), c.shown);
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST(PicMask, EscapedNineIsALiteralTheKeysSkip) {
    CPicMask mask;
    // The slash takes no place in the display: position 0 is an input, 1 shows the literal 9 and 2
    // is an input again.
    mask.SetMask("9/99");
    EXPECT_STREQ(mask.GetDisplay(), " 9 ");
    EXPECT_FALSE(mask.IsInputPosition(1));
    Selection caret{0, 0};
    mask.PressKey(Key::right, false, caret);
    EXPECT_EQ(caret.start, 2);
    mask.PressKey(Key::left, false, caret);
    EXPECT_EQ(caret.start, 0);
}

TEST(PicMask, OverwriteAtTheLastPositionKeepsTheCaretOrMovesTheFocus) {
    for (bool autoMove : {false, true}) {
        SCOPED_TRACE(autoMove ? "automatic move" : "no automatic move");
        CPicMask mask;
        mask.SetMask("99-99");
        mask.m_autoMove = autoMove;
        Selection caret{0, 0};
        // The three digits land on 0, 1 and 3, which leaves the caret on 4, the last input
        // position.
        Type(mask, caret, "123");
        const CPicMask::TypeResult last = mask.TypeChar('4', caret);
        // The caret does not move past the end, so a further digit overwrites position 4. The
        // automatic move changes nothing in the mask and is merely reported through moveFocus for
        // the caller to act on.
        EXPECT_EQ(caret.start, 4);
        EXPECT_EQ(last.moveFocus, autoMove);
        // The next digit replaces the last one.
        mask.TypeChar('7', caret);
        EXPECT_STREQ(mask.GetDisplay(), "12-37");
        EXPECT_EQ(caret.start, 4);
        // Overwrite replaces within the entry too.
        caret = {0, 0};
        mask.TypeChar('9', caret);
        EXPECT_STREQ(mask.GetDisplay(), "92-37");
    }
}

TEST(PicMask, InsertModeShiftsRightAndRefusesWhenFull) {
    CPicMask mask;
    mask.SetMask("99-99");
    Selection caret{0, 0};
    Type(mask, caret, "12");
    // Insert toggles only when allowed.
    mask.PressKey(Key::insert, false, caret);
    EXPECT_FALSE(mask.m_insertMode);
    mask.m_allowInsertToggle = true;
    mask.PressKey(Key::insert, false, caret);
    ASSERT_TRUE(mask.m_insertMode);
    caret = {0, 0};
    EXPECT_FALSE(mask.TypeChar('5', caret).beep);
    // Inserting 5 at the start of "12-  " pushes the 2 over the literal to position 3. After the 6
    // all four inputs are taken, and a further insert is refused since it would push a digit out.
    EXPECT_STREQ(mask.GetDisplay(), "51-2 ");
    EXPECT_EQ(caret.start, 1);
    Type(mask, caret, "6");
    EXPECT_STREQ(mask.GetDisplay(), "56-12");
    EXPECT_TRUE(mask.TypeChar('7', caret).beep);
    EXPECT_STREQ(mask.GetDisplay(), "56-12");
    // Position 9 lies past the five characters of the mask.
    EXPECT_FALSE(mask.InsertChar(9, '1'));
}

TEST(PicMask, HomeEndLeftRightStayOnInputPositions) {
    CPicMask mask;
    mask.SetMask(kPhone);
    Selection caret{0, 0};
    mask.PressKey(Key::end, false, caret);
    EXPECT_EQ(caret.start, 1) << "End with nothing entered";
    // The digits land on 1, 2, 3 and 6, so the position after the last one, where End goes, is 7.
    Type(mask, caret, "1234");
    mask.PressKey(Key::home, false, caret);
    EXPECT_EQ(caret.start, 1);
    mask.PressKey(Key::end, false, caret);
    EXPECT_EQ(caret.start, 7) << "End: just after the last entered character";
    // The moves run on from caret 7. Left from 6 goes to 3, over the literals at 5 and 4, and
    // right from 3 goes back to 6. Left at the first input position stays there but still counts
    // as handled.
    const struct {
        Key key;
        int caret;
    } moves[] = {{Key::left, 6},  {Key::left, 3}, {Key::left, 2}, {Key::right, 3},
                 {Key::right, 6}, {Key::home, 1}, {Key::left, 1}};
    for (const auto& move : moves) {
        EXPECT_TRUE(mask.PressKey(move.key, false, caret));
        EXPECT_EQ(caret.start, move.caret);
        EXPECT_EQ(caret.end, move.caret);
    }
    // The right arrow may step past the last input position to 14, the end of the text, where
    // typing alone would leave the caret on 13.
    caret = {12, 12};
    mask.PressKey(Key::right, false, caret);
    EXPECT_EQ(caret.start, 13);
    mask.PressKey(Key::right, false, caret);
    EXPECT_EQ(caret.start, 14);
    // Shift with Home and End selects; with the arrows the control's own
    // selection applies.
    caret = {6, 6};
    mask.PressKey(Key::home, true, caret);
    // The selection reaches to 0 and includes the opening literal, although Home without Shift
    // stops at 1. In the same way End selects up to the full length, 14.
    EXPECT_EQ(caret.start, 0);
    EXPECT_EQ(caret.end, 6);
    caret = {6, 6};
    mask.PressKey(Key::end, true, caret);
    EXPECT_EQ(caret.start, 6);
    EXPECT_EQ(caret.end, 14);
    EXPECT_FALSE(mask.PressKey(Key::left, true, caret));
    EXPECT_FALSE(mask.PressKey(Key::right, true, caret));
}

TEST(PicMask, BackspaceAndDeleteShiftLeftAcrossLiterals) {
    // The entry is "(123) 456-    " in all rows. Backspace at 6 passes the literals and removes
    // the 3, and the later digits move left into the gap. Delete at 4 removes the 4 at position 6
    // but leaves the caret. The selection from 2 up to 8 covers the digits 2 to 5, so 1 and 6
    // remain. A selection of literals removes nothing and merely collapses to its start.
    const struct {
        const char* label;
        Key key;
        Selection before;
        const char* shown;
        int caret;
    } cases[] = {{"backspace after the 3", Key::backspace, {6, 6}, "(124) 56 -    ", 3},
                 {"backspace at the first position", Key::backspace, {1, 1}, "(123) 456-    ", 1},
                 {"delete at the 4", Key::del, {6, 6}, "(123) 56 -    ", 6},
                 {"delete before a literal", Key::del, {4, 4}, "(123) 56 -    ", 4},
                 {"a selection over the literals", Key::backspace, {2, 8}, "(16 )    -    ", 2},
                 {"a selection of literals only", Key::del, {4, 6}, "(123) 456-    ", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CPicMask mask;
        mask.SetMask(kPhone);
        mask.SetData("123456", 0, FALSE, FALSE);
        Selection selection = c.before;
        EXPECT_TRUE(mask.PressKey(c.key, false, selection));
        EXPECT_STREQ(mask.GetDisplay(), c.shown);
        EXPECT_EQ(selection.start, c.caret);
        EXPECT_TRUE(selection.IsEmpty());
    }
}

TEST(PicMask, ARunOfOneRemovalKeyIsUndoneInOneStep) {
    CPicMask mask;
    mask.SetMask("9999");
    mask.SetData("1234", 0, FALSE, FALSE);
    Selection caret{4, 4};
    EXPECT_FALSE(mask.CanUndo());
    // Three removals in a row keep the text from before the first one, so a single Undo brings
    // back all of "1234" and selects it.
    for (int i = 0; i < 3; ++i)
        mask.PressKey(Key::backspace, false, caret);
    EXPECT_STREQ(mask.GetDisplay(), "1   ");
    ASSERT_TRUE(mask.Undo(caret));
    EXPECT_STREQ(mask.GetDisplay(), "1234");
    EXPECT_EQ(caret.start, 0);
    EXPECT_EQ(caret.end, 4);
    // Undo again gives the removal back: the two texts swap.
    ASSERT_TRUE(mask.Undo(caret));
    EXPECT_STREQ(mask.GetDisplay(), "1   ");

    // Another key between two removals starts a new step.
    mask.SetData("1234", 0, FALSE, FALSE);
    caret = {4, 4};
    mask.PressKey(Key::backspace, false, caret);
    // Home and End bring the caret back to 3 but break the run, so the second backspace stores
    // "123 " as the text to return to.
    mask.PressKey(Key::home, false, caret);
    mask.PressKey(Key::end, false, caret);
    mask.PressKey(Key::backspace, false, caret);
    EXPECT_STREQ(mask.GetDisplay(), "12  ");
    mask.Undo(caret);
    EXPECT_STREQ(mask.GetDisplay(), "123 ");
    mask.EmptyUndoBuffer();
    EXPECT_FALSE(mask.CanUndo());
    mask.m_readOnly = true;
    caret = {2, 2};
    // In a read-only mask the key neither changes the text nor stores an undo step.
    mask.PressKey(Key::backspace, false, caret);
    EXPECT_STREQ(mask.GetDisplay(), "123 ");
    EXPECT_FALSE(mask.CanUndo());
}

TEST(PicMask, PasteTakesOnlyWhatTheMaskAccepts) {
    // Characters the mask does not accept are passed over, and what finds no free position is
    // dropped. A paste at the literal starts at the next input, 3. A paste inserts even in
    // overwrite mode: 5 at position 1 turns "12" into "152". Over the selection, 2 and 3 go first
    // and the 9 comes before the 4. A full field stays as it is, yet the call returns TRUE.
    const struct {
        const char* label;
        const char* mask;
        const char* before;
        Selection selection;
        const char* pasted;
        const char* shown;
    } cases[] = {{"digits and letters into four 9s", "9999", "", {0, 0}, "a1b2c3d4e5", "1234"},
                 {"at a literal", "99-99", "1", {2, 2}, "78", "1 -78"},
                 {"inserted before what follows", "9999", "12", {1, 1}, "5", "152 "},
                 {"over a selection", "9999", "1234", {1, 3}, "x9", "194 "},
                 {"into a full field", "99", "12", {0, 0}, "3", "12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CPicMask mask;
        mask.SetMask(c.mask);
        mask.SetData(c.before, 0, FALSE, FALSE);
        Selection selection = c.selection;
        EXPECT_TRUE(mask.Paste(c.pasted, selection));
        EXPECT_STREQ(mask.GetDisplay(), c.shown);
        // Removing the selection and putting in the new text form one undo step, so the result
        // must equal a fresh mask with the starting entry.
        mask.Undo(selection);
        CPicMask fresh;
        fresh.SetMask(c.mask);
        fresh.SetData(c.before, 0, FALSE, FALSE);
        EXPECT_STREQ(mask.GetDisplay(), fresh.GetDisplay()) << "undo of the paste";
    }
    CPicMask mask;
    mask.SetMask("99");
    // The caret stands after the last position, where there is no input left to paste into.
    Selection outside{2, 2};
    EXPECT_FALSE(mask.Paste("1", outside));
    mask.m_readOnly = true;
    Selection start{0, 0};
    EXPECT_FALSE(mask.Paste("1", start));
    EXPECT_STREQ(mask.GetDisplay(), "  ");
}

TEST(PicMask, SetDataAndGetData) {
    CPicMask mask;
    EXPECT_FALSE(mask.SetData("1", 0, FALSE, FALSE)) << "no mask";
    mask.SetMask(kPhone);
    // The start must lie within the mask, so 14, its length, is refused as well as -1.
    EXPECT_FALSE(mask.SetData("1", 14, FALSE, FALSE));
    EXPECT_FALSE(mask.SetData("1", -1, FALSE, FALSE));
    // A blank leaves its position empty unless blanks are skipped.
    ASSERT_TRUE(mask.SetData("12 4", 0, FALSE, FALSE));
    EXPECT_STREQ(mask.GetDisplay(), "(12 ) 4  -    ");
    EXPECT_EQ(Data(mask, TRUE), "12 4");
    // The mask has ten input positions, so the untrimmed text is filled up with blanks to ten
    // characters.
    EXPECT_EQ(Data(mask, FALSE), "12 4      ");
    ASSERT_TRUE(mask.SetData("12 4", 0, FALSE, TRUE));
    EXPECT_STREQ(mask.GetDisplay(), "(124)    -    ");
    // A start after 0 keeps what is before it.
    ASSERT_TRUE(mask.SetData("99", 5, FALSE, FALSE));
    EXPECT_STREQ(mask.GetDisplay(), "(124) 99 -    ");
    // Literals in the text do not count as entries.
    ASSERT_TRUE(mask.SetData("(555) 123-4567", 0, FALSE, TRUE));
    EXPECT_EQ(Data(mask, TRUE), "5551234567");
    CPicMask literalsOnly;
    // Both nines are escaped, which leaves no input position for the data to go into.
    literalsOnly.SetMask("/9/9");
    EXPECT_FALSE(literalsOnly.SetData("1", 0, FALSE, FALSE));
}

TEST(PicMask, TypingOverASelectionTakesItsFirstInputPosition) {
    CPicMask mask;
    mask.SetMask(kPhone);
    mask.SetData("1234567", 0, FALSE, FALSE);
    // The selection covers the digits 2, 3 and 4. Removing them leaves 1567, and the typed 9 then
    // overwrites the 5 that moved up to position 2, giving 1967.
    Selection selection{2, 7};
    EXPECT_FALSE(mask.TypeChar('9', selection).beep);
    EXPECT_STREQ(mask.GetDisplay(), "(196) 7  -    ");
    EXPECT_EQ(selection.start, 3);
    // A selection that covers no input position gives the character nowhere to go, so it is
    // refused and the text is kept.
    Selection literals{4, 6};
    EXPECT_TRUE(mask.TypeChar('1', literals).beep);
    Selection invalid{1, 1};
    EXPECT_TRUE(mask.TypeChar('x', invalid).beep);
    EXPECT_STREQ(mask.GetDisplay(), "(196) 7  -    ");
    // The range from 0 up to 7 includes four digits, and the literals among them are left out.
    EXPECT_EQ(mask.SelectedData({0, 7}), "1967");
    Selection cut{1, 3};
    mask.RemoveSelection(cut);
    EXPECT_STREQ(mask.GetDisplay(), "(67 )    -    ");
    EXPECT_EQ(cut.start, 1);
}

} // namespace
