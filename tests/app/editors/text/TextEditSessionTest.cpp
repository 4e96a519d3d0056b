// The text editor's session over a new project: every kind through every
// close path (what is stored, the result, the settings written), the
// "TextDefault" rules, New and the name box with their questions, a name
// already in use, a locked object, the misspelling marks a Save Object
// leaves out, typing after protected text, and the commands' tables.
#include "app/editors/text/TextEditSession.h"
#include "app/editors/text/TextEditorCommands.h"
#include "app/editors/text/TextEditorRules.h"

#include "document/QELDoc.h"
#include "model/content/text/Text.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"
#include "support/TestPaths.h"
#include "tests/app/editors/text/TextEditorTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace textcmd;
using texttest::RecordingEditorHost;
using texttest::TextEditSessionTest;

} // namespace

// Each row is a stored string of six fields, in the order spelling, size and colour for rich text,
// then the same three for code. Colours are hexadecimal, so "ff00" is read as 0xff00. The empty
// names passed as the other two arguments leave both faces at their defaults, which is why the
// rows do not list them.
TEST(TextEditorRules, TextDefaultIsReadWithItsRules) {
    struct Case {
        const char* stored;
        TextDefaults expected;
    } const cases[] = {
        {"2 0 ff -1 500 0", {0, 12, 0xff, 0, 10, 0}},
        {"1 -14 ff00 -1 0 123456", {1, 14, 0xff00, 1, 10, 0x123456}},
        {"0 12 0 1 101 ff", {0, 12, 0, 1, 10, 0xff}},
        {"", {0, 12, 0, 0, 10, 0}},
    };
    // A value outside its range is replaced and the other fields are still used. In "2 0 ff -1 500
    // 0" spelling 2 becomes 0, size 0 becomes 12 and code size 500 becomes 10, while the colour
    // stays 0xff. A size of -14 is taken as 14. A code spelling of -1 ends equal to the rich one:
    // 0 in the first row, 1 in the second.
    for (const Case& c : cases) {
        const TextDefaults read = ReadTextDefaults(c.stored, "", "");
        EXPECT_EQ(read.richSpelling, c.expected.richSpelling) << c.stored;
        EXPECT_EQ(read.richSize, c.expected.richSize) << c.stored;
        EXPECT_EQ(read.richColor, c.expected.richColor) << c.stored;
        EXPECT_EQ(read.codeSpelling, c.expected.codeSpelling) << c.stored;
        EXPECT_EQ(read.codeSize, c.expected.codeSize) << c.stored;
        EXPECT_EQ(read.codeColor, c.expected.codeColor) << c.stored;
        EXPECT_STREQ(read.richFace, "Arial");
        EXPECT_STREQ(read.codeFace, "Courier New");
    }
    // Writing back gives the repaired values, not the text that was read, so a bad setting is put
    // in order by the next write.
    EXPECT_STREQ(FormatTextDefault(ReadTextDefaults("2 0 ff -1 500 0", "", "")), "0 12 ff 0 10 0");
}

// Kinds 3 and 6 share a caption and entry 3 of the kind box, so the entry alone does not tell the
// two apart.
TEST(TextEditorRules, KindsCaptionsPlacementsAndSizes) {
    struct Kind {
        int kind;
        const char* caption;
        bool formatBar;
        int box;
    } const kinds[] = {
        {0, "Text Editor -  Counter Edit Mode", true, 0},
        {1, "Text Editor -  Title Edit Mode", true, 1},
        {2, "Text Editor -  Text Edit Mode", true, 2},
        {3, "Text Editor -  Code Edit Mode", false, 3},
        {6, "Text Editor -  Code Edit Mode", false, 3},
    };
    for (const Kind& k : kinds) {
        EXPECT_STREQ(TextEditorCaption(k.kind), k.caption);
        EXPECT_EQ(TextKindOf(k.kind).formatBar, k.formatBar) << k.kind;
        EXPECT_EQ(KindBoxEntry(k.kind), k.box) << k.kind;
    }
    struct Placement {
        int kind;
        int placement;
        bool enabled;
    } const placements[] = {
        {3, 0, true},   {3, 1, false}, {3, 2, false}, {3, 6, false}, {3, 7, true},
        {3, 12, false}, {3, 13, true}, {2, 0, false}, {4, 0, false},
    };
    // The switch needs both the kind and the placement to fit: Generic Code (3) has it at
    // placements 0, 7 and 13 but not at 1, 2, 6 or 12, and kinds 2 and 4 lack it even at 0.
    for (const Placement& p : placements)
        EXPECT_EQ(NoPositioningEnabled(p.kind, p.placement), p.enabled)
            << p.kind << " at " << p.placement;
    EXPECT_EQ(ListedPlacement(12), 12);
    EXPECT_EQ(ListedPlacement(7), 0) << "not in the list: in Body";
    struct Size {
        const char* text;
        bool valid;
        int points;
    } const sizes[] = {{"0", false, 0},  {"999", true, 999}, {"1000", false, 1000},
                       {"14", true, 14}, {"-3", false, -3},  {"12345", false, 1234},
                       {"abc", false, 0}};
    // The size is written even when the text is refused: "1000" returns false but leaves 1000, and
    // "abc" leaves 0. The start value of -99 shows that the call really wrote it. "12345" gives
    // 1234 because only four characters count.
    for (const Size& size : sizes) {
        int points = -99;
        EXPECT_EQ(ParseFontSizeText(size.text, points), size.valid) << size.text;
        EXPECT_EQ(points, size.points) << size.text;
    }
    EXPECT_EQ(FontSizeEntry(14), kDefaultFontSizeEntry);
    // The window is 600 wide. Centred over a parent 400 wide it would start at (400 - 600) / 2 =
    // -100, which is raised to 0.
    const RECT placed = DefaultTextEditorRect(RECT{0, 0, 400, 300});
    EXPECT_EQ(placed.left, 0) << "clamped to the origin";
    EXPECT_EQ(placed.right - placed.left, 600);
    // Here the parent is 1000 by 800 at 100, 50. The left edge is 100 + (1000 - 600) / 2 = 300,
    // and a top of 250 is 50 + (800 - 400) / 2, that is a height of 400.
    const RECT centred = DefaultTextEditorRect(RECT{100, 50, 1100, 850});
    EXPECT_EQ(centred.left, 300);
    EXPECT_EQ(centred.top, 250);
}

