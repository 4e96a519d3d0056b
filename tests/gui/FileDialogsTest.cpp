// The desktop's file dialogs behind the pickers: a path typed into the
// dialog and Enter choose it; the project save dialog's path choice comes
// back; the default extension completes a bare name.
#include "ui/dialogs/FileDialogs.h"

#include "document/FilePickers.h"
#include "gui/GuiHarness.h"
#include "model/core/FolderGlobals.h"
#include "model/core/PathHelpers.h"
#include "ui/WxUserInterface.h"
#include "ui/dialogs/FilePreview.h"
#include "ui/dialogs/FilePreviewPane.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace gui {
namespace {

// Runs the real modal file dialogs inside the test process and answers them from a timer. A test
// first creates a DialogAnswerer and then calls a picker or RunFileDialog, which does not return
// until the dialog ends; meanwhile the timer fires in the dialog's own event loop, inspects it and
// types a path or cancels. The test then checks the returned path, the request and the folder
// globals, which the pickers share and the fixture therefore resets around the test. The filter
// rules and the path choice panel are checked without opening a dialog.
class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFolderGlobals();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_folder =
            std::filesystem::temp_directory_path() / ("filedialogs-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        m_previous = SetUserInterface(&m_ui);
    }
    void TearDown() override {
        // The previous interface goes back before m_ui is destroyed with the fixture, so the
        // global never points at a dead object.
        SetUserInterface(m_previous);
        std::filesystem::remove_all(m_folder);
        ResetFolderGlobals();
    }
    // Only builds the path; a test that needs the file there has to create it.
    std::string File(const char* name) const { return (m_folder / name).string(); }

    // Answers the file dialog once it shows: `answer` looks at it, then
    // the path is typed into it (or it is cancelled when the path is empty)
    // and Enter pressed with the simulator.
    struct DialogAnswerer {
        // Must be constructed before the call that opens the dialog, since that call blocks and
        // nothing after it runs until the dialog is answered.
        DialogAnswerer(std::string path, std::function<void(wxFileDialog&)> answer = {})
            : m_path(std::move(path)), m_answer(std::move(answer)) {
            m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
            m_timer.Start(100);
        }
        void Tick() {
            wxFileDialog* dialog = ShownFileDialog();
            // Ticks count only while a dialog is shown, because the null test comes first and
            // skips the increment. With a 100 ms timer the fifth tick comes about half a second
            // after the dialog is first seen, which gives it time to settle.
            if (!dialog || ++m_ticks < 5)
                return;
            if (m_ticks == 5) {
                ++answered;
                // Runs before anything is typed, so the callback sees the dialog as it opened.
                if (m_answer)
                    m_answer(*dialog);
                if (m_path.empty()) {
                    dialog->EndModal(wxID_CANCEL);
                    return;
                }
                m_simulator.Text(m_path.c_str());
            } else if (m_ticks == 10) {
                // Return waits five more ticks, about half a second, so that the dialog has taken
                // in the typed path before it is confirmed.
                m_simulator.Char(WXK_RETURN);
            }
        }
        std::string m_path;
        std::function<void(wxFileDialog&)> m_answer;
        wxTimer m_timer;
        wxUIActionSimulator m_simulator;
        // Never reset, so one answerer serves one dialog: after tick 10 it does nothing more.
        int m_ticks = 0;
        // Lets a test tell a dialog that was answered from a call that returned without showing
        // one.
        int answered = 0;
    };

    std::filesystem::path m_folder;
    CWxUserInterface m_ui;
    CUserInterface* m_previous = nullptr;
};

TEST(FileDialogsFilterTest, FiltersLoseTheirClosingBarsAndBareNamesGetTheDefaultExtension) {
    // Only the bars at the end go; the bars between the pairs and the two spaces inside a
    // description stay as they are.
    EXPECT_EQ(WxFileFilter("(*.qel)|*.qel|(*.*)  |*.*||"), "(*.qel)|*.qel|(*.*)  |*.*");
    EXPECT_EQ(WxFileFilter("All Files (*.*)|*.*|"), "All Files (*.*)|*.*");
    EXPECT_EQ(WithDefaultExtension("/a/page", ".qel"), "/a/page.qel");
    // The default extension may be given with or without its dot and yields a single dot either
    // way.
    EXPECT_EQ(WithDefaultExtension("/a/page", "qel"), "/a/page.qel");
    EXPECT_EQ(WithDefaultExtension("/a/page.html", ".qel"), "/a/page.html");
    EXPECT_EQ(WithDefaultExtension("/a/page", ""), "/a/page");
}

