/*
 * Checks site and domain names, splits them into a label and an extension, and turns
 * comma-separated lists into arrays and flags. The checks yield codes, which the validating
 * functions turn into message boxes; splitting tries the compound extensions first and falls back
 * to the last period. Both lists of extensions are read from GetWizardShared, so they have to be
 * loaded before a split can mark an extension as known.
 */
#include "hostwizard/DomainNames.h"

#include "hostwizard/AccountChecks.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "platform/ui/UserInterface.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kNameLimit = 64;
// Counts a closing null, so at most 499 characters of a message are kept.
constexpr int kTakenMessageSize = 500;
constexpr UINT kErrorBox = MB_OK | MB_ICONERROR;

bool IsNameCharacter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == '-' || ch == '.';
}

// Every piece between commas, empty ones included.
void CutAtCommas(const char* text, CStringArray& pieces) {
    // There is at least one piece, even for null or empty text, so callers may read pieces[0];
    // "a,,b" gives three, the middle one empty.
    pieces.RemoveAll();
    CString rest = text ? text : "";
    for (;;) {
        const int comma = rest.Find(',');
        pieces.Add(comma < 0 ? rest : rest.Left(comma));
        if (comma < 0)
            return;
        rest = rest.Mid(comma + 1);
    }
}

bool EndsWithNoCase(const CString& text, const CString& ending) {
    return ending.GetLength() <= text.GetLength() &&
           text.Right(ending.GetLength()).CompareNoCase(ending) == 0;
}

// The name (and, for a site name, the current account's) in a message.
CString FormatTaken(UINT stringId, const char* siteName) {
    CString text;
    text.Format(GetWizardString(stringId), siteName);
    if (text.GetLength() >= kTakenMessageSize)
        text = text.Left(kTakenMessageSize - 1);
    return text;
}

} // namespace

// A name may have 1 to 63 characters. A hyphen in front is refused in either case, one at the end
// only on request, so "shop-" passes with checkLastHyphen off. Periods may stand anywhere.
int CheckDomainNameChars(const char* name, BOOL checkLastHyphen) {
    const size_t length = name ? std::strlen(name) : 0;
    if (length == 0)
        return DomainNameCheck::empty;
    if (length >= size_t(kNameLimit))
        return DomainNameCheck::tooLong;
    if (name[0] == '-' || (checkLastHyphen && name[length - 1] == '-'))
        return DomainNameCheck::badCharacters;
    for (size_t i = 0; i < length; ++i)
        if (!IsNameCharacter(name[i]))
            return DomainNameCheck::badCharacters;
    return DomainNameCheck::acceptable;
}

// Both checkers' codes go through one switch, so acceptable, empty and tooLong need the same
// values in both sets. An unlisted code refuses the name without a message.
BOOL ValidateSiteOrDomainName(const char* name, BOOL isDomain, BOOL checkLastHyphen) {
    const int code = isDomain ? CheckDomainNameChars(name, checkLastHyphen) : CheckSiteName(name);
    UINT message = 0;
    switch (code) {
    case CheckResult::acceptable:
        return TRUE;
    case CheckResult::empty:
        message = WizardString::enterSiteName;
        break;
    case CheckResult::badFormat:
        message = WizardString::siteNameInvalid;
        break;
    case CheckResult::tooLong:
        message = isDomain ? WizardString::domainNameTooLong : WizardString::siteNameTooLong;
        break;
    case DomainNameCheck::badCharacters:
        message = WizardString::domainNameInvalid;
        break;
    default:
        return FALSE;
    }
    ShowMessageBoxId(message, kErrorBox, 0);
    return FALSE;
}

BOOL ValidateTransferDomain(const char* name) {
    if (!ValidateSiteOrDomainName(name, TRUE, TRUE))
        return FALSE;
    CString siteName, extension;
    BOOL known = FALSE;
    // The extension has to exist but need not be a known one; the known flag is dropped.
    if (SplitDomainName(name, siteName, extension, known))
        return TRUE;
    ShowMessageBoxId(WizardString::noDomainExtension, kErrorBox, 0);
    return FALSE;
}

BOOL IsSiteNameTaken(CPellamData* data, const char* siteName) {
    if (!data || !siteName)
        return FALSE;
    CAccountEntry* entry = data->m_accountIndex.Find(siteName);
    if (!entry)
        return FALSE;
    const char* current = data->m_account.GetSiteName();
    if (entry->m_freeAccount && !data->m_freeAccountWanted) {
        const CString text = FormatTaken(WizardString::freeSiteNameTaken, current);
        // Here the user decides: OK reports the name as not taken, so the caller may go on with
        // it.
        return ShowMessageBox(text, MB_OKCANCEL | MB_ICONERROR, 0) != IDOK;
    }
    ShowMessageBox(FormatTaken(WizardString::siteNameTaken, current), kErrorBox, 0);
    return TRUE;
}

