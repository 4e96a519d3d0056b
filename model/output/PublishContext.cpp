/*
 * Steers the text of one publish run to the right file and looks after the style files and
 * generated classes that come with it. With split output, the layout section and the kDocTypeSet
 * flag pick one of five part slots, whose path must be set before GetOutputFile can open it. The
 * closing methods finish a part file, then either hand it to the output-file sink or remove it and
 * keep the first error for TakeWriteFailure. The context owns its open files and the classes in
 * its tables, and its destructor releases what is left.
 */
#include "model/output/PublishContext.h"

#include "imaging/PictureWrites.h"
#include "model/core/PathHelpers.h"
#include "model/output/OutputPaths.h"
#include "model/output/PublishServices.h"
#include "model/output/WrittenFiles.h"
#include "platform/base/NativePath.h"
#include "platform/system/Path.h"

#include <cstring>

namespace {

// Generated classes are numbered per page: txt0, txt1, ...
thread_local int g_classNameCounter = 0;

// The tables hold bare pointers, so the objects are deleted here. GetNextAssoc moves the position
// on before the delete, and RemoveAll then drops the dangling pointers, which leaves the table
// ready for reuse.
void DeleteClasses(CSSTextClassMap& map) {
    POSITION position = map.GetStartPosition();
    while (position) {
        CString key;
        CCSSTextClass* textClass = nullptr;
        map.GetNextAssoc(position, key, textClass);
        delete textClass;
    }
    map.RemoveAll();
}

void DeleteLinks(FoundLinkMap& map) {
    POSITION position = map.GetStartPosition();
    while (position) {
        CString key;
        CFoundLink* link = nullptr;
        map.GetNextAssoc(position, key, link);
        delete link;
    }
    map.RemoveAll();
}

// Which part file a layout section writes to, 1-based; 0 for none.
int PartForSection(int32_t section, bool singleLayout) {
    // In single-layout output the all-media and mobile sections share part 5, while desktop has
    // part 4 to itself: section 2 gives part 2 normally and part 4 with singleLayout set.
    switch (section) {
    case CPublishContext::kSectionAllMedia:
        return singleLayout ? 5 : 1;
    case CPublishContext::kSectionDesktop:
        return singleLayout ? 4 : 2;
    case CPublishContext::kSectionMobile:
        return singleLayout ? 5 : 3;
    default:
        return 0;
    }
}

} // namespace

CCSSTextClass::CCSSTextClass(const char* styleText, const char* selector, const char* className,
                             const char* key, BYTE compact)
    : m_styleText(styleText), m_className(className), m_selector(selector), m_key(key),
      m_compact(compact) {
    // The counter belongs to the thread, so contexts on one thread continue the same series: after
    // txt0 the next unnamed class is txt1. A class given a name leaves the counter alone.
    if (m_className.IsEmpty()) {
        m_className.Format("%s%d", CPublishContext::kClassNamePrefix, g_classNameCounter);
        ++g_classNameCounter;
    }
}

CString& CCSSTextClass::GetRuleText(CString& out) const {
    const char* separator = m_compact ? "" : "\n";
    // Only "link" yields the two pseudo-class rules; the text of another selector is not written.
    // Compact output gives ".txt0 {color:red}", otherwise a line break follows the opening brace.
    if (m_selector != "link") {
        out.Format(".%s {%s%s}\n", m_className.GetString(), separator, m_styleText.GetString());
        return out;
    }
    out.Format(".%s:%s {%s%s}\n", m_className.GetString(), "link", separator,
               m_styleText.GetString());
    out.AppendFormat(".%s:%s {%s%s}\n", m_className.GetString(), "visited", separator,
                     m_styleText.GetString());
    if (m_compact)
        out += "\n";
    return out;
}

CPublishContext::CPublishContext() = default;

// The folder and stem pointers are kept, not copied, so their texts must outlive the context. The
// page file is the context's to close from here on.
CPublishContext::CPublishContext(FILE* pageFile, const char* outputFolder,
                                 const char* programFolder, const char* scriptFileStem,
                                 DWORD optionWord, DWORD outputFlags, BYTE styleBlockOpen)
    : m_pageFile(pageFile), m_outputFolder(outputFolder), m_programFolder(programFolder),
      m_scriptFileStem(scriptFileStem), m_optionWord(optionWord), m_outputFlags(outputFlags),
      m_styleBlockOpen(styleBlockOpen) {}

