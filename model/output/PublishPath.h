// The record of one file that a writer places next to a published page (a
// picture, a media file, a sound, a texture). The writer fills in what it
// knows, a geometry's image-path operation completes the rest, and the writer
// then writes the file to the local path, hands it to the output-file sink
// and writes the relative address into the page. Lives on the writer's stack.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CQELExportProfiles;
class CQELObject;
class CPublishContext;

class CPublishPath {
public:
    // Room of each of the three path texts, terminator included.
    static constexpr int kPathSize = 260;

    // Keeps the five values, empties the three texts and copies the
    // sub-folder when one is given.
    CPublishPath(CQELObject* source, DWORD kind, DWORD flags, const char* folder,
                 CPublishContext* context, const char* subFolder);
    ~CPublishPath();
    CPublishPath(const CPublishPath&) = delete;
    CPublishPath& operator=(const CPublishPath&) = delete;

    // The object whose output this is; names the file when none is set.
    CQELObject* m_source;
    // Producer kind (geometry kind codes, 0x10000 for a sound); selects the
    // publish sub-folder together with the flags.
    DWORD m_kind;
    // Sub-kind for the sub-folder choice (the media sub-kind of embedded media).
    DWORD m_flags;
    // The run's publish folder, not owned.
    const char* m_folder;
    // The run's context, or null; not owned.
    CPublishContext* m_context;
    // Explicit sub-folder below the publish folder; empty lets the profile decide.
    CString m_subFolder;
    // The file's name without folder.
    char m_fileName[kPathSize];
    // Where the file is written.
    char m_localPath[kPathSize];
    // The address written into the page, relative to it, with forward slashes.
    char m_relativeAddress[kPathSize];
};

// Hands the record's local path, kind and flags to the output-file sink with
// no explicit sub-folder; 0 outside a publish run.
int AddPublishPath(CQELExportProfiles* profile, const CPublishPath& record);
