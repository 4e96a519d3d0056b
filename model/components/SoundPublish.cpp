// The three published forms of a sound (script call, HTML embed, SVG audio)
// share one audio reference, which also hands the file to the output-file
// sink once per publish run.
#include "model/components/QELSound.h"

#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/media/Import.h"
#include "model/output/OutputText.h"
#include "model/output/PublishPath.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"
#include "platform/base/NumberFormat.h"
#include "platform/system/Path.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kFileScheme = "file://";
constexpr const char* kRepeatDuration = "false";

constexpr const char* kScriptFormat = "initSnd(%-u, 'S%s', %d, '%s' );\n";
constexpr const char* kTypeAttributeFormat = "type=\"%s\"";
constexpr const char* kEmbedFormat =
    "<div style=\"top:-2px;left:-2px;\">\n<embed id=\"S%s\" src=\"%s\" enablejavascript=\"true\" "
    "autostart=\"false\" controller=\"false\" loop=0  width=\"1\" height=\"1\" "
    "%s></embed>\n</div>\n";
constexpr const char* kAudioFormat =
    "<a:audio id=\"S%s\" xlink:href=\"%s\" volume=\"10\" begin=\"indefinite\" "
    "end=\"indefinite\"  repeatDur=\"%s\"></a:audio>\n";

// The address of the copy placed next to the pages. The stored path is the
// project file's: only its file name, made safe, names the copy, so the
// address never leaves the publish folder.
CString GatheredFileAddress(const char* path, const char* publishFolder) {
    char fileName[MAX_PATH];
    GetFileNameExt(path, fileName);
    if (!fileName[0])
        return CString();
    CString safeName = MakeSafeFileComponent(fileName);
    CPublishPath record(nullptr, kOutputKindSound, 0, publishFolder, nullptr, nullptr);
    std::strncpy(record.m_fileName, safeName, CPublishPath::kPathSize - 1);
    record.m_fileName[CPublishPath::kPathSize - 1] = '\0';
    CQELGeometry::MakeNamedFilePaths(record);
    return CString(record.m_relativeAddress);
}

CString MakeAudioReference(CQELSound& sound, const char* publishFolder, DWORD outputFlags) {
    const char* path = sound.GetPath();
    if (!publishFolder)
        publishFolder = "";
    AddSharedOutputFile(sound.PublishedMark(), GetPublishingProfile(), path, kOutputKindSound);
    if (outputFlags & kOutputGatherFiles)
        return GatheredFileAddress(path, publishFolder);
    if (outputFlags & kOutputRelativeAddresses) {
        char relative[MAX_PATH];
        MakeRelativePath(publishFolder, path, relative, TRUE, FALSE);
        return CString(relative);
    }
    CString address(path);
    CStringBackslashesToSlashes(address);
    return kFileScheme + address;
}

// Sounds without a path, and sounds outside the table, publish nothing.
bool IsPublishable(const CQELSound& sound) {
    return sound.HasPath() && sound.IsInTable();
}

} // namespace

int CQELSound::WriteJSList(FILE* file, const char* publishFolder, DWORD mode, DWORD outputFlags,
                           CQELScene* page) {
    for (int i = 1; i < GetCount(); ++i) {
        CQELSound* sound = GetAt(i);
        if (!sound || (page && !page->UsesSound(sound)))
            continue;
        if (!sound->WriteJS(file, publishFolder, mode, outputFlags))
            return 0;
    }
    return 1;
}

int CQELSound::WriteJS(FILE* file, const char* publishFolder, DWORD mode, DWORD outputFlags) {
    if (!file)
        return 0;
    if (!IsPublishable(*this))
        return 1;
    CString reference = MakeAudioReference(*this, publishFolder, outputFlags);
    WriteOutputFormat(file, kScriptFormat, unsigned(m_index), EscapeScriptString(m_name),
                      m_repeatPlays, EscapeScriptString(reference));
    return 1;
}

int CQELSound::WriteHTML(FILE* file, const char* publishFolder, DWORD mode, DWORD outputFlags) {
    if (!file || !IsPublishable(*this))
        return 0;
    CString reference = MakeAudioReference(*this, publishFolder, outputFlags);
    // The audio table of embedded media serves sounds as well.
    CString mimeType;
    if (!CQELImport::GetMIMETypeFromExtension(m_path, mimeType))
        mimeType = kFallbackMimeType;
    CString typeAttribute = FormatC(kTypeAttributeFormat, mimeType);
    WriteOutputFormat(file, kEmbedFormat, EscapeAttribute(m_name), EscapeAttribute(reference),
                      typeAttribute);
    return 1;
}

int CQELSound::WriteSVG(FILE* file, const char* publishFolder, DWORD mode, DWORD outputFlags) {
    if (!file || !IsPublishable(*this))
        return 0;
    CString reference = MakeAudioReference(*this, publishFolder, outputFlags);
    WriteOutputFormat(file, kAudioFormat, EscapeXml(m_name), EscapeXml(reference), kRepeatDuration);
    return 1;
}
