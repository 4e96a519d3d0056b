// Users' journeys through the text editor: a text typed into a new rich
// text from Insert > Text, made bold from the Format menu and stored with
// Alt+Enter, then opened again from Object > Text Editor and left with
// File > Cancel; a code text from Insert > Code Text closed by Escape with
// its question answered Yes; File > Print and Ctrl+P, which show the print
// dialog (cancelled: printing itself cannot run under Xvfb), and Alt+W,
// which hands the desktop's opener a fresh file, none of them touching the
// text; a title from Insert > Title made bold in the Title Editor and
// placed by Alt+Enter, then opened again from Object > Text Editor and left
// with Escape; Insert > Import HTML with File > Open File and Save As File.
// What the project holds is read back with `qeltool dump`, and the
// view shows what was stored.
#include "gui/GuiHarness.h"
#include "gui/JourneyFixture.h"
#include "platform/system/KnownFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace gui {
namespace {

struct DumpedText {
    int kind = -1;
    std::string text;
    std::string flags;
};

// The texts of a dump (geometries with a text kind), in its order.
std::vector<DumpedText> DumpedTexts(const std::string& dump) {
    static const std::regex text("\"textKind\":(-?\\d+),[^{}]*?\"flags\":\"([^\"]*)\",[^{}]*?"
                                 "\"text\":\"((?:[^\"\\\\]|\\\\.)*)\"");
    std::vector<DumpedText> texts;
    for (auto match = std::sregex_iterator(dump.begin(), dump.end(), text);
         match != std::sregex_iterator(); ++match)
        texts.push_back({std::stoi((*match)[1]), (*match)[3], (*match)[2]});
    return texts;
}

class TextEditorJourneyTest : public ProgramJourneyTest {
protected:
    // Insert > the entry of `mnemonic` on a new project: the editor's window.
    WindowId OpenFromInsert(char mnemonic, const std::string& title) {
        m_journey->Press("ctrl+n");
        EXPECT_TRUE(m_journey->Settle()) << m_journey->Failure();
        EXPECT_TRUE(m_journey->Menu('i', {std::string(1, mnemonic)})) << m_journey->Failure();
        const WindowId editor = m_journey->WaitForWindow(title);
        EXPECT_NE(editor, 0u) << "no \"" << title << "\" window";
        if (editor)
            EXPECT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(editor)));
        return editor;
    }
    // Alt+Enter, then the project saved as `name`: its texts.
    std::vector<DumpedText> StoreAndSave(WindowId editor, const std::string& name) {
        m_journey->Press("alt+Return");
        EXPECT_TRUE(m_journey->WaitForWindowClosed(editor)) << "Alt+Enter saves and closes";
        DismissTip("Did you know");
        EXPECT_TRUE(m_journey->Activate(m_journey->Frame()));
        const std::string project = m_journey->WorkPath(name);
        SaveAs(project);
        return DumpedTexts(QelToolDump(project));
    }
    // A right-click at `at`: true once its menu stands, opened at the
    // pointer over the empty text below it.
    bool OpenMenuAt(wxPoint at) {
        const wxRect below(at.x + 4, at.y + 14, 100, 80);
        const wxImage blank = m_journey->Capture(below);
        m_journey->Click(at, 3);
        return m_journey->WaitForChange(below, blank) && m_journey->WaitForStill(below);
    }
    // The one-time tip that follows a new object, closed as a user does.
    void DismissTip(const std::string& title) {
        const WindowId tip = m_journey->WaitForWindow(title, 5000);
        if (!tip)
            return;
        m_journey->Activate(tip);
        m_journey->Press("Escape");
        EXPECT_TRUE(m_journey->WaitForWindowClosed(tip));
    }
};

} // namespace

