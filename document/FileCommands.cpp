/*
 * Runs the document's file commands: opening, saving, appending, restoring, recovering and
 * cleaning out unused components. Opens go through OpenProject, which sets the paths before
 * loading and settles the name afterwards; callers then put back what their command must not
 * change. Saves go through OnSaveDocument, and the save commands follow a successful one with a
 * copy to the backup path. That copy may run on a worker, so opening and saving wait for it first.
 * The modified flag carries a save's outcome back to SaveModified. Names and paths live both in
 * the document and in FolderGlobals and have to be changed together.
 */
#include "document/DocumentServices.h"
#include "document/FilePickers.h"
#include "document/QELDoc.h"
#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/FolderGlobals.h"
#include "model/core/PathHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/page/SceneImages.h"
#include "platform/base/StringTable.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Launcher.h"
#include "platform/system/Profile.h"
#include "platform/system/WorkerPool.h"
#include "platform/ui/UserInterface.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kStringTooManyPages = 3512;
constexpr const char* kTooManyPagesText =
    "Sorry, you cannot add more than %d pages in one project.";
// The page table's size: element 0 and 998 real pages.
constexpr int kPageTableLimit = 999;
// One less than kPageTableLimit, because element 0 takes a table entry without being a page.
// OnFileAppend tests the table's count against 999 but tells the user 998.
constexpr int kMaximumPages = 998;
constexpr int kImageTableCapacity = 2500;

constexpr const char* kFailedToOpen = "Failed to open document.";
constexpr const char* kSaveQuestion = "Save changes to %s?";
constexpr const char* kNothingToRestore = "There is nothing to Restore";
constexpr const char* kRestoreQuestion =
    "WARNING: This operation will Restore the project to the last Save.\nThe current version can "
    "be RESTORED only untill the next Save.\nPlease press OK to confirm.\n";
constexpr const char* kNothingToRecover = "There is nothing to Recover";
constexpr const char* kRecoverQuestion =
    "WARNING: This operation will Recover the project to the previous Save.\nThe current version "
    "can be RECOVERED only until the next Save.\nPlease press OK to confirm.\n";
constexpr const char* kNormalizeQuestion =
    "Warning!\n\nBecause you have held down the CTRL key, this operation will go thorough\nall "
    "the object names and make sure they are unique, use valid characters\nand are in lower "
    "case. It will rename objects that do not conform to this.\n\nDo you want to Continue?";
constexpr const char* kNamesChanged = "%d object names were changed.";
// Ends with the dot because OpenProject puts the extension straight after it: "demo" and "qel"
// become "demo (copy).qel".
constexpr const char* kCopySuffix = " (copy).";

const char* Plural(int count) {
    return count == 1 ? "" : "s";
}
const char* IsAre(int count) {
    return count == 1 ? "is" : "are";
}
const char* ItThem(int count) {
    return count == 1 ? "it" : "them";
}
const char* WasWere(int count) {
    return count == 1 ? "was" : "were";
}

// One kind of component that Clean Components looks at.
struct CleanKind {
    // The question is formatted with the count, Plural, IsAre and ItThem, the report with the
    // count, Plural and WasWere, so a new text must keep its conversions in that order. A count of
    // 1 reads "1 Object is not being used" and "delete it", a count of 3 "3 Objects are not being
    // used" and "delete them".
    const char* question;
    const char* report;
    int (*count)();
    // The return value is not used: the report gives the number that count returned just before
    // the removal.
    int (*remove)();
};

