// Positions: one per character, hidden ones and paragraph marks included.
// The caret steps over hidden text and stands after it; Backspace and
// Delete take the visible character next to it; ranges move over hidden
// characters as over any, so that a word and a white-space move see a
// hidden tag as part of the text.
#include "tests/app/editors/richtext/RichEditTestSupport.h"

#include <functional>

namespace {

// a0 b1 <2 x3 >4 c5 d6 CR7 E8, length 9: "<x>" hidden and protected.
constexpr const char* kHiddenInWord = "ab{\\v\\protect <x>}cd\\par E";

// "see " 0-3, the hidden opening tag 4-15, "link" 16-19, the hidden closing
// tag 20-23, " now" 24-27.
constexpr const char* kLinkText = "see {\\v\\protect <a href=\"x\">}link{\\v\\protect </a>} now";

// Checks how caret keys, deletions and text ranges count positions in text that holds hidden tags.
// The fixture adds nothing to its base: a test loads one of the sample texts, moves the caret with
// SetSel and Press or takes a range from m_core, and compares the resulting positions. Caret keys
// and ranges treat hidden text differently, so their expected numbers must not be carried from one
// to the other. Ranges stay tied to the story, so an edit through the core also shifts those taken
// before it.
class RichEditPositionsTest : public RichEditEngineTest {};

} // namespace

TEST_F(RichEditPositionsTest, PositionsCountHiddenCharactersAndParagraphMarks) {
    Load(kHiddenInWord);
    EXPECT_EQ(Text(), "ab<x>cd\rE");
    // Two letters, three hidden characters, two letters, the mark and "E" make nine.
    EXPECT_EQ(m_core.GetTextLength(), 9);
    const CRichEditStory& story = m_core.Story();
    EXPECT_EQ(story.ParagraphCount(), 2);
    // The end of a paragraph is the position of its mark, so the next paragraph starts one further
    // on.
    EXPECT_EQ(story.ParagraphEnd(0), 7);
    EXPECT_EQ(story.ParagraphStart(1), 8);
    EXPECT_EQ(story.ParagraphAt(7), 0); // the mark belongs to its paragraph
    // Position 9 is the end of the text, past the last character, and still belongs to the last
    // paragraph.
    EXPECT_EQ(story.ParagraphAt(9), 1);
    EXPECT_TRUE(story.IsHidden(2));
    EXPECT_FALSE(story.IsHidden(5));
}

TEST_F(RichEditPositionsTest, ArrowsStepOverHiddenTextAndStandAfterIt) {
    Load(kHiddenInWord);
    // Right from 1 passes "b" to 2 and then the hidden 2 to 4, landing on 5. From 2, inside the
    // hidden run, it leaves the run and passes "c", landing on 6. Left from 5 goes back over the
    // run and "b" to 1. Ctrl+Right from 0 reaches 7, since the hidden tag does not split the word,
    // and the paragraph mark is a stop of its own.
    struct Case {
        RichKey key;
        bool control;
        int from;
        int to;
    } const cases[] = {
        {RichKey::Right, false, 0, 1}, {RichKey::Right, false, 1, 5}, {RichKey::Right, false, 2, 6},
        {RichKey::Right, false, 6, 7}, {RichKey::Right, false, 7, 8}, {RichKey::Right, false, 9, 9},
        {RichKey::Left, false, 9, 8},  {RichKey::Left, false, 8, 7},  {RichKey::Left, false, 6, 5},
        {RichKey::Left, false, 5, 1},  {RichKey::Left, false, 0, 0},  {RichKey::Right, true, 0, 7},
        {RichKey::Right, true, 7, 8},  {RichKey::Left, true, 7, 0},   {RichKey::Left, true, 8, 7},
        {RichKey::End, true, 2, 9},    {RichKey::Home, true, 6, 0},   {RichKey::Home, false, 9, 8},
        {RichKey::End, false, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from << (c.control ? " ctrl" : ""));
        // SetSel takes a position as it is, even one inside hidden text; only the key moves step
        // over it.
        m_core.SetSel(c.from, c.from);
        Press(c.key, false, c.control);
        EXPECT_EQ(Selection(), (CHARRANGE{c.to, c.to}));
    }
}