TEST_F(TextEditorJourneyTest, TypedTextMadeBoldIsStoredByAltEnterAndKeptByCancel) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty());
    const WindowId editor = OpenFromInsert('t', "Text Editor -  Text Edit Mode");
    ASSERT_NE(editor, 0u);
    const wxImage before = m_journey->Capture(m_journey->ScreenRect(editor));
    m_journey->Type("Hello world");
    m_journey->Press("ctrl+a");
    ASSERT_TRUE(m_journey->Menu('r', {"b"})) << m_journey->Failure();
    EXPECT_TRUE(m_journey->WaitForChange(m_journey->ScreenRect(editor), before))
        << "the editor shows the typed text";
    const wxImage beforeClose = m_journey->Capture(view);
    m_journey->Press("alt+Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(editor)) << "Alt+Enter saves and closes";
    DismissTip("Did you know");
    ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
    EXPECT_TRUE(m_journey->WaitForChange(view, beforeClose)) << "the view shows the new text";
    const std::string project = m_journey->WorkPath("text.qel");
    SaveAs(project);
    std::vector<DumpedText> texts = DumpedTexts(QelToolDump(project));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].kind, 2);
    EXPECT_NE(texts[0].text.find("\\\\b"), std::string::npos) << texts[0].text;
    EXPECT_NE(texts[0].text.find("Hello world"), std::string::npos) << texts[0].text;

    // Object > Text Editor on the stored text, a change, File > Cancel.
    ASSERT_TRUE(m_journey->Menu('o', {"r"})) << m_journey->Failure();
    const WindowId again = m_journey->WaitForWindow("Text Editor -  Text Edit Mode");
    ASSERT_NE(again, 0u) << "Object > Text Editor opened nothing";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(again)));
    m_journey->Type("XYZ");
    ASSERT_TRUE(m_journey->Menu('f', {"l"})) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForWindowClosed(again)) << "File > Cancel closes";
    ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
    m_journey->Press("ctrl+s");
    EXPECT_TRUE(m_journey->Settle()) << m_journey->Failure();
    texts = DumpedTexts(QelToolDump(project));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text.find("XYZ"), std::string::npos) << "Cancel stored nothing";
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(TextEditorJourneyTest, CodeTextClosedByEscapeIsStoredWhenTheQuestionIsAnsweredYes) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const WindowId editor = OpenFromInsert('o', "Text Editor -  Code Edit Mode");
    ASSERT_NE(editor, 0u);
    m_journey->Type("alert(1);");
    m_journey->Press("Escape");
    const WindowId question = m_journey->WaitForNewWindow({editor});
    ASSERT_NE(question, 0u) << "Escape asked nothing";
    m_journey->Activate(question);
    m_journey->Press("alt+y");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(editor)) << "Yes saves and closes";
    DismissTip("Did you know");
    ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
    const std::string project = m_journey->WorkPath("code.qel");
    SaveAs(project);
    const std::vector<DumpedText> texts = DumpedTexts(QelToolDump(project));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].kind, 3);
    EXPECT_EQ(texts[0].text, "alert(1);");
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(TextEditorJourneyTest, DatesFromTheInsertMenuAndCtrlDAreStoredInTheCode) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const WindowId editor = OpenFromInsert('o', "Text Editor -  Code Edit Mode");
    ASSERT_NE(editor, 0u);
    m_journey->Type("at ");
    // Insert > Date and Time: the dialog, its second entry chosen with OK.
    ASSERT_TRUE(m_journey->Menu('i', {"d"})) << m_journey->Failure();
    const WindowId dialog = m_journey->WaitForWindow("Date & Time");
    ASSERT_NE(dialog, 0u) << "Insert > Date and Time showed no dialog";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(dialog)));
    const wxImage shown = m_journey->Capture(m_journey->ScreenRect(dialog));
    m_journey->Press("Down");
    EXPECT_TRUE(m_journey->WaitForChange(m_journey->ScreenRect(dialog), shown))
        << "the selection moved";
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(dialog)) << "OK closes";
    // Ctrl+D: the same entry again, without the dialog.
    m_journey->Activate(editor);
    m_journey->Type(" and ");
    m_journey->Press("ctrl+d");
    const std::vector<DumpedText> texts = StoreAndSave(editor, "dates.qel");
    ASSERT_EQ(texts.size(), 1u);
    const std::string& text = texts[0].text;
    ASSERT_EQ(text.rfind("at ", 0), 0u) << text;
    const size_t and_ = text.find(" and ");
    ASSERT_NE(and_, std::string::npos) << text;
    const std::string first = text.substr(3, and_ - 3);
    const std::string second = text.substr(and_ + 5);
    EXPECT_FALSE(first.empty()) << text;
    // The seconds may tick between the two: the same entry's first letters.
    EXPECT_EQ(second.substr(0, 3), first.substr(0, 3)) << text;
    EXPECT_EQ(m_journey->Close(), 0);
}

TEST_F(TextEditorJourneyTest, PrintShowsThePrintDialogAndAltWOpensAFreshFileLeavingTheText) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const WindowId editor = OpenFromInsert('o', "Text Editor -  Code Edit Mode");
    ASSERT_NE(editor, 0u);
    m_journey->Type("print(me);");
    struct Way {
        const char* what;
        bool menu;
    } const ways[] = {{"File > Print", true}, {"Ctrl+P", false}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_TRUE(m_journey->Activate(editor));
        if (way.menu)
            ASSERT_TRUE(m_journey->Menu('f', {"p"})) << m_journey->Failure();
        else
            m_journey->Press("ctrl+p");
        const WindowId printing = m_journey->WaitForNewWindow({editor});
        ASSERT_NE(printing, 0u) << "no print dialog";
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(printing)));
        m_journey->Activate(printing);
        m_journey->Press("Escape");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(printing)) << "Cancel closes the print dialog";
    }
    ClearOpenerLog();
    ASSERT_TRUE(m_journey->Activate(editor));
    m_journey->Press("alt+w");
    ASSERT_TRUE(WaitForOpener(".doc\n", kJourneyWaitMilliseconds)) << OpenerLog();
    const std::string opened = OpenerLog();
    EXPECT_NE(opened.find("/qel-word-"), std::string::npos) << opened;
    EXPECT_EQ(opened.find('\n'), opened.size() - 1) << "one path: " << opened;

    ASSERT_TRUE(m_journey->Activate(editor));
    m_journey->Press("alt+Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(editor)) << "Alt+Enter saves and closes";
    DismissTip("Did you know");
    ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
    const std::string project = m_journey->WorkPath("printed.qel");
    SaveAs(project);
    const std::vector<DumpedText> texts = DumpedTexts(QelToolDump(project));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "print(me);");
    EXPECT_EQ(m_journey->Close(), 0);
}

