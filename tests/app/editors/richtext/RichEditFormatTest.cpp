// Formats read back from a selection say in their mask what is the same
// over all of it; new text takes the format where it goes in; formats set
// for an empty selection wait for the next typing there.
#include "tests/app/editors/richtext/RichEditTestSupport.h"

#include <cstring>

namespace {

// plain 0-5, bold 6-9, bold italic 10-11, red 12-14, 14 points 15-17, Times
// 18-20, marked 21-24, a hidden protected tag 25-27.
constexpr const char* kMixed =
    "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"
    "\\f0\\fs20 plain {\\b bold}{\\b\\i bi}{\\cf1 red}{\\fs28 big}{\\f1 tms}{\\highlight2 mark}"
    "{\\v\\protect <t>}";

// The fixture adds nothing to its base; it gives these tests a suite name of their own. GoogleTest
// builds a new one for each test, so no text or pending format carries over.
class RichEditFormatTest : public RichEditEngineTest {};

} // namespace

// Both mask checks are needed: the first shows that the differing fields are absent, the second
// that no other field is. In 6 to 12, "bold" and "bi" share bold but not italic, so only the
// italic bit is missing and bold is reported as set.
TEST_F(RichEditFormatTest, TheMaskNamesWhatIsUniformOverAMixedSelection) {
    Load(kMixed);
    // Every position in the table counts into this text, so a different text would make the cases
    // meaningless.
    ASSERT_EQ(Text(), "plain boldbiredbigtmsmark<t>");
    struct Case {
        int start;
        int end;
        DWORD missing; // mask bits that must be absent
        DWORD effectsSet;
    } const cases[] = {
        {0, 5, 0, 0},
        {3, 8, CFM_BOLD, 0},
        {6, 12, CFM_ITALIC, CFE_BOLD},
        {10, 14, CFM_BOLD | CFM_ITALIC | CFM_COLOR, 0},
        {14, 16, CFM_COLOR | CFM_SIZE, 0},
        {17, 19, CFM_SIZE | CFM_FACE, 0},
        {20, 22, CFM_FACE | CFM_BACKCOLOR, 0},
        {23, 27, CFM_BACKCOLOR | CFM_HIDDEN | CFM_PROTECTED, 0},
        {25, 28, 0, CFE_HIDDEN | CFE_PROTECTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << "-" << c.end);
        m_core.SetSel(c.start, c.end);
        const CHARFORMAT2 format = m_core.GetCharFormat(SCF_SELECTION);
        EXPECT_EQ(format.dwMask & c.missing, 0u);
        EXPECT_EQ(format.dwMask | c.missing, CFM_ALL_FIELDS);
        EXPECT_EQ(format.dwEffects & c.effectsSet, c.effectsSet);
    }
}

// An empty selection covers no characters that could differ, so the mask is full. Position 8 is
// inside "bold", and \fs20 means 20 half points, or 10 points, which is 200 twips.
TEST_F(RichEditFormatTest, AnEmptySelectionReportsEveryFieldOfTheInsertionFormat) {
    Load(kMixed);
    m_core.SetSel(8, 8);
    const CHARFORMAT2 format = m_core.GetCharFormat(SCF_SELECTION);
    EXPECT_EQ(format.dwMask, CFM_ALL_FIELDS);
    EXPECT_TRUE(format.dwEffects & CFE_BOLD);
    EXPECT_EQ(format.yHeight, 200);
    EXPECT_STREQ(format.szFaceName, "Arial");
}

// "one" starts at 0, "two" at 4 and "three" at 8. From 1 to 5 the alignment differs but both
// paragraphs are indented by 300; from 5 to 9 the indents are 300 and none.
TEST_F(RichEditFormatTest, ParagraphMasksNameWhatTheParagraphsShare) {
    Load("\\qc\\li300 one\\par\\pard\\li300 two\\par\\pard three");
    m_core.SetSel(1, 5);
    PARAFORMAT2 format = m_core.GetParaFormat();
    EXPECT_EQ(format.dwMask & PFM_ALIGNMENT, 0u);
    EXPECT_TRUE(format.dwMask & PFM_STARTINDENT);
    EXPECT_EQ(format.dxStartIndent, 300);
    m_core.SetSel(5, 9);
    format = m_core.GetParaFormat();
    EXPECT_EQ(format.dwMask & PFM_STARTINDENT, 0u);
    // A selection ending at a paragraph's start does not take that one in.
    m_core.SetSel(0, 4);
    EXPECT_EQ(m_core.GetParaFormat().dwMask, PFM_ALL_FIELDS);
}

