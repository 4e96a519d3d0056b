// Loading and saving a whole project file around the codec: the archive on a
// file, archive and file errors turned into the codec's read and write
// failures, the model emptied after a failed load, and saving through a
// temporary file so that a failed save never damages the file on disk.
#pragma once

#include "model/project/ProjectCodec.h"
#include "platform/base/CString.h"

// What follows the codec's last section in the same file: the document's
// trailer. It is written and read only after the codec succeeded; an archive
// error inside it fails the whole load (read failure, the model emptied) or
// save (write failure, the file on disk untouched).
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
