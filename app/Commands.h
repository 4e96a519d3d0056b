// The one table of the program's commands. Every command id has one row:
// where a user finds it (its menu and label, its key), who carries it out,
// and what the status bar and tooltip say of it. The menu bar, the tool
// bars' prompts, the keys and the context menus are built from it, so that
// a command no one can reach, or one shown enabled that nothing carries
// out, shows itself in the table's tests.
#pragma once

#include "document/EditCommands.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <vector>

// Who carries a command out.
enum class CommandOwner : uint8_t {
    kDocument,    // CQELDoc::OnEditCommand, enabled by CQELDoc::GetCommandState
    kView,        // the editing view
    kFrame,       // the main window (its bars, sheets and dialogs)
    kApplication, // CQELApp (open, recent files)
    kInert,       // taken and left without effect, as the program always did
};

// The menus of the menu bar, in their order; kNone for a command without a
// menu entry (a tool bar button, a key, a context menu).
enum class CommandMenu : uint8_t {
    kNone,
    kFile,
    kEdit,
    kView,
    kInsert,
    kObject,
    kPage,
    kPublish,
    kOptions,
    kHelp,
};

inline constexpr unsigned kRowCheck = 0x1;     // the entry carries a check mark
inline constexpr unsigned kRowSeparator = 0x2; // a separator above the entry
inline constexpr unsigned kRowPending = 0x4;   // its window is not built yet: shown disabled
// Ways in besides a menu, a bar or a key.
inline constexpr unsigned kRowInternal = 0x8;     // posted by the program itself, never by a user
inline constexpr unsigned kRowContextMenu = 0x10; // on a context menu of the view
inline constexpr unsigned kRowMouse = 0x20;       // a mouse gesture in the view
// An entry of the recent-file list: the File menu shows it while the list
// holds that many files, labelled with the file's name.
inline constexpr unsigned kRowRecentFile = 0x40;

struct CommandRow {
    UINT id;
    CommandOwner owner;
    CommandMenu menu;
    // The cascading menu inside `menu` that holds the entry, null for none.
    const char* submenu;
    // The menu text with its mnemonic; for a command without a menu entry,
    // what the button or key is called.
    const char* label;
    // The key as menus show it ("Ctrl+Shift+S", "F7", "Del"), null for none.
    const char* shortcut;
    unsigned flags;
    // "status prompt\ntooltip": what the status bar says while the entry or
    // button is under the pointer, and the button's tooltip.
    const char* prompt;
    // The picture of its menu entry and its tool bar button: one of the
    // program's own (resources/icons/NAME.svg) or a named icon of the
    // desktop's theme ("document-new"); null for none.
    const char* picture = nullptr;

    bool IsPending() const { return (flags & kRowPending) != 0; }
    bool IsCheck() const { return (flags & kRowCheck) != 0; }
};

// The rows in menu order.
const std::vector<CommandRow>& CommandTable();
// The row of `id`, null for an id the program does not know.
const CommandRow* FindCommand(UINT id);
// The menu's title with its mnemonic ("&File").
const char* MenuTitle(CommandMenu menu);
// Every menu of the bar in order.
const std::vector<CommandMenu>& MenuBarMenus();

// A command that waits for a window still to come: shown disabled, its
// status prompt says what it will do.
bool IsPendingCommand(UINT id);
// A command the program takes and leaves without effect.
bool IsInertCommand(UINT id);

// The command a key gives, 0 for none. `key` is an upper-case letter, a
// digit or one of the named keys below.
enum ShortcutKey : int {
    kKeyF1 = 0x70,
    kKeyF5 = 0x74,
    kKeyF7 = 0x76,
    kKeyF9 = 0x78,
    kKeyDelete = 0x2E,
    kKeyInsert = 0x2D,
};
UINT CommandOfShortcut(int key, bool ctrl, bool alt, bool shift);

// A parsed shortcut text: "Ctrl+Shift+S" gives ctrl, shift and 'S'.
struct Shortcut {
    int key = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool operator==(const Shortcut& other) const {
        return key == other.key && ctrl == other.ctrl && alt == other.alt && shift == other.shift;
    }
};
// False for a text that names no key.
bool ParseShortcut(const char* text, Shortcut& shortcut);

// The table's faults, one line each: a row no menu, bar or key reaches, an
// id twice, two entries of a menu (or two menus of the bar) with one
// mnemonic, one key for two commands. `onBars` are the ids the tool bars
// carry. Empty for a sound table.
std::vector<CString> FindTableFaults(const std::vector<CommandRow>& rows,
                                     const std::vector<UINT>& onBars);
// The ids the main window's tool bars carry.
std::vector<UINT> ToolbarCommandIds();
