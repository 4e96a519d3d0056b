/* The reference for the program's resident memory (bench/view-ratios.sh): a
 * bare GTK 3 window of 1280 x 1024 with a menu bar and an empty drawing area,
 * under the same display as the program. Once the area has been drawn and
 * the toolkit has settled, it prints its own resident size and its largest
 * one from /proc/self/status, in kibibytes:
 *   BareWindow VmRSS_kB=... VmHWM_kB=...
 * and ends. */
#include <gtk/gtk.h>

#include <stdio.h>
#include <string.h>

enum { kWidth = 1280, kHeight = 1024 };

static int g_draws = 0;

static gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    (void)widget;
    (void)data;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    ++g_draws;
    return TRUE;
}

static double Now(void) {
    return g_get_monotonic_time() / 1000.0;
}

// The value of a "Name:   123 kB" line of /proc/self/status, or -1.
static long StatusValue(const char* name) {
    FILE* file = fopen("/proc/self/status", "r");
    if (!file)
        return -1;
    char line[256];
    long value = -1;
    const size_t length = strlen(name);
    while (fgets(line, sizeof line, file))
        if (strncmp(line, name, length) == 0 && line[length] == ':')
            sscanf(line + length + 1, "%ld", &value);
    fclose(file);
    return value;
}

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* bar = gtk_menu_bar_new();
    const char* titles[] = {"File", "Edit", "View", "Insert", "Help"};
    for (size_t i = 0; i < sizeof titles / sizeof titles[0]; ++i) {
        GtkWidget* item = gtk_menu_item_new_with_label(titles[i]);
        GtkWidget* menu = gtk_menu_new();
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_menu_item_new_with_label("Item"));
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
    }
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, kWidth, kHeight);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), area, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    g_signal_connect(area, "draw", G_CALLBACK(Draw), NULL);
    gtk_widget_show_all(window);
    const double end = Now() + 5000;
    while (g_draws == 0 && Now() < end)
        g_main_context_iteration(NULL, TRUE);
    const double settle = Now() + 500;
    while (Now() < settle)
        g_main_context_iteration(NULL, FALSE);
    if (g_draws == 0) {
        fprintf(stderr, "bare_window_bench: the window was never drawn\n");
        return 1;
    }
    printf("BareWindow VmRSS_kB=%ld VmHWM_kB=%ld\n", StatusValue("VmRSS"), StatusValue("VmHWM"));
    return 0;
}