// The menu order is not the order of the ids: HTML5 comes first although its declaration belongs
// to 25008, the highest id used here, and 4.01 Strict, whose id is 25000, comes last.
TEST(TextEditorRules, DoctypesAreListedHtml5FirstWithTheirDeclarations) {
    const std::vector<int> order = DoctypeMenuOrder();
    ASSERT_EQ(order.size(), 9u);
    EXPECT_STREQ(FindDoctype(order.front())->label, "HTML5");
    EXPECT_STREQ(FindDoctype(order.back())->label, "4.01 Strict");
    EXPECT_STREQ(FindDoctype(25008)->text, "<!DOCTYPE HTML>");
    EXPECT_STREQ(FindDoctype(25000)->text, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\r\n"
                                           "   \"http://www.w3.org/TR/html4/strict.dtd\">");
    // The search text holds the line break, the blanks and the opening quote together, so it
    // matches one exact indent: a declaration with four blanks would fail the check for three
    // below, and the reverse.
    EXPECT_NE(std::string(FindDoctype(25007)->text).find("\r\n    \"http"), std::string::npos)
        << "four blanks for XHTML Basic";
    for (int id = 25001; id <= 25006; ++id)
        EXPECT_NE(std::string(FindDoctype(id)->text).find("\r\n   \"http://www.w3.org/"),
                  std::string::npos)
            << id;
}

// The facts are the kind, the placement, whether the control can undo, whether it can redo, and
// whether the spelling engine is there. Rows with four values leave the last one at its default,
// which is enough for commands that do not depend on the engine.
TEST(TextEditorCommands, EnablingFollowsTheKindThePlacementAndTheControl) {
    struct Case {
        const char* what;
        int command;
        EditorCommandFacts facts;
        bool enabled;
    } const cases[] = {
        {"bold in rich text", kBold, {2, 0, false, false}, true},
        {"bold in a title", kBold, {1, 0, false, false}, true},
        {"bold in code", kBold, {3, 0, false, false}, false},
        {"full justify in HTML", kJustifyFull, {5, 0, false, false}, false},
        {"no positioning in body code", kNoCssPositioning, {3, 0, false, false}, true},
        {"no positioning in header code", kNoCssPositioning, {3, 1, false, false}, false},
        {"no positioning in rich text", kNoCssPositioning, {2, 0, false, false}, false},
        {"bullets in rich text", kBulleted, {2, 0, false, false}, true},
        {"numbers in a counter", kNumbered, {0, 0, false, false}, false},
        {"undo with nothing to undo", kUndo, {2, 0, false, false}, false},
        {"undo by its key", kKeyUndo, {2, 0, true, false}, true},
        {"redo", kRedo, {2, 0, false, true}, true},
        {"print", kPrint, {2, 0, true, true}, true},
        {"print by its key in a title", kKeyPrint, {1, 0, false, false}, true},
        {"word processor", kWordProcessor, {3, 0, false, false}, true},
        {"spelling checker without the engine", kSpelling, {2, 0, true, true, false}, false},
        {"spelling checker with the engine", kSpelling, {2, 0, false, false, true}, true},
        {"spelling checker in code", kSpelling, {3, 0, false, false, true}, true},
        {"spelling preferences without the engine",
         kSpellingPreferences,
         {2, 0, true, true, false},
         false},
        {"spelling preferences with the engine",
         kSpellingPreferences,
         {1, 0, false, false, true},
         true},
        {"dictionaries without the engine", kDictionaries, {2, 0, false, false, false}, false},
        {"dictionaries with the engine", kDictionaries, {2, 0, false, false, true}, true},
        {"spelling of a word without the engine", kSpellDialog, {2, 0, false, false, false}, false},
        {"find by its key", kKeyFind, {2, 0, true, true}, true},
        {"replace by its key in code", kKeyReplace, {3, 0, false, false}, true},
        {"insert link in rich text", kInsertLink, {2, 0, false, false}, true},
        {"insert link in code", kInsertLink, {3, 0, false, false}, false},
        {"expand hyperlinks in a title", kExpandHyperlinks, {1, 0, false, false}, false},
        {"options and filters in a counter", kOptionsAndFilters, {0, 0, false, false}, true},
        {"help has no handler", kHelp, {2, 0, true, true}, false},
        {"save object", kKeySaveObject, {3, 12, false, false}, true},
        {"paste plain text", kPastePlainText, {3, 0, false, false}, true},
    };
    // A menu command and its key command are separate ids that need the same answer, so several
    // rows ask by the key id. Spelling commands depend on the engine and not on the kind: the
    // checker is enabled in code too. Help stays disabled with every fact in its favour.
    for (const Case& c : cases)
        EXPECT_EQ(EditorCommandEnabled(c.command, c.facts), c.enabled) << c.what;
    struct Key {
        int key;
        bool ctrl, shift, alt;
        int command;
    } const keys[] = {
        {kEditorKeyTab, false, false, false, kKeyTab},
        {kEditorKeyReturn, false, false, true, kKeyAltEnter},
        {kEditorKeyEscape, false, false, false, kKeyEscape},
        {'V', true, true, false, kKeyPastePlain},
        {'V', true, false, false, kKeyPaste},
        {'B', true, false, false, 0},
        {'W', false, false, true, kWordProcessor},
    };
    // The modifiers are part of the match: Ctrl+V and Ctrl+Shift+V are different commands. A
    // combination without an entry, such as Ctrl+B, gives 0, which leaves the key to whoever
    // handles it next.
    for (const Key& k : keys)
        EXPECT_EQ(EditorKeyCommand(k.key, k.ctrl, k.shift, k.alt), k.command) << k.key;
    // A key command that doubles a menu command is mapped onto it, so both run one handler. A key
    // without such a partner, like Tab, is returned unchanged.
    EXPECT_EQ(EditorHandlerOf(kKeyNew), kNew);
    EXPECT_EQ(EditorHandlerOf(kKeyTab), kKeyTab);
    // The format bar shows the Rich Text buttons only for rich text.
    const auto richButtons = FormatBarShownButtons(2).size();
    // The bars are compared by difference and not by total, so a button added for all kinds does
    // not disturb this test: a title shows six fewer than rich text, Generic Code one more on the
    // file bar.
    EXPECT_EQ(FormatBarShownButtons(1).size(), richButtons - 6);
    EXPECT_EQ(FileBarShownButtons(3).size(), FileBarShownButtons(2).size() + 1)
        << "No CSS Positioning for Generic Code";
}