// Options and Filters from the Options menu turns "Hide URL anchor tags."
// off; Insert Link (Ctrl+I) on a typed address opens the Link Editor on
// it, the address gets a path and OK writes the link with its tags shown;
// the project holds the link and the option.
TEST_F(TextEditorJourneyTest, OptionsAndFiltersShowsTheTagsOfALinkMadeByCtrlI) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const WindowId editor = OpenFromInsert('t', "Text Editor -  Text Edit Mode");
    ASSERT_NE(editor, 0u);
    m_journey->Type("www.x.org");
    ASSERT_TRUE(m_journey->Menu('o', {"o"})) << m_journey->Failure();
    const WindowId filters = m_journey->WaitForWindow("Options and Filters");
    ASSERT_NE(filters, 0u) << "Options > Options and Filters opened nothing";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(filters)));
    // "Hide URL anchor tags." at dialog units (10, 28) of 214 x 186.
    const wxRect box = m_journey->ScreenRect(filters);
    const wxImage before = m_journey->Capture(box);
    m_journey->Click(wxPoint(box.x + box.width * 16 / 214, box.y + box.height * 33 / 186));
    EXPECT_TRUE(m_journey->WaitForChange(box, before)) << "the box is cleared";
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(filters)) << "OK closes Options and Filters";

    ASSERT_TRUE(m_journey->Activate(editor));
    m_journey->Press("ctrl+a");
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(editor)));
    const wxImage typed = m_journey->Capture(m_journey->ScreenRect(editor));
    m_journey->Press("ctrl+i");
    const WindowId linkEditor = m_journey->WaitForWindow("Link Editor");
    ASSERT_NE(linkEditor, 0u) << "Ctrl+I opened no Link Editor";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(linkEditor)));
    m_journey->Press("End");
    m_journey->Type("/home");
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(linkEditor)) << "OK closes the Link Editor";
    ASSERT_TRUE(m_journey->Activate(editor));
    EXPECT_TRUE(m_journey->WaitForChange(m_journey->ScreenRect(editor), typed, 400))
        << "the link shows with its tags";
    // With the caret right after the link, Alt+E still opens the Edit menu.
    ASSERT_TRUE(m_journey->Menu('e', {"Escape"})) << m_journey->Failure();
    const std::vector<DumpedText> texts = StoreAndSave(editor, "link.qel");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].text.find("<a href=\\\"http://www.x.org/home\\\">www.x.org</a>"),
              std::string::npos)
        << texts[0].text;
    EXPECT_NE(texts[0].text.find("www.x.org</a>}"), std::string::npos)
        << "nothing typed after the link: " << texts[0].text;
    EXPECT_EQ(texts[0].flags, "0x1FA0000") << "Hide URL anchor tags is off";
    EXPECT_EQ(m_journey->Close(), 0);
}

// Replace (Ctrl+H) over the selected text, Replace pressed until the
// message, then Find (Ctrl+F) and F3 selecting what is typed over.
TEST_F(TextEditorJourneyTest, ReplaceThenFindAndF3ChangeTheWordsTheyFind) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const WindowId editor = OpenFromInsert('t', "Text Editor -  Text Edit Mode");
    ASSERT_NE(editor, 0u);
    m_journey->Type("a cat and a cat");
    m_journey->Press("ctrl+a");
    m_journey->Press("ctrl+h");
    WindowId replace = m_journey->WaitForWindow("Replace");
    ASSERT_NE(replace, 0u) << "Ctrl+H opened no Replace window";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(replace)));
    // The Find Text field has the focus with its text selected.
    m_journey->Type("cat");
    // Tab leads to "Replace with:".
    m_journey->Press("Tab");
    m_journey->Type("dog");
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(replace));
    replace = m_journey->WaitForWindow("Replace");
    ASSERT_NE(replace, 0u) << "the dialog comes back after a replacement";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(replace)));
    m_journey->Press("Return");
    const WindowId message = m_journey->WaitForNewWindow({editor, replace});
    ASSERT_NE(message, 0u) << "no message after the last replacement";
    m_journey->Activate(message);
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(message));

    ASSERT_TRUE(m_journey->Activate(editor));
    m_journey->Press("ctrl+Home");
    m_journey->Press("ctrl+f");
    const WindowId find = m_journey->WaitForWindow("Find");
    ASSERT_NE(find, 0u) << "Ctrl+F opened no Find window";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(find)));
    m_journey->Press("ctrl+a");
    m_journey->Type("dog");
    const wxImage unfound = m_journey->Capture(m_journey->ScreenRect(editor));
    m_journey->Press("Return");
    EXPECT_TRUE(m_journey->WaitForChange(m_journey->ScreenRect(editor), unfound))
        << "Find selects the first dog";
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(find)) << "Escape closes the Find window";
    ASSERT_TRUE(m_journey->Activate(editor));
    m_journey->Type("cow");
    m_journey->Press("F3");
    m_journey->Type("pig");
    const std::vector<DumpedText> texts = StoreAndSave(editor, "replaced.qel");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].text.find("a cow and a pig"), std::string::npos) << texts[0].text;
    EXPECT_EQ(m_journey->Close(), 0);
}

