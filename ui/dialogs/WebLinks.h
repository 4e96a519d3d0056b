// The maker's pages, opened with the desktop's browser: only http and https
// addresses, each passed to the opener as one argument, with the wait
// cursor while the opener starts.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// FALSE, opening nothing, for an address of another scheme.
BOOL OpenWebLink(const char* address);
// The built-in subscription mail to the maker's tips address.
BOOL OpenSubscribeMail();
// The purchase page "referrer/purchase.php" on the maker's site, with the
// program and version query of its home page.
CString PurchasePageAddress();
