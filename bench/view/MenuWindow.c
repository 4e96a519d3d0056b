/* The reference of the program's start-up to its first painted view
 * (first_paint_bench): a bare GTK 3 window of the program's first size with
 * a menu bar of the program's nine menus, a few items each, and an empty
 * area below; it shows itself and waits to be ended. */
#include <gtk/gtk.h>

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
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
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), gtk_drawing_area_new(), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