namespace {

// The middle of what differs between two pictures of the editor, in screen
// coordinates, below its bars and ruler (whose buttons change with the
// text) and above its status bar: where the text went.
wxPoint MiddleOfChange(const wxRect& area, const wxImage& before, const wxImage& after) {
    int left = area.width, top = area.height, right = -1, bottom = -1;
    const int last = std::min({before.GetHeight(), after.GetHeight(), area.height * 85 / 100});
    for (int y = area.height * 35 / 100; y < last; ++y)
        for (int x = 0; x < std::min(before.GetWidth(), after.GetWidth()); ++x)
            if (before.GetRed(x, y) != after.GetRed(x, y) ||
                before.GetGreen(x, y) != after.GetGreen(x, y) ||
                before.GetBlue(x, y) != after.GetBlue(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return wxPoint(-1, -1);
    return wxPoint(area.x + (left + right) / 2, area.y + (top + bottom) / 2);
}

} // namespace

// Options > Expand Hyperlinks first, then a link made with Ctrl+I: its
// right-click menu tests it in the browser, a click opens the Link Editor
// on it, and the menu's Remove Link leaves its text alone.
TEST_F(TextEditorJourneyTest, TheMouseOnALinkTestsEditsAndRemovesIt) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const WindowId editor = OpenFromInsert('t', "Text Editor -  Text Edit Mode");
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(m_journey->Menu('o', {"e"})) << m_journey->Failure();
    const wxRect area = m_journey->ScreenRect(editor);
    ASSERT_TRUE(m_journey->WaitForStill(area));
    const wxImage empty = m_journey->Capture(area);
    m_journey->Type("www.x.org");
    m_journey->Press("ctrl+a");
    m_journey->Press("ctrl+i");
    WindowId linkEditor = m_journey->WaitForWindow("Link Editor");
    ASSERT_NE(linkEditor, 0u) << "Ctrl+I opened no Link Editor";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(linkEditor)));
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(linkEditor));
    ASSERT_TRUE(m_journey->Activate(editor));
    m_journey->Press("End");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    const wxImage linked = m_journey->Capture(area);
    const wxPoint link = MiddleOfChange(area, empty, linked);
    ASSERT_NE(link.x, -1) << "the link is not on the screen";

    // Right-click > Test Url.
    ClearOpenerLog();
    ASSERT_TRUE(OpenMenuAt(link)) << "no menu on a right-click";
    // Its third entry, "Test Url", a little to the right of the pointer.
    m_journey->Click(wxPoint(link.x + 40, link.y + 70));
    EXPECT_TRUE(WaitForOpener("http://www.x.org\n", kJourneyWaitMilliseconds)) << OpenerLog();

    // A click: the Link Editor on the link.
    m_journey->Click(link);
    linkEditor = m_journey->WaitForWindow("Link Editor");
    ASSERT_NE(linkEditor, 0u) << "a click on the link opened no Link Editor";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(linkEditor)));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(linkEditor));

    // Right-click > Remove Link.
    ASSERT_TRUE(m_journey->Activate(editor));
    ASSERT_TRUE(m_journey->WaitForStill(area));
    const wxImage before = m_journey->Capture(area);
    ASSERT_TRUE(OpenMenuAt(link)) << "no menu on a right-click";
    // Its second entry, "Remove Link".
    m_journey->Click(wxPoint(link.x + 40, link.y + 45));
    EXPECT_TRUE(m_journey->WaitForChange(area, before, 400)) << "the tags went";
    const std::vector<DumpedText> texts = StoreAndSave(editor, "unlinked.qel");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].text.find("www.x.org"), std::string::npos) << texts[0].text;
    EXPECT_EQ(texts[0].text.find("<a"), std::string::npos) << texts[0].text;
    EXPECT_EQ(texts[0].flags, "0x1FA0000") << "Expand Hyperlinks shows the tags";
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace gui

