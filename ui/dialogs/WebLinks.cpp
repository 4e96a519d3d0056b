/*
 * Hands addresses to the desktop's opener and builds the purchase address from the home page's.
 * OpenWebLink checks the scheme before it reaches the shared helper, while OpenSubscribeMail skips
 * that check because its address is a constant and not http.
 */
#include "ui/dialogs/WebLinks.h"

#include "model/core/FolderGlobals.h"
#include "platform/system/Launcher.h"
#include "platform/ui/UserInterface.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr const char* kSubscribeMail = "mailto:tips@plenwick.example?subject=SUBSCRIBE";
constexpr const char* kPurchasePage = "referrer/purchase.php";

bool IsWebAddress(const char* address) {
    return address &&
           (strncasecmp(address, "http://", 7) == 0 || strncasecmp(address, "https://", 8) == 0);
}

BOOL Open(const char* address) {
    CWaitCursor wait;
    return OpenDocument(address, "open");
}

} // namespace

BOOL OpenWebLink(const char* address) {
    if (!IsWebAddress(address))
        return FALSE;
    return Open(address);
}

BOOL OpenSubscribeMail() {
    return Open(kSubscribeMail);
}

CString PurchasePageAddress() {
    // The home page is the site with the program's query after it.
    const CString home = GetHomePageURL();
    // A home of "site/?p=1" has its '?' at 5, so "site/" goes before the page name and "?p=1"
    // after it. No slash is added between the site and the page name.
    const int query = home.Find('?');
    const CString site = query < 0 ? home : home.Left(query);
    const CString parameters = query < 0 ? CString() : home.Mid(query);
    return site + kPurchasePage + parameters;
}
