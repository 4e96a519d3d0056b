#include "ui/frame/FrameMenus.h"

#include "app/Commands.h"
#include "app/RecentFiles.h"
#include "app/ToolbarButtons.h"
#include "ui/Pictures.h"
#include "ui/WxText.h"

#include <gtk/gtk.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

struct BarCommand {
    UINT command;
    unsigned bar;
};
constexpr BarCommand kBarCommands[] = {
    {kCmdFileBar, kBarFile},       {kCmdPageBar, kBarPage},        {kCmdEditBar, kBarEditShown},
    {kCmdArrangeBar, kBarArrange}, {kCmdPublishBar, kBarPublish},  {kCmdDisplayBar, kBarDisplay},
    {kCmdToolsBar, kBarTools},     {kCmdRulers, kBarRulersOrEdit},
};

wxString MenuText(const CommandRow& row) {
    wxString text = ToWx(row.label);
    if (row.shortcut)
        text += "\t" + ToWx(row.shortcut);
    return text;
}

wxString HelpText(const CommandRow& row) {
    return ToWx(StatusPromptFromPrompt(row.prompt));
}

// GTK 3 shows a menu entry's picture only when told to for the entry: the
// desktop setting that would show them all is gone.
void ShowPictureAlways(wxMenuItem& item) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (GtkWidget* widget = item.GetMenuItem(); widget && GTK_IS_IMAGE_MENU_ITEM(widget))
        gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(widget), TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

// Appends the row's entry, with a separator above it when the row asks
// for one and the menu has entries already.
void AppendRow(wxMenu& menu, const CommandRow& row, const BarOptions& options) {
    if ((row.flags & kRowSeparator) && menu.GetMenuItemCount() > 0)
        menu.AppendSeparator();
    const int id = MenuItemId(int(row.id));
    if (row.IsCheck()) {
        // A check mark stands where the picture would.
        menu.AppendCheckItem(id, MenuText(row), HelpText(row));
        if (const unsigned bar = BarOfCommand(int(row.id)))
            menu.Check(id, options.Shown(bar));
        return;
    }
    auto* item = new wxMenuItem(&menu, id, MenuText(row), HelpText(row));
    // The toolkit takes the picture only before the entry is in its menu.
    if (row.picture)
        item->SetBitmap(LoadPictureBundle(row.picture));
    menu.Append(item);
    if (row.picture)
        ShowPictureAlways(*item);
}

wxMenu* BuildMenu(CommandMenu which, const BarOptions& options) {
    auto* menu = new wxMenu;
    // Cascading menus stand where their first entry does.
    std::map<std::string, wxMenu*> cascades;
    for (const CommandRow& row : CommandTable()) {
        if (row.menu != which || (row.flags & kRowRecentFile))
            continue;
        if (!row.submenu) {
            AppendRow(*menu, row, options);
            continue;
        }
        wxMenu*& cascade = cascades[row.submenu];
        if (!cascade) {
            cascade = new wxMenu;
            menu->AppendSubMenu(cascade, ToWx(row.submenu));
        }
        AppendRow(*cascade, row, options);
    }
    return menu;
}

} // namespace

unsigned BarOfCommand(int command) {
    for (const BarCommand& entry : kBarCommands) {
        if (int(entry.command) == command)
            return entry.bar;
    }
    return 0;
}

wxMenuBar* BuildFrameMenuBar(const BarOptions& options) {
    auto* bar = new wxMenuBar;
    for (CommandMenu menu : MenuBarMenus())
        bar->Append(BuildMenu(menu, options), ToWx(MenuTitle(menu)));
    return bar;
}

void SetMenuShortcutsActive(wxMenuBar& bar, bool active) {
    for (const CommandRow& row : CommandTable()) {
        if (!row.shortcut)
            continue;
        wxMenuItem* item = bar.FindItem(MenuItemId(int(row.id)));
        if (!item)
            continue;
        // The entry's label as it stands now (some entries rename
        // themselves), with or without the key after the tab: the toolkit
        // takes the key from the label.
        const wxString label = item->GetItemLabel().BeforeFirst('\t');
        item->SetItemLabel(active ? label + "\t" + ToWx(row.shortcut) : label);
    }
}

bool MenuShortcutsActive(const wxMenuBar& bar) {
    for (const CommandRow& row : CommandTable()) {
        if (!row.shortcut)
            continue;
        if (const wxMenuItem* item = bar.FindItem(MenuItemId(int(row.id))))
            return item->GetItemLabel().Find('\t') != wxNOT_FOUND;
    }
    return false;
}

void FillRecentFiles(wxMenuBar& bar, const CRecentFileList* files) {
    wxMenuItem* exit = bar.FindItem(MenuItemId(kCmdAppExit));
    wxMenu* menu = exit ? exit->GetMenu() : nullptr;
    if (!menu)
        return;
    // What an earlier fill put in: the entries and the separator after them.
    for (UINT id = kCmdRecentFileFirst; id <= kCmdRecentFileLast; ++id)
        if (wxMenuItem* item = menu->FindItem(MenuItemId(int(id))); item && item->GetMenu() == menu)
            menu->Destroy(item);
    if (wxMenuItem* separator = menu->FindItem(kRecentFilesSeparatorId))
        menu->Destroy(separator);
    const int count = files ? std::min(files->GetCount(), files->GetSize()) : 0;
    if (count == 0)
        return;
    // The files stand in a group of their own above the separator over Exit.
    size_t at = 0;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item == exit)
            break;
        ++at;
    }
    if (at > 0)
        --at;
    menu->Insert(at++, new wxMenuItem(menu, kRecentFilesSeparatorId, wxEmptyString, wxEmptyString,
                                      wxITEM_SEPARATOR));
    for (int index = 0; index < count; ++index) {
        const CString path = (*files)[index];
        const char* slash = std::strrchr(path.GetString(), '/');
        wxString name = ToWx(slash ? slash + 1 : path.GetString());
        name.Replace("&", "&&");
        const wxString label =
            (index < 9 ? wxString::Format("&%d ", index + 1) : wxString::Format("%d ", index + 1)) +
            name;
        menu->Insert(at++, MenuItemId(int(kCmdRecentFileFirst) + index), label, ToWx(path));
    }
}