namespace gui {
namespace {

// The Bold box of the Title Editor, in its client area as the pinned theme
// and font lay it out.
const wxPoint kTitleBold(37, 111);
const wxPoint kTitleAntiAlias(191, 141);
const wxPoint kTitleNote(60, 330);

// The effects word of the dumped title whose text is `text`, or "".
std::string DumpedTitleEffects(const std::string& dump, const std::string& text) {
    const std::regex title("\"textKind\":1,[^{}]*?\"effects\":\"(0x[0-9A-Fa-f]+)\"[^{}]*?"
                           "\"text\":\"" +
                           text + "\"");
    std::smatch match;
    return std::regex_search(dump, match, title) ? std::string(match[1]) : std::string();
}

} // namespace

TEST_F(TextEditorJourneyTest, ATitleFromTheInsertMenuIsPlacedBoldAndKeptByCancel) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const wxRect view = m_journey->ViewRect();
    ASSERT_FALSE(view.IsEmpty());
    const wxImage empty = m_journey->Capture(view);
    const WindowId editor = OpenFromInsert('l', "Title Editor");
    ASSERT_NE(editor, 0u);
    m_journey->Type("Opening hours");
    // Bold clicked, the pointer moved off it again: the middle of its box
    // looks as the checked Anti-Alias box's does.
    auto square = [&](const wxPoint& at) {
        return wxRect(m_journey->Within(editor, at) - wxPoint(3, 3), wxSize(6, 6));
    };
    const wxImage unchecked = m_journey->Capture(square(kTitleBold));
    m_journey->Click(m_journey->Within(editor, kTitleBold));
    m_journey->MoveTo(m_journey->Within(editor, kTitleNote));
    EXPECT_TRUE(m_journey->WaitForChange(square(kTitleBold), unchecked)) << "Bold shows checked";
    ASSERT_TRUE(m_journey->WaitForStill(square(kTitleBold)));
    EXPECT_LT(ComparePictures(m_journey->Capture(square(kTitleAntiAlias)),
                              m_journey->Capture(square(kTitleBold)), wxPoint(0, 0), 24)
                  .StrayShare(),
              0.05);
    m_journey->Press("alt+Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(editor)) << "Alt+Enter is OK";
    DismissTip("Did you know");
    ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
    EXPECT_TRUE(m_journey->WaitForChange(view, empty)) << "the view shows the new title";
    const std::string project = m_journey->WorkPath("title.qel");
    SaveAs(project);
    std::string dump = QelToolDump(project);
    EXPECT_EQ(DumpedTitleEffects(dump, "Opening hours"), "0x1") << dump;

    // Object > Text Editor on the title opens the Title Editor again; a
    // change left with Escape is not stored.
    ASSERT_TRUE(m_journey->Menu('o', {"r"})) << m_journey->Failure();
    const WindowId again = m_journey->WaitForWindow("Title Editor");
    ASSERT_NE(again, 0u) << "Object > Text Editor opened no Title Editor";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(again)));
    m_journey->Type(" XYZ");
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(again)) << "Escape is Cancel";
    ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
    m_journey->Press("ctrl+s");
    EXPECT_TRUE(m_journey->Settle()) << m_journey->Failure();
    dump = QelToolDump(project);
    EXPECT_EQ(DumpedTitleEffects(dump, "Opening hours"), "0x1") << "Cancel stored nothing";
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace gui

namespace gui {

// Insert > Import HTML opens the text editor on a new text; File > Open File
// loads an HTML file into it (as code), File > Save As File writes the
// text out, and Alt+Enter places it on the page.
TEST_F(TextEditorJourneyTest, ImportHtmlLoadsAFileThatSaveAsFileWritesOutAndOkPlaces) {
    const std::string html = m_journey->WorkPath("hours.html");
    const std::string content = "<p>Open daily from 8</p>";
    std::ofstream(html) << content;
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const WindowId editor = OpenFromInsert('i', "Text Editor");
    ASSERT_NE(editor, 0u);

    const wxImage empty = m_journey->Capture(m_journey->ScreenRect(editor));
    m_journey->Press("ctrl+o");
    const WindowId open = m_journey->WaitForNewWindow({editor});
    ASSERT_NE(open, 0u) << "Ctrl+O showed no file dialog";
    ASSERT_TRUE(m_journey->AnswerFileDialog(open, html)) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForWindowClosed(open));
    ASSERT_TRUE(m_journey->Activate(editor));
    EXPECT_TRUE(m_journey->WaitForChange(m_journey->ScreenRect(editor), empty))
        << "the editor shows the file's text";

    const std::string copy = m_journey->WorkPath("copy.txt");
    // "Save &As File" shares its letter with "Save Object &and Project": the
    // letter picks the first of the two, Return takes it.
    ASSERT_TRUE(m_journey->Menu('f', {"a", "Return"})) << m_journey->Failure();
    const WindowId save = m_journey->WaitForNewWindow({editor});
    ASSERT_NE(save, 0u) << "Save As File showed no file dialog";
    ASSERT_TRUE(m_journey->AnswerFileDialog(save, copy)) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForWindowClosed(save));
    std::stringstream written;
    written << std::ifstream(copy).rdbuf();
    EXPECT_EQ(written.str().substr(0, content.size()), content) << written.str();

    ASSERT_TRUE(m_journey->Activate(editor));
    m_journey->Press("alt+Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(editor)) << "Alt+Enter saves and closes";
    DismissTip("Did you know");
    ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
    const std::string project = m_journey->WorkPath("imported.qel");
    SaveAs(project);
    const std::string dump = QelToolDump(project);
    const std::vector<DumpedText> texts = DumpedTexts(dump);
    ASSERT_EQ(texts.size(), 1u) << dump;
    EXPECT_EQ(texts[0].kind, 3) << "an HTML file loads as code";
    EXPECT_EQ(texts[0].text.substr(0, content.size()), content);
    // The object is on a page.
    const size_t pages = dump.find("\"pages\":[");
    ASSERT_NE(pages, std::string::npos);
    EXPECT_TRUE(std::regex_search(dump.substr(pages), std::regex("\"objects\":\\[[0-9]")))
        << dump.substr(pages);
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace gui

namespace gui {
namespace {

// The misspelling mark's colour.
constexpr unsigned char kMarkRed = 224, kMarkGreen = 102, kMarkBlue = 101;

// The box around the marked pixels of an image (empty when none).
wxRect MarkedBox(const wxImage& image) {
    wxRect box;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) == kMarkRed && image.GetGreen(x, y) == kMarkGreen &&
                image.GetBlue(x, y) == kMarkBlue)
                box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
    return box;
}

// Every file of that name below the folder.
std::string FindFileBelow(const std::string& folder, const std::string& name) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->path().filename() == name)
            return it->path().string();
    return std::string();
}

