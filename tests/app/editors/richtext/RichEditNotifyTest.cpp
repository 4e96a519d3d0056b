// What the owner hears and decides: changes and selection changes with
// their type, protected changes it allows or refuses, links under the
// mouse, the key and mouse filters, the size the text needs; nothing while
// the event mask is empty (a batch update).
#include "tests/app/editors/richtext/RichEditTestSupport.h"

#include <functional>

namespace {

// Drives the engine with typed text, keys and mouse events and checks what the recording owner
// m_notify collected from it. SetUp turns on the event kinds these tests read. A test loads its
// text, in many cases replaces m_notify with a fresh recorder so that reports from loading do not
// count, acts, then compares the lists. Owner answers such as allowProtected and swallowLinks live
// in that same recorder, so they have to be set after it is replaced. Mouse tests take their
// points from the laid-out text, so PointOf must follow Load.
class RichEditNotifyTest : public RichEditEngineTest {
public:
    void SetUp() override {
        RichEditEngineTest::SetUp();
        // A test that sets another mask gets this one back as the previous value and can restore
        // it.
        m_core.SetEventMask(ENM_CHANGE | ENM_SELCHANGE | ENM_PROTECTED | ENM_LINK | ENM_KEYEVENTS |
                            ENM_MOUSEEVENTS | ENM_REQUESTRESIZE);
    }
    // A client point inside the left half of the character.
    POINT PointOf(int position) {
        const POINT start = m_core.PosFromChar(position);
        // One pixel to the right keeps the hit nearer to this character's start than to the next
        // one, so a click at PointOf(7) puts the caret at 7, not 8. Three pixels down keeps the
        // point off the line's upper edge.
        return POINT{start.x + 1, start.y + 3};
    }
    RichMouseEvent MouseAt(RichMouseMessage message, POINT point) {
        // Only message and point are filled in. Drags and shifted clicks set leftButton or shift
        // on the returned event.
        RichMouseEvent event;
        event.message = message;
        event.point = point;
        return event;
    }
};

} // namespace

TEST_F(RichEditNotifyTest, ChangesAndSelectionChangesWithTheirTypes) {
    Load("abcdef");
    m_notify = RecordingRichEditNotify();
    m_core.SetSel(0, 0);
    Type("x");
    EXPECT_EQ(m_notify.changes, 1);
    Press(RichKey::Right, true);
    Press(RichKey::Right, true);
    Press(RichKey::Left);
    EXPECT_EQ(m_notify.changes, 1);
    // Typing, two Shift+Right steps and the collapsing Left make four. SetSel(0, 0) adds none,
    // because the caret already stood there. The loop below indexes four entries, so a wrong count
    // must stop the test.
    ASSERT_EQ(m_notify.selections.size(), 4u);
    // One selected character is SEL_TEXT alone; SEL_MULTICHAR joins it from two characters on, as
    // in the range 1 to 3.
    const WORD types[] = {SEL_EMPTY, SEL_TEXT, SEL_TEXT | SEL_MULTICHAR, SEL_EMPTY};
    const CHARRANGE ranges[] = {{1, 1}, {1, 2}, {1, 3}, {1, 1}};
    for (size_t index = 0; index < 4; ++index) {
        EXPECT_EQ(m_notify.selections[index].type, types[index]) << index;
        EXPECT_EQ(m_notify.selections[index].range, ranges[index]) << index;
    }
    // Setting the same selection again tells nothing.
    m_core.SetSel(1, 1);
    EXPECT_EQ(m_notify.selections.size(), 4u);
}

TEST_F(RichEditNotifyTest, AnEmptyEventMaskSilencesEverything) {
    Load("a{\\protect b}c");
    const DWORD previous = m_core.SetEventMask(ENM_NONE);
    EXPECT_NE(previous, ENM_NONE);
    m_notify = RecordingRichEditNotify();
    // If the owner were asked, this refusal would leave the text as "abc", which makes a stray
    // question visible.
    m_notify.allowProtected = false;
    m_core.SetSel(0, 3);
    Type("z");
    EXPECT_EQ(Text(), "z"); // no owner was asked, so nothing was refused
    EXPECT_EQ(m_notify.changes, 0);
    EXPECT_TRUE(m_notify.selections.empty());
    EXPECT_TRUE(m_notify.protectedRanges.empty());
    EXPECT_TRUE(m_notify.keys.empty());
    m_core.SetEventMask(previous);
    // The recorder still refuses protected changes, but "y" is added beside the plain "z" and goes
    // in.
    Type("y");
    EXPECT_EQ(m_notify.changes, 1);
}