BOOL FindCompoundExtension(const char* name, CString& extension, CString& label) {
    const CString text = name ? name : "";
    const CStringArray& compounds = GetWizardShared().extraTopLevelDomains;
    int best = -1;
    for (int i = 0; i < compounds.GetSize(); ++i) {
        const CString ending = "." + compounds[i];
        // Something has to stand before the ending's period, so ".co.uk" alone does not match.
        if (ending.GetLength() >= text.GetLength() || !EndsWithNoCase(text, ending))
            continue;
        if (best < 0 || compounds[i].GetLength() > compounds[best].GetLength())
            best = i;
    }
    if (best < 0)
        return FALSE;
    extension = compounds[best];
    const CString before = text.Left(text.GetLength() - extension.GetLength() - 1);
    const int period = before.ReverseFind('.');
    label = period < 0 ? before : before.Mid(period + 1);
    return TRUE;
}

BOOL SplitDomainName(const char* name, CString& siteName, CString& extension, BOOL& known) {
    CString text = name ? name : "";
    text.Trim();
    known = FALSE;
    // Has to come first: the last period alone would split "shop.co.uk" into "co" and "uk".
    if (FindCompoundExtension(text, extension, siteName)) {
        known = TRUE;
        return TRUE;
    }
    const int last = text.ReverseFind('.');
    if (last < 0) {
        siteName = text;
        extension.Empty();
        return FALSE;
    }
    const CString before = text.Left(last);
    const int previous = before.ReverseFind('.');
    siteName = previous < 0 ? before : before.Mid(previous + 1);
    extension = text.Mid(last + 1);
    known = IsKnownDomainExtension(extension);
    return TRUE;
}

BOOL ParseDomainName(const char* name, CString& siteName, CString& extension, BOOL& known) {
    const CString copy = name ? name : "";
    return SplitDomainName(copy, siteName, extension, known);
}

// Periods are removed throughout, so ".com" matches "com", while "co.uk" is compared as "couk".
BOOL IsKnownDomainExtension(const char* text) {
    CString bare = text ? text : "";
    bare.Trim();
    bare.Replace(".", "");
    const CStringArray& known = GetWizardShared().topLevelDomains;
    for (int i = 0; i < known.GetSize(); ++i)
        if (bare.CompareNoCase(known[i]) == 0)
            return TRUE;
    return FALSE;
}

CString DomainExtensionsToText(const CStringArray& list) {
    CString text;
    text.Format("%d", int(list.GetSize()));
    for (int i = 0; i < list.GetSize(); ++i)
        text += "," + list[i];
    return text;
}

// Undoes DomainExtensionsToText. The leading count guards against a list cut short: "3,com,net"
// returns FALSE, though list then holds the two entries.
BOOL DomainExtensionsFromText(const char* text, CStringArray& list) {
    if (!text || !*text)
        return FALSE;
    list.RemoveAll();
    CStringArray pieces;
    CutAtCommas(text, pieces);
    const int count = std::atoi(pieces[0]);
    for (int i = 1; i < pieces.GetSize(); ++i)
        list.Add(pieces[i]);
    return count == list.GetSize();
}

// Takes no leading count. Empty pieces and those starting with a period are dropped, so
// "co.uk,,.org.uk" leaves one entry.
BOOL CompoundExtensionsFromList(const char* text, CStringArray& list) {
    if (!text || !*text)
        return FALSE;
    list.RemoveAll();
    CStringArray pieces;
    CutAtCommas(text, pieces);
    for (int i = 0; i < pieces.GetSize(); ++i)
        if (!pieces[i].IsEmpty() && pieces[i][0] != '.')
            list.Add(pieces[i]);
    return list.GetSize() > 0;
}

// Null or empty text clears present and leaves the positions and any as they were.
void ParsePromotionList(CPromotionFlags& flags, const char* text) {
    flags.present = false;
    if (!text || !*text)
        return;
    for (bool& position : flags.positions)
        position = false;
    flags.any = false;
    flags.present = true;
    CStringArray pieces;
    CutAtCommas(text, pieces);
    for (int i = 0; i < pieces.GetSize(); ++i) {
        CString piece = pieces[i];
        piece.Trim();
        if (piece.IsEmpty())
            continue;
        char* end = nullptr;
        const long number = std::strtol(piece, &end, 10);
        // Refuses pieces with trailing characters and keeps the index from 0 to 9: "3, 12,7a,0"
        // sets positions 3 and 0.
        if (*end != '\0' || number < 0 || number > 9)
            continue;
        flags.positions[number] = true;
        flags.any = true;
    }
}
