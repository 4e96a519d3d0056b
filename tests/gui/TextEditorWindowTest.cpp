// The text editor's window on the running program's document, shown
// without its modal run and driven one step per timer tick: how it looks
// on a rich text and on a code text, Tab and Enter inside and outside the
// control, Escape from the size box and then from the control, Alt+Enter,
// the menu prompts in the status bar, and the colour picker on the format
// bar that colours the selection, the printout File > Print hands to the
// printer (printed into a memory device context: the toolkit's printing
// cannot run under Xvfb), and Alt+W's word-processor file.
#include "ui/editors/text/TextEditorWindow.h"
#include "app/DocumentBridge.h"
#include "app/editors/text/TextEditorCommands.h"
#include "document/QELDoc.h"
#include "gui/ColorChooserAnswer.h"
#include "gui/GuiAppTest.h"
#include "model/content/text/Text.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "ui/WxText.h"
#include "ui/dialogs/ColorPicker.h"
#include "ui/editors/richtext/EditorBars.h"
#include "ui/editors/richtext/FontComboBox.h"
#include "ui/editors/richtext/RichEditCtrl.h"
#include "ui/editors/richtext/RichEditPrintout.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <string>

namespace gui {
namespace {

using namespace textcmd;

// Holds the program's page and the editor under test. SetUp starts the program on a saved one-page
// project, a test then calls Open to fill m_editor, and TearDown disposes of whatever editor is
// left there.
class TextEditorWindowTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        const std::string project = SaveOnePageProject("texts.qel", RECT{0, 0, 800, 600});
        // A failure recorded while the project is saved does not by itself leave SetUp, so it is
        // checked here before the program is started on that project.
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({project}));
        RunFor(300);
        m_page = CQELScene::GetAt(1);
        ASSERT_NE(m_page, nullptr);
        Document().SetCurrentScene(m_page);
    }
    void TearDown() override {
        // Null when SetUp or the test stopped before Open, since TearDown runs even after a fatal
        // failure. Destroying a top-level window is deferred, so the event loop runs briefly
        // afterwards to let the editor go before the program is shut down.
        if (m_editor)
            m_editor->Destroy();
        RunFor(60);
        GuiAppTest::TearDown();
    }
    CQELDoc& Document() { return static_cast<CProgramDocument*>(m_app->GetDocument())->Document(); }
    // The editor on a new text of the kind, shown beside the frame.
    COBJTextsDialog* Open(int kind, const char* content) {
        // The text is put into an object on the page because the editor's request names both.
        // Tests reach them again through the editor's Session().
        auto* text = new CQELText(kind);
        text->SetText(content);
        auto* object = new CQELObject();
        object->SetGeometry(text);
        m_page->AddObject(object);
        TextEditorRequest request;
        request.document = &Document();
        request.text = text;
        request.object = object;
        request.rect = RECT{-200, -50, 200, 50};
        m_editor = new COBJTextsDialog(Frame(), request);
        m_editor->SetSize(40, 40, 600, 400);
        m_editor->Show();
        m_editor->Raise();
        m_editor->Control()->SetCaretBlinkTime(0);
        // Simulated keys go to whichever window has the focus, so the window gets time to appear
        // before the control is focused, and the focus change gets time to settle before a test
        // types.
        RunFor(400);
        m_editor->Control()->SetFocus();
        RunFor(100);
        return m_editor;
    }
    // Gives null when the id is missing or belongs to another class, so callers check it before
    // use.
    wxComboBox* Box(int id) { return wxDynamicCast(m_editor->FindWindow(id), wxComboBox); }
    // Walks up from the focused window, because the focus may sit on an inner child of the control
    // asked about. With no focus at all the loop does not run and the answer is false.
    bool FocusIn(wxWindow* window) {
        for (wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
            if (focus == window)
                return true;
        return false;
    }

    CQELScene* m_page = nullptr;
    COBJTextsDialog* m_editor = nullptr;
    wxUIActionSimulator m_simulator;
};

} // namespace

