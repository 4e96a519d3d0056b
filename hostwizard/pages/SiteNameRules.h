// The site-name page's decisions without a window: the address the preview
// shows, what a typed name stores, and the tests Next runs on it.
#pragma once

#include "platform/base/CString.h"

class CAccountData;

namespace SiteNameRules {

// "http://" and the server's free-site root (with "/" ensured) in a free
// run whose root is longer than 3 characters, else "http://<domain>/" with
// the first configured hosting domain.
CString PreviewPrefix(bool freeRun, const char* freeSiteRoot, const char* hostingDomain);

// What the preview control shows: prefix and name when they fit (width + 5
// below the control's), else the prefix and "..." with the name in the
// overflow line.
struct Preview {
    CString shown;
    CString overflow; // empty and hidden when the address fits
};
Preview MakePreview(const CString& prefix, const CString& name, int textWidth, int controlWidth);

// What the typed text stores in the account.
struct StoredName {
    bool stored = false; // false: the name part was empty, nothing changes
    CString siteName;
    int freeSite = 0;
    CString siteRoot;
    CString displayAddress;
    CString suffix;
};
StoredName StoreName(const char* typed, bool ownDomain, bool freeRun, const char* freeSiteRoot,
                     const char* hostingDomain);

// The tests of Next before the name is stored: an own domain by the
// transfer test, a site name by the site-name test and, for 1 or 2
// characters, the question whether to keep so short a name (Cancel refuses).
// The messages are shown; true when the name may be stored.
bool CheckTypedName(const char* typed, bool ownDomain);

// A site the server does not know: the contact record's address and the
// payment part start empty, the phones as an empty number and extension;
// a free account gets placeholder address values, which it never shows.
void ResetForNewSite(CAccountData& account, bool freeRun);

} // namespace SiteNameRules
