/*
 * Empties a folder in two stages: the path is resolved and compared with the folders that must
 * stay, then its entries are collected and each one is renamed into the trash or deleted.
 * CheckFolderToEmpty lets a caller ask beforehand, and EmptyFolder asks it again itself, so no
 * earlier call is required. A failing entry is recorded and the loop goes on with the next, so a
 * result can stand for a folder that was emptied in part.
 */
#include "platform/system/FolderEmptying.h"

#include "platform/system/KnownFolders.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Resolves links, "." and ".." so that two spellings of one folder compare equal. An empty path
// stands for a folder that is missing or cannot be resolved.
fs::path Canonical(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    return error ? fs::path() : canonical;
}

// Expects a path that has been through Canonical, because the comparison below is by path text. An
// empty path counts as guarded too.
bool IsGuarded(const fs::path& folder) {
    if (folder.empty() || folder == folder.root_path())
        return true;
    std::vector<std::string> guarded;
    if (const char* home = std::getenv("HOME"))
        guarded.push_back(home);
    guarded.push_back(GetDocumentsFolder());
    for (const std::string& other : guarded) {
        if (other.empty())
            continue;
        // The known folders can end in '/' and can be links; the canonical form has neither, so
        // "/home/u/" matches "/home/u".
        const fs::path canonical = Canonical(other);
        if (!canonical.empty() && canonical == folder)
            return true;
    }
    return false;
}

// The trash info file's path form: every byte but unreserved ones and '/'
// as %XX.
std::string PercentEncoded(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Unsigned, so that bytes from 0x80 up are valid for isalnum and give an index of 0 to 15 into
    // kHex.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += char(c);
        } else {
            encoded += '%';
            // The high four bits give the first digit and the low four the second: a blank, 0x20,
            // becomes "%20".
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Moves one entry into the trash with its info file; false, leaving the
// entry where it is, when it cannot be moved there.
bool MoveToTrash(const fs::path& entry) {
    const fs::path trash = GetTrashFolder();
    std::error_code error;
    fs::create_directories(trash / "files", error);
    fs::create_directories(trash / "info", error);
    const std::string name = entry.filename().string();
    // The first attempt takes the plain name, later ones add their number: "a.txt", then
    // "a.txt.2", then "a.txt.3".
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string candidate = attempt == 1 ? name : name + "." + std::to_string(attempt);
        const fs::path info = trash / "info" / (candidate + ".trashinfo");
        // The info file is made first and exclusively: it claims the name.
        FILE* file = std::fopen(info.c_str(), "wx");
        if (!file)
            continue;
        const std::string text = "[Trash Info]\nPath=" + PercentEncoded(entry.string()) +
                                 "\nDeletionDate=" + Now() + "\n";
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        std::fclose(file);
        const fs::path target = trash / "files" / candidate;
        // Looked up without following links, since a rename would replace even a dangling link of
        // that name.
        if (written && !fs::exists(fs::symlink_status(target))) {
            // A rename moves a link itself, never what it points to.
            fs::rename(entry, target, error);
            if (!error)
                return true;
        }
        // Gives the claimed name back, or the trash would describe an entry it does not hold. This
        // is also the way out when the rename fails because the trash is on another file system.
        fs::remove(info, error);
        return false;
    }
    return false;
}

} // namespace

std::string GetTrashFolder() {
    return (fs::path(GetUserDataFolder()) / "Trash").string();
}

FolderEmptyingCheck CheckFolderToEmpty(const std::string& folder) {
    const fs::path canonical = Canonical(folder);
    // IsGuarded is true for the empty path as well, so a missing folder is told apart here and
    // reported as kNothing.
    if (IsGuarded(canonical))
        return canonical.empty() ? FolderEmptyingCheck::kNothing : FolderEmptyingCheck::kRefused;
    std::error_code error;
    fs::directory_iterator entries(canonical, error);
    if (error || entries == fs::directory_iterator())
        return FolderEmptyingCheck::kNothing;
    return FolderEmptyingCheck::kOk;
}

FolderEmptyingResult EmptyFolder(const std::string& folder, bool final) {
    FolderEmptyingResult result;
    if (CheckFolderToEmpty(folder) == FolderEmptyingCheck::kRefused) {
        result.refused = true;
        return result;
    }
    const fs::path canonical = Canonical(folder);
    std::error_code error;
    std::vector<fs::path> entries;
    // The paths are gathered before anything is moved, because it is unspecified whether an
    // iterator still sees entries changed during the walk.
    for (fs::directory_iterator it(canonical, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    for (const fs::path& entry : entries) {
        if (!final) {
            if (!MoveToTrash(entry))
                result.failed.push_back(entry.string());
            continue;
        }
        // remove_all removes a link itself and does not follow links
        // inside the folders it empties.
        std::error_code removing;
        // After an error, part of a folder's contents may already be gone although the entry is
        // listed as failed.
        fs::remove_all(entry, removing);
        if (removing)
            result.failed.push_back(entry.string());
    }
    return result;
}
