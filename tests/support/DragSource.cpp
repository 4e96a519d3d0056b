// A drag source in a program of its own, for tests that drag onto the
// editor from outside: a small window at the asked place whose press and
// move start a drag offering a file list or text. It ends after the drag,
// with status 0 when the drop was taken and 1 when it was not.
//
//   qel_drag_source X Y uri FILE-URI
//   qel_drag_source X Y text TEXT
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Offer {
    bool uri = false;
    std::string content;
    int status = 1;
};

void OnDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer user) {
    const Offer& offer = *static_cast<Offer*>(user);
    if (offer.uri) {
        gchar* uris[] = {const_cast<gchar*>(offer.content.c_str()), nullptr};
        gtk_selection_data_set_uris(data, uris);
    } else {
        gtk_selection_data_set_text(data, offer.content.c_str(), -1);
    }
}

gboolean OnFailed(GtkWidget*, GdkDragContext*, GtkDragResult result, gpointer) {
    std::fprintf(stderr, "qel_drag_source: the drag failed (%d)\n", int(result));
    return TRUE; // no animation back to the source
}

void OnEnd(GtkWidget*, GdkDragContext* context, gpointer user) {
    Offer& offer = *static_cast<Offer*>(user);
    // The target's answer to the drop: an action when it took the data.
    offer.status = gdk_drag_context_get_selected_action(context) != 0 &&
                           gdk_drag_context_get_dest_window(context) != nullptr
                       ? 0
                       : 1;
    // Let the finished message and the data's last request go out first.
    g_timeout_add(
        300,
        [](gpointer) -> gboolean {
            gtk_main_quit();
            return FALSE;
        },
        nullptr);
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 5 || (std::strcmp(argv[3], "uri") != 0 && std::strcmp(argv[3], "text") != 0)) {
        std::fprintf(stderr, "usage: qel_drag_source X Y uri|text CONTENT\n");
        return 2;
    }
    Offer offer;
    offer.uri = std::strcmp(argv[3], "uri") == 0;
    offer.content = argv[4];

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 160, 120);
    gtk_window_move(GTK_WINDOW(window), std::atoi(argv[1]), std::atoi(argv[2]));
    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), area);

    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    if (offer.uri)
        gtk_target_list_add_uri_targets(targets, 0);
    else
        gtk_target_list_add_text_targets(targets, 0);
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, nullptr, 0,
                        GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_LINK));
    gtk_drag_source_set_target_list(area, targets);
    gtk_target_list_unref(targets);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(OnDataGet), &offer);
    g_signal_connect(area, "drag-failed", G_CALLBACK(OnFailed), &offer);
    g_signal_connect(area, "drag-end", G_CALLBACK(OnEnd), &offer);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    gtk_widget_show_all(window);
    gtk_main();
    return offer.status;
}