TEST_F(RichEditPositionsTest, ShiftArrowsMoveTheActiveEndAndArrowsCollapseTheSelection) {
    Load(kHiddenInWord);
    m_core.SetSel(1, 1);
    Press(RichKey::Right, true);
    EXPECT_EQ(Selection(), (CHARRANGE{1, 5}));
    Press(RichKey::Right, true);
    EXPECT_EQ(Selection(), (CHARRANGE{1, 6}));
    Press(RichKey::Left, true);
    Press(RichKey::Left, true);
    Press(RichKey::Left, true);
    // The active end went 6, 5, 1, 0. It crossed the fixed end at 1, which is now the right end of
    // the selection.
    EXPECT_EQ(Selection(), (CHARRANGE{0, 1}));
    m_core.SetSel(1, 6);
    Press(RichKey::Right);
    // Right with a selection only collapses it to its right end and goes no further.
    EXPECT_EQ(Selection(), (CHARRANGE{6, 6}));
    // Given backwards, so the active end is 1; Left still collapses to the lower end.
    m_core.SetSel(6, 1);
    Press(RichKey::Left);
    EXPECT_EQ(Selection(), (CHARRANGE{1, 1}));
}

// Backspace at 5 looks back past the hidden 4, 3 and 2 and removes "b", leaving the caret at 1
// before the tag. Delete at 2 looks forward past them and removes "c" at 5, so the caret stays at
// 2. At either end of the text nothing happens.
TEST_F(RichEditPositionsTest, BackspaceAndDeleteTakeTheVisibleNeighbourAndLeaveHiddenText) {
    struct Case {
        const char* what;
        RichKey key;
        int caret;
        const char* text;
        int caretAfter;
    } const cases[] = {
        {"backspace after hidden", RichKey::Back, 5, "a<x>cd\rE", 1},
        {"backspace at the text start", RichKey::Back, 0, "ab<x>cd\rE", 0},
        {"delete before hidden", RichKey::Delete, 2, "ab<x>d\rE", 2},
        {"delete at the end", RichKey::Delete, 9, "ab<x>cd\rE", 9},
        {"backspace joins paragraphs", RichKey::Back, 8, "ab<x>cdE", 7},
        {"delete joins paragraphs", RichKey::Delete, 7, "ab<x>cdE", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(kHiddenInWord);
        m_core.SetSel(c.caret, c.caret);
        Press(c.key);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Selection(), (CHARRANGE{c.caretAfter, c.caretAfter}));
    }
}

// A paragraph's format goes with its mark. Deleting the mark of the centred "first" leaves the
// joined text with the left alignment of the paragraph after it.
TEST_F(RichEditPositionsTest, AJoinedParagraphKeepsTheFormatOfTheMarkThatStays) {
    Load("\\qc first\\par\\pard second");
    m_core.SetSel(0, 0);
    Press(RichKey::End);
    Press(RichKey::Delete);
    EXPECT_EQ(Text(), "firstsecond");
    EXPECT_EQ(m_core.GetParaFormat().wAlignment, PFA_LEFT);
    Load("\\qc first\\par\\pard second");
    // Position 6 is the start of "second", so Return puts an empty paragraph before it, left
    // aligned like the one it was split from.
    m_core.SetSel(6, 6);
    Press(RichKey::Return);
    EXPECT_EQ(Text(), "first\r\rsecond");
    EXPECT_EQ(m_core.Story().ParagraphFormat(0).alignment, PFA_CENTER);
    EXPECT_EQ(m_core.Story().ParagraphFormat(1).alignment, PFA_LEFT);
    m_core.SetSel(2, 2);
    Press(RichKey::Return);
    EXPECT_EQ(m_core.Story().ParagraphFormat(0).alignment, PFA_CENTER);
    // Splitting inside "first" gives both halves its centring.
    EXPECT_EQ(m_core.Story().ParagraphFormat(1).alignment, PFA_CENTER);
}

