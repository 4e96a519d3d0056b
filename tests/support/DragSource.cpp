// A drag source in a program of its own, for tests that drag onto the
// editor from outside: a small window at the asked place whose press and
// move start a drag offering a file list, text or a link. It ends after the drag,
// with status 0 when the target said it took the drop and 1 otherwise.
//
//   qel_drag_source X Y uri FILE-URI
//   qel_drag_source X Y text TEXT
//   qel_drag_source X Y url "URL\nTITLE"   (as a browser offers a link)
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

enum class Kind { kUri, kText, kUrl };

constexpr const char* kMozUrl = "text/x-moz-url";

struct Offer {
    Kind kind = Kind::kText;
    std::string content;
    bool failed = false;
    bool taken = false;
};

void OnDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer user) {
    const Offer& offer = *static_cast<Offer*>(user);
    switch (offer.kind) {
    case Kind::kUri: {
        gchar* uris[] = {const_cast<gchar*>(offer.content.c_str()), nullptr};
        gtk_selection_data_set_uris(data, uris);
        break;
    }
    case Kind::kText:
        gtk_selection_data_set_text(data, offer.content.c_str(), -1);
        break;
    case Kind::kUrl: {
        glong length = 0;
        gunichar2* wide = g_utf8_to_utf16(offer.content.c_str(), -1, nullptr, &length, nullptr);
        gtk_selection_data_set(data, gdk_atom_intern_static_string(kMozUrl), 8,
                               reinterpret_cast<const guchar*>(wide),
                               int(length * glong(sizeof(gunichar2))));
        g_free(wide);
        break;
    }
    }
}

gboolean OnFailed(GtkWidget*, GdkDragContext*, GtkDragResult result, gpointer user) {
    static_cast<Offer*>(user)->failed = true;
    std::fprintf(stderr, "qel_drag_source: the drag failed (%d)\n", int(result));
    return TRUE; // no animation back to the source
}

void OnEnd(GtkWidget*, GdkDragContext* context, gpointer user) {
    // The drag ends when the target finished the drop, saying whether it
    // took the data.
    Offer& offer = *static_cast<Offer*>(user);
    offer.taken = !offer.failed && gdk_drag_drop_succeeded(context);
    // Let the data's last request go out first.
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
    Offer offer;
    const std::string kind = argc == 5 ? argv[3] : "";
    if (kind == "uri")
        offer.kind = Kind::kUri;
    else if (kind == "text")
        offer.kind = Kind::kText;
    else if (kind == "url")
        offer.kind = Kind::kUrl;
    else {
        std::fprintf(stderr, "usage: qel_drag_source X Y uri|text|url CONTENT\n");
        return 2;
    }
    offer.content = argv[4];

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 160, 120);
    gtk_window_move(GTK_WINDOW(window), std::atoi(argv[1]), std::atoi(argv[2]));
    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), area);

    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    if (offer.kind == Kind::kUri)
        gtk_target_list_add_uri_targets(targets, 0);
    else if (offer.kind == Kind::kText)
        gtk_target_list_add_text_targets(targets, 0);
    else
        gtk_target_list_add(targets, gdk_atom_intern_static_string(kMozUrl), 0, 0);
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
    return offer.taken ? 0 : 1;
}
