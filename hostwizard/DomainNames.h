// The rules the sign-up pages share for site and domain names: the name
// tests with their messages, the split of a domain into its name and its
// extension against the server's two extension lists, the check against the
// stored accounts, and the server's promotion list.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Collections.h"
#include "platform/base/WinTypes.h"

class CPellamData;

namespace DomainNameCheck {
inline constexpr int acceptable = 1;
inline constexpr int empty = 2;
inline constexpr int tooLong = 6;
inline constexpr int badCharacters = 7;
} // namespace DomainNameCheck

// 2 empty, 6 for 64 characters or more, 7 for a leading "-", a trailing one
// (only with `checkLastHyphen`) or any character but A-Z, a-z, 0-9, "-" and
// "."; else 1.
int CheckDomainNameChars(const char* name, BOOL checkLastHyphen);
// The domain test or the site-name test, its failure told to the user with
// an error box; TRUE only for an acceptable name.
BOOL ValidateSiteOrDomainName(const char* name, BOOL isDomain, BOOL checkLastHyphen);
// The domain test with the last-hyphen check, and an extension required.
BOOL ValidateTransferDomain(const char* name);
// Whether a stored account of the run's index already has the name (the
// user told why; for a stored free account outside a free run the user may
// take the name over with OK).
BOOL IsSiteNameTaken(CPellamData* data, const char* siteName);

// The name's label before its extension and the extension (without its
// period); `known` when the extension is on one of the server's lists.
// FALSE, with the whole name as site name, when the name has no period.
BOOL SplitDomainName(const char* name, CString& siteName, CString& extension, BOOL& known);
BOOL ParseDomainName(const char* name, CString& siteName, CString& extension, BOOL& known);
// The trimmed text without its periods against the known list, in any case.
BOOL IsKnownDomainExtension(const char* text);
// The longest entry of the compound list the name ends in ("." + entry),
// the first in list order among equals, and the label before it.
BOOL FindCompoundExtension(const char* name, CString& extension, CString& label);

// The known list as its counted text ("3,com,net,org") and back. Reading
// keeps the items even when the count disagrees, and says so with FALSE.
CString DomainExtensionsToText(const CStringArray& list);
BOOL DomainExtensionsFromText(const char* text, CStringArray& list);
// A plain comma list; pieces starting with "." are left out. TRUE when the
// list holds something.
BOOL CompoundExtensionsFromList(const char* text, CStringArray& list);

// The server's promotion list: which of the positions 0 to 9 it names.
struct CPromotionFlags {
    bool present = false;
    bool positions[10] = {};
    bool any = false;
    // The payment pages' number.
    int number = 0;
};
void ParsePromotionList(CPromotionFlags& flags, const char* text);
