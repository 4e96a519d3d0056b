// The folders the program keeps its files in, in place of the shell's special
// folders. Paths are native (UTF-8, '/'), absolute and end with '/'; an empty
// path means the folder cannot be found. None of them is created here.
#pragma once

#include <string>

// $QEL_INSTALL_DIR when set; otherwise the executable's folder, or its parent
// when that folder is named "bin".
std::string GetInstallationFolder();
// The installation folder's "Bin", which holds the script libraries and templates.
std::string GetInstallationBinFolder();
// The XDG documents and music folders: $XDG_DOCUMENTS_DIR / $XDG_MUSIC_DIR, then
// the user's user-dirs.dirs, then ~/Documents / ~/Music.
std::string GetDocumentsFolder();
std::string GetMusicFolder();
// $XDG_DATA_HOME/QELTobbinV2, by default ~/.local/share/QELTobbinV2.
std::string GetApplicationDataFolder();
// $XDG_DATA_HOME itself, by default ~/.local/share: the user's folder that
// every program keeps its own data folder in.
std::string GetUserDataFolder();
// $QEL_COMMON_DATA_DIR when set, otherwise the installation folder's "share".
std::string GetCommonApplicationDataFolder();
// $TMPDIR, otherwise /tmp.
std::string GetTemporaryFolder();
// $XDG_RUNTIME_DIR: the user's own folder for the files of this session
// (empty when it is not set).
std::string GetRuntimeFolder();
// $XDG_CACHE_HOME, by default ~/.cache.
std::string GetUserCacheFolder();
// $HOME, otherwise the account's home folder.
std::string GetHomeFolder();
// $XDG_CONFIG_HOME, by default ~/.config.
std::string GetUserConfigFolder();
