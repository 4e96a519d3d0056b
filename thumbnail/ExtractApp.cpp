/*
 * Loads a project file into the shared model, picks one of its pages and paints it into a new
 * 32-bit bitmap, or paints a short message when there is no page to show. LoadProject comes first
 * and leaves an error code, SelectPage stores a page index, and RenderPage reads both along with
 * the model. Reading is skipped while the file on disk still matches what the model holds. The
 * steps pass their results through members and the model, so a caller keeps the lock across the
 * whole sequence.
 */
#include "thumbnail/ExtractApp.h"

#include "model/core/PathHelpers.h"
#include "model/core/ProjectFormat.h"
#include "model/core/QELMain.h"
#include "model/page/QELScene.h"
#include "model/project/ModelSetup.h"
#include "model/project/ProjectCodec.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/NativePath.h"
#include "platform/gdi/Gdi.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// The archive takes the file this much at a time, as the program's own
// reader does: a large project in a few hundred reads, not thousands.
constexpr UINT kArchiveBufferSize = 1 << 16;
constexpr int kHighestReadVersion = kCurrentFileVersion;
constexpr int kMessageMargin = 5;
// DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS
constexpr UINT kMessageFormat = 0x8835;
constexpr const char* kNoProjectText = "No Project Selected";
constexpr const char* kUnreadableText = "Unable to load this project";
constexpr const char* kErrorText = "Error";
constexpr size_t kPageNameSize = 50;

// Both outputs are written only on success. The time is one count of nanoseconds, so 2 s and 5 ns
// give 2000000005, and two saves within the same second can still be told apart.
bool StatFile(const char* path, off_t& size, long long& modified) {
    struct stat info {};
    if (::stat(ToNativePath(path).c_str(), &info) != 0)
        return false;
    size = info.st_size;
    modified = (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    return true;
}

// The lowest set bit of the target-mode bits names the project's target.
bool IsMobileOnlyProject() {
    // `mode & -mode` keeps the lowest set bit: binary 110 gives 010. With several target bits set,
    // the lowest one decides; with none set the project is not mobile only.
    const DWORD mode = CQELMain::GetGlobalFlags() & kGlobalTargetModeMask;
    return mode != 0 && (mode & DWORD(-int32_t(mode))) == DWORD(kLayoutMobileOnly);
}

// Indexes are zero-based, and one outside the registry gives null, so a stale selection can be
// looked up after the model changed.
CQELScene* PageAtRegistryIndex(int index) {
    return index >= 0 && index < CQELScene::GetCount() ? CQELScene::GetAt(index) : nullptr;
}

} // namespace

CExtractImageApp::CExtractImageApp() {
    InitializeModel();
    // The first model object of the process sets the project defaults.
    CQELMain firstModelObject;
}

std::recursive_mutex& CExtractImageApp::Lock() {
    static std::recursive_mutex lock;
    return lock;
}

void CExtractImageApp::ChooseTargetByProject() {
    if (IsMobileOnlyProject())
        CQELMain::SetTargetMobileOnly();
    else
        CQELMain::SetTargetDesktopOnly();
}

// The error code is cleared on entry, so it describes this call alone. A file that can't be opened
// returns 0 with the code still 0, and RenderPage then decides by the selected page alone.
int CExtractImageApp::LoadProject(const char* path) {
    m_loadError = 0;
    if (!path) {
        m_loadError = kLoadErrorNoPath;
        return 0;
    }
    off_t size = -1;
    long long modified = 0;
    const bool found = StatFile(path, size, modified);
    const char* loaded = CQELMain::GetProjectPath();
    // Paths are compared as spelled, so the same file under another spelling is read again.
    // `found` keeps a deleted file from being answered out of the model.
    if (loaded && std::strcmp(loaded, path) == 0 && m_cached.path == path && found &&
        m_cached.size == size && m_cached.modifiedNanoseconds == modified)
        return CQELScene::GetCount();
    if (loaded || !m_cached.path.empty())
        UnloadProject();

    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return 0;
    // An empty file skips the reader and counts as loaded without an error.
    if (file.GetLength() != 0) {
        try {
            CArchive archive(&file, CArchive::load, kArchiveBufferSize);
            archive.m_strFileName = path;
            int version = kHighestReadVersion;
            char productLabel[kProductLabelReadSize] = {};
            char buildLabel[kBuildLabelReadSize] = {};
            DWORD documentFlags = 0;
            SetProjectPath(path);
            m_loadError = CQELMain::SerializeProject(path, archive, &version, productLabel,
                                                     buildLabel, &documentFlags);
        } catch (const CException&) {
            m_loadError = kLoadErrorException;
        } catch (const std::exception&) {
            m_loadError = kLoadErrorException;
        }
    }
    // The archive went out of scope with the try block, so the file is closed after its last user,
    // also when reading threw.
    file.Close();
    if (m_loadError != 0) {
        // A half-read project must not answer later requests for this file
        // as if it had loaded.
        UnloadProject();
        // Unloading leaves `m_loadError` alone, so RenderPage can still choose the message for
        // this failure.
        return 0;
    }
    // Size and time were taken before the file was opened. If it is rewritten during the read, the
    // next call sees a different stamp and loads again.
    m_cached = CachedFile{path, size, modified};
    return CQELScene::GetCount();
}

