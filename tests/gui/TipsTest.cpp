// The tip of the day from tips.ini, the start screen's tip buttons and
// check box, and the hint box that fits itself to its text.
#include "gui/GuiAppTest.h"
#include "model/core/FolderGlobals.h"
#include "support/SystemTestSupport.h"
#include "ui/WxUserInterface.h"
#include "ui/dialogs/HintDialogs.h"
#include "ui/dialogs/TipsDialog.h"
#include "ui/dialogs/TipsFile.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>

namespace gui {
namespace {

// Checks how tips are read from an ini file, how the start screen steps through them, and how the
// hint box sizes itself. The program folder global decides where the tips file lies, so the
// fixture points it into the test's own folder before asking for the path. Most start screen tests
// then write a file there, set the profile's tip number and build the dialog, which reads both
// while it is constructed; it is never shown.
class TipsTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        FolderGlobals().programFolder = m_world->Path("install/Bin").c_str();
        // Asked for only after the program folder is set, because the path is derived from it.
        m_tips = std::string(TipsFilePath().GetString());
    }
    // Ten tips: "Tip number N." and the texts the test adds after them.
    void WriteTips(const std::vector<std::string>& extra = {}) {
        // The stream closes when the method returns, so the whole file is on disk before a test
        // reads it.
        std::ofstream file(m_tips);
        const int count = 10;
        file << "[Count]\nQEL=" << count << "\n[QEL]\n";
        for (int i = 1; i <= count; ++i) {
            // Extra texts take the first numbers: with five of them, tips 1 to 5 are the test's
            // and tip 6 is still "Tip number 6." The count stays at ten however many are given.
            if (size_t(i - 1) < extra.size())
                file << "tip " << i << "=" << extra[size_t(i - 1)] << "\n";
            else
                file << "tip " << i << "=Tip number " << i << ".\n";
        }
    }
    void Click(wxDialog& dialog, int id) {
        wxWindow* control = dialog.FindWindow(id);
        // A failed assertion leaves only this helper; the calling test goes on and fails at its
        // next check.
        ASSERT_NE(control, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(control);
        dialog.GetEventHandler()->ProcessEvent(event);
    }
    std::string m_tips;
};

TEST_F(TipsTest, TipTextsResolveTheirEscapesAndAreCut) {
    const std::string longTip(1500, 'a');
    WriteTips({"two\\nlines", "one \\\\ backslash", "kept \\t as it is", longTip, ""});
    // In the file, a backslash followed by n becomes a carriage return and line feed, and a
    // doubled backslash becomes one; other escapes stay as written. The 1500 letters are cut to
    // 1279. Tip 5 has a line but no text and reads the same as tip 11, which has no line.
    struct Case {
        int number;
        std::string text;
    } cases[] = {
        {1, "two\r\nlines"},
        {2, "one \\ backslash"},
        {3, "kept \\t as it is"},
        {4, std::string(1279, 'a')},
        {5, "Could not find the tip."},
        {11, "Could not find the tip."},
        {6, "Tip number 6."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(ReadTipText(m_tips.c_str(), c.number).GetString()), c.text)
            << c.number;
    EXPECT_EQ(ReadTipCount(m_tips.c_str()), 10);
    EXPECT_EQ(ReadTipText("/nonexistent/tips.ini", 1), "Could not find the tip.");
    // Numbers run from 1 to the count and wrap at both ends: 11 of 10 becomes 1, and 0 becomes 10.
    // With no tips at all the result is 0.
    EXPECT_EQ(WrapTipNumber(11, 10), 1);
    EXPECT_EQ(WrapTipNumber(0, 10), 10);
    EXPECT_EQ(WrapTipNumber(0, 0), 0);
}

TEST_F(TipsTest, TheStartScreenWrapsAroundAndSavesTheTickAtOnce) {
    WriteTips();
    // The profile holds the tip shown last. The dialog opens on the one after it, here 11, which
    // wraps to 1.
    WriteProfileInt("Document", "Tips", 10);
    CQELApp app;
    COBJTipsDialog dialog(nullptr, app);
    EXPECT_EQ(dialog.TipNumber(), 1);
    EXPECT_EQ(dialog.TipText(), "Tip number 1.");
    Click(dialog, COBJTipsDialog::kPrevTip);
    EXPECT_EQ(dialog.TipNumber(), 10);
    EXPECT_EQ(GetProfileInt("Document", "Tips", 0), 10u);
    Click(dialog, COBJTipsDialog::kNextTip);
    EXPECT_EQ(dialog.TipText(), "Tip number 1.");
    // Unticking writes at once, before the dialog closes.
    wxCommandEvent untick(wxEVT_CHECKBOX, COBJTipsDialog::kShowAtStartUp);
    dialog.GetEventHandler()->ProcessEvent(untick);
    // The default asked for is 1, so a 0 can only come from a value that was really stored.
    EXPECT_EQ(GetProfileInt("Document", "StartTips", 1), 0u);
    // No recent project: its button is off.
    EXPECT_FALSE(dialog.FindWindow(COBJTipsDialog::kOpenLastProject)->IsEnabled());
}

TEST_F(TipsTest, TheProgramInTheBuildFolderFindsItsTips) {
    // The program's folder is the Bin folder beside the program.
    FolderGlobals().programFolder =
        (std::filesystem::path(QELTOBBIN_PATH).parent_path() / "Bin").c_str();
    // m_tips still names the test's own file, since it was filled before the folder changed, so
    // the path is asked for again. The next test's SetUp sets the folder anew.
    const std::string tips(TipsFilePath().GetString());
    const int count = ReadTipCount(tips.c_str());
    ASSERT_GE(count, 10) << tips;
    for (int number = 1; number <= count; ++number) {
        const std::string text(ReadTipText(tips.c_str(), number).GetString());
        EXPECT_NE(text, kTipNotFound) << "tip " << number;
        // Shorter than the cut, and without an escape left unresolved.
        EXPECT_LT(text.size(), size_t(kTipBufferSize - 1)) << "tip " << number;
        EXPECT_EQ(text.find("\\n"), std::string::npos) << "tip " << number;
    }
    // One past the count must find nothing, or the file would hold tips that its count leaves out.
    EXPECT_EQ(ReadTipText(tips.c_str(), count + 1), kTipNotFound);
    CQELApp app;
    WriteProfileInt("Document", "Tips", 0);
    COBJTipsDialog dialog(nullptr, app);
    EXPECT_EQ(dialog.TipNumber(), 1);
    EXPECT_EQ(dialog.TipText(), wxString(ReadTipText(tips.c_str(), 1).GetString()));
}

TEST_F(TipsTest, CtrlHeldBuildsThePlainStartScreen) {
    WriteTips();
    SetOSVersionGlobal(kOSVersionCurrent);
    CWxUserInterface keyboard;
    // The interface installed here is a local object, so the previous one is put back before the
    // test ends; otherwise the global would point at a destroyed object.
    CUserInterface* previous = SetUserInterface(&keyboard);
    CQELApp app;
    wxUIActionSimulator simulator;
    int plainTemplate = 0;
    // The dialog picks its template while it is constructed, so only that moment has to fall
    // between the key's press and release. The number is copied out because the dialog ends with
    // its step.
    RunSteps({[&] { simulator.KeyDown(WXK_CONTROL); },
              [&] {
                  COBJTipsDialog dialog(nullptr, app);
                  plainTemplate = dialog.Template();
              },
              [&] { simulator.KeyUp(WXK_CONTROL); }});
    EXPECT_EQ(plainTemplate, COBJTipsDialog::kPlainTemplate);
    COBJTipsDialog dialog(nullptr, app);
    EXPECT_EQ(dialog.Template(), COBJTipsDialog::kLinksTemplate);
    EXPECT_FALSE(dialog.UsesCommandLinks()) << "the application never asked the controls' version";
    SetUserInterface(previous);
}

TEST_F(TipsTest, TheHintBoxFitsItsText) {
    // The texts must stay in order of growing length, because each pane has to be strictly taller
    // than the one before it.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"hint-short.png", "Objects snap to the grid."},
        {"hint-medium.png",
         "Double click a text object to edit it in the Text Editor. Hold Shift while you drag a "
         "corner handle to keep the object's proportions."},
        {"hint-long.png",
         std::string("Pages share their master page's objects. Objects placed on the "
                     "master page appear on every page that uses it, behind the page's "
                     "own objects. ") +
             "Change the master page once and every page follows.\nA page can "
             "leave its master page out in the page's properties."},
    };
    int previousHeight = 0;
    for (const Case& c : cases) {
        COBJTipsMessage hint(nullptr);
        hint.SetText(c.text);
        // The layout follows the text and comes before showing, so that the box appears at its
        // fitted height.
        hint.LayOut();
        hint.Move(40, 40);
        hint.Show();
        RunFor(250);
        EXPECT_GE(hint.PaneHeight(), COBJTipsMessage::kMinimumPaneHeight) << c.name;
        EXPECT_GT(hint.PaneHeight(), previousHeight) << c.name;
        previousHeight = hint.PaneHeight();
        EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&hint), c.name));
        hint.Hide();
    }
}

} // namespace
} // namespace gui