TEST_F(FileDialogsTest, AnImageTypedIntoTheOpenDialogIsPickedAndRemembered) {
    const std::string picture = File("photo.png");
    // A single byte is enough, as the test only needs a file of that name. The temporary stream
    // closes at the end of the statement, so the file is complete before the dialog opens.
    std::ofstream(picture) << "x";
    // This file is never created; only its folder matters, as the place where the dialog should
    // open.
    FolderGlobals().imagePath = (File("old.png")).c_str();
    wxString folder;
    DialogAnswerer answer(picture, [&](wxFileDialog& dialog) { folder = dialog.GetDirectory(); });
    const char* chosen = PickImageFile(nullptr);
    EXPECT_EQ(answer.answered, 1);
    EXPECT_EQ(folder, m_folder.string() + "/") << "the dialog opens in the remembered folder";
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen, picture.c_str());
    EXPECT_EQ(FolderGlobals().imageFileName, "photo.png");
    EXPECT_EQ(FolderGlobals().imageExt, "png");
}

TEST_F(FileDialogsTest, TheProjectSaveDialogCompletesTheNameAndKeepsThePathChoice) {
    SetProjectPath(File("site.qel").c_str());
    FolderGlobals().projectFileName = "site.qel";
    // Goes in as the choice to show and is read back after the dialog; nobody touches the buttons
    // here, so the same bit must return.
    DWORD options = kProjectRelativePathsBit;
    bool offered = false;
    DialogAnswerer answer(File("other"), [&](wxFileDialog& dialog) {
        wxWindow* extra = dialog.GetExtraControl();
        auto* relative =
            extra ? wxDynamicCast(extra->FindWindow(kIdRelativePaths), wxRadioButton) : nullptr;
        offered = relative && relative->GetValue();
    });
    const char* chosen = PickProjectFileToSave(nullptr, &options);
    EXPECT_TRUE(offered) << "the relative-paths choice is shown checked";
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen, File("other.qel").c_str());
    EXPECT_EQ(options, kProjectRelativePathsBit);
}

TEST_F(FileDialogsTest, ThePathChoiceShowsTheRequestsChoiceAndTakesTheUsers) {
    wxFrame frame(nullptr, wxID_ANY, "choice");
    // 0 stands for relative paths and 1 for absolute ones.
    for (int shown : {0, 1}) {
        FileDialogRequest request;
        request.pathChoice = shown;
        wxWindow* panel = CreatePathChoicePanel(&frame, request);
        auto* relative = wxDynamicCast(panel->FindWindow(kIdRelativePaths), wxRadioButton);
        auto* absolute = wxDynamicCast(panel->FindWindow(kIdAbsolutePaths), wxRadioButton);
        ASSERT_TRUE(relative && absolute);
        EXPECT_EQ(relative->GetValue(), shown == 0);
        EXPECT_EQ(relative->GetLabel(), "Use Relative Directory Paths");
        EXPECT_EQ(absolute->GetLabel(), "Use Absolute Directory Paths");
        wxRadioButton* other = shown == 0 ? absolute : relative;
        // SetValue sends no event in wxWidgets, so the click the panel listens for is built and
        // dispatched by hand.
        other->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, other->GetId());
        click.SetEventObject(other);
        other->GetEventHandler()->ProcessEvent(click);
        // The opposite choice: shown 0 clicks the absolute button and expects 1, shown 1 clicks
        // the relative one and expects 0.
        EXPECT_EQ(request.pathChoice, 1 - shown);
        // The panel writes into request, which ends with this pass of the loop, so the panel has
        // to go first.
        panel->Destroy();
    }
}

TEST_F(FileDialogsTest, CancelChangesNothing) {
    FolderGlobals().midiPath = "/music/a.mid";
    DialogAnswerer answer("");
    EXPECT_EQ(PickMidiFile(nullptr), nullptr);
    EXPECT_EQ(answer.answered, 1);
    EXPECT_EQ(FolderGlobals().midiPath, "/music/a.mid");
}

TEST_F(FileDialogsTest, ImageAndProjectDialogsShowTheirPreviewPanes) {
    for (FilePreview kind : {FilePreview::Image, FilePreview::Project}) {
        FileDialogRequest request;
        request.preview = kind;
        request.initialFolder = m_folder.c_str();
        bool shown = false;
        DialogAnswerer answer("", [&](wxFileDialog& dialog) {
            wxWindow* extra = dialog.GetExtraControl();
            auto* enable =
                extra ? wxDynamicCast(extra->FindWindow(kIdEnablePreview), wxCheckBox) : nullptr;
            shown = enable != nullptr;
        });
        EXPECT_FALSE(RunFileDialog(request));
        EXPECT_TRUE(shown) << int(kind);
    }
}

