#include "ui/frame/FrameMenus.h"

#include "app/QELApp.h"
#include "app/ToolbarButtons.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/frame/FrameOptions.h"

#include <wx/menu.h>

namespace {

struct BarCommand {
    int command;
    unsigned bar;
    const char* label;
};
constexpr BarCommand kBarCommands[] = {
    {ID_VIEW_FILE_BAR, kBarFile, "&File Bar"},
    {ID_VIEW_PAGE_BAR, kBarPage, "&Page Bar"},
    {ID_VIEW_EDIT_BAR, kBarEditShown, "&Edit Bar"},
    {ID_VIEW_ARRANGE_BAR, kBarArrange, "&Arrange Bar"},
    {ID_VIEW_PUBLISH_BAR, kBarPublish, "P&ublish Bar"},
    {ID_VIEW_DISPLAY_BAR, kBarDisplay, "&Display Bar"},
};

wxMenu* FileMenu() {
    auto* menu = new wxMenu;
    menu->Append(MenuItemId(ID_FILE_NEW), "&New\tCtrl+N");
    menu->Append(MenuItemId(ID_FILE_OPEN), "&Open...\tCtrl+O");
    menu->Append(MenuItemId(ID_FILE_SAVE), "&Save\tCtrl+S");
    menu->AppendSeparator();
    menu->Append(MenuItemId(ID_FILE_PRINT), "&Print...\tCtrl+P");
    menu->Append(MenuItemId(ID_FILE_PRINT_PREVIEW), "Print Pre&view");
    menu->AppendSeparator();
    menu->Append(MenuItemId(ID_APP_EXIT), "E&xit");
    return menu;
}

wxMenu* EditMenu() {
    auto* menu = new wxMenu;
    menu->Append(MenuItemId(kCmdUndo), "&Undo\tCtrl+Z");
    menu->Append(MenuItemId(kCmdRedo), "&Redo\tCtrl+Y");
    menu->AppendSeparator();
    menu->Append(MenuItemId(kCmdCut), "Cu&t\tCtrl+X");
    menu->Append(MenuItemId(kCmdCopy), "&Copy\tCtrl+C");
    menu->Append(MenuItemId(kCmdPaste), "&Paste\tCtrl+V");
    menu->Append(MenuItemId(kCmdDelete), "&Delete\tDel");
    return menu;
}

wxMenu* ViewMenu(const BarOptions& options) {
    auto* bars = new wxMenu;
    for (const BarCommand& entry : kBarCommands) {
        bars->AppendCheckItem(entry.command, entry.label);
        bars->Check(entry.command, options.Shown(entry.bar));
    }
    auto* menu = new wxMenu;
    menu->AppendSubMenu(bars, "&Toolbars");
    menu->AppendCheckItem(ID_VIEW_RULERS, "&Rulers");
    menu->Check(ID_VIEW_RULERS, options.Shown(kBarRulersOrEdit));
    menu->Append(ID_TOOLBAR_OPTIONS, "Toolbar &Options ...");
    return menu;
}

wxMenu* ObjectMenu() {
    auto* menu = new wxMenu;
    menu->Append(MenuItemId(kCmdLockUnlock), "&Lock");
    menu->Append(MenuItemId(ID_OBJECT_FORMS), kFormsMenuLabel);
    return menu;
}

wxMenu* OptionsMenu() {
    auto* menu = new wxMenu;
    menu->Append(ID_OPTIONS_GUIDE_DISPLAY, "&Guide/Display Options...");
    menu->Append(ID_OPTIONS_PROJECT, "&Project Options...");
    menu->AppendSeparator();
    menu->Append(ID_OPTIONS_WORKSPACE, "&Workspace Options...");
    menu->Append(ID_OPTIONS_PREVIEW_FOLDER, "Preview &Temporary Directory...");
    menu->Append(ID_OPTIONS_LINK_LIST, "&Link List Manager...");
    return menu;
}

wxMenu* HelpMenu() {
    auto* menu = new wxMenu;
    menu->Append(MenuItemId(ID_APP_ABOUT), "&About Plenwick...");
    return menu;
}

} // namespace

unsigned BarOfCommand(int command) {
    if (command == ID_VIEW_RULERS)
        return kBarRulersOrEdit;
    for (const BarCommand& entry : kBarCommands) {
        if (entry.command == command)
            return entry.bar;
    }
    return 0;
}

wxMenuBar* BuildFrameMenuBar(const BarOptions& options) {
    auto* bar = new wxMenuBar;
    bar->Append(FileMenu(), "&File");
    bar->Append(EditMenu(), "&Edit");
    bar->Append(ViewMenu(options), "&View");
    bar->Append(ObjectMenu(), kObjectMenuLabel);
    bar->Append(OptionsMenu(), "&Options");
    bar->Append(HelpMenu(), "&Help");
    return bar;
}
