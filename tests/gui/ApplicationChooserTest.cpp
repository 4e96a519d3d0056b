// The desktop's application chooser for a page no program opens: the user
// interface installs it, and it shows for the page's content type.
#include "ui/dialogs/ApplicationChooser.h"

#include "document/DocumentServices.h"
#include "gui/GuiAppTest.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/timer.h>

namespace gui {
namespace {

using ApplicationChooserTest = GuiAppTest;

TEST_F(ApplicationChooserTest, TheUserInterfaceInstallsTheChooser) {
    EXPECT_EQ(InstalledApplicationChooser(), &ChooseApplicationForPage);
}

TEST_F(ApplicationChooserTest, TheChooserShowsForThePageAndCancelChoosesNothing) {
    bool shown = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next) {
            if (GTK_IS_APP_CHOOSER_DIALOG(item->data) &&
                gtk_widget_get_visible(GTK_WIDGET(item->data))) {
                shown = true;
                gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_CANCEL);
            }
        }
        g_list_free(windows);
    });
    timer.Start(200);
    CString program = "unchanged";
    EXPECT_FALSE(ChooseApplicationForPage("/tmp/page.html", ".html", program));
    EXPECT_TRUE(shown);
    EXPECT_EQ(program, "unchanged");
}

} // namespace
} // namespace gui
