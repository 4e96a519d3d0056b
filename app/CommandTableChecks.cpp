// The look-ups over the command table: shortcuts, the pending and inert
// rows, and the faults a table can have.
#include "app/Commands.h"
#include "app/ToolbarButtons.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace {

struct NamedKey {
    const char* name;
    int key;
};
// Matched exactly, including case. The long and short spellings of Delete and Insert give the same
// key.
constexpr NamedKey kNamedKeys[] = {
    {"F1", kKeyF1},      {"F5", kKeyF5},      {"F7", kKeyF7},         {"F9", kKeyF9},
    {"Del", kKeyDelete}, {"Ins", kKeyInsert}, {"Delete", kKeyDelete}, {"Insert", kKeyInsert},
};

// The character after the first single '&' of a label, upper-cased; 0
// when the label has none.
char MnemonicOf(const char* label) {
    for (const char* c = label; c && *c; ++c) {
        if (*c != '&')
            continue;
        // "&&" is a literal ampersand: both characters are passed over, so "A && &B" gives 'B'.
        if (c[1] == '&') {
            ++c;
            continue;
        }
        // A label that ends in '&' gives 0. The cast is needed because toupper is undefined for
        // negative char values.
        return c[1] ? char(std::toupper(static_cast<unsigned char>(c[1]))) : 0;
    }
    return 0;
}

// The label as a message shows it: "E&xit" becomes "Exit", and a null label becomes an empty text.
std::string PlainLabel(const char* label) {
    std::string text;
    for (const char* c = label; c && *c; ++c)
        if (*c != '&')
            text += *c;
    return text;
}

// The format must take the id first and may take the text second; a format without "%s" ignores
// the extra argument.
CString Line(const char* format, UINT id, const char* text = "") {
    CString line;
    line.Format(format, unsigned(id), text);
    return line;
}

} // namespace

const CommandRow* FindCommand(UINT id) {
    // Built on the first call. The pointers stay valid because CommandTable's vector lives until
    // exit and is not changed. If an id has two rows, emplace keeps the first.
    static const std::unordered_map<UINT, const CommandRow*> rows = [] {
        std::unordered_map<UINT, const CommandRow*> index;
        for (const CommandRow& row : CommandTable())
            index.emplace(row.id, &row);
        return index;
    }();
    const auto found = rows.find(id);
    return found == rows.end() ? nullptr : found->second;
}

bool IsPendingCommand(UINT id) {
    const CommandRow* row = FindCommand(id);
    // An id without a row counts as not pending.
    return row && row->IsPending();
}

bool IsInertCommand(UINT id) {
    const CommandRow* row = FindCommand(id);
    return row && row->owner == CommandOwner::kInert;
}

// "Ctrl+Shift+S" sets ctrl, then shift, and leaves "S" as the key. On failure the result may
// already hold the modifiers read so far, so it is of use only after true.
bool ParseShortcut(const char* text, Shortcut& shortcut) {
    shortcut = Shortcut{};
    std::string rest = text ? text : "";
    for (;;) {
        const size_t plus = rest.find('+');
        // A '+' in last place does not separate anything. "Ctrl+" therefore stays whole, matches
        // no key below and is refused.
        if (plus == std::string::npos || plus + 1 == rest.size())
            break;
        const std::string modifier = rest.substr(0, plus);
        if (modifier == "Ctrl")
            shortcut.ctrl = true;
        else if (modifier == "Alt")
            shortcut.alt = true;
        else if (modifier == "Shift")
            shortcut.shift = true;
        else
            return false;
        rest = rest.substr(plus + 1);
    }
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        // Letters are stored in upper case, so "Ctrl+s" and "Ctrl+S" are the same shortcut.
        shortcut.key = std::toupper(static_cast<unsigned char>(rest[0]));
        return true;
    }
    for (const NamedKey& named : kNamedKeys) {
        if (rest == named.name) {
            shortcut.key = named.key;
            return true;
        }
    }
    return false;
}

UINT CommandOfShortcut(int key, bool ctrl, bool alt, bool shift) {
    // Parsed once, in table order, so the first row wins if two share a key. Inert rows are
    // included: F5 gives the id of its inert command, not 0.
    static const std::vector<std::pair<Shortcut, UINT>> keys = [] {
        std::vector<std::pair<Shortcut, UINT>> parsed;
        for (const CommandRow& row : CommandTable()) {
            Shortcut shortcut;
            if (row.shortcut && ParseShortcut(row.shortcut, shortcut))
                parsed.emplace_back(shortcut, row.id);
        }
        return parsed;
    }();
    // The modifiers take part in the comparison, so Ctrl+Shift+S does not find the row for Ctrl+S.
    const Shortcut pressed{key, ctrl, alt, shift};
    for (const auto& [shortcut, id] : keys)
        if (shortcut == pressed)
            return id;
    return 0;
}

