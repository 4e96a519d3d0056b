/*
 * Shows the GTK application chooser for a page and returns the full path of the chosen program.
 */
#include "ui/dialogs/ApplicationChooser.h"

#include "platform/base/NativePath.h"

#include <wx/app.h>
#include <wx/window.h>

#include <gtk/gtk.h>

BOOL ChooseApplicationForPage(const char* pagePath, const char*, CString& program) {
    const std::string path = ToNativePath(pagePath ? pagePath : "");
    gboolean uncertain = FALSE;
    // With no data passed, the type is guessed from the file name alone; the string is ours to
    // free.
    gchar* type = g_content_type_guess(path.c_str(), nullptr, 0, &uncertain);
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    GtkWindow* parent = top ? GTK_WINDOW(top->GetHandle()) : nullptr;
    GtkWidget* dialog = gtk_app_chooser_dialog_new_for_content_type(parent, GTK_DIALOG_MODAL, type);
    g_free(type);
    BOOL chosen = FALSE;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        if (GAppInfo* info = gtk_app_chooser_get_app_info(GTK_APP_CHOOSER(dialog))) {
            if (const char* executable = g_app_info_get_executable(info)) {
                // The executable may be a bare name, so it is looked up in PATH. When nothing is
                // found, `program` stays untouched and the answer is FALSE. `executable` belongs
                // to `info`, which is therefore released last.
                if (gchar* found = g_find_program_in_path(executable)) {
                    program = found;
                    chosen = TRUE;
                    g_free(found);
                }
            }
            g_object_unref(info);
        }
    }
    gtk_widget_destroy(dialog);
    return chosen;
}
