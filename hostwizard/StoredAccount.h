// Signing in to an account kept on this computer: the stored account is
// loaded, the server is asked about its site, and the run goes on, resumes
// an interrupted upload, or ends for a site the service has closed. Also
// the root choice and the published mark that the end of a run leaves.
#pragma once

#include "platform/base/WinTypes.h"

class CAccountEntry;
class CPellamData;

// What the sign-in answers. The last two leave the wizard on another page
// than the caller's, so the caller must not move on by itself.
namespace StoredAccount {
inline constexpr int ready = 0;
inline constexpr int notConfirmed = 1;
inline constexpr int communicationFailed = 2;
// The site was found closed: the user was told (or, closing the account,
// taken to the final page) and the account is gone from this computer.
inline constexpr int closedHandled = 3;
// The user chose to resume the interrupted upload: the send page is active
// and has been asked to send.
inline constexpr int uploadResumed = 4;
} // namespace StoredAccount

// notConfirmed for an empty name or one no stored account has; otherwise
// PrepareStoredAccount for that account.
int CheckStoredAccount(CPellamData& data, const char* siteName, BOOL root);
int PrepareStoredAccount(CPellamData& data, CAccountEntry* entry, BOOL root);
// Records the root choice with the sheet and updates the command file that
// tells the service which folder is published.
void SetRootPublishing(CPellamData& data, BOOL root);
// The stored account named [Account] LastActive gets [General]
// SitePublished = flag; nothing for an unknown name or without a sheet.
void MarkLastActivePublished(CPellamData& data, int flag);
