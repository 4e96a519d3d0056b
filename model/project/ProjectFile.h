// Loading and saving a whole project file around the codec: the archive on a
// file, archive and file errors turned into the codec's read and write
// failures, the model emptied after a failed load, and saving through a
// temporary file so that a failed save never damages the file on disk.
#pragma once

#include "model/project/ProjectCodec.h"
#include "platform/base/CString.h"

// What follows the codec's last section in the same file: the document's
// trailer. It is written and read only after the codec succeeded. An archive
// error inside it fails a save (write failure, the file on disk untouched);
// on a load the pages are already whole, so the load keeps them and says
// that the trailer was damaged, for its owner to leave at its defaults.
class CProjectTrailer {
public:
    virtual ~CProjectTrailer() = default;
    virtual void Store(CArchive& archive, int version) = 0;
    virtual void Load(CArchive& archive, int version, DWORD documentFlags) = 0;
};

// One load with everything it tells its caller.
struct ProjectFileLoad {
    DWORD documentFlags = 0; // in: the append bit; out: as the load left them
    bool opened = false;     // out: the file could be opened
    int fileVersion = 0;     // out: the file's version when it was read
    CString productLabel;    // out: the header's labels
    CString buildLabel;
    CProjectTrailer* trailer = nullptr;
    // out: the trailer broke off or was spoiled part way; what it read is
    // not to be used.
    bool trailerDamaged = false;
};
int LoadProjectFile(const char* path, ProjectFileLoad& load);

// 0 or a codec result. After any failure except the append of an old file
// the model is an empty project again, so a partly read project never
// remains. `fileVersion` receives the file's version when it was read, and
// `flagsAfterLoad` the document flags as the load left them (the relative
// paths option is taken from the file), to be passed on to the next save.
int LoadProjectFile(const char* path, DWORD documentFlags = 0, int* fileVersion = nullptr,
                    DWORD* flagsAfterLoad = nullptr);

// 0 or a codec result. The file is replaced only when everything was
// written. A symbolic link is written through to its target. The file keeps
// its mode, less the group and other bits when a page has a password (a new
// such file is the owner's only); temporaries an earlier save of it left,
// killed part way, are removed.
int SaveProjectFile(const char* path, int version = kCurrentFileVersion, DWORD documentFlags = 0,
                    const char* buildLabel = "", CProjectTrailer* trailer = nullptr);

// Whether a page of the project has a password: its file then holds
// secrets.
bool ProjectHoldsPagePasswords();
// The publish log's lines for a project file that goes with the site
// without the passwords of its protected pages (its name for %s), and for
// one left out of the site because no such copy could be made.
inline constexpr const char* kProjectFileWithoutPasswordsLine =
    "The project file %s is published without the passwords of its protected pages: the "
    "pages stay protected, and no password can be read from the site.";
inline constexpr const char* kProjectFileLeftOutLine =
    "The project file is left out of the site: it holds the passwords of its protected pages.";
// The project as SaveProjectFile writes it, into `path`, with every page's
// password left out (the pages stay protected, with no password to publish
// them by): the copy a published site may carry. Paths inside it stay
// relative to the project's own file; the project path does not move.
int SaveProjectCopyWithoutPasswords(const char* path, int version = kCurrentFileVersion,
                                    DWORD documentFlags = 0, const char* buildLabel = "",
                                    CProjectTrailer* trailer = nullptr);