TEST_F(TextEditorWindowTest, TheEditorOnARichTextAndOnACodeText) {
    struct Case {
        int kind;
        const char* content;
        const char* caption;
        const char* golden;
        bool formatBar;
    } const cases[] = {
        {CQELText::kKindRichText,
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Plain {\\b bold} "
         "{\\i italic}\\par Second line}",
         "Text Editor -  Text Edit Mode", "texteditor-rich.png", true},
        {CQELText::kKindGenericCode, "function hello() {\r\n  return 1;\r\n}",
         "Text Editor -  Code Edit Mode", "texteditor-code.png", false},
    };
    for (const Case& c : cases) {
        // On the second round the first editor is still open. It must go before Open overwrites
        // m_editor, which is the pointer TearDown uses to destroy the window.
        if (m_editor)
            m_editor->Destroy();
        RunFor(60);
        Open(c.kind, c.content);
        EXPECT_EQ(m_editor->GetTitle(), c.caption);
        // The font box's parent is the format bar itself, so its visibility tells whether the bar
        // is offered for this kind of text.
        EXPECT_EQ(m_editor->FontBox()->GetParent()->IsShown(), c.formatBar) << c.caption;
        RunFor(300);
        EXPECT_TRUE(MatchesScreenshot(CaptureWindow(m_editor), c.golden)) << c.caption;
    }
}

TEST_F(TextEditorWindowTest, TabAndEnterGoToTheControlAndEscapeClosesOnlyFromIt) {
    Open(CQELText::kKindRichText, "{\\rtf1 text}");
    CRichEditCore& engine = m_editor->Control()->Engine();
    wxComboBox* size = Box(kSizeBox);
    ASSERT_NE(size, nullptr);
    // Position 4 is the end of "text", so the tab lands after it and gives "text\t". The empty
    // last step leaves a tick for the key to be handled before the result is read.
    RunSteps({[&] { engine.SetSel(4, 4); }, [&] { m_simulator.Char(WXK_TAB); }, [] {}});
    EXPECT_EQ(engine.GetTextRange(0, -1), "text\t") << "Tab in the control types a tab";
    // Enter outside the control moves the focus into it.
    RunSteps({[&] { size->SetFocus(); }, [&] { m_simulator.Char(WXK_RETURN); }, [] {}});
    EXPECT_TRUE(FocusIn(m_editor->Control()));
    // Compares the whole text again, so a line break typed by the same Enter that moved the focus
    // would show up here.
    EXPECT_EQ(engine.GetTextRange(0, -1), "text\t") << "and types nothing";
    // Escape in the size box only moves the focus into the control.
    RunSteps({[&] { size->SetFocus(); }, [&] { m_simulator.Char(WXK_ESCAPE); }, [] {}});
    EXPECT_TRUE(FocusIn(m_editor->Control()));
    EXPECT_FALSE(m_editor->Ended());
    // From the control, with the text modified: the question, answered Yes,
    // saves and closes with Cancel.
    std::string asked;
    // Must exist before the Escape below, because the question is raised while those steps run. It
    // ends the dialog with Yes whatever its class, but records the message of a message box alone,
    // so another kind of dialog would leave asked empty and fail the comparison.
    ModalAnswerer yes([&](wxDialog& dialog) {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(&dialog))
            asked = FromWx(box->GetMessage()).GetString();
        dialog.EndModal(wxID_YES);
    });
    RunSteps({[&] { m_simulator.Char(WXK_ESCAPE); }, [] {}, [] {}});
    EXPECT_EQ(asked, "Do you wish to save your changes to this text Object?");
    EXPECT_TRUE(m_editor->Ended());
    // The result is the Cancel value even though Yes saved the text, so the stored text is checked
    // separately. It is kept as RTF, where the typed tab appears as the control word \tab.
    EXPECT_EQ(m_editor->Result(), 2);
    const std::string stored = m_editor->Session().Text()->GetText();
    EXPECT_NE(stored.find("text\\tab"), std::string::npos) << stored;
}

