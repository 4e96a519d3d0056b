// The toolkit's colour chooser answered from a GTK timer, as a user does:
// the chooser is found among GTK's windows, set to (10, 200, 30) and
// confirmed or cancelled; what it offered and its palette are noted.
#pragma once

#include <gtk/gtk.h>
#include <wx/colour.h>

#include <string>

namespace gui {

// What the colour chooser is answered with, and what it offered.
struct ChooserAnswer {
    bool ok = false;
    bool answered = false;
    wxColour offered;
    std::string palette;
};

inline gboolean AnswerChooser(gpointer data) {
    auto* answer = static_cast<ChooserAnswer*>(data);
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* chooser = nullptr;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    for (GList* item = windows; item; item = item->next) {
        auto* widget = GTK_WIDGET(item->data);
        if (gtk_widget_get_visible(widget) &&
            (GTK_IS_COLOR_SELECTION_DIALOG(widget) || GTK_IS_COLOR_CHOOSER(widget)))
            chooser = widget;
    }
    g_list_free(windows);
    if (!chooser)
        return G_SOURCE_CONTINUE;
    gchar* palette = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-color-palette", &palette, nullptr);
    answer->palette = palette ? palette : "";
    g_free(palette);
    // What the user chooses, in the chooser itself.
    if (GTK_IS_COLOR_SELECTION_DIALOG(chooser)) {
        GtkColorSelection* selection = GTK_COLOR_SELECTION(
            gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(chooser)));
        GdkColor start{};
        gtk_color_selection_get_current_color(selection, &start);
        answer->offered = wxColour(start.red >> 8, start.green >> 8, start.blue >> 8);
        GdkColor chosen{0, 10 * 257, 200 * 257, 30 * 257};
        gtk_color_selection_set_current_color(selection, &chosen);
    } else {
        GdkRGBA start{};
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(chooser), &start);
        answer->offered = wxColour(int(start.red * 255 + 0.5), int(start.green * 255 + 0.5),
                                   int(start.blue * 255 + 0.5));
        const GdkRGBA chosen{10 / 255.0, 200 / 255.0, 30 / 255.0, 1.0};
        gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(chooser), &chosen);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_dialog_response(GTK_DIALOG(chooser), answer->ok ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
    answer->answered = true;
    return G_SOURCE_REMOVE;
}

} // namespace gui
