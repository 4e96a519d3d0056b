/* The reference beside the program's start-up and its resident memory: a
 * bare GTK 3 window with a menu bar of the program's nine menus, a few items
 * each, and an empty drawing area below.
 *
 *   menu_window             the program's first size (830 x 660); it shows
 *                           itself and waits to be ended (first_paint_bench
 *                           times it from outside)
 *   menu_window --resident  the area 1280 x 1024; once drawn and settled it
 *                           prints its own resident size and its largest one
 *                           from /proc/self/status, in kibibytes, and ends:
 *                             BareWindow VmRSS_kB=... VmHWM_kB=...
 */
#include <gtk/gtk.h>

#include <stdio.h>
#include <string.h>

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

// Waits for the area's first draw and half a second more, then prints.
static int PrintResidentSize(void) {
    const double end = Now() + 5000;
    while (g_draws == 0 && Now() < end)
        g_main_context_iteration(NULL, TRUE);
    const double settle = Now() + 500;
    while (Now() < settle)
        g_main_context_iteration(NULL, FALSE);
    if (g_draws == 0) {
        fprintf(stderr, "menu_window: the window was never drawn\n");
        return 1;
    }
    printf("BareWindow VmRSS_kB=%ld VmHWM_kB=%ld\n", StatusValue("VmRSS"), StatusValue("VmHWM"));
    return 0;
}

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    const int resident = argc > 1 && strcmp(argv[1], "--resident") == 0;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Untitled");
    gtk_window_set_default_size(GTK_WINDOW(window), 830, 660);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* bar = gtk_menu_bar_new();
    static const char* const menus[] = {"_File", "_Edit",    "_View",    "_Insert", "_Object",
                                        "_Page", "P_ublish", "_Options", "_Help"};
    static const char* const items[] = {"_New", "_Open...", "_Save", "Save _As...", "E_xit"};
    for (size_t m = 0; m < sizeof menus / sizeof *menus; ++m) {
        GtkWidget* menu = gtk_menu_new();
        for (size_t i = 0; i < sizeof items / sizeof *items; ++i)
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_menu_item_new_with_mnemonic(items[i]));
        GtkWidget* title = gtk_menu_item_new_with_mnemonic(menus[m]);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), menu);
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), title);
    }
    GtkWidget* area = gtk_drawing_area_new();
    if (resident)
        gtk_widget_set_size_request(area, 1280, 1024);
    g_signal_connect(area, "draw", G_CALLBACK(Draw), NULL);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), area, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show_all(window);
    if (resident)
        return PrintResidentSize();
    gtk_main();
    return 0;
}
