// What a publish run needs to know of the profile it publishes: where the
// files go (disk, FTP, hosting), the local and remote folders, the option
// bits that decide which files are copied, the sub-folder for each kind of
// file, the connection numbers that the run's log shows and the log
// settings of an automated run. The publisher fills one from the profile
// being published.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <functional>

// Destination bits.
inline constexpr int kDestinationDisk = 0x1;
inline constexpr int kDestinationFtp = 0x2;
inline constexpr int kDestinationHosting = 0x4;
inline constexpr int kDestinationTrial = 0x8;

// Option bits the output-file sink reads (the export flags word).
inline constexpr DWORD kProfileCopyMarked = 0x800;
inline constexpr DWORD kProfileGatherAll = 0x1000;

// Profile types.
inline constexpr int kProfileTypePlain = 0;
inline constexpr int kProfileTypePaidHosting = 1;
inline constexpr int kProfileTypeFreeHosting = 2;

// The extensions a new profile sends in text mode.
inline constexpr const char* kDefaultAsciiTransferList = ".htm;.html;.shtml;.svg;";

struct CPublishDestination {
    CString name;
    int type = kProfileTypePlain;
    // The profile's slot in the profile table; only the first slot's
    // description leaves out the name.
    int tableIndex = 0;
    int destination = kDestinationDisk;
    DWORD flags = kProfileGatherAll;
    // Local publish folder; remote publish folder (empty: the login folder).
    CString path;
    CString ftpdir;
    // The pages address the files they link relatively (the run's output
    // word asks for relative addresses or gathering), whatever the profile's
    // copy bits say.
    bool relativeAddresses = false;
    // The server: an address with or without its scheme ("ftp://",
    // "ftps://"); the scheme it names holds for the whole session.
    CString address;
    // Login, kept out of every log line.
    CString user;
    CString password;
    int port = 21;
    int retry = 1;
    int ftppasv = 1;
    int sslchoice = 0;
    int ftpcwd = 0;
    int ftptimeout = 30;
    // Extensions sent in text mode, each as ".ext;", lower case.
    CString AsciiXFerList = kDefaultAsciiTransferList;
    // Certificates that a server's chain may end in, in place of the
    // system's store (a test CA, a company's own); empty: the system's.
    CString caFile;
    // The sub-folder the profile names for a kind and sub-kind of file; not
    // set, every file lies in the publish folder itself.
    std::function<BOOL(DWORD kind, DWORD subKind, CString& subFolder)> subDirectoryOf;

    // Upload by FTP: the FTP bit without the trial-site bit.
    bool IsFTPDestination() const {
        return (destination & kDestinationFtp) && !(destination & kDestinationTrial);
    }
    // Destinations whose files are collected for sending.
    bool SendsFiles() const {
        return IsFTPDestination() || (destination & (kDestinationTrial | kDestinationHosting));
    }
    void GetSubDirectory(DWORD kind, DWORD subKind, CString& subFolder) const {
        subFolder.Empty();
        if (subDirectoryOf && !subDirectoryOf(kind, subKind, subFolder))
            subFolder.Empty();
    }
};
