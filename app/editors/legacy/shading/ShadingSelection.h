// The shading editor's Selection page without its window: the list of
// shadings ("[no shading]" first, then every shading in registry order,
// each entry's data its registry index), the entry the name text selects,
// and what choosing, typing, opening the list, Create, Delete and the two
// fill rules do to the sheet.
#pragma once

#include "platform/base/CString.h"

#include <cstdint>
#include <vector>

class CShadingSheet;

inline constexpr const char* kSaveShadingQuestion = "Save changes to current shading?\n";

struct ShadingListEntry {
    CString text;
    uint32_t data;
};

// Fill rules as the page's radio group numbers them.
inline constexpr int kFillRuleAlternate = 0;
inline constexpr int kFillRuleWinding = 1;

class CShadingSelection {
public:
    explicit CShadingSelection(CShadingSheet& sheet) : m_sheet(sheet) {}

    static std::vector<ShadingListEntry> ListEntries();
    // The entry whose text equals `name` exactly, case included; else the
    // first that begins with it in any case; -1 for none.
    static int EntryForName(const std::vector<ShadingListEntry>& entries, const char* name);

    // What the page shows besides the list.
    bool ControlsEnabled() const; // Delete, Alternate and Winding
    CString TexturePath() const;
    int FillRule() const;

    // The user chose `entry` (-1: no entry, which changes nothing). Asks
    // before dropping unapplied edits.
    void Choose(int entry, const std::vector<ShadingListEntry>& entries);
    // The list's edit field now reads `typed`; answers the text the field
    // must show (the name again while nothing can be renamed).
    CString Type(const char* typed);
    // The list opens: the current shading's thumbnail shows the edits.
    void DropDown();
    void Create();
    void Delete();
    void SetFillRule(int rule);

private:
    CShadingSheet& m_sheet;
};
