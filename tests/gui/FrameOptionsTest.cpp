// The option sheets and the document's questions in the running program:
// the Options menu opens each sheet from the frame, the workspace sheet
// acts on the real view and frame while it is open and Cancel puts them
// back, and the document's delete and re-publishing questions are the
// program's dialogs.
#include "ui/frame/FrameOptions.h"
#include "app/DocumentBridge.h"
#include "document/DocumentServices.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "document/RePublishingWarning.h"
#include "gui/GuiAppTest.h"
#include "model/components/QELAnchor.h"
#include "model/core/QELMain.h"
#include "model/page/QELScene.h"
#include "platform/system/Profile.h"
#include "publish/ExportProfiles.h"
#include "support/ProjectFiles.h"
#include "support/ProjectPages.h"
#include "ui/dialogs/ProjectOptionsSheet.h"
#include "ui/dialogs/WarningDialogs.h"
#include "ui/dialogs/WorkspaceOptionsSheet.h"
#include "ui/frame/FrameMenus.h"
#include "ui/frame/View.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>

#include <string>
#include <vector>

namespace gui {
namespace {

// SetValue changes a wxCheckBox without sending an event, so the click event is built by hand with
// the new state in its int. ProcessEvent runs the handlers before it returns, so callers can check
// the effect on the next line. The static_cast is unchecked: the window passed must really be a
// wxCheckBox.
void Tick(wxWindow* box, bool value) {
    static_cast<wxCheckBox*>(box)->SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(value);
    box->GetEventHandler()->ProcessEvent(event);
}

// Like Tick, moves the control silently first and then delivers the event itself, with the
// position in the int, so a handler sees the same number from the event and from the slider.
void Slide(wxWindow* control, int position) {
    auto* slider = static_cast<wxSlider*>(control);
    slider->SetValue(position);
    wxCommandEvent move(wxEVT_SLIDER, slider->GetId());
    move.SetInt(position);
    slider->GetEventHandler()->ProcessEvent(move);
}

// No button is looked up: the event carries only the id and goes straight to the dialog, so this
// works whether or not a button with that id is shown or enabled.
void Press(wxDialog& dialog, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    dialog.GetEventHandler()->ProcessEvent(event);
}

// The hand-over at the end of the publish command, recorded instead of run.
int g_publishRuns = 0;
// Returns kPublishDone so that the publish command sees a finished run; the tests read the counter
// to tell whether the command got this far.
int RecordPublishRun(const DocumentPublishRequest&) {
    ++g_publishRuns;
    return kPublishDone;
}

// Starts the program on a newly saved one-page project before each test. The pointers are asserted
// in SetUp, and googletest skips the test body after a fatal failure there, so the tests use
// Frame(), View() and its document without checking them again.
class FrameOptionsTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        m_project = SaveOnePageProject("options.qel", RECT{0, 0, 800, 600});
        // Turns any failure recorded while the project was being saved, even a non-fatal one, into
        // a fatal one, so the program is not started on a bad file.
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({m_project}));
        RunFor(200);
        ASSERT_NE(View(), nullptr);
        ASSERT_NE(View()->GetDocument(), nullptr);
    }
    CQELView* View() { return Frame() ? Frame()->GetView() : nullptr; }
    // Sends the menu command to the frame as its menu would.
    void Command(int id) {
        // The event is handled before Command returns, and a modal dialog opened by it holds the
        // call until the dialog ends. A ModalAnswerer must therefore exist before Command is
        // called, or nobody would close the dialog.
        wxCommandEvent event(wxEVT_MENU, id);
        Frame()->GetEventHandler()->ProcessEvent(event);
    }
    std::string m_project;
};

