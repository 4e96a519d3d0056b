/*
 * Keeps the data of an embedded medium and answers questions about it: its texts, its parameters,
 * the page it links to and the MIME type of its file. The object owns its texts, and they are
 * replaced and freed through ReplaceText, so a null pointer means none. Copying goes through the
 * base values first and the media values second, both in the copy constructor and in CopyFrom. The
 * function at the end gives the kind table the means to create and copy such an object.
 */
#include "model/geometry/media/Import.h"

#include "model/core/PathHelpers.h"
#include "model/core/TextHelpers.h"
#include "model/page/QELScene.h"
#include "platform/base/CObject.h"

#include <cstdio>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CQELImport, CQELGeometry)

namespace {

constexpr const char* kPageLinkFormat = "page://%04d:%s";

// Extensions are listed without a dot, in the form in which FindMimeType compares them.
struct MimeType {
    const char* extension;
    const char* type;
};

constexpr MimeType kAudioTypes[] = {
    {"wav", "audio/wav"},
    {"au", "audio/basic"},
    {"snd", "audio/basic"},
    {"mp3", "audio/mp3"},
    {"mpu", "audio/mp3"},
    {"mid", "audio/midi"},
    {"wma", "audio/mid"},
    {"aif", "audio/aiff"},
    {"aiff", "audio/aiff"},
    {"mpa", "audio/mpeg"},
    {"abs", "audio/mpeg"},
    {"mpega", "audio/mpeg"},
    {"ra", "application/vnd.rn-realaudio"},
    {"ram", "application/vnd.rn-realaudio"},
    {"rpm", "audio/x-pn-realaudio-plugin"},
    {"rm", "audio/x-pn-realaudio-plugin"},
};

constexpr MimeType kVideoTypes[] = {
    {"mpeg", "video/mpeg"},
    {"mov", "video/quicktime"},
    {"qt", "video/quicktime"},
    {"avi", "video/avi"},
    {"vwf", "video/avi"},
    {"avx", "video/avi"},
    {"mpg", "video/mpeg"},
    {"mpe", "video/mpeg"},
    {"fli", "video/fli"},
    {"flc", "video/fli"},
    {"rv", "video/vnd.rn-realvideo"},
    {"swf", "application/x-shockwave-flash"},
};

constexpr MimeType kDocumentTypes[] = {
    {"pdf", "application/pdf"},
    {"doc", "application/msword"},
    {"wp", "application/wordperfect"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"xls", "application/vnd.ms-excel"},
    {"xlt", "application/vnd.ms-excel"},
    {"xlm", "application/vnd.ms-excel"},
    {"xld", "application/vnd.ms-excel"},
    {"xla", "application/vnd.ms-excel"},
    {"xlc", "application/vnd.ms-excel"},
    {"xlw", "application/vnd.ms-excel"},
    {"xll", "application/vnd.ms-excel"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"pps", "application/vnd.ms-powerpoint"},
    {"vrml", "model/vrml,application/x-vrml"},
    {"wrl", "model/vrml,application/x-vrml"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"xml", "text/xml"},
    {"txt", "text/plain"},
    {"asc", "text/plain"},
};

// The first matching row wins. Without a match the caller's type text is left untouched, so the
// result has to be tested before the text is used.
template <size_t N> BOOL FindMimeType(const MimeType (&table)[N], const char* path, CString& type) {
    char extension[MAX_PATH];
    GetFileExt(path, extension);
    const CString text(extension);
    for (const MimeType& entry : table) {
        if (text.CompareNoCase(entry.extension) == 0) {
            type = entry.type;
            return TRUE;
        }
    }
    return FALSE;
}

} // namespace

CQELImport::CQELImport() {
    m_kind = kKindMedia;
    // Clears the rotate, pivot and skew bits and keeps the other steps as the base class set them.
    m_transformFlags &= ~kNoTransformSteps;
}

// The base part is built by its default constructor, so the other's values arrive only through the
// two copy calls.
CQELImport::CQELImport(const CQELImport& other) : CQELGeometry() {
    m_kind = kKindMedia;
    m_transformFlags &= ~kNoTransformSteps;
    CopyBaseValues(other);
    CopyImportValues(other);
}

CQELImport::~CQELImport() {
    FreeTexts();
}

// The pointers are null afterwards, so the object stays usable and CopyImportValues can fill it
// again.
void CQELImport::FreeTexts() {
    ReplaceText(m_path, nullptr);
    ReplaceText(m_linkText, nullptr);
    for (int i = 0; i < kParamCount; ++i) {
        ReplaceText(m_paramNames[i], nullptr);
        ReplaceText(m_paramValues[i], nullptr);
    }
    ReplaceText(m_codebase, nullptr);
    ReplaceText(m_classId, nullptr);
}