// The whole file, empty when there is none.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream held;
    held << in.rdbuf();
    return held.str();
}

// Whether a file below the folder holds the text.
bool SomeFileBelowHolds(const std::string& folder, const std::string& text) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file() && FileText(it->path().string()).find(text) != std::string::npos)
            return true;
    return false;
}

class SpellingJourneyTest : public TextEditorJourneyTest {
protected:
    // Options > Options and Filters, "Enable Auto Spell checking", OK.
    void TurnOnAutoSpelling(WindowId editor) {
        ASSERT_TRUE(m_journey->Menu('o', {"o"})) << m_journey->Failure();
        const WindowId filters = m_journey->WaitForWindow("Options and Filters");
        ASSERT_NE(filters, 0u) << "Options > Options and Filters opened nothing";
        ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(filters)));
        // The box at dialog units (10, 158) of 214 x 186.
        const wxRect box = m_journey->ScreenRect(filters);
        const wxImage before = m_journey->Capture(box);
        m_journey->Click(wxPoint(box.x + box.width * 16 / 214, box.y + box.height * 163 / 186));
        ASSERT_TRUE(m_journey->WaitForChange(box, before)) << "the box is checked";
        m_journey->Press("Return");
        ASSERT_TRUE(m_journey->WaitForWindowClosed(filters));
        ASSERT_TRUE(m_journey->Activate(editor));
    }
    // A dialog over the editor, once it has painted.
    WindowId Dialog(const std::string& title) {
        const WindowId dialog = m_journey->WaitForWindow(title);
        EXPECT_NE(dialog, 0u) << "no \"" << title << "\" window";
        if (dialog)
            EXPECT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(dialog)));
        return dialog;
    }
    // The centre of the marked pixels of the editor (none: (-1, -1)).
    wxPoint MarkedWord(const wxRect& area) {
        const wxRect marked = MarkedBox(m_journey->Capture(area));
        if (marked.IsEmpty())
            return wxPoint(-1, -1);
        return wxPoint(area.x + marked.x + marked.width / 2, area.y + marked.y + marked.height / 2);
    }
};

} // namespace

// A right-click on a marked word and &Spelling... check that word in the
// check dialog, where a typed word changes it; Tools > Spelling Checker
// then stops on the other misspelled word, &Add keeps it in the user's
// word list, and the end of the check shows its counts.
TEST_F(SpellingJourneyTest, TheCheckDialogChangesAWordAndAddsAnotherFromTheMenus) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const WindowId editor = OpenFromInsert('t', "Text Editor -  Text Edit Mode");
    ASSERT_NE(editor, 0u);
    TurnOnAutoSpelling(editor);
    const wxRect area = m_journey->ScreenRect(editor);
    m_journey->Type("teh cat ");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    const wxPoint word = MarkedWord(area);
    ASSERT_GE(word.x, 0) << "\"teh\" is not marked";
    m_journey->Type("sat on a zorblot ");
    ASSERT_TRUE(m_journey->WaitForStill(area));

    // Right-click on "teh", &Spelling...
    ASSERT_TRUE(OpenMenuAt(word)) << "no menu on a right-click";
    m_journey->Press("s");
    WindowId check = Dialog("Spelling");
    ASSERT_NE(check, 0u) << "&Spelling... opened no check dialog";
    // "Change to" has the focus with its text selected: a typed word and
    // Enter (Change) replace it, and the word was the whole check.
    m_journey->Type("the");
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(check)) << "the check of one word did not end";
    ASSERT_TRUE(m_journey->Activate(editor));

    // Tools > Spelling Checker stops on "zorblot": &Add.
    ASSERT_TRUE(m_journey->Menu('t', {"s"})) << m_journey->Failure();
    check = Dialog("Spelling");
    ASSERT_NE(check, 0u) << "Tools > Spelling Checker opened nothing";
    const std::vector<WindowId> known = m_journey->Windows();
    m_journey->Press("alt+a");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(check)) << "the check did not end after Add";
    const WindowId counts = m_journey->WaitForNewWindow(known);
    ASSERT_NE(counts, 0u) << "no message with the counts";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(counts)));
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(counts));
    ASSERT_TRUE(m_journey->Activate(editor));
    m_journey->Press("ctrl+End");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_TRUE(MarkedBox(m_journey->Capture(area)).IsEmpty()) << "a word is still marked";

    const std::vector<DumpedText> texts = StoreAndSave(editor, "checked.qel");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].text.find("the cat sat on a zorblot"), std::string::npos) << texts[0].text;
    const std::string words = FindFileBelow(m_world->Path(), "userdic.tlx");
    ASSERT_FALSE(words.empty()) << "no user word list";
    EXPECT_EQ(FileText(words), "zorblot\n");
    EXPECT_EQ(m_journey->Close(), 0);
}