// The position in this table is the kind's number. Objects must stay at 0, because CleanComponents
// drops its object pointers after that kind, and kReportOrder names the entries by index. The
// geometry question spells out "them", so its last format argument goes unused.
const CleanKind kCleanKinds[] = {
    {"%d Object%s %s not being used\n OK to delete %s?", "%d Object%s %s deleted.\n",
     CountUnusedObjects, DeleteUnusedObjects},
    {"%d Geometry Component%s %s not being used\n OK to delete them?",
     "%d Geometry component%s %s deleted.\n", CountUnusedGeometries, DeleteUnusedGeometries},
    {"%d Action Component%s %s not being used\n OK to delete %s?",
     "%d Action component%s %s deleted.\n", CQELAction::CountUnused, CQELAction::DeleteUnused},
    {"%d Behavior Component%s %s not being used\n OK to delete %s?",
     "%d Behavior component%s %s deleted.\n", CQELEvent::CountUnused, CQELEvent::DeleteUnused},
    {"%d Shading Component%s %s not being used\n OK to delete %s?",
     "%d Shading component%s %s deleted.\n", CQELAttribute::CountUnused,
     CQELAttribute::DeleteUnused},
    {"%d Sound Component%s %s not being used\n OK to delete %s?",
     "%d Sound component%s %s deleted.\n", CQELSound::CountUnused, CQELSound::DeleteUnused},
};
// The report lists the kinds in another order than the questions ask them.
constexpr int kReportOrder[] = {0, 1, 4, 5, 2, 3};
// Has to match the number of entries in both kCleanKinds and kReportOrder; it also sizes the array
// of deleted counts.
constexpr int kKindCount = 6;

// The returned CString holds its own copy, since the buffer ends with this call. A null path is
// treated as an empty one.
CString FolderOf(const char* path) {
    char folder[MAX_PATH];
    return GetFileDir(path ? path : "", folder);
}

} // namespace

// OnFileAppend loads this text by its number, so the registration has to come before that command
// is used.
void RegisterDocumentStrings() {
    StringTable::Set(kStringTooManyPages, kTooManyPagesText);
}

// The source is m_currentFilePath, so callers must set that member first. Waiting for the previous
// copy keeps two copies from writing the same target at once. With either path empty there is
// nothing to do.
void CQELDoc::CopyToBackup() {
    FinishBackupCopy();
    const CString& backup = FolderGlobals().backupProjectPath;
    if (backup.IsEmpty() || m_currentFilePath.IsEmpty())
        return;
    // The thread keeps copies of both paths: the document's own may change
    // while it runs.
    auto copy = [source = std::string(m_currentFilePath.GetString()),
                 target = std::string(backup.GetString())] {
        // CopyFile cannot overwrite a read-only file, so the attribute is cleared on an existing
        // target first.
        if (FileExists(target.c_str()))
            SetFileReadOnly(target.c_str(), FALSE);
        // A copy takes over the attributes of its source, so a read-only project would leave a
        // read-only backup behind.
        if (CopyFile(source.c_str(), target.c_str(), FALSE) && IsFileReadOnly(target.c_str()))
            SetFileReadOnly(target.c_str(), FALSE);
    };
    if (m_backupCopier)
        m_backupCopier->Submit(copy);
    else
        copy(); // no thread to be had: the copy is made here
}

// Without a worker there is nothing to wait for, because CopyToBackup then did its copy before
// returning.
void CQELDoc::FinishBackupCopy() {
    if (m_backupCopier)
        m_backupCopier->WaitIdle();
}

