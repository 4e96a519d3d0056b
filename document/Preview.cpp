/*
 * Publishes pages of the project into the preview folder and opens the result. The six preview
 * commands choose a page range and a word of output flags and hand both to PreviewPages, which
 * readies the folder, publishes, and passes the path of the page to open to LaunchPreview. That
 * starts the selected browser or, when none is selected, the desktop's opener, with an installed
 * chooser as the second try. The chooser is the only state kept here; the folder and the export
 * flags belong to the rest of the program.
 */
#include "document/DocumentServices.h"
#include "document/QELDoc.h"
#include "model/core/FolderGlobals.h"
#include "model/core/PathHelpers.h"
#include "model/core/QELMain.h"
#include "model/page/QELScene.h"
#include "platform/base/NativePath.h"
#include "platform/system/Launcher.h"
#include "platform/ui/UserInterface.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kScriptFileStem = "scratch";
constexpr const char* kChoosePreviewFolder = "Choose a Folder for your temporary Preview files";
constexpr const char* kPreviewFileProblem = "There was a problem with the preview file.";
constexpr const char* kNotRegistered =
    "The extenstion, '%s', is not  registered on this Computer\n\nWould you like to choose an "
    "application with which to preview '%s%s'?";
constexpr const char* kPreviewError = "There was an error while trying to Preview.\n\nError: "
                                      "ShellExecute '%d'\nPreview File: '%s'\nPreview Folder: '%s'";
constexpr const char* kBrowserPreviewError =
    "There was an error while trying to Preview.\n\nError: ShellExecute '%d'\nPreview File: "
    "'%s'\nPreview Folder: '%s'\n\nFile: '%s'\nParam:'%s'\nVerb: '%s'\nMask: '%d'\nShow: "
    "'%d'\nDir: '%s'\n";
// What the shell's execute call answered when nothing could be started: the
// program was not found, or no program is registered for the file.
constexpr int kInstanceFileNotFound = 2;
constexpr int kInstanceNoAssociation = 31;
// The default launch: open the file, shown normally.
constexpr int kDefaultMask = 0x100;
// This and the default mask only fill the error text when the browser's own value is zero.
// Starting the program uses neither.
constexpr int kDefaultShow = 1;

// The run words of the six commands: the bits of the export flags each keeps,
// and what it adds.
constexpr DWORD kHtmlKeep = 0x7F02000F;
constexpr DWORD kSvgKeep = 0x7F0200B0;
// Unlike the two masks above, this one also keeps 0xC00000, the bits ProjectOptions.cpp names
// kExportHtml and kExportSvg. The browser commands therefore add no format of their own, while the
// HTML and SVG commands drop these bits and add kOutputHtml or kOutputSvg.
constexpr DWORD kBrowserKeep = 0x7FC200BF;
constexpr DWORD kWholeRange = 0x100;
constexpr DWORD kSinglePage = 0x200;

// A file URI of a native path: every byte but the unreserved ones and '/'
// percent-encoded, so that no character of a page name means anything to
// the opener.
std::string FileUri(const std::string& nativePath) {
    std::string uri = "file://";
    // Read as unsigned so that a byte above 0x7F, such as 0xC3, prints as "%C3". A negative char
    // would be widened and overflow the two digits the buffer has room for.
    for (unsigned char ch : nativePath) {
        const bool unreserved = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                                (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == '_' ||
                                ch == '~' || ch == '/';
        if (unreserved) {
            uri += char(ch);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", ch);
            uri += escaped;
        }
    }
    return uri;
}

int CurrentPagePosition() {
    // Without a current page the first page, position 1, is previewed.
    const CQELScene* page = GetCurrentScene();
    return page ? page->GetOrderPosition() : 1;
}

int LastPagePosition() {
    // Page ranges start at 1, so a count of 5 gives the pages 1 to 4.
    return CQELScene::GetCount() - 1;
}

ApplicationChooser g_chooser = nullptr;

} // namespace

void InstallApplicationChooser(ApplicationChooser chooser) {
    // A later call replaces the chooser, and null removes it. Without one, answering Yes in
    // LaunchPreview leads straight to the error message.
    g_chooser = chooser;
}

ApplicationChooser InstalledApplicationChooser() {
    return g_chooser;
}