TEST_F(RichEditPositionsTest, RangeMovesCountHiddenTagsAsText) {
    Load(kLinkText);
    ASSERT_EQ(Text(), "see <a href=\"x\">link</a> now");
    struct Case {
        const char* what;
        int start;
        int end;
        // The step changes the range in place. In the opening tag the blank is at 6, "href" starts
        // at 7 and the closing quote and bracket are 14 and 15. That is why a backward search for
        // white space from 17 stops at 7, and two words back from 20 go over "link" to 16 and then
        // over those two signs to 14.
        std::function<void(CRichEditRange&)> step;
        int expectStart;
        int expectEnd;
    } const cases[] = {
        {"expand to the word in the link", 17, 17,
         [](CRichEditRange& r) { r.Expand(RichUnit::Word); }, 16, 20},
        {"a word takes its blanks", 1, 1, [](CRichEditRange& r) { r.Expand(RichUnit::Word); }, 0,
         4},
        {"punctuation of a tag is a word", 21, 21,
         [](CRichEditRange& r) { r.Expand(RichUnit::Word); }, 20, 22},
        {"until white space forwards", 17, 17,
         [](CRichEditRange& r) { r.MoveEndUntilWhiteSpace(kRichForward); }, 17, 24},
        // The opening tag holds a blank of its own.
        {"until white space backwards", 17, 17,
         [](CRichEditRange& r) { r.MoveStartUntilWhiteSpace(kRichBackward); }, 7, 17},
        {"until white space, none before", 2, 2,
         [](CRichEditRange& r) { r.MoveStartUntilWhiteSpace(kRichBackward); }, 0, 2},
        {"while white space", 24, 24,
         [](CRichEditRange& r) { r.MoveEndWhileWhiteSpace(kRichForward); }, 24, 25},
        {"characters through the tag", 14, 14,
         [](CRichEditRange& r) { r.Move(RichUnit::Character, 3); }, 17, 17},
        {"end back by one character", 16, 16,
         [](CRichEditRange& r) { r.MoveEnd(RichUnit::Character, -1); }, 15, 15},
        {"a word forwards", 0, 0, [](CRichEditRange& r) { r.Move(RichUnit::Word, 1); }, 4, 4},
        {"two words backwards", 20, 20, [](CRichEditRange& r) { r.Move(RichUnit::Word, -2); }, 14,
         14},
        {"the story", 9, 9, [](CRichEditRange& r) { r.Expand(RichUnit::Story); }, 0, 28},
        {"find forwards", 0, 0, [](CRichEditRange& r) { r.FindText("/a>", kRichForward, 0); }, 21,
         24},
        {"find backwards", 28, 28, [](CRichEditRange& r) { r.FindText("<a", kRichBackward, 0); }, 4,
         6},
        {"find within a count", 0, 0, [](CRichEditRange& r) { r.FindText("link", 19, 0); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new range for each case, because the steps move it; the text itself is not changed.
        auto range = m_core.Range(c.start, c.end);
        c.step(*range);
        EXPECT_EQ(range->Start(), c.expectStart);
        EXPECT_EQ(range->End(), c.expectEnd);
    }
}

TEST_F(RichEditPositionsTest, ParagraphMovesStopAtParagraphStarts) {
    Load("one\\par two\\par three");
    ASSERT_EQ(Text(), "one\rtwo\rthree");
    auto range = m_core.Range(5, 5);
    // The empty range at 5 grows to 4 through 8, which is "two" and its mark.
    EXPECT_EQ(range->Expand(RichUnit::Paragraph), 4);
    EXPECT_EQ(range->Text(), "two\r");
    // Back to the start at 4, so that the next move counts from the beginning of "two".
    range->Collapse(true);
    EXPECT_EQ(range->Move(RichUnit::Paragraph, 1), 1);
    EXPECT_EQ(range->Start(), 8);
    EXPECT_EQ(range->Move(RichUnit::Paragraph, -2), -2);
    EXPECT_EQ(range->Start(), 0);
    // The result is the number of units really moved, and at the start of the text that is zero.
    EXPECT_EQ(range->Move(RichUnit::Paragraph, -1), 0);
}

TEST_F(RichEditPositionsTest, RangesFollowEditsAroundThem) {
    Load(kLinkText);
    auto link = m_core.Range(16, 20);
    auto before = m_core.Range(0, 3);
    m_core.SetSel(0, 0);
    Type("xy");
    // The two typed characters shifted this range from 16 to 18, with its text unchanged.
    EXPECT_EQ(link->Text(), "link");
    EXPECT_EQ(before->Start(), 0); // typing at its start does not move it
    // The range kept its start and took the typed text in, so its end went from 3 to 5.
    EXPECT_EQ(before->End(), 5);
    auto inside = m_core.Range(19, 19);
    ASSERT_TRUE(link->SetText("site"));
    EXPECT_EQ(Text(), "xysee <a href=\"x\">site</a> now");
    EXPECT_EQ(link->Text(), "site");
    EXPECT_EQ(inside->Start(), 18); // inside replaced text: to its start
    auto tail = m_core.Range(23, 27);
    EXPECT_EQ(tail->Text(), "/a> ");
    m_core.SetSel(2, 6);
    Press(RichKey::Delete);
    EXPECT_EQ(tail->Text(), "/a> ");
    // Deleting the four characters before it moved the range from 23 to 19.
    EXPECT_EQ(tail->Start(), 19);
}

TEST_F(RichEditPositionsTest, TextTypedNextToHiddenTagsShows) {
    Load(kLinkText);
    // After the closing tag, before " now".
    m_core.SetSel(24, 24);
    Type("!");
    EXPECT_EQ(Text(), "see <a href=\"x\">link</a>! now");
    // The character before the caret is the hidden, protected end of the closing tag. Taking its
    // format would make the typed "!" vanish.
    EXPECT_FALSE(m_core.Story().FormatAt(24).Has(CFE_HIDDEN));
    EXPECT_FALSE(m_core.Story().FormatAt(24).Has(CFE_PROTECTED));
    // Before the opening tag it takes the blank's format.
    m_core.SetSel(4, 4);
    Type("+");
    EXPECT_FALSE(m_core.Story().FormatAt(4).Has(CFE_HIDDEN));
}
