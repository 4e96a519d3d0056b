// What every save that replaces a file through a temporary one beside it,
// and every writer that cleans up after a failed write, needs: the file a path really names when it
// is a symbolic link (the link stays, its target is replaced), and the clean-up of temporaries that
// an earlier save, killed part way, left behind.
#pragma once

#include <string>
#include <string_view>

// Removes what a failed write left at `path` when it is a regular file of
// its own; a device, a folder or a symbolic link standing there is left
// alone (removing "/dev/full" or a link a user made is never a clean-up).
// Whether a file was removed.
bool RemoveRegularFile(const std::string& path);

// The file `path` names once its symbolic links are followed: `path` itself
// when it is no link, else the end of its chain of links (relative link
// texts taken from the link's folder), also when that end does not exist
// yet. Empty for a chain that loops or runs too long.
std::string FollowSymbolicLinks(const std::string& path);

// How a save names its temporary files beside `target`.
enum class TemporaryNaming {
    processId,           // "<name>.<pid>.tmp"
    processIdAndCounter, // "<name>.<pid>.<n>.tmp"
};

// Removes the temporary files of `target` named as `naming` says whose
// process is no longer alive. Files of running processes (this one
// included) and every other name are left alone.
void RemoveStaleTemporaries(const std::string& target, TemporaryNaming naming);

// Writes all of `text` to the descriptor, going on after interrupted and
// short writes. Whether everything was written.
bool WriteAll(int descriptor, std::string_view text);

// Puts the complete file `temporary` in the place of `target`, so that a
// power cut at any moment leaves the old file or the new one, whole: the
// temporary's bytes reach the disk before the rename, and the folder's new
// entry after it. Every file the program replaces goes through here.
// False (errno set) when the sync or the rename failed; the temporary is
// then still there, for the caller to remove.
bool ReplaceFileDurably(const std::string& temporary, const std::string& target);
// The same for a file just made under a name of its own (a link, a rename
// to a name nothing had): its folder's entry reaches the disk.
bool SyncFolderOf(const std::string& path);

// What tests watch: called with the target just before each replace's
// rename, the temporary complete and on the disk. Null: nobody watches.
using FileReplaceObserver = void (*)(const std::string& temporary, const std::string& target);
void SetFileReplaceObserver(FileReplaceObserver observer);

// Replaces the file `linkOrFile` names with `text` through a temporary
// file beside it, renamed over it once complete, so that a failed write
// leaves the old file as it was and nothing else behind. A symbolic link
// is written through: its target is replaced, the link stays. The new file
// keeps the mode of the one it replaces, unless `ownerOnly` asks for 0600.
// `durable` replaces through ReplaceFileDurably; `unsynced` renames without
// waiting for the disk, for a file that is made again whenever it is missing
// or damaged (a thumbnail, which a file manager reads back at once into a
// cache of its own): a full disk still leaves no cut-off file, but a power
// cut soon after may.
enum class ReplaceSync { durable, unsynced };
bool WriteFileAtomically(const std::string& linkOrFile, std::string_view text, bool ownerOnly,
                         ReplaceSync sync = ReplaceSync::durable);