BOOL CQELDoc::LaunchPreview(const CString& pagePath, const CString& previewFolder) {
    const std::string nativePage = ToNativePath(pagePath);
    // "/tmp/p/a.htm" splits into "a.htm" and "/tmp/p/", with the slash kept on the folder. A bare
    // name gets "./" as its folder.
    const size_t slash = nativePage.rfind('/');
    const std::string fileName =
        slash == std::string::npos ? nativePage : nativePage.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? "./" : nativePage.substr(0, slash + 1);

    DocumentPreviewBrowser browser;
    const DocumentServices& services = InstalledDocumentServices();
    // A missing service counts the same as no selected browser: the desktop's opener is tried.
    const bool selected = services.getSelectedBrowser && services.getSelectedBrowser(browser);
    if (!selected) {
        if (OpenDocument(FileUri(nativePage).c_str()))
            return TRUE;
        char name[MAX_PATH];
        char extension[MAX_PATH];
        GetFileBaseName(pagePath, name);
        GetFileExt(pagePath, extension);
        // The extension comes without its dot, and the question and the chooser both want it with
        // one, as in ".htm".
        const CString dotted = CString(".") + extension;
        CString question;
        question.Format(kNotRegistered, dotted.GetString(), name, dotted.GetString());
        // Yes offers the desktop's chooser; the chosen program gets the page
        // as its one argument, started in the preview folder.
        CString program;
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES && g_chooser &&
            g_chooser(pagePath, dotted, program) && !program.IsEmpty() &&
            RunProgramIn({std::string(program), nativePage}, ToNativePath(previewFolder).c_str()))
            return TRUE;
        // Reached when the user says No, no chooser is installed, none is picked, or the picked
        // program does not start. The code shown is fixed and does not tell these cases apart.
        CString text;
        text.Format(kPreviewError, kInstanceNoAssociation, pagePath.GetString(),
                    previewFolder.GetString());
        AfxMessageBox(text, MB_OK | MB_ICONSTOP);
        return FALSE;
    }

    const std::vector<std::string> arguments =
        MakeBrowserArguments(browser.Exe, browser.Param, fileName, folder);
    // The browser's own folder may hold placeholders, so it is expanded before the test for empty.
    // Only an empty result falls back to the preview folder.
    std::string workingFolder = ReplaceBrowserPlaceholders(browser.Dir, fileName, folder);
    if (workingFolder.empty())
        workingFolder = ToNativePath(previewFolder);
    // Only an empty verb or "open", in any letter case, can be carried out by starting a program.
    // With another verb nothing is started and the error message follows.
    const bool plainVerb = browser.Verb.IsEmpty() || browser.Verb.CompareNoCase("open") == 0;
    if (plainVerb && !arguments.empty() && RunProgramIn(arguments, workingFolder.c_str()))
        return TRUE;
    CString text;
    text.Format(kBrowserPreviewError, kInstanceFileNotFound, pagePath.GetString(),
                previewFolder.GetString(), browser.Exe.GetString(), browser.Param.GetString(),
                browser.Verb.GetString(), browser.Mask ? browser.Mask : kDefaultMask,
                browser.Show ? browser.Show : kDefaultShow, browser.Dir.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    return FALSE;
}

BOOL CQELDoc::PreviewPages(int firstPage, int lastPage, DWORD outputFlags) {
    // Done here too because the two browser commands do not do it themselves.
    ReleaseTemporaryGroup(TRUE);
    if (m_frame)
        m_frame->TakeFocus();
    // Pasted pictures that will not show as they are get their chance of a
    // file first; previewing goes on whatever the answer.
    AskSaveUnsavedImages(FALSE, TRUE);
    CWaitCursor wait;
    // Asked before the folder and the edit mode are touched, so a refusal leaves both as they
    // were.
    if (!WarnBaseUrl())
        return FALSE;

    CString previewFolder = GetPreviewDir();
    DWORD error = 0;
    if (!EnsurePreviewFolder(previewFolder, &error)) {
        // The folder browser starts from the folder that failed. The choice is stored only after
        // EnsurePreviewFolder accepts it, so cancelling or choosing another unusable folder keeps
        // the old setting, and the message then names the old folder.
        CString chosen = previewFolder;
        if (!GetUserInterface().ChooseFolder(kChoosePreviewFolder, chosen) || chosen.IsEmpty() ||
            !EnsurePreviewFolder(chosen, &error)) {
            ShowPreviewError(int(error), kPreviewFileProblem, nullptr, previewFolder);
            return FALSE;
        }
        SetPreviewDir(chosen);
        // Read back so that publishing uses the folder as the setting now gives it.
        previewFolder = GetPreviewDir();
    }

    SetViewEditMode(kEditModeBusy);
    CString pagePath;
    CQELMain::PublishError publishError;
    // Zero means success, and pagePath then holds the page to open. The range goes in by address,
    // so firstPage and lastPage need not keep their values after the call.
    const int result =
        CQELMain::PublishPages(&firstPage, &lastPage, previewFolder, GetAppDir(), kScriptFileStem,
                               &pagePath, m_expImgOpt, outputFlags, &publishError);
    if (result != 0) {
        ShowPreviewError(result, kPreviewFileProblem, publishError.path, previewFolder);
        return FALSE;
    }
    SetViewEditMode(kEditModeDone);
    // The answer is that of the launch: pages that were published but could not be opened still
    // give FALSE.
    return LaunchPreview(pagePath, previewFolder);
}

BOOL CQELDoc::OnPreviewHtmlPage() {
    ReleaseTemporaryGroup(TRUE);
    // One position serves as both ends of the range, so only the current page is published.
    const int page = CurrentPagePosition();
    return PreviewPages(page, page,
                        (m_exportFlg & kHtmlKeep) | kOutputHtml | kOutputNoScriptDataFile |
                            kSinglePage);
}

BOOL CQELDoc::OnPreviewHtmlProject() {
    ReleaseTemporaryGroup(TRUE);
    return PreviewPages(1, LastPagePosition(),
                        (m_exportFlg & kHtmlKeep) | kOutputHtml | kOutputNoScriptDataFile |
                            kWholeRange);
}

BOOL CQELDoc::OnPreviewSvgPage() {
    ReleaseTemporaryGroup(TRUE);
    const int page = CurrentPagePosition();
    return PreviewPages(
        page, page, (m_exportFlg & kSvgKeep) | kOutputSvg | kOutputNoScriptDataFile | kSinglePage);
}

BOOL CQELDoc::OnPreviewSvgProject() {
    ReleaseTemporaryGroup(TRUE);
    return PreviewPages(1, LastPagePosition(),
                        (m_exportFlg & kSvgKeep) | kOutputSvg | kOutputNoScriptDataFile |
                            kWholeRange);
}

BOOL CQELDoc::OnPreviewAllInBrowser() {
    return PreviewPages(1, LastPagePosition(),
                        (m_exportFlg & kBrowserKeep) | kOutputNoScriptDataFile | kWholeRange);
}

BOOL CQELDoc::OnPreviewPageInBrowser() {
    return PreviewPages(1, LastPagePosition(),
                        (m_exportFlg & kBrowserKeep) | kOutputNoScriptDataFile | kSinglePage);
}
