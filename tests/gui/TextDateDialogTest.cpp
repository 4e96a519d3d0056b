// The date dialog as the text editor shows it: its look on a fixed list,
// OK and a double-click remembering the position chosen, OK with nothing
// chosen remembering -1, Cancel remembering nothing; and the editor's
// Insert > Date and Time and Ctrl+D replacing the selection as one step.
#include "app/DocumentBridge.h"
#include "app/editors/text/DateChoices.h"
#include "app/editors/text/TextEditorCommands.h"
#include "document/QELDoc.h"
#include "gui/GuiAppTest.h"
#include "model/content/text/Text.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"
#include "ui/editors/richtext/RichEditCtrl.h"
#include "ui/editors/text/DateDialog.h"
#include "ui/editors/text/TextEditorWindow.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>

namespace gui {
namespace {

// Tests choosing a date format in the dialog and inserting it in the text editor, with the
// "DateFormat" profile setting as the state both share. The dialog tests write the setting, build
// the dialog on these fixed entries, act on it and read the setting back. The editor test takes
// its entries from the current locale and time instead, and checks that inserting reads the
// setting without changing it. In each test the setting is written before the dialog or command
// that depends on it runs.
const std::vector<std::string> kEntries = {"03/09/21", "14:05:07", "Tuesday, 09 March 2021"};

class TextDateDialogTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        // The project is saved first because its path is an argument of Start; the failure check
        // stops the set-up if saving went wrong.
        const std::string project = SaveOnePageProject("dates.qel", RECT{0, 0, 800, 600});
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({project}));
        RunFor(300);
    }
    CQELDoc& Document() { return static_cast<CProgramDocument*>(m_app->GetDocument())->Document(); }
};

} // namespace

TEST_F(TextDateDialogTest, TheDialogOnAFixedList) {
    WriteProfileInt("Settings", "DateFormat", 1);
    auto* dialog = new COBJTextDateDialog(Frame(), kEntries);
    dialog->Show();
    RunFor(400);
    EXPECT_EQ(dialog->GetTitle(), "Date & Time");
    EXPECT_EQ(dialog->List()->GetSelection(), 1);
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(dialog), "datedialog.png"));
    // A top-level window's Destroy only queues the deletion, so the event loop runs a little
    // longer to carry it out.
    dialog->Destroy();
    RunFor(60);
}

TEST_F(TextDateDialogTest, OkAndADoubleClickRememberThePositionAndCancelNothing) {
    enum Action { Ok, DoubleClick, OkWithNothing, Cancel };
    // One row per way of closing: the setting before, ShowModal's result, the setting after and
    // the text chosen. In the first row 7 is past the three entries, so the dialog falls back to
    // position 0 and OK stores 0. In the last row Cancel leaves the stored 1 and chooses nothing.
    const struct {
        Action action;
        int stored;
        int result;
        int storedAfter;
        std::string chosen;
    } cases[] = {{Ok, 7, wxID_OK, 0, kEntries[0]},
                 {DoubleClick, 0, wxID_OK, 2, kEntries[2]},
                 {OkWithNothing, 1, wxID_OK, -1, ""},
                 {Cancel, 1, wxID_CANCEL, 1, ""}};
    for (const auto& c : cases) {
        WriteProfileInt("Settings", "DateFormat", c.stored);
        COBJTextDateDialog dialog(Frame(), kEntries);
        int result = 0;
        // Set up before ShowModal, which blocks until the dialog ends; the callback acts on the
        // dialog while it is shown.
        ModalAnswerer answer([&](wxDialog& shown) {
            auto& date = static_cast<COBJTextDateDialog&>(shown);
            wxListBox* list = date.List();
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            switch (c.action) {
            case Ok:
                break;
            case DoubleClick: {
                list->SetSelection(2);
                wxCommandEvent twice(wxEVT_LISTBOX_DCLICK, list->GetId());
                twice.SetInt(2);
                twice.SetEventObject(list);
                list->GetEventHandler()->ProcessEvent(twice);
                // No button is pressed after the double-click, so the wxID_OK result shows that
                // the double-click alone closes the dialog.
                return;
            }
            case OkWithNothing:
                list->SetSelection(wxNOT_FOUND);
                break;
            case Cancel:
                click.SetId(wxID_CANCEL);
                break;
            }
            // The event goes to the button whose id it carries, and as a command event it travels
            // up from there to the dialog.
            date.FindWindow(click.GetId())->GetEventHandler()->ProcessEvent(click);
        });
        RunSteps({[&] { result = dialog.ShowModal(); }});
        EXPECT_EQ(result, c.result) << c.action;
        // The default 99 matches no row's expected value, so a missing setting fails the check.
        EXPECT_EQ(int(GetProfileInt("Settings", "DateFormat", 99)), c.storedAfter) << c.action;
        EXPECT_EQ(dialog.Chosen(), c.chosen) << c.action;
    }
}