// The result does not say by itself whether the text was stored. Escape answered Yes stores it and
// still returns 2, while the close box answered Yes returns 1. Only the answer Cancel gives 0. The
// Cancel path drops a modified text without a question, and an unmodified text is not asked about
// either.
TEST_F(TextEditSessionTest, EveryKindThroughEveryClosePath) {
    struct Case {
        const char* what;
        int kind;
        TextClosePath path;
        bool modified;
        int answer;
        int result;
        bool stored;
        bool defaultsWritten;
        bool fontListWritten;
        bool asked;
    } const cases[] = {
        {"rich, save and close", 2, TextClosePath::SaveAndClose, true, IDYES, 1, true, true, true,
         false},
        {"code, save and close", 3, TextClosePath::SaveAndClose, true, IDYES, 1, true, true, true,
         false},
        {"counter, escape, yes", 0, TextClosePath::Escape, true, IDYES, 2, true, false, false,
         true},
        {"svg, escape, no", 4, TextClosePath::Escape, true, IDNO, 2, false, false, false, true},
        {"rich, escape, cancel", 2, TextClosePath::Escape, true, IDCANCEL, 0, false, false, false,
         true},
        {"html, close box, yes", 5, TextClosePath::CloseBox, true, IDYES, 1, true, false, true,
         true},
        {"title, close box, no", 1, TextClosePath::CloseBox, true, IDNO, 2, false, false, true,
         true},
        {"header, close box unmodified", 6, TextClosePath::CloseBox, false, IDYES, 2, false, false,
         true, false},
        {"rich, cancel", 2, TextClosePath::Cancel, true, IDYES, 2, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp for the test, so each row first takes that state
        // down and builds it anew. Without this, a setting written by one row would still be found
        // by the next and the "not written" checks would fail. Ending on SetUp keeps the pair
        // balanced for the framework's last TearDown.
        TearDown();
        SetUp();
        // A new host drops the questions recorded by the row before. It must be in place before
        // Open, and the answer must be set before Close asks for it.
        m_host = RecordingEditorHost();
        Open(c.kind, "");
        m_host.answer = c.answer;
        if (c.modified)
            Type("abc");
        const int result = m_session->Close(c.path);
        EXPECT_EQ(result, c.result) << c.what;
        // A text that was not stored may have no string at all, and building a std::string from
        // null is undefined, so null is read as empty.
        const std::string stored = Text()->GetText() ? Text()->GetText() : "";
        EXPECT_EQ(stored.find("abc") != std::string::npos, c.stored) << c.what << ": " << stored;
        if (c.stored) {
            EXPECT_EQ(Text()->GetTextKind(), c.kind) << c.what;
            // Only rich text (2) is stored as RTF. Counters and titles have a format bar as well,
            // but their text is stored plain, like that of the code kinds.
            EXPECT_EQ(Text()->GetStreamFormat(),
                      c.kind == 2 ? CQELText::kStreamRTF : CQELText::kStreamPlainText)
                << c.what;
            // rfind with position 0 can match only at the very start, so this is a test for the
            // prefix.
            EXPECT_EQ(stored.rfind("{\\rtf", 0) == 0, c.kind == 2) << c.what;
        }
        // The two settings follow different rules. The text defaults are written by Save and Close
        // only. The web-safe switch is written by the close box too, even after No or with nothing
        // modified, but not by Escape or Cancel.
        EXPECT_EQ(Setting(kTextDefaultKey) != "<none>", c.defaultsWritten) << c.what;
        EXPECT_EQ(SettingNumber(kOnlyWebSafeKey) != kUnset, c.fontListWritten) << c.what;
        EXPECT_EQ(!m_host.questions.empty(), c.asked) << c.what;
    }
}

// A title has no width key of its own, so it appears twice, once against each key, to show that a
// dragged ruler writes neither.
TEST_F(TextEditSessionTest, SaveAndCloseWritesTheWidthKeyOnlyAfterADragOfRichOrGenericCode) {
    struct Case {
        int kind;
        bool dragged;
        const char* key;
        bool written;
    } const cases[] = {
        {2, true, kTextRtfDefWidthKey, true},   {2, false, kTextRtfDefWidthKey, false},
        {3, true, kTextCodeDefWidthKey, true},  {1, true, kTextRtfDefWidthKey, false},
        {1, true, kTextCodeDefWidthKey, false},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        m_host = RecordingEditorHost();
        Open(c.kind);
        m_host.ruler = 321;
        m_host.rulerDragged = c.dragged;
        EXPECT_EQ(m_session->Close(TextClosePath::SaveAndClose), 1);
        // 321 is an unusual width, so finding it means this close wrote it; an unset key or a
        // default counts as not written.
        EXPECT_EQ(SettingNumber(c.key) == 321, c.written) << c.kind << " " << c.key;
    }
}

// The steps build on each other: Cancel must leave the text modified, so that the next call has
// something to ask about and to save.
TEST_F(TextEditSessionTest, NewAndTheNameBoxAskBeforeLeavingAModifiedText) {
    Open(2, "{\\rtf1 first}");
    CQELText* first = Text();
    Type(" more");
    m_host.answer = IDCANCEL;
    EXPECT_FALSE(m_session->NewText());
    ASSERT_EQ(m_host.questions.size(), 1u);
    EXPECT_EQ(m_host.questions[0], kSaveNewQuestion);
    EXPECT_EQ(Text(), first) << "Cancel stays";
    m_host.answer = IDYES;
    EXPECT_TRUE(m_session->NewText());
    // Yes has to store the text before the session moves on, because the control is then used for
    // the new one. The pointer to the first text stays valid, as its object is still on the page.
    EXPECT_NE(std::string(first->GetText()).find("more"), std::string::npos) << "Yes saved";
    EXPECT_NE(Text(), first);
    EXPECT_EQ(Text()->GetTextKind(), 2) << "a new text of the kind";
    EXPECT_EQ(m_host.listed.size(), 1u);
    // FindObject gives a position from 1 up, and a value below 1 for an object that is not on the
    // page.
    EXPECT_GE(m_page->FindObject(m_session->Object()), 1) << "on the page at once";
    EXPECT_EQ(m_host.nameBox, Text()->GetName());
    // Back to the first by its name: nothing modified, nothing asked.
    m_host.questions.clear();
    EXPECT_TRUE(m_session->ChooseName(first->GetName()));
    EXPECT_TRUE(m_host.questions.empty());
    EXPECT_EQ(Text(), first);
    // The control is loaded from the stored text, so finding the typed words here shows that the
    // save reached the object and not only the screen.
    EXPECT_NE(m_engine->GetTextRange(0, -1).find("first more"), std::string::npos);
}

// Both texts are open on the same project, so the second one can collide with the first one's
// name.
TEST_F(TextEditSessionTest, ANameInUseIsRefusedAndTheOldNameOfARenamedTextStaysOnIt) {
    CQELObject* other = Open(2, "{\\rtf1 other}");
    const std::string otherName = other->GetGeometry()->GetName();
    Open(2, "{\\rtf1 mine}");
    const std::string myName = Text()->GetName();
    // The typed name is told to the session and also put in the host's box, since the test host
    // does not link the two. Both must be set to imitate a user typing.
    m_session->TypeName(otherName.c_str());
    m_host.nameBox = otherName;
    m_session->SaveObject();
    ASSERT_FALSE(m_host.messages.empty());
    EXPECT_EQ(m_host.messages[0], kNameInUseMessage);
    EXPECT_EQ(Text()->GetName(), myName) << "also when the box still shows the other name";
    // A new name; the old one chosen in the (not refilled) box keeps the
    // window on its text.
    m_host.messages.clear();
    m_session->TypeName("renamed");
    m_host.nameBox = "renamed";
    m_session->SaveObject();
    EXPECT_STREQ(Text()->GetName(), "renamed");
    CQELText* renamed = Text();
    // After the rename no text carries the old name, so choosing it finds nothing. The call
    // reports false and the session must not be left without a text.
    EXPECT_FALSE(m_session->ChooseName(myName.c_str()));
    EXPECT_EQ(Text(), renamed);
}

// A new width and added text would each be a reason to resize or move the object. Both are
// applied, so that the unchanged values below are due to the lock.
TEST_F(TextEditSessionTest, ALockedObjectIsNotMovedAndKeepsItsLock) {
    CQELObject* object = Open(2, "{\\rtf1 locked}");
    object->SetLock(1);
    double x = 0, y = 0;
    object->GetViewPosition(x, y);
    const RECT before = Text()->GetBoundRect();
    m_session->SetTextWidth(250, 300);
    Type(" text");
    m_session->SaveObject();
    double afterX = 0, afterY = 0;
    object->GetViewPosition(afterX, afterY);
    EXPECT_EQ(object->GetLock(), 1u);
    EXPECT_DOUBLE_EQ(afterX, x);
    EXPECT_DOUBLE_EQ(afterY, y);
    // Widths are compared, not edges, so this check is about size alone; the position is covered
    // by the two checks before it.
    EXPECT_EQ(Text()->GetBoundRect().right - Text()->GetBoundRect().left,
              before.right - before.left)
        << "resize mode 0";
}

// Generic Code is measured before and after the save, since its box may have any size. The SVG
// text has no earlier box worth comparing and is held to the fixed layout height.
TEST_F(TextEditSessionTest, CodeTextsKeepOrGetTheirBoxAndANewObjectGoesOnItsPageOnce) {
    CQELObject* generic = Open(3, "a();");
    const RECT box = Text()->GetBoundRect();
    Type(" b();");
    m_session->SaveObject();
    EXPECT_EQ(Text()->GetBoundRect().right - Text()->GetBoundRect().left, box.right - box.left)
        << "Generic Code keeps its box";
    EXPECT_STREQ(Text()->GetText(), "a(); b();");
    (void)generic;
    // With false as the third argument the object is made but not put on the page, the state of a
    // text that has not been saved yet.
    CQELObject* fresh = Open(4, "", false);
    EXPECT_LT(m_page->FindObject(fresh), 1);
    Type("<svg/>");
    m_session->SaveObject();
    EXPECT_GE(m_page->FindObject(fresh), 1) << "Save Object placed it";
    // The count is taken after the first save, so a second save that added the object again would
    // raise it by one.
    const int used = m_page->GetUsedCount();
    m_session->SaveObject();
    EXPECT_EQ(m_page->GetUsedCount(), used) << "added once";
    const RECT svg = Text()->GetBoundRect();
    // The laid out height is 200, and the bounding rectangle's bottom minus top comes out one
    // greater, 201.
    EXPECT_EQ(svg.bottom - svg.top, 200 + 1) << "the other code kinds lay out 200 pixels high";
}

// The text is "one twoo three", so positions 4 to 8 cover "twoo" and 9 to 14 cover "three". One
// gets the marking colour and the other a user's yellow, to show that the save removes by colour
// and not every background.
TEST_F(TextEditSessionTest, SaveObjectLeavesTheMisspellingMarksOutOfTheStoredText) {
    Open(2, "{\\rtf1 one twoo three}");
    CHARFORMAT2 mark;
    mark.dwMask = CFM_BACKCOLOR;
    // With CFM_BACKCOLOR in the mask, an effects value of 0 turns the automatic background off. If
    // CFE_AUTOBACKCOLOR were set, the colour given below would be ignored.
    mark.dwEffects = 0;
    mark.crBackColor = CTextEditSession::kMisspellingColor;
    m_engine->SetSel(4, 8);
    m_engine->SetCharFormat(SCF_SELECTION, mark);
    CHARFORMAT2 yellow = mark;
    yellow.crBackColor = RGB(255, 255, 0);
    m_engine->SetSel(9, 14);
    m_engine->SetCharFormat(SCF_SELECTION, yellow);
    // The mark must be in the control's own RTF first; otherwise its absence from the stored text
    // would prove nothing.
    ASSERT_NE(m_engine->StreamOut(SF_RTF).find("\\red224\\green102\\blue101"), std::string::npos);
    m_session->SaveObject();
    const std::string stored = Text()->GetText();
    // The search is for the colour's entry in the RTF colour table, so the save must drop the
    // entry too and not just the references to it.
    EXPECT_EQ(stored.find("\\red224\\green102\\blue101"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\\red255\\green255\\blue0"), std::string::npos) << "other colours stay";
    // Reopened: no marks.
    CRichEditCore reopened;
    ASSERT_EQ(reopened.StreamIn(SF_RTF, stored), RtfReadResult::Ok);
    reopened.SetSel(4, 8);
    const CHARFORMAT2 back = reopened.GetCharFormat(SCF_SELECTION);
    EXPECT_TRUE(back.dwEffects & CFE_AUTOBACKCOLOR);
    // The control itself keeps its marks.
    m_engine->SetSel(4, 8);
    // The marks are left out of what is stored, not removed from the control, so a save in the
    // middle of editing does not make them vanish from the screen.
    EXPECT_EQ(m_engine->GetCharFormat(SCF_SELECTION).crBackColor,
              CTextEditSession::kMisspellingColor);
}

// The toggles work from the format state last reported and not from a fresh look at the control,
// so the state is refreshed after the selection changes and before the first toggle.
TEST_F(TextEditSessionTest, FormatCommandsFollowTheKindAndTheToggles) {
    Open(2, "{\\rtf1 plain {\\b bold}}");
    // A mixed selection reports no bold; with the toggle on, Bold sets it.
    m_engine->SetSel(0, -1);
    m_session->RefreshFormatState();
    m_session->ToggleEffect(CFE_BOLD); // on: bold set
    EXPECT_TRUE(m_engine->GetCharFormat(SCF_SELECTION).dwEffects & CFE_BOLD);
    m_session->ToggleEffect(CFE_BOLD); // off: the reported bit flipped
    EXPECT_FALSE(m_engine->GetCharFormat(SCF_SELECTION).dwEffects & CFE_BOLD);
    m_session->Justify(PFA_JUSTIFY);
    EXPECT_EQ(m_host.justifyTips, 1);
    EXPECT_EQ(m_engine->GetParaFormat().wAlignment, PFA_JUSTIFY);
    m_session->ToggleNumbering(PFN_ARABIC);
    PARAFORMAT2 numbered = m_engine->GetParaFormat();
    EXPECT_EQ(numbered.wNumbering, PFN_ARABIC);
    EXPECT_EQ(numbered.wNumberingStyle, PFNS_PERIOD);
    EXPECT_EQ(numbered.dxStartIndent, 300);
    // Asking for the numbering that is already set removes it. A first call sets the style, the
    // period after the number and an indent of 300 twips together.
    m_session->ToggleNumbering(PFN_ARABIC);
    EXPECT_EQ(m_engine->GetParaFormat().wNumbering, 0);
    EXPECT_FALSE(m_session->ApplySizeText("1000"));
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0], kInvalidFontSizeMessage);
    EXPECT_TRUE(m_session->ApplySizeText("999"));
    // The control keeps heights in twips, 20 to a point, so 999 points are 19980. This is the
    // largest size accepted; 1000 above is refused with a message.
    EXPECT_EQ(m_engine->GetCharFormat(SCF_SELECTION).yHeight, 999 * 20);
    // 999 comes back as a typed number, while 14 below is reported as an entry of the size list.
    EXPECT_EQ(m_session->RefreshFormatState().typedSize, 999);
    EXPECT_TRUE(m_session->ApplySizeText("14"));
    EXPECT_EQ(m_session->RefreshFormatState().sizeEntry, kDefaultFontSizeEntry);
}

TEST_F(TextEditSessionTest, PastePlainTextStraightensQuotesAndCodeKindsPasteAsText) {
    Open(3, "");
    // 0x91 and 0x92 are the curly single quotes of Windows-1252. A hexadecimal escape takes in
    // every hex digit that follows it, so these strings must not have a letter from a to f or a
    // digit right after the code.
    m_session->PastePlainText("it\x92s \x91quoted\x92");
    EXPECT_EQ(m_engine->GetTextRange(0, -1), "it's 'quoted'");
    EXPECT_TRUE(m_engine->GetModify());
    m_session->SelectAll();
    EXPECT_EQ(m_engine->GetSel().cpMin, 0);
    // Everything is selected, so the paste replaces the whole text. The ordinary Paste takes the
    // plain route for a code kind and straightens the quotes as well.
    m_session->Paste(true, "x\x92y");
    EXPECT_EQ(m_engine->GetTextRange(0, -1), "x'y") << "code pastes its text plainly";
}

TEST_F(TextEditSessionTest, NoCssPositioningActsOnlyForGenericCode) {
    CQELObject* object = Open(3, "code();");
    EXPECT_TRUE(m_session->NoPositioningApplicable());
    m_session->ToggleNoPositioning();
    EXPECT_TRUE(m_session->NoPositioning());
    // The switch changes no character, yet it marks the control as modified; otherwise leaving the
    // text would lose the choice without a question.
    EXPECT_TRUE(m_engine->GetModify());
    m_session->SaveObject();
    // The object gets its placement only through the save; until then the choice lives in the
    // session.
    EXPECT_TRUE(object->HasPlacementFlags(CQELObject::kPlaceInFlow));
    Open(2, "");
    m_session->ToggleNoPositioning();
    EXPECT_FALSE(m_session->NoPositioning()) << "rich text has no switch";
}

// Import HTML opens the editor on a new text placed in the page's flow: the
// first load keeps that state, a text switched to later reads its own.
TEST_F(TextEditSessionTest, ImportHtmlsTextStartsInThePagesFlow) {
    // The third argument keeps the object off the page and the fourth makes the session start with
    // the switch on. The object does not carry the flag yet, so the session's state must not be
    // read from it on this first load.
    CQELObject* object = Open(3, "<p>imported</p>", false, true);
    EXPECT_FALSE(object->HasPlacementFlags(CQELObject::kPlaceInFlow));
    EXPECT_TRUE(m_session->NoPositioning());
    m_session->SaveObject();
    EXPECT_TRUE(object->HasPlacementFlags(CQELObject::kPlaceInFlow));
    // This later text is opened without the import state. If the session held on to the earlier
    // value, an ordinary object would be moved into the flow by its next save.
    CQELObject* other = Open(3, "other();");
    EXPECT_FALSE(m_session->NoPositioning());
    EXPECT_FALSE(other->HasPlacementFlags(CQELObject::kPlaceInFlow));
}

TEST_F(TextEditSessionTest, ADoctypeReplacesAllTextUnlessCtrlIsHeld) {
    Open(3, "old");
    m_session->InsertDoctype(25008, false);
    EXPECT_EQ(m_engine->GetTextRange(0, -1), "<!DOCTYPE HTML>");
    // The caret is put at the start, so the declaration inserted with Ctrl lands in front of the
    // existing one. Without Ctrl the selection does not matter, as the whole text goes.
    m_engine->SetSel(0, 0);
    m_session->InsertDoctype(25008, true);
    EXPECT_EQ(m_engine->GetTextRange(0, -1), "<!DOCTYPE HTML><!DOCTYPE HTML>");
}

// The text ends with a run that is both protected and hidden, like the hidden part of a link. A
// character typed at its end would normally take over the format before it, and so be invisible
// and locked.
TEST_F(TextEditSessionTest, TypingRightAfterProtectedTextLandsAfterItInPlainForm) {
    Open(2, "{\\rtf1 see {\\protect\\v <a>}}");
    const int end = m_engine->GetTextLength();
    m_engine->SetSel(end, end);
    // True means the key has been dealt with and must not be passed on, or the character would
    // appear twice.
    ASSERT_TRUE(m_session->TypeAfterProtected('x'));
    EXPECT_EQ(m_engine->GetTextRange(end, end + 1), "x");
    EXPECT_EQ(m_engine->GetSel().cpMin, end + 1);
    // A caret reports the format for the next insertion, so the typed character itself is selected
    // to read what it really got.
    m_engine->SetSel(end, end + 1);
    const CHARFORMAT2 typed = m_engine->GetCharFormat(SCF_SELECTION);
    EXPECT_FALSE(typed.dwEffects & (CFE_PROTECTED | CFE_HIDDEN));
    m_engine->SetSel(1, 1);
    EXPECT_FALSE(m_session->TypeAfterProtected('y')) << "elsewhere the key goes on";
}

// ---- Files ----------------------------------------------------------------------------

namespace {

std::string Fixture(const char* name) {
    return FixtureFile(std::string("texteditor/") + name);
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string rather than an error.
std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

// A .txt file opened in Generic Code turns the text into rich text, and .js or .HTML turn it into
// Generic Code, the extension's case being ignored. An .rtf file leaves a title or rich text as it
// is but makes SVG code Generic Code, which then holds the words without their formatting.
TEST_F(TextEditSessionTest, AnOpenedFilesExtensionDecidesItsKindAndOnlySaveObjectStoresIt) {
    const struct {
        int kind;
        const char* file;
        int kindAfter;
        const char* stored; // after Save Object (RTF for Rich Text: a part of it)
    } cases[] = {
        {CQELText::kKindRichText, "notes.txt", CQELText::kKindRichText, "plain notes"},
        {CQELText::kKindGenericCode, "notes.txt", CQELText::kKindRichText, "second line"},
        {CQELText::kKindTitle, "styled.rtf", CQELText::kKindTitle, "Styled bold text"},
        {CQELText::kKindRichText, "styled.rtf", CQELText::kKindRichText, "\\b bold"},
        {CQELText::kKindSVGCode, "styled.rtf", CQELText::kKindGenericCode, "Styled bold text"},
        {CQELText::kKindRichText, "script.js", CQELText::kKindGenericCode, "var a = 1;"},
        {CQELText::kKindRichText, "page.HTML", CQELText::kKindGenericCode, "<body>Hi</body>"},
    };
    for (const auto& c : cases) {
        Open(c.kind, "before");
        const std::string path = Fixture(c.file);
        m_ui->QueueFile(CString(path.c_str()));
        ASSERT_TRUE(m_session->OpenFile()) << c.file;
        EXPECT_EQ(m_session->Kind(), c.kindAfter) << c.file;
        EXPECT_STREQ(Text()->GetText(), "before") << "the text object waits for Save Object";
        EXPECT_EQ(m_engine->GetTextRange(0, -1).find("before"), std::string::npos) << c.file;
        EXPECT_FALSE(m_engine->GetModify()) << c.file;
        // The control counts as unmodified after loading, yet Save Object still stores the text
        // and its new kind: it does not depend on the modified flag.
        m_session->SaveObject();
        EXPECT_EQ(Text()->GetTextKind(), c.kindAfter) << c.file;
        EXPECT_NE(std::string(Text()->GetText()).find(c.stored), std::string::npos)
            << c.file << ": " << Text()->GetText();
    }
}

// Cancel ends the call before the picker opens, so no file is queued for it. No goes on to the
// picker, where the empty entry stands for a cancelled choice.
TEST_F(TextEditSessionTest, OpenFileAsksFirstWhenModifiedAndCancelOrNoFileLoadsNothing) {
    Open(CQELText::kKindRichText, "kept");
    Type("!");
    m_host.answer = IDCANCEL;
    EXPECT_FALSE(m_session->OpenFile());
    ASSERT_EQ(m_host.questions.size(), 1u);
    EXPECT_EQ(m_host.questions[0], "Do you wish to save the current text Object");
    m_host.answer = IDNO;
    m_ui->QueueFile(std::nullopt);
    EXPECT_FALSE(m_session->OpenFile()) << "the picker cancelled";
    // A file that cannot be read must be noticed before the control is emptied, or the typed text
    // checked below would be gone.
    EXPECT_FALSE(m_session->LoadFile((m_folder->Path() + "/missing.txt").c_str()));
    EXPECT_NE(m_engine->GetTextRange(0, -1).find("kept!"), std::string::npos);
}

// The answers are used in the order the questions come: first whether to copy the head to the
// page's header, then whether to take it out of the loaded text. Loading itself succeeds in every
// row, whatever is answered or missing in the file.
TEST_F(TextEditSessionTest, TheHeadOfAnHtmlFileGoesToThePagesHeaderWhenAccepted) {
    const struct {
        const char* file;
        std::vector<int> answers;
        bool withPage;
        std::vector<std::string> said; // questions after the first, and messages
        const char* header;            // the page's header code after
        const char* controlAfter;      // a part the control holds (or not: "!" first)
    } cases[] = {
        // Declined: loaded unchanged.
        {"page.HTML", {IDNO}, true, {}, "", "<title>Page</title>"},
        // Accepted: the head content up to the line break before </HEAD;
        // the header's question answered Yes removes it.
        {"page.HTML", {IDYES, IDYES}, true, {"added"}, "\r<title>Page</title>", "!<title>"},
        {"page.HTML", {IDYES, IDNO}, true, {"added"}, "\r<title>Page</title>", "<title>Page"},
        // Without a current page: selected, nothing copied.
        {"page.HTML", {IDYES}, false, {}, "", "<title>Page</title>"},
        {"unclosed.htm", {IDYES}, true, {"A close \"</HEAD>\" tag was not found."}, "", "<title>"},
        {"nobracket.html", {}, true, {"An open \"<HEAD\" tag was found"}, "", "no bracket"},
    };
    for (const auto& c : cases) {
        Open(CQELText::kKindRichText);
        // All rows share one page, so header code left by an earlier row is cleared before the
        // next is judged.
        if (m_page->GetHeaderCode())
            m_page->SetHeaderCodeText("");
        if (!c.withPage)
            SetCurrentSceneIndex(-1);
        m_host.questions.clear();
        m_host.messages.clear();
        m_host.yesNoAnswers = c.answers;
        ASSERT_TRUE(m_session->LoadFile(Fixture(c.file).c_str())) << c.file;
        // The questions are gathered first and the messages after them. This is the order the rows
        // expect, not necessarily the order in which they were shown.
        std::vector<std::string> said = m_host.questions;
        // The opening question has a fixed start and is dropped. The row for a tag without its
        // bracket does not get it, which is why the removal is conditional.
        if (!said.empty() && said[0].rfind("Your HTML file has <HEAD> tags.\n\n", 0) == 0)
            said.erase(said.begin());
        said.insert(said.end(), m_host.messages.begin(), m_host.messages.end());
        // This must stop the test on a difference, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(said.size(), c.said.size()) << c.file;
        for (size_t i = 0; i < said.size(); ++i)
            EXPECT_NE(said[i].find(c.said[i] == std::string("added") ? "The Header information was "
                                                                       "added to the header '"
                                                                     : c.said[i]),
                      std::string::npos)
                << said[i];
        const std::string header = m_page->GetHeaderCodeText() ? m_page->GetHeaderCodeText() : "";
        // The header column serves only as empty or not empty here: the test looks for the closing
        // title tag and does not compare the whole text.
        EXPECT_EQ(header.find("</title>") != std::string::npos, *c.header != 0) << header;
        // "</title>" has eight characters, so the last eight must be exactly that; a line break
        // carried over from before the closing head tag would shift them.
        if (*c.header)
            EXPECT_EQ(header.substr(header.size() - 8), "</title>")
                << "no line break before </HEAD";
        const std::string control = m_engine->GetTextRange(0, -1);
        if (c.controlAfter[0] == '!')
            EXPECT_EQ(control.find(c.controlAfter + 1), std::string::npos) << control;
        else
            EXPECT_NE(control.find(c.controlAfter), std::string::npos) << control;
        // A row without a current page has deselected it, so the page is made current again for
        // the rows that follow.
        m_document->SetCurrentScene(m_page);
    }
}

TEST_F(TextEditSessionTest, SaveAsFileWritesRtfOnlyForAnRtfFile) {
    const struct {
        int kind;
        const char* name;
        bool rtf;
    } cases[] = {{CQELText::kKindRichText, "copy.txt", false},
                 {CQELText::kKindGenericCode, "x.rtf", true},
                 {CQELText::kKindRichText, "y.RTF", true},
                 {CQELText::kKindHTMLBody, "z.htm", false}};
    for (const auto& c : cases) {
        Open(c.kind,
             c.kind == CQELText::kKindRichText ? "{\\rtf1 saved {\\b words}}" : "saved words");
        const std::string path = m_folder->Path() + "/" + c.name;
        // The stream is a temporary that is closed at the end of this statement, so the old
        // content is on disk before the session writes to the same path.
        std::ofstream(path) << "old content that is longer";
        m_ui->QueueFile(CString(path.c_str()));
        EXPECT_TRUE(m_session->SaveAsFile()) << c.name;
        const std::string written = FileText(path);
        EXPECT_EQ(written.rfind("{\\rtf", 0) == 0, c.rtf) << c.name << ": " << written;
        EXPECT_NE(written.find("words"), std::string::npos) << written;
        EXPECT_EQ(written.find("old content"), std::string::npos) << "emptied first";
        EXPECT_FALSE(m_engine->GetModify());
    }
    m_ui->QueueFile(std::nullopt);
    EXPECT_FALSE(m_session->SaveAsFile());
}
