// The main window's menu bar, built from the command table.
#pragma once

#include "app/BarOptions.h"
#include "document/EditCommands.h"

class CRecentFileList;
class wxMenuBar;

inline constexpr const char* kObjectMenuLabel = "&Object";
inline constexpr const char* kFormsMenuLabel = "For&ms";

// wx takes menu ids below 0x7FFF; the class library's own commands
// (0xE000 to 0xEFFF) go into the free range 0x7000 to 0x7FFF.
inline constexpr int kLibraryCommandFirst = 0xE000;
inline constexpr int kLibraryCommandShift = 0x7000;
constexpr int MenuItemId(int command) {
    return command >= kLibraryCommandFirst ? command - kLibraryCommandShift : command;
}
constexpr int CommandOfMenuItem(int id) {
    return id >= kLibraryCommandFirst - kLibraryCommandShift ? id + kLibraryCommandShift : id;
}

// The menu bar of the command table, with the bars' check marks from
// `options`.
wxMenuBar* BuildFrameMenuBar(const BarOptions& options);
// Takes the keys of the entries' labels away, or gives them back: while
// away, no menu entry answers its shortcut.
void SetMenuShortcutsActive(wxMenuBar& bar, bool active);
// Whether the first entry with a shortcut has it on its label.
bool MenuShortcutsActive(const wxMenuBar& bar);
// The recent files in the File menu above Exit, as the list holds them now.
void FillRecentFiles(wxMenuBar& bar, const CRecentFileList* files);
// The separator above the recent files (an id of no command).
inline constexpr int kRecentFilesSeparatorId = 0x6FFF;
// The bar a View command shows or hides; 0 for other commands.
unsigned BarOfCommand(int command);