TEST_F(TextEditorWindowTest, ThePrintoutPrintsTheControlsTextNamedAfterTheObject) {
    // RTF counts font size in half-points, so \fs24 is 12 points, or 16 pixels at 96 per inch.
    // Seventy such lines need about 1120 pixels or more, which is past the 1056 of the page set up
    // below.
    std::string rtf = "{\\rtf1\\ansi\\fs24 ";
    for (int line = 0; line < 70; ++line)
        rtf += "Line " + std::to_string(line) + " to print\\par ";
    Open(CQELText::kKindRichText, (rtf + "The end.}").c_str());
    m_editor->Session().Object()->SetName("Hours");
    CRichEditCore& engine = m_editor->Control()->Engine();
    // A letter page at 96 pixels per inch.
    constexpr int kDpi = 96;
    // 8.5 by 11 inches: 8 * 96 + 48 = 816 pixels wide and 11 * 96 = 1056 high.
    const wxSize page(8 * kDpi + kDpi / 2, 11 * kDpi);
    struct Case {
        const char* what;
        bool empty;
        int pages;
    } const cases[] = {
        {"a text of two pages", false, 2},
        {"an empty text", true, 1},
    };
    // Both cases share one editor, and the empty one wipes its text, so it has to come after the
    // two-page case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.empty) {
            engine.SetSel(0, -1);
            engine.ReplaceSel("", false);
        }
        std::unique_ptr<CRichEditPrintout> printout = m_editor->MakePrintout();
        EXPECT_EQ(printout->GetTitle(), "Hours");
        wxBitmap bitmap(page.x, page.y, 24);
        wxMemoryDC dc(bitmap);
        // The test stands in for the print framework here: the device context, resolutions and
        // page size must be set before OnPreparePrinting, which needs them to divide the text into
        // pages.
        printout->SetDC(&dc);
        printout->SetPPIPrinter(kDpi, kDpi);
        printout->SetPPIScreen(kDpi, kDpi);
        printout->SetPageSizePixels(page.x, page.y);
        printout->OnPreparePrinting();
        ASSERT_EQ(printout->PageCount(), c.pages);
        if (c.pages == 2) {
            const int second = printout->PageStart(2);
            // A page's end is the position where the next one starts, so no character is lost or
            // printed twice at the break. The second page must also begin at the start of a line,
            // hence the "Line " check.
            EXPECT_EQ(second, printout->PageEnd(1));
            EXPECT_EQ(engine.GetTextRange(second, second + 5), "Line ");
        }
        for (int number = 1; number <= c.pages; ++number)
            EXPECT_TRUE(printout->OnPrintPage(number));
        printout->OnEndPrinting();
        // The device context is declared after the printout and so is destroyed first. Detaching
        // it keeps the printout from holding a pointer to a dead object.
        printout->SetDC(nullptr);
        dc.SelectObject(wxNullBitmap);
    }
}

TEST_F(TextEditorWindowTest, AltWHandsAFreshFileToTheOpenerAndLeavesTheTextAlone) {
    Open(CQELText::kKindRichText, "{\\rtf1 letter}");
    CRichEditCore& engine = m_editor->Control()->Engine();
    // Emptied first so that the wait below cannot be satisfied by an earlier entry.
    ClearOpenerLog();
    RunSteps({[&] { m_simulator.Char('w', wxMOD_ALT); }, [] {}});
    ASSERT_TRUE(WaitForOpener(".doc\n")) << OpenerLog();
    const std::string log = OpenerLog();
    // The first newline must also be the last character, which means the log holds exactly one
    // line: in "a.doc\n" the newline is at 5 and the size is 6.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one argument: " << log;
    EXPECT_NE(log.find("qel-word-"), std::string::npos) << log;
    EXPECT_EQ(engine.GetTextRange(0, -1), "letter");
    EXPECT_FALSE(engine.GetModify());
}

TEST_F(TextEditorWindowTest, AltEnterSavesAndClosesWithOk) {
    Open(CQELText::kKindGenericCode, "a();");
    CRichEditCore& engine = m_editor->Control()->Engine();
    // "a();" has four characters, so the caret at 4 is at its end and the typed letter gives
    // "a();b". The exact comparison below also shows that Alt+Enter added no line break.
    RunSteps({[&] { engine.SetSel(4, 4); }, [&] { m_simulator.Char('b'); },
              [&] { m_simulator.Char(WXK_RETURN, wxMOD_ALT); }, [] {}});
    EXPECT_TRUE(m_editor->Ended());
    EXPECT_EQ(m_editor->Result(), 1);
    EXPECT_STREQ(m_editor->Session().Text()->GetText(), "a();b");
}

TEST_F(TextEditorWindowTest, MenuPromptsShowInTheStatusBarAndTheIdlePromptComesBack) {
    Open(CQELText::kKindRichText, "{\\rtf1 text}");
    CDlgStatusBar* status = m_editor->StatusBar();
    EXPECT_EQ(status->PaneText(0), kIdlePromptText);
    const std::string saveObject = "Store the text into its object";
    RunSteps({[&] { m_simulator.Char('f', wxMOD_ALT); }, [] {}, [] {}});
    // Down through File's entries (those not built yet are passed over)
    // until Save Object's prompt shows.
    for (int step = 0; step < 5 && status->PaneText(0) != saveObject; ++step)
        RunSteps({[&] { m_simulator.Char(WXK_DOWN); }, [] {}});
    EXPECT_EQ(status->PaneText(0), saveObject);
    RunSteps({[&] { m_simulator.Char(WXK_ESCAPE); }, [] {}});
    // Polls instead of reading once, since the idle prompt may return later than the tick after
    // Escape. The same Escape must close the menu and leave the editor open, which the last check
    // confirms.
    EXPECT_TRUE(RunUntil([&] { return status->PaneText(0) == kIdlePromptText; }))
        << "the menu closed: For Help, press F1";
    EXPECT_FALSE(m_editor->Ended());
}

