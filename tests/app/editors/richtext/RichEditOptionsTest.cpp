// The options and window settings the editors set: the option word and how
// SetOptions combines it, automatic vertical scrolling on and off, redraw
// off and on, the formatting rectangle read back and where lines wrap.
#include "tests/app/editors/richtext/RichEditTestSupport.h"

namespace {

class RichEditOptionsTest : public RichEditEngineTest {
public:
    void LoadLines(int count) {
        std::string rtf;
        for (int line = 0; line < count; ++line)
            rtf += "line " + std::to_string(line) + "\\par ";
        Load(rtf);
    }
};

} // namespace

TEST_F(RichEditOptionsTest, TheOptionWordKeepsOnlyRichEditOptions) {
    // The title editor's word: automatic word selection, automatic vertical
    // scrolling, want return and save selection, with bits that are none.
    EXPECT_EQ(m_core.SetOptions(ECOOP_SET, 0x50B09045),
              ECO_AUTOWORDSELECTION | ECO_AUTOVSCROLL | ECO_WANTRETURN | ECO_SAVESEL);
    struct Case {
        int operation;
        DWORD options;
        DWORD result;
    } const cases[] = {
        {ECOOP_XOR, ECO_AUTOVSCROLL, ECO_AUTOWORDSELECTION | ECO_WANTRETURN | ECO_SAVESEL},
        {ECOOP_OR, ECO_NOHIDESEL,
         ECO_AUTOWORDSELECTION | ECO_WANTRETURN | ECO_SAVESEL | ECO_NOHIDESEL},
        {ECOOP_AND, ECO_NOHIDESEL | ECO_WANTRETURN, ECO_WANTRETURN | ECO_NOHIDESEL},
        {ECOOP_SET, ECO_AUTOVSCROLL, ECO_AUTOVSCROLL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_core.SetOptions(c.operation, c.options), c.result);
    EXPECT_EQ(m_core.GetOptions(), ECO_AUTOVSCROLL);
}

TEST_F(RichEditOptionsTest, WithoutAutomaticScrollingTheCaretMovesAlone) {
    LoadLines(100);
    m_core.SetOptions(ECOOP_XOR, ECO_AUTOVSCROLL);
    m_core.SetSel(-1, -1);
    m_core.SetSel(m_core.GetTextLength(), m_core.GetTextLength());
    EXPECT_EQ(m_core.ScrollPosition().y, 0);
    m_core.SetOptions(ECOOP_XOR, ECO_AUTOVSCROLL);
    m_core.SetSel(0, 0);
    m_core.SetSel(m_core.GetTextLength(), m_core.GetTextLength());
    EXPECT_GT(m_core.ScrollPosition().y, 0);
    const RECT caret = m_core.CaretRect();
    EXPECT_LE(caret.bottom, 300);
    EXPECT_GE(caret.top, 0);
    EXPECT_GT(m_host.scrolls, 0);
}

TEST_F(RichEditOptionsTest, RedrawOffRepaintsNothingUntilItIsOnAgain) {
    Load("text");
    m_host.repaints.clear();
    m_core.SetRedraw(false);
    m_core.SetSel(4, 4);
    Type(" more");
    EXPECT_TRUE(m_host.repaints.empty());
    m_core.SetRedraw(true);
    ASSERT_FALSE(m_host.repaints.empty());
    const RECT whole{0, 0, 400, 300};
    EXPECT_TRUE(EqualRect(&m_host.repaints.back(), &whole));
}

TEST_F(RichEditOptionsTest, TheFormattingRectangleIsReadBackAndSetsTheWrapWidth) {
    // Until it is set it follows the window, less a small margin.
    const RECT following = m_core.GetRect();
    EXPECT_TRUE(m_core.RectFollowsWindow());
    EXPECT_EQ(following.top, 0);
    EXPECT_EQ(following.bottom, 300);
    EXPECT_LT(following.right - following.left, 400);
    m_core.SetClientSize(200, 100);
    EXPECT_LT(m_core.GetRect().right, 200);
    m_core.SetRect(RECT{0, 0, 150, 100});
    const RECT set{0, 0, 150, 100};
    const RECT readBack = m_core.GetRect();
    EXPECT_TRUE(EqualRect(&readBack, &set));
    EXPECT_FALSE(m_core.RectFollowsWindow());
    EXPECT_EQ(m_core.Layout().Width(), 150);
    m_core.SetClientSize(500, 100);
    EXPECT_EQ(m_core.Layout().Width(), 150); // no longer the window's
}

TEST_F(RichEditOptionsTest, TheBackgroundColourIsTheSystemsUntilOneIsSet) {
    const COLORREF system = m_core.BackgroundColor();
    EXPECT_EQ(m_core.SetBackgroundColor(false, RGB(235, 235, 235)), system);
    EXPECT_EQ(m_core.BackgroundColor(), RGB(235, 235, 235));
    EXPECT_EQ(m_core.SetBackgroundColor(true, 0), RGB(235, 235, 235));
    EXPECT_EQ(m_core.BackgroundColor(), system);
}
