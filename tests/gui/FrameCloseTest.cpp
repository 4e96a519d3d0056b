// Closing the frame with unsaved changes: the save question answered by
// pressing its buttons; a cancel keeps the window and writes nothing.
#include "gui/GuiAppTest.h"
#include "model/project/ProjectFile.h"
#include "support/ProjectFiles.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/uiaction.h>

#include <filesystem>

namespace gui {
namespace {

// Starts the program on a saved project and closes its frame with one answer per test. What the
// close wrote is read from two traces, the project file and the WindowPos setting, both removed
// just before.
class FrameCloseTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        FinishFirstRun();
        m_project = m_world->Path("site.qel");
        AddFirstElements();
        ASSERT_EQ(SaveProjectFile(m_project.c_str()), 0);
        ASSERT_TRUE(Start({m_project}));
        RunFor(100);
    }
    // Closes the frame with the project changed; the simulator presses the
    // question's button `answer`.
    void CloseAnswering(int answer) {
        // With the file gone, finding it afterwards proves that the close saved it.
        std::filesystem::remove(m_project);
        m_app->GetDocument()->SetModifiedFlag(TRUE);
        // A null value deletes the entry, so it exists later only if the close wrote it.
        WriteProfileString("Settings", "WindowPos", nullptr);
        wxUIActionSimulator simulator;
        // Close() does not return while the question is open, so the answerer must be in place
        // before it.
        ModalAnswerer press([&simulator, answer](wxDialog& dialog) {
            wxWindow* button = dialog.FindWindow(answer);
            ASSERT_NE(button, nullptr);
            const wxPoint centre = button->GetScreenRect().GetPosition() +
                                   wxPoint(button->GetSize().x / 2, button->GetSize().y / 2);
            simulator.MouseMove(centre);
            simulator.MouseClick();
        });
        Frame()->Close();
        // wxWidgets destroys a closed frame later, from the event loop, so the loop has to run
        // before Frame() is checked.
        RunFor(200);
        EXPECT_EQ(press.Answered(), 1);
    }
    std::string m_project;
};

TEST_F(FrameCloseTest, YesSavesAndCloses) {
    CloseAnswering(wxID_YES);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(m_project));
    EXPECT_FALSE(GetProfileString("Settings", "WindowPos").IsEmpty());
}

TEST_F(FrameCloseTest, NoClosesWithoutSaving) {
    CloseAnswering(wxID_NO);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(m_project));
    EXPECT_FALSE(GetProfileString("Settings", "WindowPos").IsEmpty());
}

TEST_F(FrameCloseTest, CancelKeepsTheWindowAndWritesNothing) {
    CloseAnswering(wxID_CANCEL);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->IsShown());
    EXPECT_FALSE(std::filesystem::exists(m_project));
    EXPECT_TRUE(GetProfileString("Settings", "WindowPos").IsEmpty());
    // The default of -1 comes back only when the entry is absent.
    EXPECT_EQ(GetProfileInt("ToolBars", "Flags", -1), UINT(-1));
    // The cancelled close left the change unsaved; with the flag cleared, a later close has
    // nothing to ask about.
    m_app->GetDocument()->SetModifiedFlag(FALSE);
}

} // namespace
} // namespace gui