void CExtractImageApp::UnloadProject() {
    CQELMain::ResetProject(0);
    m_cached = CachedFile{};
}

// `position` counts from 1 in page order, while `m_selectedPage` holds a registry index. With 3
// pages, position 0 selects the first and position 9 the third.
HBITMAP CExtractImageApp::SelectPage(int width, int height, int position, char* nameBuffer) {
    const int count = CQELScene::GetCount();
    if (position < 1)
        position = 1;
    if (position > count)
        position = count;
    CQELScene* page = GetScene(position);
    // Index 1 stays selected when no page is found or the registry does not confirm the page's own
    // index.
    m_selectedPage = 1;
    if (page && PageAtRegistryIndex(page->GetRegistryIndex()) == page)
        m_selectedPage = page->GetRegistryIndex();
    // The caller's buffer must hold 50 bytes: strncpy fills the first 49, padding with zeros, and
    // the last is always the terminator. Without a page the name is a single space.
    if (nameBuffer) {
        const CQELScene* selected = PageAtRegistryIndex(m_selectedPage);
        const char* name = selected ? selected->GetName() : " ";
        std::strncpy(nameBuffer, name, kPageNameSize - 1);
        nameBuffer[kPageNameSize - 1] = '\0';
    }
    // The target set here stays set after the call, so a caller that needs the earlier mode saves
    // it beforehand, as Extract does around its own call.
    ChooseTargetByProject();
    return RenderPage(width, height);
}

HBITMAP CExtractImageApp::RenderPage(int width, int height) {
    // The 32-bit bitmap the screen's context would give, made without that
    // context: its own picture of the screen, made and cleared on first use,
    // cost more page faults than drawing a thumbnail's page does.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
    // Either handle may be the one that failed, so each is freed only if it exists.
    if (!dc || !bitmap) {
        if (bitmap)
            ::DeleteObject(bitmap);
        if (dc)
            ::DeleteDC(dc);
        return nullptr;
    }
    HGDIOBJ previousBitmap = ::SelectObject(dc, bitmap);
    ::PatBlt(dc, 0, 0, width, height, WHITENESS);

    CQELScene* page = PageAtRegistryIndex(m_selectedPage);
    if (m_loadError != 0 || !page) {
        const char* text = m_loadError == 0                     ? kNoProjectText
                           : m_loadError == kLoadErrorException ? kUnreadableText
                                                                : kErrorText;
        RECT rect{kMessageMargin, kMessageMargin, width - kMessageMargin, height - kMessageMargin};
        HGDIOBJ previousFont = m_messageFont ? ::SelectObject(dc, m_messageFont) : nullptr;
        const int previousMode = ::SetBkMode(dc, TRANSPARENT);
        ::DrawText(dc, text, -1, &rect, kMessageFormat);
        ::SetBkMode(dc, previousMode);
        if (previousFont)
            ::SelectObject(dc, previousFont);
    } else {
        const int pageWidth = CQELMain::GetTargetWidth(kTargetCurrent);
        int pageHeight = CQELMain::GetTargetHeight(kTargetCurrent);
        // The page area takes the bitmap's proportions so the drawing isn't stretched: a target
        // 1000 wide drawn into 100 x 50 gives ratio 0.5 and height 500. A zero width keeps the
        // target's own height, avoiding the division.
        if (width != 0) {
            const float ratio = float(double(height) / double(width));
            pageHeight = int(double(pageWidth) * double(ratio));
        }
        CDC target;
        target.Attach(dc);
        page->DrawOffscreen(&target, RECT{0, 0, pageWidth, pageHeight}, RECT{0, 0, width, height},
                            1);
        // Detaching leaves `dc` to the DeleteDC below instead of to the wrapper's destructor.
        target.Detach();
    }
    ::SelectObject(dc, previousBitmap);
    ::DeleteDC(dc);
    return bitmap;
}

int CExtractImageApp::ExitInstance() {
    UnloadProject();
    return 0;
}

int CQELExtractApp::InitInstance() {
    LOGFONTA font{};
    // A negative height asks for characters 12 units high, not a line cell of 12.
    font.lfHeight = -12;
    font.lfPitchAndFamily = FF_SWISS | VARIABLE_PITCH;
    std::strcpy(font.lfFaceName, "Arial");
    m_messageFont = ::CreateFontIndirect(&font);
    return CExtractImageApp::InitInstance();
}

int CQELExtractApp::ExitInstance() {
    UnloadProject();
    if (m_messageFont) {
        ::DeleteObject(m_messageFont);
        m_messageFont = nullptr;
    }
    UnloadProject();
    return 0;
}

CQELExtractApp& TheExtractApp() {
    // The static's initialiser runs once even when threads race here. The object is not deleted,
    // so it stays usable during process shutdown.
    static CQELExtractApp* app = [] {
        auto* created = new CQELExtractApp;
        created->InitInstance();
        return created;
    }();
    return *app;
}