// Options > Spelling Preferences turns automatic correction off: a word of
// the user's correction table is corrected as it is typed before, marked
// after, and the settings keep the option.
TEST_F(SpellingJourneyTest, SpellingPreferencesTurnAutomaticCorrectionOff) {
    const std::string spelling = GetApplicationDataFolder() + "Spelling";
    std::filesystem::create_directories(spelling);
    std::ofstream(spelling + "/correct.tlx") << "becuz\tbecause\n";
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const WindowId editor = OpenFromInsert('t', "Text Editor -  Text Edit Mode");
    ASSERT_NE(editor, 0u);
    TurnOnAutoSpelling(editor);
    const wxRect area = m_journey->ScreenRect(editor);
    m_journey->Type("becuz ");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_TRUE(MarkedBox(m_journey->Capture(area)).IsEmpty()) << "corrected, not marked";

    ASSERT_TRUE(m_journey->Menu('o', {"Down", "Down", "Return"})) << m_journey->Failure();
    const WindowId preferences = Dialog("Spelling Preferences");
    ASSERT_NE(preferences, 0u) << "Options > Spelling Preferences opened nothing";
    // The automatic-correction box at dialog units (10, 14) of 214 x 64.
    const wxRect box = m_journey->ScreenRect(preferences);
    const wxImage before = m_journey->Capture(box);
    m_journey->Click(wxPoint(box.x + box.width * 16 / 214, box.y + box.height * 19 / 64));
    ASSERT_TRUE(m_journey->WaitForChange(box, before)) << "the box is not cleared";
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(preferences));
    ASSERT_TRUE(m_journey->Activate(editor));
    m_journey->Press("ctrl+End");
    m_journey->Type("becuz ");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_FALSE(MarkedBox(m_journey->Capture(area)).IsEmpty()) << "off: marked, not corrected";

    const std::vector<DumpedText> texts = StoreAndSave(editor, "corrected.qel");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].text.find("because becuz"), std::string::npos) << texts[0].text;
    EXPECT_EQ(m_journey->Close(), 0);
    EXPECT_TRUE(SomeFileBelowHolds(m_world->Path("settings"), "\"AutoCorrect\"=dword:00000000"))
        << "the settings do not keep the option";
}

// Options > Dictionaries: a word typed and added unmarks it in the text
// and goes into the user's word list; removed again, it is marked again
// and the list is empty.
TEST_F(SpellingJourneyTest, DictionariesAddAndRemoveAUserWord) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    const WindowId editor = OpenFromInsert('t', "Text Editor -  Text Edit Mode");
    ASSERT_NE(editor, 0u);
    TurnOnAutoSpelling(editor);
    const wxRect area = m_journey->ScreenRect(editor);
    m_journey->Type("a qelvarn ");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    ASSERT_FALSE(MarkedBox(m_journey->Capture(area)).IsEmpty()) << "\"qelvarn\" is not marked";

    ASSERT_TRUE(m_journey->Menu('o', {"d"})) << m_journey->Failure();
    WindowId dictionaries = Dialog("Dictionaries");
    ASSERT_NE(dictionaries, 0u) << "Options > Dictionaries opened nothing";
    wxRect box = m_journey->ScreenRect(dictionaries);
    wxImage before = m_journey->Capture(box);
    m_journey->Type("qelvarn");
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForChange(box, before)) << "the list shows no word";
    ASSERT_TRUE(m_journey->WaitForStill(box));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(dictionaries));
    ASSERT_TRUE(m_journey->Activate(editor));
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_TRUE(MarkedBox(m_journey->Capture(area)).IsEmpty()) << "the added word is marked";
    const std::string words = FindFileBelow(m_world->Path(), "userdic.tlx");
    ASSERT_FALSE(words.empty()) << "no user word list";
    EXPECT_EQ(FileText(words), "qelvarn\n");

    // Typed again and removed.
    ASSERT_TRUE(m_journey->Menu('o', {"d"})) << m_journey->Failure();
    dictionaries = Dialog("Dictionaries");
    ASSERT_NE(dictionaries, 0u);
    box = m_journey->ScreenRect(dictionaries);
    before = m_journey->Capture(box);
    m_journey->Type("qelvarn");
    m_journey->Press("alt+r");
    ASSERT_TRUE(m_journey->WaitForChange(box, before)) << "the list still shows the word";
    ASSERT_TRUE(m_journey->WaitForStill(box));
    m_journey->Press("Escape");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(dictionaries));
    ASSERT_TRUE(m_journey->Activate(editor));
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_FALSE(MarkedBox(m_journey->Capture(area)).IsEmpty()) << "the removed word is unmarked";
    EXPECT_EQ(FileText(words), "");

    const std::vector<DumpedText> texts = StoreAndSave(editor, "words.qel");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].text.find("a qelvarn"), std::string::npos) << texts[0].text;
    EXPECT_EQ(m_journey->Close(), 0);
}