void CQELImport::CopyImportValues(const CQELImport& other) {
    // Copying an object onto itself must stop here, because the next step frees the very texts
    // that would be copied.
    if (&other == this)
        return;
    FreeTexts();
    m_mediaType = other.m_mediaType;
    m_playFlags = other.m_playFlags;
    // The copy's link text is the other's path, not its link text.
    ReplaceText(m_path, other.m_path);
    ReplaceText(m_linkText, other.m_path);
    for (int i = 0; i < kParamCount; ++i) {
        ReplaceText(m_paramNames[i], other.m_paramNames[i]);
        ReplaceText(m_paramValues[i], other.m_paramValues[i]);
    }
    ReplaceText(m_codebase, other.m_codebase);
    ReplaceText(m_classId, other.m_classId);
}

void CQELImport::CopyFrom(const CQELGeometry& other) {
    CopyBaseValues(other);
    // A geometry of another class hands over its base values only; the media values here stay as
    // they were.
    if (const auto* media = dynamic_cast<const CQELImport*>(&other))
        CopyImportValues(*media);
}

const char* CQELImport::GetParamName(int n) const {
    // Parameters count from 1, so 3 reads slot 2. A number out of range gives null, just like a
    // parameter that was never set.
    return n >= 1 && n <= kParamCount ? m_paramNames[n - 1] : nullptr;
}

const char* CQELImport::GetParamValue(int n) const {
    return n >= 1 && n <= kParamCount ? m_paramValues[n - 1] : nullptr;
}

// Since this overwrites the link text, a link text or target page of its own has to be set after
// the path.
void CQELImport::SetPath(const char* text) {
    ReplaceText(m_path, text);
    ReplaceText(m_linkText, text);
}

void CQELImport::SetLinkText(const char* text) {
    ReplaceText(m_linkText, text);
}

void CQELImport::SetCodebase(const char* text) {
    ReplaceText(m_codebase, text);
}

void CQELImport::SetClassId(const char* text) {
    ReplaceText(m_classId, text);
}

int CQELImport::SetParam(int n, const char* name, const char* value) {
    if (n < 1 || n > kParamCount)
        return 0;
    ReplaceText(m_paramNames[n - 1], name);
    ReplaceText(m_paramValues[n - 1], value);
    return 1;
}

// Only the link text changes; the path stays. A link too long for the buffer is cut off, and a
// null page changes nothing.
void CQELImport::SetTargetPage(const CQELScene* page) {
    if (!page)
        return;
    char link[MAX_PATH];
    std::snprintf(link, sizeof link, kPageLinkFormat, page->GetRegistryIndex(), page->GetName());
    ReplaceText(m_linkText, link);
}

CQELScene* CQELImport::GetTargetPage() const {
    if ((m_mediaType != kMediaIFrame && m_mediaType != kMediaSvg) || !m_linkText)
        return nullptr;
    // The search takes a writable buffer, so it works on a copy, terminator included, and the
    // stored text stays unchanged.
    std::vector<char> link(m_linkText, m_linkText + std::strlen(m_linkText) + 1);
    return FindSceneByPageLink(link.data(), true);
}

// Only the names are looked at, so a parameter counts here even when its value is empty.
BOOL CQELImport::HasParamName(const char* name) const {
    if (!name)
        return FALSE;
    for (const char* paramName : m_paramNames) {
        if (paramName && CString(paramName).CompareNoCase(name) == 0)
            return TRUE;
    }
    return FALSE;
}

BOOL CQELImport::UsesSubFolder(int32_t mediaType) {
    // The range relies on the order of the enumeration: it covers 7 to 11, and 0 and 4 are added
    // by name. Shockwave and Flash, 5 and 6, stay out because their field holds a real class id.
    return mediaType == kMediaPublishFile || mediaType == kMediaJavaApplet ||
           (mediaType >= kMediaQuicktime && mediaType <= kMediaOtherFile);
}

BOOL CQELImport::GetMIMETypeFromExtension(const char* path, CString& type) {
    return FindMimeType(kAudioTypes, path, type);
}

BOOL CQELImport::GetVideoMIMEType(const char* path, CString& type) {
    return FindMimeType(kVideoTypes, path, type);
}

BOOL CQELImport::GetFileMIMEType(const char* path, CString& type) {
    // The search stops at the first table that knows the extension: pdf is found in the first, mp3
    // in the second, swf in the third.
    return FindMimeType(kDocumentTypes, path, type) || GetMIMETypeFromExtension(path, type) ||
           GetVideoMIMEType(path, type);
}

GeometryKindEntry ImportGeometryKind() {
    GeometryKindEntry entry;
    entry.kind = CQELGeometry::kKindMedia;
    entry.traits = kGeometryTraitOwnRecord;
    entry.runtimeClass = RUNTIME_CLASS(CQELImport);
    entry.create = [](CArchive&, int) -> CQELGeometry* { return new CQELImport; };
    // The caller gets a new object, or null when the source is not an embedded medium.
    entry.copy = [](const CQELGeometry& source, CQELObject*) -> CQELGeometry* {
        const auto* media = dynamic_cast<const CQELImport*>(&source);
        return media ? new CQELImport(*media) : nullptr;
    };
    return entry;
}