TEST_F(TextDateDialogTest, CtrlDInsertsTheRememberedEntryOverTheSelectionAsOneStep) {
    CQELScene* page = CQELScene::GetAt(1);
    ASSERT_NE(page, nullptr);
    Document().SetCurrentScene(page);
    auto* text = new CQELText(CQELText::kKindGenericCode);
    text->SetText("when: XX.");
    auto* object = new CQELObject();
    // The text is joined to an object on the current page before the request names all three, as
    // the editor is opened on an existing object.
    object->SetGeometry(text);
    page->AddObject(object);
    TextEditorRequest request;
    request.document = &Document();
    request.text = text;
    request.object = object;
    auto* editor = new COBJTextsDialog(Frame(), request);
    editor->Show();
    RunFor(300);
    CRichEditCore& engine = editor->Control()->Engine();
    const std::vector<std::string> entries = DateEntries(LocaleDateTimeFormats(), [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        return local;
    }());
    ASSERT_FALSE(entries.empty());
    // With n entries, a stored n - 1 inserts the last one, while n + 3 is out of range and inserts
    // entry 0.
    const struct {
        int stored;
        size_t entry;
    } cases[] = {{int(entries.size()) - 1, entries.size() - 1}, {int(entries.size()) + 3, 0}};
    wxUIActionSimulator simulator;
    for (const auto& c : cases) {
        WriteProfileInt("Settings", "DateFormat", c.stored);
        // Each round starts from the same text with an empty undo buffer, so that the single Undo
        // below can only take back the insertion.
        engine.SetSel(0, -1);
        engine.ReplaceSel("when: XX.", false);
        engine.EmptyUndoBuffer();
        // "when: " fills positions 0 to 5, so 6 to 8 selects just "XX" and leaves the full stop
        // after it.
        engine.SetSel(6, 8);
        RunSteps({[&] { editor->Control()->SetFocus(); },
                  [&] { simulator.Char('d', wxMOD_CONTROL); }, [] {}});
        const std::string after = engine.GetTextRange(0, -1);
        // The seconds may have ticked: the entry's form, its first letters.
        const std::string& expected = entries[c.entry];
        EXPECT_EQ(after.substr(0, 6), "when: ");
        EXPECT_EQ(after.substr(6, 3), expected.substr(0, 3)) << after;
        EXPECT_EQ(after.back(), '.') << after;
        EXPECT_EQ(after.find("XX"), std::string::npos);
        // Even the out-of-range value stays as it was, although entry 0 was inserted for it; OK in
        // the dialog would have stored the 0.
        EXPECT_EQ(int(GetProfileInt("Settings", "DateFormat", 99)), c.stored) << "not written";
        engine.Undo();
        EXPECT_EQ(engine.GetTextRange(0, -1), "when: XX.") << "one step to undo";
    }
    EXPECT_TRUE(editor->IsCommandEnabled(textcmd::kDateAndTime));
    editor->Destroy();
    RunFor(60);
}

} // namespace gui