// Text normally continues the character before it. At the start of a paragraph or of the text it
// takes the character after it, and over a selection the first one replaced. Hidden and protected
// are not continued, though bold from the same tag is.
TEST_F(RichEditFormatTest, NewTextTakesTheFormatWhereItGoesIn) {
    struct Case {
        const char* what;
        const char* rtf;
        int start;
        int end;
        DWORD expectSet;
        DWORD expectClear;
    } const cases[] = {
        {"after a bold character", "a{\\b b}c", 2, 2, CFE_BOLD, 0},
        {"at a paragraph's start: the first character", "{\\b a}\\par{\\i b}", 2, 2, CFE_ITALIC,
         CFE_BOLD},
        {"over a selection: its first character", "{\\i x}{\\b yz}", 1, 3, CFE_BOLD, CFE_ITALIC},
        {"after a hidden protected tag", "{\\v\\protect\\b <a>}t", 3, 3, CFE_BOLD,
         CFE_HIDDEN | CFE_PROTECTED},
        {"at the text's start", "{\\ul u}v", 0, 0, CFE_UNDERLINE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.rtf);
        m_core.SetSel(c.start, c.end);
        Type("Q");
        // The typed character lands at the selection's start in both kinds of case, because a
        // selection is replaced.
        const RichCharFormat& typed = m_core.Story().FormatAt(c.start);
        // Masking with both sets checks in one comparison that the wanted effects are on and the
        // unwanted ones off.
        EXPECT_EQ(typed.effects & (c.expectSet | c.expectClear), c.expectSet);
    }
}

TEST_F(RichEditFormatTest, AFormatForAnEmptySelectionWaitsForTypingThere) {
    Load("ab");
    m_core.SetSel(1, 1);
    CHARFORMAT2 bold;
    // The mask limits the change to bold; the other fields of the structure are not applied.
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    ASSERT_TRUE(m_core.SetCharFormat(SCF_SELECTION, bold));
    EXPECT_TRUE(m_core.GetCharFormat(SCF_SELECTION).dwEffects & CFE_BOLD);
    Type("XY");
    // The typed letters take 1 and 2 and the old "b" moves to 3, which must stay plain.
    EXPECT_TRUE(m_core.Story().FormatAt(1).Has(CFE_BOLD));
    EXPECT_TRUE(m_core.Story().FormatAt(2).Has(CFE_BOLD));
    EXPECT_FALSE(m_core.Story().FormatAt(3).Has(CFE_BOLD));
    // Moving away forgets it.
    m_core.SetSel(0, 0);
    ASSERT_TRUE(m_core.SetCharFormat(SCF_SELECTION, bold));
    // Right and Left bring the caret back to 0, so only the movement, not a different position,
    // can have dropped the waiting format.
    Press(RichKey::Right);
    Press(RichKey::Left);
    EXPECT_FALSE(m_core.GetCharFormat(SCF_SELECTION).dwEffects & CFE_BOLD);
}

// Nothing is loaded, so there is no neighbouring character to take a format from and the default
// applies. 280 twips are 14 points.
TEST_F(RichEditFormatTest, TheDefaultFormatIsWhatAnEmptyControlTypes) {
    CHARFORMAT2 format;
    format.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR;
    std::strcpy(format.szFaceName, "Courier New");
    format.yHeight = 280;
    format.crTextColor = RGB(0, 0, 200);
    ASSERT_TRUE(m_core.SetCharFormat(SCF_DEFAULT, format));
    Type("x");
    const RichCharFormat& typed = m_core.Story().FormatAt(0);
    EXPECT_STREQ(typed.face, "Courier New");
    EXPECT_EQ(typed.height, 280);
    EXPECT_EQ(typed.color, RGB(0, 0, 200));
    // Giving a colour must also end the automatic colour, which would otherwise take precedence
    // over it.
    EXPECT_FALSE(typed.Has(CFE_AUTOCOLOR));
    EXPECT_STREQ(m_core.GetCharFormat(SCF_DEFAULT).szFaceName, "Courier New");
}

TEST_F(RichEditFormatTest, SettingAFieldOverRunsKeepsTheirOtherFields) {
    Load(kMixed);
    m_core.SetSel(0, -1);
    CHARFORMAT2 underline;
    underline.dwMask = CFM_UNDERLINE;
    underline.dwEffects = CFE_UNDERLINE;
    ASSERT_TRUE(m_core.SetCharFormat(SCF_SELECTION, underline));
    const CHARFORMAT2 all = m_core.GetCharFormat(SCF_SELECTION);
    EXPECT_TRUE(all.dwMask & CFM_UNDERLINE);
    EXPECT_TRUE(all.dwEffects & CFE_UNDERLINE);
    // Bold still differs across the text, so its bit stays out of the mask, while underline has
    // become uniform.
    EXPECT_FALSE(all.dwMask & CFM_BOLD);
    EXPECT_TRUE(m_core.Story().FormatAt(7).Has(CFE_BOLD));
    // Position 16 is in "big", whose \fs28 is 14 points or 280 twips. The underline must not
    // overwrite that size.
    EXPECT_EQ(m_core.Story().FormatAt(16).height, 280);
}