CPublishContext::~CPublishContext() {
    // A caller that closes the page file itself must set it to null first, or it would be closed
    // twice.
    if (m_pageFile)
        std::fclose(m_pageFile);
    // Unlike ClosePart, this neither hands the files to the sink nor records a failure.
    for (int part = 0; part < kPartFileCount; ++part) {
        if (m_partFiles[part] && FinishWrittenFile(m_partFiles[part]) != 0)
            RemovePartialFile(m_partNames[part]);
        m_partFiles[part] = nullptr;
    }
    DeleteClasses(m_classes);
    DeleteClasses(m_desktopClasses);
    DeleteClasses(m_mobileClasses);
    DeleteLinks(m_foundLinks);
}

FILE* CPublishContext::GetOutputFile() {
    if (!(m_outputFlags & kOutputSplit))
        return m_pageFile;
    int part = PartForSection(m_layoutSection, (m_outputFlags & kDocTypeSet) != 0);
    if (part == 0)
        return nullptr;
    FILE*& file = m_partFiles[part - 1];
    if (file)
        return file;
    const CString& name = m_partNames[part - 1];
    if (name.IsEmpty())
        return nullptr;
    std::string native = ToNativePath(name);
    if (native.empty())
        return nullptr;
    WaitForPictureWrite(name);
    file = OpenWrittenFile(native);
    return file;
}

FILE* CPublishContext::GetCurrentFile() {
    return (m_optionWord & kOptionStyleSheetPass) ? GetOutputFile() : m_pageFile;
}

// A snapshot: a later change of section or option word does not reach it. Taking it may open the
// part file.
OutputTarget CPublishContext::GetOutput() {
    return OutputTarget{GetCurrentFile(), m_outputFolder, m_optionWord, m_outputFlags};
}

CSSTextClassMap& CPublishContext::GetTextClassMap() {
    if (m_layoutSection == kSectionDesktop)
        return m_desktopClasses;
    if (m_layoutSection == kSectionMobile)
        return m_mobileClasses;
    return m_classes;
}

// Sets target only on success. The pieces are simply joined, so the output folder must end in a
// backslash: "C:\out\", sub-folder "css", page "index" and suffix "-all.css" give
// "C:\out\css\index-all.css" when the name needs no change to be safe.
bool CPublishContext::MakeCSSFilePath(const char* pageName, const char* suffix, CString& target) {
    if (!pageName)
        return false;
    CString folder(m_outputFolder ? m_outputFolder : "");
    // During a run the profile names the style-sheet folder; outside one the
    // built-in name does.
    CString subFolder;
    if (CQELExportProfiles* profile = GetPublishingProfile())
        GetProfileSubDirectory(profile, kOutputKindMedia, kOutputSubKindCSS, subFolder);
    else
        GetDefaultSubDirectory(kOutputKindMedia, kOutputSubKindCSS, subFolder);
    if (!subFolder.IsEmpty())
        folder += subFolder + "\\";
    // The page name and the media stem come from the project: they make one
    // safe file name, and the file stays inside the output folder (checked
    // before any folder is made).
    CString name(pageName);
    name += suffix ? suffix : "";
    CString path = folder + MakeSafeFileComponent(name);
    if (!IsUnderPublishFolder(path, m_outputFolder))
        return false;
    DWORD error = 0;
    if (!EnsureFolderExists(folder, nullptr, TRUE, &error))
        return false;
    target = path;
    return true;
}

namespace {

bool MakePartPath(CPublishContext& context, const char* pageName, int stemKind, CString& partName) {
    CString stem;
    GetMediaFileStem(stemKind, stem);
    CString suffix;
    suffix.Format(CPublishContext::kPartSuffixFormat, stem.GetString());
    return context.MakeCSSFilePath(pageName, suffix, partName);
}

} // namespace

