/*
 * Starts a path record from the values a writer already knows and, once its local path is filled
 * in, passes that path to the output-file sink.
 */
#include "model/output/PublishPath.h"

#include "model/output/PublishServices.h"

#include <cstring>

CPublishPath::CPublishPath(CQELObject* source, DWORD kind, DWORD flags, const char* folder,
                           CPublishContext* context, const char* subFolder)
    : m_source(source), m_kind(kind), m_flags(flags), m_folder(folder), m_context(context) {
    std::memset(m_fileName, 0, sizeof m_fileName);
    std::memset(m_localPath, 0, sizeof m_localPath);
    std::memset(m_relativeAddress, 0, sizeof m_relativeAddress);
    if (subFolder)
        m_subFolder = subFolder;
}

CPublishPath::~CPublishPath() = default;

int AddPublishPath(CQELExportProfiles* profile, const CPublishPath& record) {
    if (!profile)
        return 0;
    // The local path must be set by now: the constructor leaves it an empty string, not null.
    return AddOutputFile(profile, record.m_localPath, record.m_kind, record.m_flags, nullptr, 0);
}
