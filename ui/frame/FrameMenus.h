// The main window's menu bar: the commands with their menu paths and keys.
#pragma once

#include "app/BarOptions.h"
#include "document/EditCommands.h"

class wxMenuBar;

inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_OBJECT_FORMS = 22940;
inline constexpr int ID_VIEW_FILE_BAR = 22904;
inline constexpr int ID_VIEW_PAGE_BAR = 22797;
inline constexpr int ID_VIEW_EDIT_BAR = 23873;
inline constexpr int ID_VIEW_ARRANGE_BAR = 22880;
inline constexpr int ID_VIEW_PUBLISH_BAR = 22927;
inline constexpr int ID_VIEW_DISPLAY_BAR = 23891;
inline constexpr int ID_VIEW_RULERS = 23185;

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

// The menu bar with the bars' check marks from `options`.
wxMenuBar* BuildFrameMenuBar(const BarOptions& options);
// The bar a View command shows or hides; 0 for other commands.
unsigned BarOfCommand(int command);
