/*
 * Shows the file and folder dialogs and remembers what was chosen. Most pickers fill a
 * FileDialogRequest from the last choice in FolderGlobals, pass it to Choose, and write name, path
 * and extension back only after the user accepts, so a cancelled dialog leaves the remembered file
 * alone. Several kinds share PickOpen and differ only in the fields they hand it. Most of the
 * returned pointers lead into those shared strings and hold only until the string next changes, so
 * a caller that needs the path longer must copy it.
 */
#include "document/FilePickers.h"

#include "document/QELDoc.h"
#include "model/core/FolderGlobals.h"
#include "model/core/PathHelpers.h"
#include "model/core/ProjectFormat.h"
#include "platform/ui/UserInterface.h"

#include <cstring>
#include <sys/stat.h>

namespace {

constexpr DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN;

CString FolderOf(const char* path) {
    char folder[MAX_PATH];
    return GetFileDir(path, folder);
}

CString NameOf(const char* path) {
    char name[MAX_PATH];
    return GetFileNameExt(path, name);
}

CString ExtensionOf(const char* path) {
    char extension[MAX_PATH];
    return GetFileExt(path, extension);
}

CString BaseNameOf(const char* path) {
    char base[MAX_PATH];
    return GetFileBaseName(path, base);
}

// A given extension wins even when it is empty; only null falls back to the remembered path.
CString DefaultExtension(const char* given, const char* remembered) {
    return given ? CString(given) : ExtensionFromRemembered(remembered);
}

// The way through which the file pickers show their dialog. Image requests take the route through
// ChooseImageFile, which also looks after the preview switch. An accepted dialog with an empty
// name counts as cancelled, so callers can rely on having a name after TRUE.
BOOL Choose(FileDialogRequest& request) {
    request.flags |= OFN_ENABLESIZING;
    const BOOL chosen = request.preview == FilePreview::Image
                            ? ChooseImageFile(request)
                            : GetUserInterface().ChooseFile(request);
    return chosen && !request.fileName.IsEmpty();
}

// Where one kind of file remembers its last choice.
struct Remembered {
    // References into FolderGlobals, so PickOpen's assignments change the shared values directly.
    CString& fileName;
    CString& path;
    // Null for the kinds that keep no extension, such as the sound files.
    CString* extension;
};

const char* PickOpen(Remembered kind, const char* defaultExtension, const char* filter,
                     BOOL showName, DWORD flags, FilePreview preview) {
    FileDialogRequest request;
    request.open = TRUE;
    request.filter = filter;
    request.defaultExtension = DefaultExtension(defaultExtension, kind.path);
    request.initialFolder = FolderOf(kind.path);
    if (showName)
        request.fileName = kind.fileName;
    request.flags = flags;
    request.preview = preview;
    if (!Choose(request))
        return nullptr;
    kind.fileName = NameOf(request.fileName);
    kind.path = request.fileName;
    if (kind.extension)
        *kind.extension = ExtensionOf(request.fileName);
    // Points into the shared string, not into the local request, so it outlives this call until
    // the same kind is picked again.
    return kind.path;
}

BOOL LocateScript(const char* path, CString& chosen, const char* title, const char* stored) {
    FileDialogRequest request;
    request.open = TRUE;
    request.title = title;
    request.filter = kScriptFilter;
    request.defaultExtension = "js";
    request.initialFolder = FolderOf(path);
    // The stored script name shapes the pattern only when the caller gives no path.
    request.fileName = ScriptFilePattern(path ? path : stored);
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (!Choose(request))
        return FALSE;
    chosen = request.fileName;
    return TRUE;
}

bool IsExistingFolder(const char* path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

// An extension that the standard filter lacks is put in front, which makes it the first entry:
// ".log" adds "(*.log)|*.log|". It must bring its own dot, because the pattern only supplies the
// star. The test is a plain substring search over the whole filter text.
CString TextFilterFor(const char* defaultExtension) {
    CString filter = kTextFilter;
    if (defaultExtension && *defaultExtension && !strstr(kTextFilter, defaultExtension)) {
        CString first;
        first.Format("(*%s)|*%s|", defaultExtension, defaultExtension);
        filter = first + filter;
    }
    return filter;
}

// Drops one trailing digit so that numbered siblings match too: "page1.js" gives "page*.js" and
// "menu12.js" gives "menu1*.js". A base of three characters or fewer stays whole, so "ab1.js"
// gives "ab1*.js".
CString ScriptFilePattern(const char* path) {
    CString base = BaseNameOf(path ? path : "");
    const int length = base.GetLength();
    if (length > 3 && base[length - 1] >= '0' && base[length - 1] <= '9')
        base = base.Left(length - 1);
    return base + "*.js";
}

CString ExtensionFromRemembered(const char* path) {
    // The name's own dot: a dot in a folder name starts no extension.
    const char* name = GetLastPathComponent(path ? path : "");
    // Takes the first dot, not the last, and keeps it in the result: "notes.tar.gz" gives
    // ".tar.gz". A name without a dot gives an empty string.
    const char* dot = name ? strchr(name, '.') : nullptr;
    return dot ? CString(dot) : CString();
}

// Ignores case and expects GetFileExt to leave out the dot, so "Page.HTML" counts as a web file.
BOOL IsWebExtension(const char* path) {
    const CString extension = ExtensionOf(path);
    return extension.CompareNoCase("htm") == 0 || extension.CompareNoCase("html") == 0 ||
           extension.CompareNoCase("svg") == 0;
}

BOOL ChooseImageFile(FileDialogRequest& request) {
    request.preview = FilePreview::Image;
    CQELDoc* document = GetQELDocument();
    // The preview switch belongs to the document; without one it starts on and is not kept.
    request.previewOn = document ? document->IsImagePreviewOn() : TRUE;
    const BOOL chosen = GetUserInterface().ChooseFile(request);
    // Stored even when the dialog is cancelled, since the user may have changed the switch and
    // then left.
    if (document)
        document->SetImagePreviewOn(request.previewOn);
    return chosen;
}

const char* PickImageFile(const char* defaultExtension) {
    CFolderGlobals& g = FolderGlobals();
    // OFN_FILEMUSTEXIST is not among these flags, unlike kOpenFlags, so callers should not assume
    // that the file exists.
    return PickOpen({g.imageFileName, g.imagePath, &g.imageExt}, defaultExtension, kImageFilter,
                    TRUE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER, FilePreview::Image);
}

// The MIDI, wave and sound pickers share one filter, but each remembers its own file and folder.
const char* PickMidiFile(const char* defaultExtension) {
    CFolderGlobals& g = FolderGlobals();
    return PickOpen({g.midiFileName, g.midiPath, nullptr}, defaultExtension, kSoundFilter, TRUE,
                    kOpenFlags, FilePreview::None);
}

const char* PickWaveFile(const char* defaultExtension) {
    CFolderGlobals& g = FolderGlobals();
    return PickOpen({g.waveFileName, g.wavePath, nullptr}, defaultExtension, kSoundFilter, TRUE,
                    kOpenFlags, FilePreview::None);
}

const char* PickSoundFile(const char* defaultExtension) {
    CFolderGlobals& g = FolderGlobals();
    return PickOpen({g.soundFileName, g.soundPath, nullptr}, defaultExtension, kSoundFilter, TRUE,
                    kOpenFlags, FilePreview::None);
}

const char* PickHTMLFile(const char* defaultExtension) {
    CFolderGlobals& g = FolderGlobals();
    return PickOpen({g.htmlFileName, g.htmlPath, &g.htmlExt}, defaultExtension, kHTMLFilter, TRUE,
                    kOpenFlags, FilePreview::None);
}

const char* PickTextFile(const char* defaultExtension) {
    CFolderGlobals& g = FolderGlobals();
    // Worked out here rather than left to PickOpen, because the filter needs the same extension.
    const CString extension = DefaultExtension(defaultExtension, g.textPath);
    // The temporary filter lives until the call ends, which covers the whole dialog. With showName
    // FALSE, the last file's name is not offered.
    return PickOpen({g.textFileName, g.textPath, &g.textExt}, extension, TextFilterFor(extension),
                    FALSE, kOpenFlags, FilePreview::None);
}

const char* PickTextFileToSave(const char* defaultExtension) {
    CFolderGlobals& g = FolderGlobals();
    FileDialogRequest request;
    request.open = FALSE;
    request.defaultExtension = DefaultExtension(defaultExtension, g.textFileName);
    request.filter = TextFilterFor(request.defaultExtension);
    request.initialFolder = FolderOf(g.textPath);
    const CString base = BaseNameOf(g.textPath);
    request.fileName = (base.IsEmpty() ? CString("*") : base) + request.defaultExtension;
    request.flags = kSaveFlags;
    if (!Choose(request))
        return nullptr;
    g.textFileName = NameOf(request.fileName);
    g.textPath = request.fileName;
    g.textExt = ExtensionOf(request.fileName);
    // Only the remembered extension is put in lower case; name and path keep the user's spelling.
    g.textExt.MakeLower();
    return g.textPath;
}

// The path is both the starting point and the result, so its buffer must hold at least MAX_PATH
// characters. The return value is the chosen file's extension, not its path. A file without one
// gives an empty string, so test for null to detect a cancel.
const char* PickFile(char* path, const char* filter) {
    CString start = path ? path : "";
    // Without its trailing slashes a folder splits like a file: "/a/b/" becomes "/a/b", with "b"
    // as the last component.
    while (!start.IsEmpty() && start[start.GetLength() - 1] == '/')
        start = start.Left(start.GetLength() - 1);
    FileDialogRequest request;
    request.open = TRUE;
    request.filter = filter ? filter : kAllFilesFilter;
    request.initialFolder = FolderOf(start);
    request.fileName = start;
    request.flags = kOpenFlags;
    if (!path || !Choose(request))
        return nullptr;
    strncpy(path, request.fileName, MAX_PATH - 1);
    // strncpy adds no terminator when the name fills the space, so the last character is set here.
    path[MAX_PATH - 1] = '\0';
    FolderGlobals().pickedFileExt = ExtensionOf(path);
    return FolderGlobals().pickedFileExt;
}

// The path supplies the starting folder, name and filter and is replaced only on success. For
// "a.wav" the filter starts with "(*.wav)|*.wav|" and goes on with all files.
BOOL ViewFileLocation(CString& path, BOOL keepFolder) {
    const CString extension = ExtensionOf(path);
    FileDialogRequest request;
    request.open = TRUE;
    request.title = kViewLocationTitle;
    request.filter.Format("(*.%s)|*.%s|%s", extension.GetString(), extension.GetString(),
                          kAllFilesFilter);
    request.defaultExtension = extension;
    request.initialFolder = FolderOf(path);
    request.fileName = NameOf(path);
    request.flags = kOpenFlags | (keepFolder ? OFN_NOCHANGEDIR : 0);
    if (!Choose(request))
        return FALSE;
    path = request.fileName;
    return TRUE;
}

BOOL LocateHTMLScriptFile(const char* path, CString& chosen) {
    return LocateScript(path, chosen, kLocateHTMLScriptTitle, FolderGlobals().htmlScriptFile);
}

BOOL LocateSVGScriptFile(const char* path, CString& chosen) {
    return LocateScript(path, chosen, kLocateSVGScriptTitle, FolderGlobals().svgScriptFile);
}

// The option word turns on the "save as" title, the choice between relative and absolute paths,
// and the question about web extensions; with null, none of these apply. The result points at the
// stored project path, which this call has just changed.
const char* PickProjectFileToSave(const char* defaultExtension, DWORD* optionWord) {
    CFolderGlobals& g = FolderGlobals();
    FileDialogRequest request;
    request.open = FALSE;
    request.filter = kProjectFileFilter;
    if (defaultExtension)
        request.defaultExtension = defaultExtension;
    else if (!ExtensionOf(g.projectFileName).IsEmpty())
        request.defaultExtension = ExtensionOf(g.projectFileName);
    else
        request.defaultExtension = g.projectExt;
    request.initialFolder = FolderOf(GetProjectPath());
    request.fileName = g.projectFileName;
    request.flags = kSaveFlags;
    if (optionWord) {
        request.title = kSaveProjectAsTitle;
        // Choice 0 stands for relative paths and 1 for absolute ones; the same mapping is read
        // back after the loop.
        request.pathChoice = (*optionWord & kProjectRelativePathsBit) ? 0 : 1;
    }
    for (;;) {
        if (!Choose(request))
            return nullptr;
        // A web extension is questioned: the user goes back with ".qel" as
        // the default unless they insist with No.
        if (!optionWord || !IsWebExtension(request.fileName) ||
            AfxMessageBox(kWebExtensionQuestion, MB_YESNO) == IDNO)
            break;
        request.defaultExtension = ".qel";
        // The dialog comes back in the folder and with the name just chosen, so the user only has
        // to change the extension.
        request.initialFolder = FolderOf(request.fileName);
        request.fileName = NameOf(request.fileName);
    }
    // Written only once a file is accepted, so a cancel leaves the caller's word unchanged.
    if (optionWord) {
        if (request.pathChoice == 0)
            *optionWord |= kProjectRelativePathsBit;
        else
            *optionWord &= ~kProjectRelativePathsBit;
    }
    g.projectFileName = NameOf(request.fileName);
    SetProjectPath(request.fileName);
    g.projectExt = ExtensionOf(request.fileName);
    return GetProjectPath();
}

// Choosing a file changes the stored project name, path and extension at once, before anything is
// loaded. That is why OnFileAppend saves them before calling.
const char* PickProjectFile(const char* defaultExtension, DWORD openModeFlags) {
    CFolderGlobals& g = FolderGlobals();
    FileDialogRequest request;
    request.open = TRUE;
    request.title = (openModeFlags & kDocumentAppend) ? kAppendProjectTitle : kOpenProjectTitle;
    request.filter = kProjectFileFilter;
    request.defaultExtension = defaultExtension ? CString(defaultExtension) : g.projectExt;
    request.initialFolder = FolderOf(GetProjectPath());
    request.fileName = g.projectFileName;
    // Existence is not demanded here; OpenProject checks for the file itself and reports when it
    // cannot be found.
    request.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    request.preview = FilePreview::Project;
    if (!Choose(request))
        return nullptr;
    g.projectFileName = NameOf(request.fileName);
    SetProjectPath(request.fileName);
    g.projectExt = ExtensionOf(request.fileName);
    return GetProjectPath();
}

const char* PickTemplateProject(const char* defaultExtension) {
    CFolderGlobals& g = FolderGlobals();
    FileDialogRequest request;
    request.open = TRUE;
    request.title = kOpenTemplateTitle;
    request.filter = kProjectFileFilter;
    request.defaultExtension = defaultExtension ? CString(defaultExtension) : g.projectExt;
    request.initialFolder = FolderOf(g.templatePath);
    request.flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    request.preview = FilePreview::Project;
    if (!Choose(request))
        return nullptr;
    // Only the template path is remembered. The project path must stay as it is, because
    // OpenProject takes the folder for the new copy from it.
    g.templatePath = request.fileName;
    return g.templatePath;
}

BOOL BrowseForFolder(const char* title, CString& folder, const void*, void*, UINT) {
    // Recorded before the dialog opens, so it is set even when the user cancels.
    FolderGlobals().browseStartFolder = folder;
    CString chosen = folder;
    if (!GetUserInterface().ChooseFolder(title ? title : "", chosen) || chosen.IsEmpty())
        return FALSE;
    // If the choice is not an existing folder, for instance a file, its parent is used:
    // "/a/b/x.txt" leads to the folder "/a/b".
    if (!IsExistingFolder(chosen))
        chosen = FolderOf(chosen);
    folder = chosen;
    return TRUE;
}

// Changes the folder only when it returns TRUE. FALSE means a cancel or that the user picked the
// same folder again, so either way the caller has nothing to update.
BOOL PickFolder(void* owner, CString& folder, const char* title, BOOL askWhenNotEmpty, UINT flags,
                BOOL useFlagsUnchanged) {
    const UINT browseFlags = useFlagsUnchanged ? flags : flags | kPickFolderBrowseFlags;
    CString choice = folder;
    for (;;) {
        if (!BrowseForFolder(title, choice, nullptr, owner, browseFlags))
            return FALSE;
        choice.Trim();
        // Compared after trimming and without regard to case, so neither stray blanks nor
        // different capitals count as a new folder.
        if (choice.CompareNoCase(folder) == 0)
            return FALSE;
        if (!askWhenNotEmpty || IsFolderEmpty(choice))
            break;
        // Answering No goes round again, and the next dialog starts from the folder just refused
        // because choice keeps it.
        if (GetUserInterface().MessageBox(kFolderNotEmptyQuestion, choice, MB_YESNOCANCEL) != IDNO)
            break;
    }
    folder = choice;
    return TRUE;
}