// The image dialogs' "Enable Preview" box opens as the request says and
// the request holds what the user left it at, also on cancel.
TEST_F(FileDialogsTest, TheImagePreviewBoxOpensFromTheRequestAndGoesBackIntoIt) {
    const struct {
        BOOL open;
        BOOL on;
        bool click;
    } cases[] = {
        {TRUE, TRUE, false}, {TRUE, FALSE, false}, {TRUE, TRUE, true}, {FALSE, FALSE, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "open " << c.open << " on " << c.on);
        FileDialogRequest request;
        request.open = c.open;
        request.preview = FilePreview::Image;
        request.previewOn = c.on;
        request.initialFolder = m_folder.c_str();
        // Stays -1 if the box was never found, which matches neither expected value.
        int ticked = -1;
        DialogAnswerer answer("", [&](wxFileDialog& dialog) {
            wxWindow* extra = dialog.GetExtraControl();
            auto* enable =
                extra ? wxDynamicCast(extra->FindWindow(kIdEnablePreview), wxCheckBox) : nullptr;
            if (!enable)
                return;
            ticked = enable->GetValue() ? 1 : 0;
            if (c.click) {
                enable->SetValue(!enable->GetValue());
                wxCommandEvent event(wxEVT_CHECKBOX, kIdEnablePreview);
                event.SetEventObject(enable);
                enable->GetEventHandler()->ProcessEvent(event);
            }
        });
        EXPECT_FALSE(RunFileDialog(request));
        EXPECT_EQ(answer.answered, 1);
        EXPECT_EQ(ticked, c.on ? 1 : 0);
        // A click inverts the starting state: on with a click gives off, off with a click gives
        // on, and without a click it stays.
        EXPECT_EQ(request.previewOn != FALSE, (c.on != FALSE) != c.click);
    }
}

// Saving a pasted image: the dialog is titled for it and shows the picture
// it saves with its size, and no file size, as there is no file yet.
TEST_F(FileDialogsTest, TheImageSaveDialogShowsThePictureItSaves) {
    FileDialogRequest request;
    request.open = FALSE;
    request.title = "Please choose a file name and location for this pasted image (1 of 1)";
    request.preview = FilePreview::Image;
    request.initialFolder = m_folder.c_str();
    DialogPicture& picture = request.savePicture;
    picture.width = 40;
    picture.height = 20;
    picture.transparent = TRUE;
    // The left half transparent, the right half opaque red.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            picture.pixels.push_back(x < 20 ? 0x00000000u : 0xFFFF0000u);
    wxString title, width, height;
    // Starts true so that a missing size field fails the check below instead of passing it.
    bool sizeShown = true;
    wxImage pane;
    DialogAnswerer answer("", [&](wxFileDialog& dialog) {
        title = dialog.GetMessage(); // a file dialog's title
        wxWindow* extra = dialog.GetExtraControl();
        // A failure here leaves only the lambda; the answerer still goes on to end the dialog, so
        // the test does not hang.
        ASSERT_NE(extra, nullptr);
        auto text = [&](int id) {
            auto* field = wxDynamicCast(extra->FindWindow(id), wxStaticText);
            return field ? field->GetLabel() : wxString("missing");
        };
        width = text(kIdImageWidth);
        height = text(kIdImageHeight);
        if (wxWindow* size = extra->FindWindow(kIdFileSize))
            sizeShown = size->IsShown();
        // The canvas is the pane's first child.
        pane = CaptureWindow(extra->GetChildren().GetFirst()->GetData());
    });
    EXPECT_FALSE(RunFileDialog(request));
    EXPECT_EQ(answer.answered, 1);
    EXPECT_EQ(title, kSavePastedImageTitle);
    EXPECT_EQ(width, "40");
    EXPECT_EQ(height, "20");
    EXPECT_FALSE(sizeShown);
    ASSERT_TRUE(pane.IsOk());
    // Scaled to the pane's width: red on the right, no red on the left.
    const int middle = pane.GetHeight() / 2;
    // The quarter points lie well away from the border between the halves: in a pane 200 wide they
    // are 150 and 50, with the border at 100.
    const int right = pane.GetWidth() * 3 / 4;
    const int left = pane.GetWidth() / 4;
    EXPECT_EQ(wxColour(pane.GetRed(right, middle), pane.GetGreen(right, middle),
                       pane.GetBlue(right, middle)),
              wxColour(255, 0, 0));
    // Pure red gives 255 - 0 = 255, while white or grey gives 0, so the check does not depend on
    // which neutral background shows through.
    EXPECT_NE(pane.GetRed(left, middle) - pane.GetGreen(left, middle), 255);
}

} // namespace
} // namespace gui
