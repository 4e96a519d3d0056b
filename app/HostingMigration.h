// Taking over the hosting accounts of the earlier hosting service: accounts
// whose store keys and data folders exist only under the older server key
// are offered at start-up and, on consent, copied (keys and files) to the
// current one. Nothing under the older key is changed.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/system/Registry.h"

#include <vector>

// The whole offer: TRUE only when the user agreed and the copy ran to its
// end. `dataFolder` is the user's data folder that holds the wizard's
// "NexloXu" and "NexloXuCloud" folders.
BOOL MigrateHostingAccounts(const char* dataFolder);
// With `collect`, appends the older store's accounts that the current one
// lacks; without, copies the listed accounts' keys over. FALSE when a store
// cannot be opened, when copying with an empty list, or when the listing
// stops on an error.
BOOL SyncAccountKeys(HKEY root, const char* olderStore, const char* currentStore,
                     std::vector<CString>& accounts, BOOL collect);
// Keeps the accounts whose older data folder exists and whose current one
// does not; without `checkOnly`, makes each current folder and copies the
// older folder's files into it. FALSE when an older folder's files cannot
// be listed during the copy.
BOOL CopyAccountFolders(const char* dataFolder, std::vector<CString>& accounts, BOOL checkOnly);
// The data folder the wizard keeps its accounts under: the user's data
// folder ($XDG_DATA_HOME) that holds the program's own; empty when there is
// none.
CString GetHostingDataFolder();
