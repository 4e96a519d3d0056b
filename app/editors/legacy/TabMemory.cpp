/*
 * Applies a sheet's tab rule when it opens and when it closes; the decision to write is separate
 * from the write itself, with -1 meaning no write.
 */
#include "app/editors/legacy/TabMemory.h"

// An opener's page that is too high gives page 0, not the stored one: page 5 of 4 opens page 0,
// while -1 reads the setting.
int TabToOpen(const TabMemoryRule& rule, int startPage, int pageCount) {
    const int page = startPage >= 0 && !rule.startPageIgnored ? startPage : ReadAppNumber(rule.key);
    return page >= 0 && page < pageCount ? page : 0;
}

int TabToWrite(const TabMemoryRule& rule, int startPage, int activePage, SheetClosing closing) {
    const bool written =
        closing == SheetClosing::kOk ||
        (closing == SheetClosing::kCancel && rule.writtenOn != TabWrittenOn::kOk) ||
        (closing == SheetClosing::kCloseBox && rule.writtenOn == TabWrittenOn::kEveryClose);
    if (!written)
        return -1;
    if (rule.fixedStartKept && startPage >= 0 && startPage == activePage)
        return -1;
    return activePage;
}

void RememberTab(const TabMemoryRule& rule, int startPage, int activePage, SheetClosing closing) {
    const int page = TabToWrite(rule, startPage, activePage, closing);
    if (page >= 0)
        WriteAppNumber(rule.key, page);
}