TEST_F(TextEditorWindowTest, ThePickerOnTheFormatBarColoursTheSelection) {
    Open(CQELText::kKindRichText, "{\\rtf1 colour me}");
    // A plainly coloured panel on the main frame gives the picker a known colour to read outside
    // the editor.
    auto* area = new wxPanel(Frame(), wxID_ANY, wxPoint(700, 300), wxSize(120, 80));
    area->SetBackgroundColour(wxColour(0, 160, 0));
    area->Refresh();
    RunFor(200);
    CRichEditCore& engine = m_editor->Control()->Engine();
    engine.SetSel(0, 6);
    wxWindow* picker = m_editor->FindWindow(kColorPicker);
    ASSERT_NE(picker, nullptr);
    const COLORREF before = m_editor->Session().Defaults().richColor;
    // If the default colour already equalled the panel's, the checks below could not tell a change
    // from none.
    ASSERT_NE(before, RGB(0, 160, 0));
    COLORREF whileMoving = 0;
    // One drag spread over ticks: press on the picker, move to the panel with the button held,
    // read the default colour, then release. The reading has its own step so that it falls after
    // the move and before the release.
    RunSteps({[&] { m_simulator.MouseMove(ScreenPoint(picker, wxPoint(11, 11))); },
              [&] { m_simulator.MouseDown(); },
              [&] { m_simulator.MouseMove(ScreenPoint(area, wxPoint(60, 40))); },
              [&] { whileMoving = m_editor->Session().Defaults().richColor; },
              [&] { m_simulator.MouseUp(); }, [] {}},
             120);
    EXPECT_EQ(whileMoving, before) << "nothing changes while the pointer moves";
    EXPECT_EQ(m_editor->Session().Defaults().richColor, RGB(0, 160, 0));
    engine.SetSel(0, 6);
    EXPECT_EQ(engine.GetCharFormat(SCF_SELECTION).crTextColor, RGB(0, 160, 0));
    area->Destroy();
}

TEST_F(TextEditorWindowTest, ColorStartsFromTheSelectionsColourAndAppliesTheChosenOne) {
    // The colour table's first entry is empty, so \cf1 refers to 5, 6, 7. The plain text is "red
    // plain": positions 0 to 3 are the coloured word and 4 to 9 the uncoloured one.
    Open(CQELText::kKindRichText, "{\\rtf1{\\colortbl;\\red5\\green6\\blue7;}{\\cf1 red} plain}");
    CRichEditCore& engine = m_editor->Control()->Engine();
    const struct {
        bool ok;
        COLORREF after;
        COLORREF defaultAfter;
    } cases[] = {{false, RGB(5, 6, 7), m_editor->Session().Defaults().richColor},
                 {true, RGB(10, 200, 30), RGB(10, 200, 30)}};
    // The cancelled case runs first and must leave the colour as it was, because the second case
    // expects the chooser to start from 5, 6, 7 again.
    for (const auto& c : cases) {
        engine.SetSel(0, 3);
        ChooserAnswer answer{c.ok};
        // Scheduled before the command, since the chooser holds up DoCommand until it is answered;
        // the timer fires from the event loop running meanwhile.
        const guint source = g_timeout_add(80, AnswerChooser, &answer);
        RunSteps({[&] { m_editor->DoCommand(kColor); }});
        // The pending timer holds a pointer to the local answer, so it must be removed before that
        // goes out of scope at the end of the round.
        if (!answer.answered)
            g_source_remove(source);
        EXPECT_TRUE(answer.answered) << "Color opened no chooser";
        EXPECT_EQ(answer.offered, wxColour(5, 6, 7)) << "starts from the selection's colour";
        engine.SetSel(0, 3);
        const CHARFORMAT2 format = engine.GetCharFormat(SCF_SELECTION);
        EXPECT_EQ(format.crTextColor, c.after) << c.ok;
        // With the automatic colour effect set, crTextColor would not count, so the flag must be
        // clear for the comparison above to mean anything.
        EXPECT_EQ(format.dwEffects & CFE_AUTOCOLOR, 0u);
        EXPECT_EQ(m_editor->Session().Defaults().richColor, c.defaultAfter) << c.ok;
        engine.SetSel(4, 9);
        EXPECT_NE(engine.GetCharFormat(SCF_SELECTION).crTextColor, RGB(10, 200, 30))
            << "only the selection";
    }
    EXPECT_TRUE(m_editor->IsCommandEnabled(kColor));
}

} // namespace gui
