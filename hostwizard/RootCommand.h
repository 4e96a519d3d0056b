// The command file that tells the hosting service which folder of the site
// is published when it is not the site's root, and the account-store steps
// that go with a change of that choice.
#pragma once

#include "hostwizard/ParamBlock.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CPellamData;

// A parameter block written out as a file: its encoded text with the
// terminating NUL, nothing more.
class CParamFile {
public:
    BOOL SetValue(const char* section, const char* key, const char* value) {
        return m_block.SetValue(section, key, value);
    }
    BOOL SetInt(const char* section, const char* key, int number) {
        return m_block.SetInt(section, key, number);
    }
    // FALSE for an empty block, a file that cannot be opened (a link in its
    // place is never followed) or a failed write.
    BOOL WriteToFile(const char* path);

private:
    CParamBlock m_block;
};

inline constexpr const char* kRootCommandFileName = "~~ROOT_CMD~~";

// The command file's path in the site folder.
CString RootCommandFilePath(const char* siteFolder);
// Writes the command file for a site published from the folder that is not
// the site's root: the folder's last name is the path the service keeps.
BOOL WriteRootCommandFile(const char* siteFolder);
// In update-site and trial modes (4, 5) only: the root choice deletes the
// command file; the other choice writes it and deletes the account's record
// of files already sent, so that the next upload sends everything.
void UpdateRootCommandFile(CPellamData* wizard, const char* siteFolder, BOOL root);
// Deletes the account's "_a_c_c_t.fin"; FALSE without a wizard or when the
// file stays.
BOOL DeleteSiteMapFile(const CPellamData* wizard);