// Options > Options and Filters turns auto-spelling on; "teh " typed is
// marked; a right-click on it and I&gnore All (its mnemonic) take the mark
// away; "zorblat " is marked, right-click > &Add keeps it in the user's
// word list, and after a restart it is no longer marked.
TEST_F(TextEditorJourneyTest, MisspellingsAreMarkedAsTypedAndIgnoreAllAndAddTakeTheMarkAway) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    WindowId editor = OpenFromInsert('t', "Text Editor -  Text Edit Mode");
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(m_journey->Menu('o', {"o"})) << m_journey->Failure();
    const WindowId filters = m_journey->WaitForWindow("Options and Filters");
    ASSERT_NE(filters, 0u) << "Options > Options and Filters opened nothing";
    ASSERT_TRUE(m_journey->WaitForStill(m_journey->ScreenRect(filters)));
    // "Enable Auto Spell checking" at dialog units (10, 158) of 214 x 186.
    const wxRect box = m_journey->ScreenRect(filters);
    const wxImage before = m_journey->Capture(box);
    m_journey->Click(wxPoint(box.x + box.width * 16 / 214, box.y + box.height * 163 / 186));
    EXPECT_TRUE(m_journey->WaitForChange(box, before)) << "the box is checked";
    m_journey->Press("Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(filters));

    ASSERT_TRUE(m_journey->Activate(editor));
    wxRect area = m_journey->ScreenRect(editor);
    m_journey->Type("teh");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_TRUE(MarkedBox(m_journey->Capture(area)).IsEmpty()) << "the caret is in the word";
    m_journey->Type(" is ");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    wxRect marked = MarkedBox(m_journey->Capture(area));
    ASSERT_FALSE(marked.IsEmpty()) << "\"teh\" is not marked";
    EXPECT_LT(marked.width, 40) << "only the word is marked";

    // Right-click on the word, I&gnore All.
    const wxPoint word(area.x + marked.x + marked.width / 2, area.y + marked.y + marked.height / 2);
    ASSERT_TRUE(OpenMenuAt(word)) << "no menu on a right-click";
    m_journey->Press("g");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    // The word stays selected: the caret goes to the end to show it plain.
    m_journey->Press("ctrl+End");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_TRUE(MarkedBox(m_journey->Capture(area)).IsEmpty()) << "Ignore All left a mark";

    // A word kept by &Add.
    m_journey->Press("ctrl+End");
    m_journey->Type("zorblat ");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    marked = MarkedBox(m_journey->Capture(area));
    ASSERT_FALSE(marked.IsEmpty()) << "\"zorblat\" is not marked";
    const wxPoint added(area.x + marked.x + marked.width / 2,
                        area.y + marked.y + marked.height / 2);
    ASSERT_TRUE(OpenMenuAt(added)) << "no menu on a right-click";
    m_journey->Press("a");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    m_journey->Press("ctrl+End");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_TRUE(MarkedBox(m_journey->Capture(area)).IsEmpty()) << "Add left a mark";
    std::vector<DumpedText> texts = StoreAndSave(editor, "spelling.qel");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].text.find("teh is zorblat"), std::string::npos) << texts[0].text;
    EXPECT_EQ(texts[0].text.find("\\\\red224\\\\green102\\\\blue101"), std::string::npos)
        << "no mark is stored: " << texts[0].text;
    const std::string words = FindFileBelow(m_world->Path(), "userdic.tlx");
    ASSERT_FALSE(words.empty()) << "no user word list";
    std::ifstream list(words);
    std::stringstream held;
    held << list.rdbuf();
    EXPECT_EQ(held.str(), "zorblat\n");
    EXPECT_EQ(m_journey->Close(), 0);

    // After a restart the added word is known and the ignored one is not;
    // auto-spelling stays on as the editor was left.
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    editor = OpenFromInsert('t', "Text Editor -  Text Edit Mode");
    ASSERT_NE(editor, 0u);
    area = m_journey->ScreenRect(editor);
    m_journey->Type("zorblat ");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_TRUE(MarkedBox(m_journey->Capture(area)).IsEmpty()) << "the added word is marked";
    m_journey->Type("teh ");
    ASSERT_TRUE(m_journey->WaitForStill(area));
    EXPECT_FALSE(MarkedBox(m_journey->Capture(area)).IsEmpty())
        << "an ignored word is ignored only until the program ends";
    ASSERT_TRUE(m_journey->Menu('f', {"l"})) << m_journey->Failure();
    ASSERT_TRUE(m_journey->WaitForWindowClosed(editor)) << "File > Cancel closes";
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace gui
