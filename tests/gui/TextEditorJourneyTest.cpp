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

#include <gtest/gtest.h>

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
};

// The texts of a dump (geometries with a text kind), in its order.
std::vector<DumpedText> DumpedTexts(const std::string& dump) {
    static const std::regex text(
        "\"textKind\":(-?\\d+),[^{}]*?\"text\":\"((?:[^\"\\\\]|\\\\.)*)\"");
    std::vector<DumpedText> texts;
    for (auto match = std::sregex_iterator(dump.begin(), dump.end(), text);
         match != std::sregex_iterator(); ++match)
        texts.push_back({std::stoi((*match)[1]), (*match)[2]});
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
    m_journey->Press("alt+Return");
    ASSERT_TRUE(m_journey->WaitForWindowClosed(editor)) << "Alt+Enter saves and closes";
    DismissTip("Did you know");
    ASSERT_TRUE(m_journey->Activate(m_journey->Frame()));
    const std::string project = m_journey->WorkPath("dates.qel");
    SaveAs(project);
    const std::vector<DumpedText> texts = DumpedTexts(QelToolDump(project));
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
