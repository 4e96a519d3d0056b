// The About box and the placing of a dialog's picture.
#include "gui/GuiHarness.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/DialogBitmap.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <vector>

namespace gui {
namespace {

// Covers both ways DialogBitmapRect places a 500 by 318 picture. Up to four pixels of difference
// keep its size: a client 3 wider gives the offset 3 / 2 = 1, and one 4 narrower gives 0 instead
// of -2. Beyond that the width alone decides: 318 * 600 / 500 = 381.6, cut to 381, and a client
// 250 wide gets 159 although it is only 100 high.
TEST(AboutTest, APictureWithinFourPixelsIsCopiedUnscaled) {
    struct Case {
        wxSize client;
        wxRect placed;
    } cases[] = {
        {wxSize(503, 318), wxRect(1, 0, 500, 318)}, // 3 pixels wider: centred, 1:1
        {wxSize(496, 314), wxRect(0, 0, 500, 318)}, // smaller: the half is never negative
        {wxSize(600, 318), wxRect(0, 0, 600, 381)}, // stretched to the width, aspect kept
        {wxSize(250, 100), wxRect(0, 0, 250, 159)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogBitmapRect(c.client, wxSize(500, 318)), c.placed) << c.client.x;
}

TEST(AboutTest, TheBoxShowsItsPictureAndVersion) {
    CAboutDlg about(nullptr);
    EXPECT_EQ(about.GetTitle(), "Corvatek Plenwick");
    // The cast gives null both for a missing window and for one of another class, so the check
    // must stop the test before the value is read.
    auto* version = dynamic_cast<wxTextCtrl*>(about.FindWindow(CAboutDlg::kVersionField));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetValue(), "2.92 o");
    about.Show();
    RunUntil([&] { return about.IsShownOnScreen(); });
    // Being shown does not mean being painted yet; the capture needs the drawing to be finished.
    RunFor(300);
    EXPECT_TRUE(MatchesScreenshot(CaptureWindow(&about), "about.png"));
}

TEST(AboutTest, TheBoxClosesOnAKeyOrAReleaseOnAnyOfItsParts) {
    CAboutDlg about(nullptr);
    std::vector<wxWindow*> parts{&about};
    for (wxWindow* child : about.GetChildren())
        parts.push_back(child);
    // The picture, the label and the version field.
    EXPECT_EQ(parts.size(), 4u);
    // One box serves every turn, so it must also be able to run modally again after it was closed.
    for (wxWindow* part : parts) {
        // ShowModal blocks, so the answerer has to exist before the call. A mouse event does not
        // travel up to the parent window, so every part has to react to the release itself.
        ModalAnswerer answer([part](wxDialog&) {
            wxMouseEvent release(wxEVT_LEFT_UP);
            release.SetEventObject(part);
            part->GetEventHandler()->ProcessEvent(release);
        });
        EXPECT_EQ(about.ShowModal(), 0) << part->GetClassInfo()->GetClassName();
    }
    {
        ModalAnswerer answer([](wxDialog& dialog) {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = 'Q';
            key.SetEventObject(&dialog);
            dialog.GetEventHandler()->ProcessEvent(key);
        });
        EXPECT_EQ(about.ShowModal(), 0);
    }
}

} // namespace
} // namespace gui
