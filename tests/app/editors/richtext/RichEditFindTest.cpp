// The find request: down and up, whole words, case, and the two ends of the
// range it searches.
#include "tests/app/editors/richtext/RichEditTestSupport.h"

#include "app/editors/richtext/RichEditWords.h"

namespace {

class RichEditFindTest : public RichEditEngineTest {};

} // namespace

TEST_F(RichEditFindTest, FindsDownAndUpByWordAndCaseWithinTheRange) {
    // C0 a1 t2 _3 c4 a5 t6 _7 c8 o9 n10 c11 a12 t13 e14 n15 a16 t17 e18 _19
    // C20 A21 T22 CR23 c24 a25 t26 .27
    Load("Cat cat concatenate CAT\\par cat.");
    ASSERT_EQ(m_core.GetTextLength(), 28);
    struct Case {
        const char* what;
        DWORD flags;
        CHARRANGE range;
        const char* text;
        int found;
    } const cases[] = {
        {"down, any case", FR_DOWN, {0, -1}, "cat", 0},
        {"down, case", FR_DOWN | FR_MATCHCASE, {0, -1}, "cat", 4},
        {"down from inside a match", FR_DOWN, {5, -1}, "cat", 11},
        {"down, whole word", FR_DOWN | FR_WHOLEWORD, {5, -1}, "cat", 20},
        {"down, whole word and case", FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE, {5, -1}, "cat", 24},
        {"down, the match passes the end", FR_DOWN | FR_MATCHCASE, {0, 6}, "cat", -1},
        {"down, the match ends at the end", FR_DOWN | FR_MATCHCASE, {0, 7}, "cat", 4},
        {"down, across a paragraph mark", FR_DOWN, {0, -1}, "CAT\rcat", 20},
        {"up from the end", 0, {-1, -1}, "cat", 24},
        {"up, the match passes the start point", 0, {26, -1}, "cat", 20},
        {"up, within the lower end", 0, {-1, 21}, "cat", 24},
        {"up, nothing above the lower end", 0, {-1, 25}, "cat", -1},
        {"up, whole word and case", FR_WHOLEWORD | FR_MATCHCASE, {24, 0}, "cat", 4},
        {"nothing to find", FR_DOWN, {0, -1}, "", -1},
        {"longer than the text", FR_DOWN, {0, -1}, "cccccccccccccccccccccccccccccccccccccccc", -1},
        {"punctuation in the text found", FR_DOWN, {0, -1}, "cAT.", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CHARRANGE found = m_core.FindText(c.flags, c.range, c.text);
        EXPECT_EQ(found.cpMin, c.found);
        if (c.found >= 0)
            EXPECT_EQ(found.cpMax - found.cpMin, int(std::string(c.text).size()));
    }
}

TEST_F(RichEditFindTest, CaseFoldsTheWindowsLatinLetters) {
    Load("\\'c9T\\'c9 \\'8a");
    EXPECT_EQ(m_core.FindText(FR_DOWN, {0, -1}, "\xe9t\xe9").cpMin, 0);
    EXPECT_EQ(m_core.FindText(FR_DOWN | FR_MATCHCASE, {0, -1}, "\xe9t\xe9").cpMin, -1);
    EXPECT_EQ(m_core.FindText(FR_DOWN, {0, -1}, "\x9a").cpMin, 4);
    // A letter with an accent is a word character.
    EXPECT_EQ(m_core.FindText(FR_DOWN | FR_WHOLEWORD, {0, -1}, "T").cpMin, -1);
}

TEST_F(RichEditFindTest, HiddenTextIsSearchedAsText) {
    Load("a{\\v <a href=\"x\">}b");
    EXPECT_EQ(m_core.FindText(FR_DOWN, {0, -1}, "href").cpMin, 4);
}
