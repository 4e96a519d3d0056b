/*
 * Keeps one process-wide flag, stored as exactly TRUE or FALSE.
 */
#include "document/UrlHistorySetting.h"

namespace {

BOOL g_addURLsToHistory = TRUE;

} // namespace

BOOL GetAddURLsToHistory() {
    return g_addURLsToHistory;
}

void SetAddURLsToHistory(BOOL on) {
    g_addURLsToHistory = on ? TRUE : FALSE;
}