TEST_F(RichEditNotifyTest, ProtectedChangesAskTheOwner) {
    struct Case {
        const char* what;
        bool allow;
        int start;
        int end;
        std::function<void(RichEditNotifyTest&)> edit;
        const char* text;
        // How often the owner must be asked: once for an edit that touches position 1, zero for
        // one beside it.
        size_t asked;
    } const cases[] = {
        {"deleting protected text, allowed", true, 1, 2,
         [](RichEditNotifyTest& t) { t.Press(RichKey::Delete); }, "ac", 1},
        {"deleting protected text, refused", false, 1, 2,
         [](RichEditNotifyTest& t) { t.Press(RichKey::Delete); }, "abc", 1},
        {"typing over it, refused", false, 0, 3, [](RichEditNotifyTest& t) { t.Type("q"); }, "abc",
         1},
        {"typing beside it asks nothing", false, 3, 3, [](RichEditNotifyTest& t) { t.Type("q"); },
         "abcq", 0},
        {"formatting it, refused", false, 1, 2,
         [](RichEditNotifyTest& t) {
             CHARFORMAT2 bold;
             bold.dwMask = CFM_BOLD;
             bold.dwEffects = CFE_BOLD;
             // The text reads "abc" whether or not bold was applied, so the false result is what
             // shows the refusal.
             EXPECT_FALSE(t.m_core.SetCharFormat(SCF_SELECTION, bold));
         },
         "abc", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded again for each case, since an allowed delete leaves "ac" behind.
        Load("a{\\protect b}c");
        m_notify = RecordingRichEditNotify();
        m_notify.allowProtected = c.allow;
        m_core.SetSel(c.start, c.end);
        c.edit(*this);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(m_notify.protectedRanges.size(), c.asked);
        // The owner is told the whole range being changed, not just its protected part: typing
        // over 0 to 3 reports {0, 3} although only position 1 is protected. Without a question the
        // list is empty and has no first entry.
        if (c.asked)
            EXPECT_EQ(m_notify.protectedRanges[0], (CHARRANGE{c.start, c.end}));
    }
}

TEST_F(RichEditNotifyTest, TheKeyFilterSeesKeysFirstAndMaySwallowThem) {
    Load("word");
    // The owner takes Ctrl+B for bold, as the editors' key handling does.
    m_notify.swallowKey = [this](const RichKeyEvent& event) {
        // Anything but Ctrl+B goes on to the engine.
        if (event.key != RichKey::Letter || event.letter != 'B' || !event.control)
            return false;
        CHARFORMAT2 bold;
        bold.dwMask = CFM_BOLD;
        bold.dwEffects = CFE_BOLD;
        // This calls back into the core while its KeyDown is still running, so the engine must
        // bear being changed from inside the filter.
        m_core.SetCharFormat(SCF_SELECTION, bold);
        return true;
    };
    m_core.SetSel(0, 4);
    EXPECT_TRUE(m_core.KeyDown(Letter('B', true)));
    EXPECT_TRUE(m_core.Story().FormatAt(2).Has(CFE_BOLD));
    // A key the filter lets pass is the engine's, or nobody's.
    EXPECT_FALSE(m_core.KeyDown(Letter('Q', true)));
    EXPECT_TRUE(m_core.KeyDown(Key(RichKey::End)));
    EXPECT_EQ(Selection(), (CHARRANGE{4, 4}));
    // Ctrl+B, Ctrl+Q and End: the swallowed key and the one nobody wanted are recorded too.
    EXPECT_EQ(m_notify.keys.size(), 3u);
    RichKeyEvent character;
    character.message = RichKeyMessage::Char;
    character.character = U'\u00e9';
    EXPECT_TRUE(m_core.Char(character));
    EXPECT_EQ(Text(), "word\xe9");
    character.character = U'\u4e2d'; // not in the code page
    // The character counts as handled although nothing is inserted; the beep is the only sign of
    // the loss.
    EXPECT_TRUE(m_core.Char(character));
    EXPECT_EQ(Text(), "word\xe9");
    EXPECT_EQ(m_host.beeps, 1);
}

TEST_F(RichEditNotifyTest, LinksUnderTheMouseAreReportedAndMayBeSwallowed) {
    Load("go {\\v\\protect <a href=\"x\">}here{\\v\\protect </a>} now");
    CHARFORMAT2 link;
    link.dwMask = CFM_LINK;
    link.dwEffects = CFE_LINK;
    // "go " is 0 to 2, the opening tag 3 to 14, "here" 15 to 18 and the closing tag 19 to 22. Only
    // the visible word gets the link effect, so the reported range is {15, 19} without the tags.
    m_core.SetSel(15, 19);
    ASSERT_TRUE(m_core.SetCharFormat(SCF_SELECTION, link));
    // The caret waits far from the link, so that a press that moved it would show.
    m_core.SetSel(0, 0);
    m_notify = RecordingRichEditNotify();
    m_notify.swallowLinks = true;

    const POINT onLink = PointOf(16);
    m_core.Mouse(MouseAt(RichMouseMessage::Move, onLink));
    m_core.Mouse(MouseAt(RichMouseMessage::LeftDown, onLink));
    m_core.Mouse(MouseAt(RichMouseMessage::LeftUp, onLink));
    m_core.Mouse(MouseAt(RichMouseMessage::RightDown, onLink));
    m_core.Mouse(MouseAt(RichMouseMessage::LeftDoubleClick, onLink));
    ASSERT_EQ(m_notify.links.size(), 5u);
    const RichMouseMessage messages[] = {RichMouseMessage::Move, RichMouseMessage::LeftDown,
                                         RichMouseMessage::LeftUp, RichMouseMessage::RightDown,
                                         RichMouseMessage::LeftDoubleClick};
    for (size_t index = 0; index < 5; ++index) {
        EXPECT_EQ(m_notify.links[index].message, messages[index]);
        EXPECT_EQ(m_notify.links[index].range, (CHARRANGE{15, 19}));
    }
    EXPECT_EQ(Selection(), (CHARRANGE{0, 0})); // swallowed presses do not move the caret

    m_notify.swallowLinks = false;
    m_core.Mouse(MouseAt(RichMouseMessage::LeftDown, onLink));
    EXPECT_EQ(Selection(), (CHARRANGE{16, 16}));
    // Off the link, nothing is reported.
    m_notify.links.clear();
    m_core.Mouse(MouseAt(RichMouseMessage::LeftDown, PointOf(0)));
    EXPECT_TRUE(m_notify.links.empty());
}

TEST_F(RichEditNotifyTest, TheMouseFilterSeesEveryMessageFirst) {
    Load("text to click");
    m_notify.swallowMouse = [](const RichMouseEvent& event) {
        return event.message == RichMouseMessage::RightDown;
    };
    m_core.Mouse(MouseAt(RichMouseMessage::RightDown, PointOf(3)));
    m_core.Mouse(MouseAt(RichMouseMessage::LeftDown, PointOf(3)));
    m_core.Mouse(MouseAt(RichMouseMessage::Move, PointOf(5)));
    // The swallowed right press is recorded as well.
    EXPECT_EQ(m_notify.mouse.size(), 3u);
    // The move to 5 carries no left button, so it does not stretch the selection from 3.
    EXPECT_EQ(Selection(), (CHARRANGE{3, 3}));
}

TEST_F(RichEditNotifyTest, ClicksDoubleClicksAndDragsSelect) {
    Load("alpha beta gamma");
    m_core.Mouse(MouseAt(RichMouseMessage::LeftDown, PointOf(7)));
    EXPECT_EQ(Selection(), (CHARRANGE{7, 7}));
    RichMouseEvent drag = MouseAt(RichMouseMessage::Move, PointOf(8));
    // The held button is what turns a move into a drag.
    drag.leftButton = true;
    m_core.Mouse(drag);
    EXPECT_EQ(Selection(), (CHARRANGE{7, 8}));
    m_core.Mouse(MouseAt(RichMouseMessage::LeftUp, PointOf(8)));
    m_core.Mouse(MouseAt(RichMouseMessage::LeftDoubleClick, PointOf(7)));
    // The double click on "e" takes the word from 6 and the blank after it, up to 11.
    EXPECT_EQ(m_core.GetSelText(), "beta ");
    // Automatic word selection: a drag past the word takes whole words.
    m_core.SetOptions(ECOOP_OR, ECO_AUTOWORDSELECTION);
    m_core.Mouse(MouseAt(RichMouseMessage::LeftDown, PointOf(7)));
    drag.point = PointOf(13);
    m_core.Mouse(drag);
    // Pressed at 7 inside "beta" and dragged to 13 inside "gamma", both ends grow to word edges: 6
    // and 16.
    EXPECT_EQ(Selection(), (CHARRANGE{6, 16}));
    RichMouseEvent shifted = MouseAt(RichMouseMessage::LeftDown, PointOf(2));
    shifted.shift = true;
    m_core.Mouse(shifted);
    // The shifted click moves the active end to exactly 2, while the fixed end is the start of the
    // word first pressed, 6, and not the pressed position 7.
    EXPECT_EQ(Selection(), (CHARRANGE{2, 6}));
}

TEST_F(RichEditNotifyTest, TheNeededSizeIsReportedWhenTheTextGrows) {
    Load("one");
    m_notify = RecordingRichEditNotify();
    m_core.SetSel(3, 3);
    Type("x");
    // The text is wider but still one line high, so no new size is reported.
    EXPECT_TRUE(m_notify.resizes.empty());
    Press(RichKey::Return);
    ASSERT_EQ(m_notify.resizes.size(), 1u);
    const RECT needed = m_notify.resizes[0];
    EXPECT_EQ(needed.bottom - needed.top, m_core.Layout().Height());
    // Keeps the comparison above from passing with two zero heights.
    EXPECT_GT(m_core.Layout().Height(), 0);
}