TEST_F(FrameOptionsTest, TheOptionsMenuOpensEachSheet) {
    wxMenuBar* bar = Frame()->GetMenuBar();
    const int options = bar->FindMenu("&Options");
    ASSERT_NE(options, wxNOT_FOUND);
    const struct {
        int command;
        // True where the workspace sheet is expected, false for the project sheet; four of the
        // five commands share the workspace sheet.
        bool workspace;
    } cases[] = {{kCmdGuideDisplayOptions, true},
                 {kCmdWorkspaceOptions, true},
                 {kCmdPreviewFolderOptions, true},
                 {kCmdLinkListManager, true},
                 {kCmdProjectOptions, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_NE(bar->GetMenu(size_t(options))->FindItem(c.command), nullptr);
        // Set again for every case, because the link list manager clears it: without this the
        // Project Options case that follows would find an empty address and fail.
        CQELAnchor::SetLastLink("http://example.com/", "Example");
        wxString title;
        bool workspace = false, project = false;
        // Runs while Command below is still waiting on the dialog. What the later checks need is
        // copied to locals here, so they don't touch the dialog after it has ended.
        ModalAnswerer answer([&](wxDialog& dialog) {
            title = dialog.GetTitle();
            workspace = dynamic_cast<CQELGlobalOptionsSheet*>(&dialog) != nullptr;
            project = dynamic_cast<CQELProjectOptionsSheet*>(&dialog) != nullptr;
            EXPECT_EQ(dialog.GetParent(), Frame());
            Press(dialog, wxID_CANCEL);
        });
        Command(c.command);
        EXPECT_EQ(answer.Answered(), 1);
        EXPECT_EQ(workspace, c.workspace);
        EXPECT_EQ(project, !c.workspace);
        EXPECT_EQ(title, c.workspace ? "Workspace Options" : "Project Options");
        CString address, linkTitle;
        CQELAnchor::GetLastLink(address, linkTitle);
        // Only the link list manager forgets the last link.
        EXPECT_EQ(address.IsEmpty(), c.command == kCmdLinkListManager);
    }
}

TEST_F(FrameOptionsTest, WorkspaceOptionsActOnTheViewAndCancelRestores) {
    // A reference to the view's own core, so the reads below give its current state, while the
    // values next to it are copies taken before the sheet opens.
    CViewCore& core = View()->Core();
    const DWORD flags = core.GetDisplayFlags();
    const int spacing = core.GetGridSpacing();
    const DWORD outline = core.GetOutlineStyle();
    const bool rulers = Frame()->Options().Shown(kBarRulersOrEdit);
    ModalAnswerer answer([&](wxDialog& dialog) {
        auto& sheet = static_cast<CQELGlobalOptionsSheet&>(dialog);
        // Ticks the opposite of the present state, so the flags have to change whatever the
        // program started with.
        Tick(sheet.Control(22909), !core.showGrid);
        EXPECT_NE(core.GetDisplayFlags(), flags) << "the grid switches while the sheet is open";
        // Picks a position that differs from the current spacing: a spacing of 20 goes to 30, and
        // any other, say 10, goes to 20. Otherwise the check could pass without the slider doing
        // anything.
        Slide(sheet.Control(1201), spacing == 20 ? 30 : 20);
        EXPECT_EQ(core.GetGridSpacing(), spacing == 20 ? 30 : 20);
        Tick(sheet.Control(23201), !rulers);
        EXPECT_EQ(Frame()->Options().Shown(kBarRulersOrEdit), !rulers);
        // The View command's check mark has to follow the bar while the sheet is still open, not
        // only after it closes.
        EXPECT_EQ(Frame()->GetMenuBar()->IsChecked(kCmdRulers), !rulers);
        Tick(sheet.Control(22912), true);
        Press(dialog, wxID_CANCEL);
    });
    Command(kCmdGuideDisplayOptions);
    ASSERT_EQ(answer.Answered(), 1);
    // Cancel was pressed after the changes had already reached the view and frame, so equality
    // here means they were undone, not merely never applied.
    EXPECT_EQ(core.GetDisplayFlags(), flags);
    EXPECT_EQ(core.GetGridSpacing(), spacing);
    EXPECT_EQ(core.GetOutlineStyle(), outline);
    EXPECT_EQ(Frame()->Options().Shown(kBarRulersOrEdit), rulers);
}

TEST_F(FrameOptionsTest, TheDocumentAsksItsDeleteQuestionInTheProgramsDialog) {
    CQELDoc* document = View()->GetDocument();
    ASSERT_NE(document->GetDialogs(), nullptr);
    EXPECT_EQ(document->GetDialogs(), Frame()->DocumentDialogs());
    // The tick counts only together with OK: the first case ticks the box but cancels, and
    // dontTell must come back FALSE.
    const struct {
        int button;
        bool check;
        int answer;
        BOOL dontTell;
    } cases[] = {{wxID_CANCEL, true, IDCANCEL, FALSE},
                 {wxID_OK, false, IDOK, FALSE},
                 {wxID_OK, true, IDOK, TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        wxString title;
        ModalAnswerer answer([&](wxDialog& dialog) {
            title = dialog.GetTitle();
            EXPECT_NE(dynamic_cast<CDeleteMsg*>(&dialog), nullptr);
            if (auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(kIdDontTellAgain)))
                box->SetValue(c.check);
            Press(dialog, c.button);
        });
        // Starts as TRUE so that the two cases expecting FALSE prove that the call wrote the
        // value.
        BOOL dontTell = TRUE;
        EXPECT_EQ(document->GetDialogs()->ConfirmDelete("Delete it?", dontTell), c.answer);
        EXPECT_EQ(answer.Answered(), 1);
        EXPECT_EQ(title, "Delete Object");
        EXPECT_EQ(dontTell, c.dontTell);
    }
}

// The Delete command from the document on an object just put on the page:
// with both layouts the question is the program's dialog and decides, in a
// single-layout project the object is only hidden there and nothing asks.
TEST_F(FrameOptionsTest, DeletingAnObjectFromTheDocumentAsksThroughTheInstalledDialogs) {
    CQELDoc* document = View()->GetDocument();
    const struct {
        const char* name;
        int layout;
        int button; // 0: no question expected
        bool check;
        bool deleted;
        int showDeleteMsg;
    } cases[] = {
        {"Cancel with the box ticked", kLayoutBoth, wxID_CANCEL, true, false, 0},
        {"OK", kLayoutBoth, wxID_OK, false, true, 0},
        {"OK with the box ticked", kLayoutBoth, wxID_OK, true, true, 1},
        {"desktop only", kLayoutDesktopOnly, 0, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces only the low three bits, which hold the layout, and keeps the rest: a word of
        // 0x1D keeps 0x18 before the new layout is put in.
        CQELMain::SetLayoutWord((CQELMain::GetLayoutWord() & ~DWORD(0x7)) | DWORD(c.layout));
        // The third case stores 1 here, and the one after it expects 0, so each case starts from
        // 0.
        WriteProfileInt("Settings", "ShowDeleteMsg", 0);
        CQELScene* page = GetCurrentScene();
        ASSERT_NE(page, nullptr);
        CQELObject* box = AddBoxObject(page, RECT{100, 100, 200, 160}, RGB(200, 30, 30));
        // DeleteCurrentObject takes no object and works on the current one, so the new box must be
        // selected first.
        ASSERT_EQ(document->SelectObject(box, 1), box);
        std::vector<wxString> titles;
        // Stays true only if every dialog that appears is a CDeleteMsg; it is read only in the
        // cases that expect a question.
        bool deleteDialog = true;
        {
            // The inner block ends this answerer before the second one further down is created, so
            // the two never compete for a dialog.
            ModalAnswerer answer([&](wxDialog& dialog) {
                titles.push_back(dialog.GetTitle());
                deleteDialog = deleteDialog && dynamic_cast<CDeleteMsg*>(&dialog) != nullptr;
                if (auto* tick = dynamic_cast<wxCheckBox*>(dialog.FindWindow(kIdDontTellAgain)))
                    tick->SetValue(c.check);
                // Where no question is expected, a dialog that appears anyway is cancelled, so the
                // test fails on its recorded title and does not hang.
                Press(dialog, c.button ? c.button : wxID_CANCEL);
            });
            document->DeleteCurrentObject(FALSE);
            RunFor(100);
        }
        if (c.button) {
            ASSERT_EQ(titles.size(), 1u);
            EXPECT_EQ(titles[0], "Delete Object");
            EXPECT_TRUE(deleteDialog);
        } else {
            // The message after << is evaluated only when the check fails, and then titles has a
            // first element.
            EXPECT_TRUE(titles.empty()) << titles[0];
        }
        // FindObject gives a negative index for an object that is not on the page. The next line
        // still reads the box after it has left the page, so the test relies on a deleted object
        // staying in memory.
        EXPECT_EQ(page->FindObject(box) < 0, c.deleted);
        EXPECT_EQ(box->IsDeleted() != 0, c.deleted);
        if (!c.deleted) {
            // Of the two cases that keep the object, Cancel must leave it displayed and the
            // desktop-only delete must hide it.
            EXPECT_EQ(box->IsDisplayed() == 0, c.layout == kLayoutDesktopOnly);
        }
        EXPECT_EQ(GetProfileInt("Settings", "ShowDeleteMsg", -1), c.showDeleteMsg);
        if (c.layout != kLayoutDesktopOnly)
            continue;
        // Hidden, the object is no longer current: a second Delete has
        // nothing to delete and says so in the program's message box.
        EXPECT_EQ(CQELDoc::CurrentObject(), nullptr);
        wxString title, message;
        ModalAnswerer second([&](wxDialog& dialog) {
            title = dialog.GetTitle();
            // If another kind of dialog appears, message stays empty and the comparison below
            // fails.
            if (auto* box = dynamic_cast<wxGenericMessageDialog*>(&dialog))
                message = box->GetMessage();
            dialog.EndModal(wxID_OK);
        });
        document->DeleteCurrentObject(FALSE);
        EXPECT_EQ(second.Answered(), 1);
        EXPECT_EQ(title, "Plenwick");
        EXPECT_EQ(message, "No currently selected Object.");
        EXPECT_GE(page->FindObject(box), 0);
    }
}

// Publish to Web in the program: a project not published last to an FTP
// site asks the re-publishing question in the program's dialog first; only
// OK publishes, and only OK stores "Don't tell me again".
TEST_F(FrameOptionsTest, PublishToWebAsksTheRePublishingQuestionFirst) {
    // The program's profile services, with the hand-over recorded.
    InstallProgramDocumentServices(nullptr);
    ReadProfiles();
    ASSERT_GT(CQELExportProfiles::GetCount(), 0);
    // Every profile gets the same destination, so the address expected in the summary doesn't
    // depend on which profile the command uses.
    for (int i = 0; i < CQELExportProfiles::GetCount(); ++i) {
        CQELExportProfiles* profile = CQELExportProfiles::GetAt(i);
        profile->destination = kDestinationFtp;
        profile->address = "ftp.example.com";
        profile->ftpdir = "/site";
        profile->baseUrlOn = 0;
    }
    // Chosen as the publisher sheet chooses it: the record of the last
    // publish is kept under the document's profile name.
    View()->GetDocument()->SetExportProfile(CQELExportProfiles::GetCount() - 1);
    // Changes one entry in a copy of the installed services and installs the copy, so everything
    // except the hand-over stays the program's own.
    DocumentServices services = InstalledDocumentServices();
    services.publishProject = RecordPublishRun;
    InstallDocumentServices(services);
    const struct {
        const char* name;
        int button;
        bool dontTell;
        bool publishes;
        int dontUse;
    } cases[] = {
        {"Cancel with the box ticked", wxID_CANCEL, true, false, 0},
        {"OK", wxID_OK, false, true, 0},
        {"OK with the box ticked", wxID_OK, true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfileInt(kLastPublishSection, kLastPublishDontUse, 0);
        // A case that publishes leaves a record of the last publish, which would keep the question
        // from appearing in the next case; clearing it under every profile name brings the
        // question back.
        for (int i = 0; i < CQELExportProfiles::GetCount(); ++i)
            WriteProfileString(kLastPublishSection, CQELExportProfiles::GetAt(i)->name, "");
        g_publishRuns = 0;
        int asked = 0;
        wxString summary;
        ModalAnswerer answer([&](wxDialog& dialog) {
            ++asked;
            EXPECT_NE(dynamic_cast<CWarnRePublishingDialog*>(&dialog), nullptr);
            EXPECT_EQ(dialog.GetTitle(), "Publishing To Web");
            EXPECT_EQ(dialog.GetParent(), Frame());
            if (wxWindow* text = dialog.FindWindow(CWarnRePublishingDialog::kIdSummary))
                summary = text->GetLabel();
            if (auto* box = dynamic_cast<wxCheckBox*>(
                    dialog.FindWindow(CWarnRePublishingDialog::kIdDontTell)))
                box->SetValue(c.dontTell);
            Press(dialog, c.button);
        });
        Command(kCmdPublishToWeb);
        RunFor(100);
        EXPECT_EQ(asked, 1);
        EXPECT_NE(summary.Find("You are about to publish web pages from 'options' to:"),
                  wxNOT_FOUND)
            << summary;
        // The address is the profile's address and ftpdir joined: "ftp.example.com" and "/site".
        EXPECT_NE(summary.Find("ftp://ftp.example.com/site"), wxNOT_FOUND) << summary;
        EXPECT_EQ(g_publishRuns, c.publishes ? 1 : 0);
        EXPECT_EQ(GetProfileInt(kLastPublishSection, kLastPublishDontUse, -1), c.dontUse);
    }
    // Published last from this project: the next publish asks nothing.
    g_publishRuns = 0;
    // The last case stored 1 here. Back at 0, the silence below can come only from the record of
    // the last publish, not from "Don't tell me again".
    WriteProfileInt(kLastPublishSection, kLastPublishDontUse, 0);
    // Expected never to run; it cancels a dialog that appears anyway, so the failure shows in
    // Answered() and the test does not hang.
    ModalAnswerer none([](wxDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
    Command(kCmdPublishToWeb);
    RunFor(100);
    EXPECT_EQ(none.Answered(), 0);
    EXPECT_EQ(g_publishRuns, 1);
    // The services and the profile list are shared beyond this test, so the recorder and the
    // altered profiles are removed before another test can meet them.
    InstallDocumentServices(DocumentServices());
    CQELExportProfiles::DeleteAll();
}

} // namespace
} // namespace gui