std::vector<UINT> ToolbarCommandIds() {
    std::vector<UINT> ids;
    int count = 0;
    const ToolbarDefinition* bars = MainToolbars(count);
    for (int bar = 0; bar < count; ++bar) {
        // The button arrays carry no length; a button with the end marker as its bitmap closes
        // each one.
        for (const TBBUTTON* button = bars[bar].buttons;
             button && button->iBitmap != kDescriptorListEnd; ++button) {
            // Separators and buttons without a positive id name no command. An id on two bars is
            // listed twice.
            if (!(button->fsStyle & BTNS_SEP) && button->idCommand > 0)
                ids.push_back(UINT(button->idCommand));
        }
    }
    return ids;
}

// Takes the rows and bar ids as arguments, so it can be run on a table other than the program's. A
// row can add several faults; an empty result means none was found.
std::vector<CString> FindTableFaults(const std::vector<CommandRow>& rows,
                                     const std::vector<UINT>& onBars) {
    std::vector<CString> faults;
    const std::set<UINT> barIds(onBars.begin(), onBars.end());
    std::set<UINT> seen;
    // Mnemonics per menu (and per cascading menu), and of the bar's titles.
    std::map<std::string, std::map<char, std::string>> mnemonics;
    std::map<std::string, UINT> keys;
    std::set<std::string> cascades;
    for (const CommandRow& row : rows) {
        if (!seen.insert(row.id).second)
            faults.push_back(Line("command %u has two rows", row.id));
        if (!row.label || !*row.label)
            faults.push_back(Line("command %u has no label", row.id));
        const bool inMenu = row.menu != CommandMenu::kNone;
        Shortcut shortcut;
        const bool hasKey = row.shortcut && ParseShortcut(row.shortcut, shortcut);
        if (row.shortcut && !hasKey)
            faults.push_back(
                Line("command %u names a key no keyboard has: %s", row.id, row.shortcut));
        // These flags declare that a command is reached by some way this check cannot see in the
        // row.
        const bool otherWay = (row.flags & (kRowInternal | kRowContextMenu | kRowMouse)) != 0;
        if (row.owner != CommandOwner::kInert && !inMenu && !hasKey && !otherWay &&
            !barIds.count(row.id))
            faults.push_back(Line("command %u (%s) has no way in: no menu, bar or key", row.id,
                                  PlainLabel(row.label).c_str()));
        if (row.owner == CommandOwner::kInert && inMenu)
            faults.push_back(Line("command %u does nothing and stands in a menu", row.id));
        if (hasKey) {
            const std::string text = row.shortcut;
            const auto [where, added] = keys.emplace(text, row.id);
            if (!added)
                faults.push_back(
                    Line("command %u takes the key %s of another command", row.id, row.shortcut));
        }
        // Menus are told apart by title and submenu: "&Edit/" is the menu itself and
        // "&Edit/Se&lect" its cascade, so the same letter may be used in both.
        if (inMenu && !(row.flags & kRowRecentFile)) {
            const std::string menu =
                std::string(MenuTitle(row.menu)) + "/" + (row.submenu ? row.submenu : "");
            // True for the first row of a cascade only. Otherwise the second row under "&Toolbars"
            // would find the 'T' entered by the first and report the title against itself.
            if (row.submenu && cascades.insert(menu).second) {
                // The cascading menu's own title is an entry of its menu.
                const std::string parent = std::string(MenuTitle(row.menu)) + "/";
                if (const char mnemonic = MnemonicOf(row.submenu)) {
                    const auto [where, added] =
                        mnemonics[parent].emplace(mnemonic, PlainLabel(row.submenu));
                    if (!added)
                        faults.push_back(Line("the menu of command %u shares its mnemonic with %s",
                                              row.id, where->second.c_str()));
                }
            }
            // Labels without a mnemonic give 0 and are left out, so they cannot clash.
            if (const char mnemonic = MnemonicOf(row.label)) {
                auto& taken = mnemonics[menu];
                const auto [where, added] = taken.emplace(mnemonic, PlainLabel(row.label));
                if (!added)
                    faults.push_back(Line("command %u shares its mnemonic with %s", row.id,
                                          where->second.c_str()));
            }
        }
    }
    std::map<char, std::string> titles;
    for (CommandMenu menu : MenuBarMenus()) {
        const char mnemonic = MnemonicOf(MenuTitle(menu));
        // Here 0 is entered like a letter, so two titles without a mnemonic would be reported too.
        const auto [where, added] = titles.emplace(mnemonic, MenuTitle(menu));
        if (!added) {
            CString line;
            line.Format("the menu %s shares its mnemonic with %s", MenuTitle(menu),
                        where->second.c_str());
            faults.push_back(line);
        }
    }
    return faults;
}