// The mode decides what happens to the names: kOpenProject takes those of the file, kOpenTemplate
// makes up a "(copy)" name, and kOpenAppend leaves them for OnFileAppend to put back. TRUE means
// that the file was found and a load was attempted; OnRecoverPrevious also checks
// m_lastLoadResult. Unsaved changes are not asked about here, so callers have to do that
// beforehand.
BOOL CQELDoc::OpenProject(const char* path, int mode) {
    if (!path)
        return FALSE;
    // The file opened may be the recovery copy itself.
    FinishBackupCopy();
    // The path may point into m_currentFilePath or the stored project path, and both are
    // overwritten below, so it is copied first.
    const CString requested(path);
    ReleaseTemporaryGroup(TRUE);
    ResetEditState();
    // Kept for the template case, where the new project is placed in the folder of the one that
    // was open before.
    const CString previousProjectPath = GetProjectPath() ? GetProjectPath() : "";
    SetProjectPath(requested);
    m_currentFilePath = requested;
    const bool appending = (m_openModeFlags & kDocumentAppend) != 0;
    // Needs m_currentFilePath as set just above. An append must not replace the current project's
    // backup with the appended file, and the backup itself cannot be copied onto itself.
    if (!appending && requested != FolderGlobals().backupProjectPath)
        CopyToBackup();
    if (mode == kOpenTemplate) {
        m_openModeFlags |= kDocumentTemplateOpen;
        m_lastOpenMode = 1;
    } else if (mode == kOpenProject && !appending) {
        m_lastOpenMode = 0;
    }

    // The class library's open: a file it cannot open fails before the
    // project is touched.
    BOOL opened = FALSE;
    if (FileExists(requested)) {
        DeleteContents();
        LoadFromFile(requested);
        SetModifiedFlag(FALSE);
        opened = TRUE;
    } else {
        AfxMessageBox(kFailedToOpen, MB_OK | MB_ICONEXCLAMATION);
    }
    // The template flag covers only the load and is taken off whether or not the file was found.
    if (mode == kOpenTemplate)
        m_openModeFlags &= ~kDocumentTemplateOpen;

    if (!opened) {
        // The paths were already switched to the requested file, so they go back to the document's
        // own path and title.
        m_currentFilePath = m_pathName;
        SetProjectPath(m_pathName);
        FolderGlobals().projectFileName = m_title;
        return FALSE;
    }
    // Opening "/t/demo.qel" as a project keeps that path. Opening it as a template while
    // "/work/old.qel" is the project gives "/work/demo (copy).qel". Folder and name are simply
    // joined, so the folder text has to bring its own trailing separator.
    if (mode == kOpenProject || mode == kOpenTemplate) {
        if (m_currentFilePath.IsEmpty()) {
            FolderGlobals().projectFileName.Empty();
        } else {
            char name[MAX_PATH];
            char extension[MAX_PATH];
            GetFileBaseName(requested, name);
            GetFileExt(requested, extension);
            const CString folder =
                mode == kOpenProject ? FolderOf(requested) : FolderOf(previousProjectPath);
            FolderGlobals().projectFileName =
                CString(name) + (mode == kOpenProject ? "." : kCopySuffix) + extension;
            m_currentFilePath = folder + FolderGlobals().projectFileName;
            SetProjectPath(m_currentFilePath);
            // Only a project that was really opened goes on the recent list; a template's made-up
            // path names no saved file yet.
            SetPathName(m_currentFilePath, mode == kOpenProject);
        }
    }
    if (m_view && m_view->IsZoomed())
        m_view->PostZoomedPage();
    m_dropTargetTable = nullptr;
    return TRUE;
}

// Loads the file as the start of a new, unsaved project. An empty path returns before the save
// question, so a cancelled picker costs the user nothing.
void CQELDoc::OpenAsTemplate(const char* path) {
    if (!path || !*path || !SaveModified())
        return;
    m_openModeFlags &= ~kDocumentAppend;
    OpenProject(path, kOpenTemplate);
    if (m_currentFilePath.IsEmpty())
        return;
    SetPathName(GetProjectPath(), FALSE);
    char name[MAX_PATH];
    // SetPathName may set a title of its own, so the title is set after it, without the extension:
    // "demo (copy)".
    SetTitle(GetFileBaseName(FolderGlobals().projectFileName, name));
    // With no current file, the next OnFileSave turns to OnFileSaveAs and asks for a name.
    m_currentFilePath.Empty();
}

void CQELDoc::OnFileOpenTemplate() {
    const char* picked = PickTemplateProject(nullptr);
    // A cancelled picker gives null, which becomes an empty string that OpenAsTemplate ignores.
    OpenAsTemplate(picked ? CString(picked) : CString());
}

