// Which page a property sheet opens on and which page it writes back when
// it closes, as one rule per sheet: the settings key, the closings that
// write it, whether a page the opener asked for is left unwritten while it
// is still the active one, and whether the opener's page counts at all.
#pragma once

#include "app/AppSettings.h"

enum class SheetClosing { kOk, kCancel, kCloseBox };

enum class TabWrittenOn {
    kOk,          // OK only
    kOkAndCancel, // OK and Cancel (the close box is no Cancel button)
    kEveryClose,  // OK, Cancel and the close box
};

struct TabMemoryRule {
    AppSetting key;
    TabWrittenOn writtenOn;
    // A sheet opened on a given page (0 or more) that closes on that page
    // leaves the stored value alone.
    bool fixedStartKept = true;
    // The sheet always opens on the stored page, whatever the opener asks.
    bool startPageIgnored = false;
};

// The page to open: the opener's page when it counts and is 0 or more,
// else the stored one; a page outside 0 .. pageCount - 1 gives page 0.
int TabToOpen(const TabMemoryRule& rule, int startPage, int pageCount);
// The value the closing writes, or -1 when it writes none.
int TabToWrite(const TabMemoryRule& rule, int startPage, int activePage, SheetClosing closing);
// Writes what TabToWrite answers.
void RememberTab(const TabMemoryRule& rule, int startPage, int activePage, SheetClosing closing);
