// The About box and the placing of a dialog's picture.
#include "gui/GuiHarness.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/DialogBitmap.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <vector>

namespace gui {
namespace {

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

TEST(AboutTest, TheBoxShowsTheVersionAndClosesOnAKeyOrARelease) {
    CAboutDlg about(nullptr);
    EXPECT_EQ(about.GetTitle(), "Corvatek Plenwick");
    auto* version = dynamic_cast<wxTextCtrl*>(about.FindWindow(CAboutDlg::kVersionField));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetValue(), "2.92 o");
    for (const wxEventType type : std::vector<wxEventType>{wxEVT_LEFT_UP, wxEVT_CHAR_HOOK}) {
        ModalAnswerer answer([type](wxDialog& dialog) {
            if (type == wxEVT_LEFT_UP) {
                wxMouseEvent release(wxEVT_LEFT_UP);
                release.SetEventObject(&dialog);
                dialog.GetEventHandler()->ProcessEvent(release);
            } else {
                wxKeyEvent key(wxEVT_CHAR_HOOK);
                key.m_keyCode = 'Q';
                key.SetEventObject(&dialog);
                dialog.GetEventHandler()->ProcessEvent(key);
            }
        });
        EXPECT_EQ(about.ShowModal(), 0);
    }
}

} // namespace
} // namespace gui