bool CPublishContext::MakeMainMediaCSSPath(const char* pageName) {
    return MakePartPath(*this, pageName, kMediaStemAll, m_partNames[0]);
}

bool CPublishContext::MakeAltMediaCSSPath(const char* pageName) {
    return MakePartPath(*this, pageName, kMediaStemMain, m_partNames[1]);
}

bool CPublishContext::MakeMainAltCSSPath(const char* pageName) {
    return MakePartPath(*this, pageName, kMediaStemMainAlternate, m_partNames[3]);
}

bool CPublishContext::MakeMobileCSSPath(const char* pageName) {
    return MakePartPath(*this, pageName, kMediaStemMobile, m_partNames[2]);
}

// Single-layout output writes each layout into a page of its own, where the
// styles of a section other than the desktop one apply whatever the medium,
// as the inline style block leaves them unwrapped: the file takes the
// all-media stem. Part 1 has the same name but only serves runs that are not
// single-layout.
bool CPublishContext::MakeSingleLayoutCSSPath(const char* pageName) {
    return MakePartPath(*this, pageName, kMediaStemAll, m_partNames[4]);
}

// Restarts the calling thread's counter only. Classes already in a table keep their names, so new
// ones can repeat them unless the tables are emptied too, as ClearTextClasses does.
void CPublishContext::ResetClassNameCounter() {
    g_classNameCounter = 0;
}

void CPublishContext::ClearTextClasses() {
    DeleteClasses(m_classes);
    DeleteClasses(m_desktopClasses);
    DeleteClasses(m_mobileClasses);
    g_classNameCounter = 0;
}

void CPublishContext::ClosePart(int part) {
    FILE*& file = m_partFiles[part - 1];
    if (!file)
        return;
    const CString& name = m_partNames[part - 1];
    const int error = FinishWrittenFile(file);
    // Cleared on failure too, so the destructor does not finish the same file again.
    file = nullptr;
    if (error != 0) {
        RemovePartialFile(name);
        LogWriteFailure(name, error);
        if (m_writeFailure == 0) {
            m_writeFailure = error;
            m_writeFailurePath = name;
        }
        return;
    }
    AddOutputFile(GetPublishingProfile(), name, kOutputKindMedia, kOutputSubKindCSS, nullptr, 0);
}

// Reading clears the record, so a second call gives 0 and an empty path until another part fails.
int CPublishContext::TakeWriteFailure(CString& path) {
    const int error = m_writeFailure;
    path = m_writeFailurePath;
    m_writeFailure = 0;
    m_writeFailurePath.Empty();
    return error;
}

void CPublishContext::ClosePartFile1() {
    ClosePart(1);
}

void CPublishContext::ClosePartFiles2And4() {
    ClosePart(2);
    ClosePart(4);
}

// Part 5 also takes the all-media section of single-layout output, so that text is finished here
// and not in ClosePartFile1.
void CPublishContext::ClosePartFiles3And5() {
    ClosePart(3);
    ClosePart(5);
}

char* CPublishContext::GetPartFolder(char* buffer) {
    const char* outputFolder = m_outputFolder ? m_outputFolder : "";
    if (m_outputFlags & kOutputSplit) {
        int part = PartForSection(m_layoutSection, (m_outputFlags & kDocTypeSet) != 0);
        if (part != 0 && !m_partNames[part - 1].IsEmpty())
            return GetFileDir(m_partNames[part - 1], buffer);
    }
    std::strncpy(buffer, outputFolder, kFolderBufferSize - 1);
    // strncpy adds no terminator when the folder has 259 characters or more; the text is then cut
    // to 259.
    buffer[kFolderBufferSize - 1] = '\0';
    return buffer;
}

// Addresses in a style sheet are resolved against the sheet's own location, so an open style block
// switches to the part file's folder.
char* CPublishContext::GetPageFolder(char* buffer) {
    if (m_styleBlockOpen)
        return GetPartFolder(buffer);
    const char* outputFolder = m_outputFolder ? m_outputFolder : "";
    std::strncpy(buffer, outputFolder, kFolderBufferSize - 1);
    buffer[kFolderBufferSize - 1] = '\0';
    return buffer;
}