void CQELDoc::OnLoadIntroduction() {
    OpenAsTemplate(FolderGlobals().startTutorialPath);
}

void CQELDoc::OnLoadTutorials() {
    OpenAsTemplate(FolderGlobals().tutorialProjectPath);
}

void CQELDoc::OnLoadTutorialPage() {
    CWaitCursor wait;
    OpenDocument(GetTutorialPagePath(), "open");
}

void CQELDoc::OnFileNew() {
    if (!SaveModified())
        return;
    OnNewDocument();
    if (m_view && m_view->IsZoomed())
        m_view->PostZoomedPage();
}

// The modified flag is cleared only when the write succeeds, and SaveModified relies on that to
// learn the outcome. The backup is left to the callers.
BOOL CQELDoc::OnSaveDocument(const char* path) {
    ReleaseTemporaryGroup(TRUE);
    // The file saved over may be the one still being copied.
    FinishBackupCopy();
    if (!IsDocumentAutomatedRun()) {
        // The project number is written to the profile only once it has grown past the last one
        // stored. Automated runs touch neither the profile nor the recent list.
        if (m_lastSavedProjectNumber < m_nextProjectNumber) {
            WriteProfileInt("Document", "ProjectNo", m_nextProjectNumber);
            m_lastSavedProjectNumber = m_nextProjectNumber;
        }
        if (InstalledDocumentServices().addToRecentFiles)
            InstalledDocumentServices().addToRecentFiles(path);
    }
    if (SaveToFile(path) != kResultOk)
        return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CQELDoc::CanWriteInPlace(const char* path) const {
    if (!FileExists(path) || IsFileReadOnly(path))
        return FALSE;
    const std::string native = ToNativePath(path);
    // Opening for writing without O_CREAT or O_TRUNC tests the real permission and leaves the
    // contents as they are.
    const int file = ::open(native.c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return FALSE;
    ::close(file);
    return TRUE;
}

// Writes to the current file if there is one that can be written; an untitled, vanished or
// read-only project goes to OnFileSaveAs instead. Declining at the unsaved images ends the command
// with the modified flag still set.
void CQELDoc::OnFileSave() {
    if (m_frame)
        m_frame->TakeFocus();
    if (!m_currentFilePath.IsEmpty() && CanWriteInPlace(m_currentFilePath)) {
        if (!AskSaveUnsavedImages(TRUE, FALSE))
            return;
        if (OnSaveDocument(m_currentFilePath))
            CopyToBackup();
        return;
    }
    OnFileSaveAs();
}

void CQELDoc::OnFileSaveAs() {
    if (m_frame)
        m_frame->TakeFocus();
    ReleaseTemporaryGroup(TRUE);
    if (!AskSaveUnsavedImages(TRUE, FALSE))
        return;
    // The picker offers projectFileName as the name to save under, so it is brought in line with
    // the title first.
    if (FolderGlobals().projectFileName != m_title)
        FolderGlobals().projectFileName = m_title;

    // The picker offers relative or absolute paths from the open-mode word
    // and keeps the choice there; it questions a web extension and, in its
    // dialog, an existing file.
    DWORD openModeFlags = m_openModeFlags;
    const char* picked = PickProjectFileToSave(nullptr, &openModeFlags);
    if (!picked || !*picked)
        return;
    m_openModeFlags = openModeFlags;
    // The picker's result points at the stored project path, so it is copied before anything else
    // can change that.
    const CString chosen = picked;
    m_currentFilePath = chosen;
    if (OnSaveDocument(chosen)) {
        SetPathName(chosen, TRUE);
        CopyToBackup();
    }
}

// TRUE means that the caller may discard the current project: it was unmodified, the user answered
// No, or the save succeeded.
BOOL CQELDoc::SaveModified() {
    if (m_frame)
        m_frame->TakeFocus();
    if (!m_modified)
        return TRUE;
    CString question;
    question.Format(kSaveQuestion, m_title.GetString());
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    case IDNO:
        return TRUE;
    default:
        OnFileSave();
        // OnFileSave returns nothing, so the flag tells how it went: it is still set after a
        // failed or cancelled save, and the caller must then stop.
        return m_modified ? FALSE : TRUE;
    }
}

void CQELDoc::OnFileAppend() {
    if (CQELScene::GetCount() >= kPageTableLimit) {
        CString format;
        format.LoadString(kStringTooManyPages);
        CString text;
        text.Format(format, kMaximumPages);
        AfxMessageBox(text);
        return;
    }
    // The picker and OpenProject overwrite these with the appended file's values, so they are kept
    // and put back after a successful append.
    const CString fileName = FolderGlobals().projectFileName;
    const CString projectPath = GetProjectPath() ? GetProjectPath() : "";
    const CString extension = FolderGlobals().projectExt;
    const CString currentFilePath = m_currentFilePath;
    const DWORD relativePaths = m_openModeFlags & kDocumentRelativePaths;
    m_openModeFlags |= kDocumentAppend;

    BOOL appended = FALSE;
    if (const char* picked = PickProjectFile(nullptr, m_openModeFlags); picked && *picked) {
        m_currentFilePath = picked;
        appended = OpenProject(m_currentFilePath, kOpenAppend);
    }
    // The append bit goes and the relative-paths bit returns to its earlier value, whatever the
    // load made of it. This also has to happen after a cancelled picker. Other bits changed
    // meanwhile are kept.
    m_openModeFlags =
        (m_openModeFlags & ~(kDocumentAppend | kDocumentRelativePaths)) | relativePaths;
    if (appended) {
        FolderGlobals().projectFileName = fileName;
        SetProjectPath(projectPath);
        FolderGlobals().projectExt = extension;
        m_currentFilePath = currentFilePath;
        // OpenProject cleared the flag after loading, but the combined project is not on disk yet.
        SetModifiedFlag(TRUE);
    }
}

// The confirmation here takes the place of SaveModified, as the point of both commands is to drop
// the current state. Clearing the append bit makes the load count as a replacement.
BOOL CQELDoc::RestoreOrRecover(const CString& path, const char* nothingText, const char* question) {
    if (path.IsEmpty()) {
        AfxMessageBox(nothingText);
        return FALSE;
    }
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return FALSE;
    m_openModeFlags &= ~kDocumentAppend;
    return OpenProject(path, kOpenProject);
}

void CQELDoc::OnRestoreLast() {
    RestoreOrRecover(m_currentFilePath, kNothingToRestore, kRestoreQuestion);
}

void CQELDoc::OnRecoverPrevious() {
    // The backup is deleted when the program ends and refreshed by every
    // save, so it must not become the project's file: the recovered project
    // is untitled and its first save asks for a name.
    const CString backup =
        m_currentFilePath.IsEmpty() ? CString() : FolderGlobals().backupProjectPath;
    const CString previousProjectPath = GetProjectPath() ? GetProjectPath() : "";
    const CString previousFileName = FolderGlobals().projectFileName;
    const CString previousTitle = m_title;
    // Set only around the open, which passes the backup's path to SetPathName with the recent-list
    // argument on.
    m_keepRecentList = true;
    const BOOL recovered = RestoreOrRecover(backup, kNothingToRecover, kRecoverQuestion);
    m_keepRecentList = false;
    if (!recovered || m_lastLoadResult != kResultOk)
        return;
    // SetPathName comes before SetTitle because it may set a title itself. The earlier names then
    // replace those of the backup, and the empty m_currentFilePath sends the next save to
    // OnFileSaveAs.
    SetPathName("");
    SetTitle(previousTitle);
    m_currentFilePath.Empty();
    SetProjectPath(previousProjectPath);
    FolderGlobals().projectFileName = previousFileName;
    SetModifiedFlag(TRUE);
}

void CQELDoc::OnCleanComponents() {
    // The high bit of GetKeyState means that the key is down. Without CTRL only the clean-up runs.
    if (!(GetKeyState(VK_CONTROL) & 0x8000)) {
        CleanComponents(FALSE);
        return;
    }
    if (AfxMessageBox(kNormalizeQuestion, MB_YESNO) != IDYES)
        return;
    // Cleaning comes first, so objects that are deleted here are neither renamed nor counted as
    // changed.
    CleanComponents(FALSE);
    if (CQELObject::GetCount() > 0 && CQELObject::GetAt(0)) {
        CString text;
        text.Format(kNamesChanged, NormalizeObjectNames());
        AfxMessageBox(text);
    }
}

// Returns the number of components deleted, without the images. When quiet, it neither asks nor
// reports and removes whatever is unused. Each kind is counted only when its turn comes, so the
// count reflects the removals made before it.
int CQELDoc::CleanComponents(BOOL quiet) {
    SetCurrentObject(nullptr);
    // Each object's use count asks every page whether it holds the object:
    // the pages answer from their indexes instead of walking their lists.
    std::vector<std::unique_ptr<CQELScene::QueryIndexScope>> indexed;
    // Starts at 1 because element 0 is not a page. The scopes last until the function returns, so
    // they cover every count and removal below.
    for (int i = 1; i < CQELScene::GetCount(); ++i)
        indexed.push_back(std::make_unique<CQELScene::QueryIndexScope>(CQELScene::GetAt(i)));
    int deleted[kKindCount] = {};
    bool found = false;
    int total = 0;
    for (int kind = 0; kind < kKindCount; ++kind) {
        const CleanKind& clean = kCleanKinds[kind];
        const int count = clean.count();
        if (count <= 0)
            continue;
        found = true;
        if (!quiet) {
            CString question;
            question.Format(clean.question, count, Plural(count), IsAre(count), ItThem(count));
            if (AfxMessageBox(question, MB_YESNO) != IDYES)
                continue;
        }
        clean.remove();
        deleted[kind] = count;
        total += count;
        if (kind == 0) {
            if (CurrentObject() && CurrentObject()->GetRegistryIndex() <= 0)
                SetCurrentObject(nullptr);
            // These may point at objects that were just deleted, so they are dropped before
            // anything can follow them.
            m_clipboardObject = nullptr;
            m_lastSelected = nullptr;
            m_furtherObject = nullptr;
        }
    }
    const int images = DeleteUnusedImages();
    found = found || images > 0;
    if (!quiet) {
        const int used = CImage::GetCount();
        CString report;
        if (found) {
            for (int kind : kReportOrder) {
                if (deleted[kind] <= 0)
                    continue;
                CString line;
                line.Format(kCleanKinds[kind].report, deleted[kind], Plural(deleted[kind]),
                            WasWere(deleted[kind]));
                report += line;
            }
            if (images > 0) {
                CString line;
                line.Format("%d unused Image%s component%s %s deleted.\n\nThis project uses %d "
                            "image%s (maximum is %d per project).",
                            images, Plural(images), Plural(images), WasWere(images), used,
                            Plural(used), kImageTableCapacity);
                report += line;
            }
        } else {
            report.Format("There is nothing in this project that requires cleaning.\n\nThis "
                          "project uses %d image%s (maximum is %d per project).",
                          used, Plural(used), kImageTableCapacity);
        }
        // If every question was answered No and no image was deleted, found is set but the report
        // has no lines, and no box appears.
        if (!report.IsEmpty())
            AfxMessageBox(report);
    }
    if (found) {
        SetModifiedFlag(TRUE);
        if (m_frame)
            m_frame->RefreshAll();
        SetCurrentObject(nullptr);
    }
    return total;
}
