/*
 * Writes or deletes the root command file and keeps the account's record of sent files in step
 * with it. UpdateRootCommandFile picks the action from the wizard type and the root choice.
 * WriteRootCommandFile fills a CParamFile with three settings, and WriteToFile puts the encoded
 * block on disk through WriteAll.
 */
#include "hostwizard/RootCommand.h"

#include "hostwizard/PellamData.h"
#include "hostwizard/WizardPaths.h"
#include "platform/base/NativePath.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kRootSection = "RootDirectorySettings";
constexpr const char* kSiteMapName = "_a_c_c_t.fin";

bool WriteAll(int descriptor, const char* data, size_t length) {
    while (length > 0) {
        // write may accept fewer bytes than asked: of 100 it may take 60, and the next pass sends
        // the other 40. A result of 0 counts as a failure, which keeps the loop from running
        // forever.
        const ssize_t written = ::write(descriptor, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= size_t(written);
    }
    return true;
}

} // namespace

BOOL CParamFile::WriteToFile(const char* path) {
    const unsigned length = m_block.GetTextLength();
    const char* text = m_block.GetText();
    // Checked before the open, which would truncate an existing file.
    if (!text || length == 0)
        return FALSE;
    const std::string nativePath = ToNativePath(path ? path : "");
    if (nativePath.empty())
        return FALSE;
    // The site folder is the user's to fill; a link planted under this name
    // must not make the wizard overwrite some other file.
    const int descriptor =
        ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return FALSE;
    const bool written = WriteAll(descriptor, text, length);
    // close comes first so that the descriptor is released even after a failed write, and its own
    // error counts too.
    return ::close(descriptor) == 0 && written ? TRUE : FALSE;
}

CString RootCommandFilePath(const char* siteFolder) {
    CString folder(siteFolder ? siteFolder : "");
    AddTrailingBackslash(folder);
    return folder + kRootCommandFileName;
}

BOOL WriteRootCommandFile(const char* siteFolder) {
    CString folder(siteFolder ? siteFolder : "");
    RemoveTrailingBackslash(folder);
    // For "C:\Sites\shop" cut becomes 8 and Mid(9) gives "shop". A trailing backslash left in
    // place would make the name empty. Without a separator cut stays -1 and the whole text is
    // used.
    int cut = -1;
    for (int i = folder.GetLength() - 1; i >= 0 && cut < 0; --i)
        if (folder[i] == '\\' || folder[i] == '/')
            cut = i;
    CParamFile file;
    file.SetInt(kRootSection, "Version", 1);
    file.SetInt(kRootSection, "IsRootDirectory", 0);
    file.SetValue(kRootSection, "Path", folder.Mid(cut + 1));
    return file.WriteToFile(RootCommandFilePath(siteFolder));
}

void UpdateRootCommandFile(CPellamData* wizard, const char* siteFolder, BOOL root) {
    if (!wizard || (wizard->GetType() != 4 && wizard->GetType() != 5))
        return;
    if (root) {
        DeleteFileIfPresent(RootCommandFilePath(siteFolder));
        return;
    }
    // A failed write is left for the upload to find: the site then goes up
    // as the root, which loses nothing.
    WriteRootCommandFile(siteFolder);
    DeleteSiteMapFile(wizard);
}

BOOL DeleteSiteMapFile(const CPellamData* wizard) {
    if (!wizard)
        return FALSE;
    CString path = wizard->m_account.GetAccountFolder();
    AddTrailingBackslash(path);
    return DeleteFileIfPresent(path + kSiteMapName);
}
