/*
 * Gives the sink two decisions: which project file it hands on, and whether the files it held back
 * go in. Prepare logs through the sink, which drops lines until WriteTransferHeader has succeeded,
 * so it belongs after the header. The object that made the copy must outlive the sink's use of it,
 * because its destructor deletes the file. TrustedFolders only builds a list and tells the sink
 * nothing.
 */
#include "publish/PublishedFiles.h"

#include "model/core/FolderGlobals.h"
#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/output/PublishServices.h"
#include "model/project/ProjectFile.h"
#include "platform/base/NativePath.h"
#include "platform/system/KnownFolders.h"
#include "platform/ui/UserInterface.h"
#include "publish/Sink.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// mkdtemp requires the name to end in six X characters and writes the unique part over them.
constexpr const char* kCopyFolderPattern = "qel-publish-XXXXXX";
// The question names this many of the files, then how many more there are.
constexpr size_t kFilesNamed = 12;
constexpr const char* kGatherQuestion =
    "This project names files that lie outside its own folder:\n\n%s\nPublishing copies them "
    "into your site, where anyone who visits it can read them.\n\nA project made by someone "
    "else can name any file of yours.\nChoose Yes only if you put these files into the project "
    "yourself.\n\nPublish these files with the site?";
constexpr const char* kMoreFiles = "... and %d more\n";

CString FolderOfPath(const char* path) {
    if (!path || !*path)
        return CString();
    char folder[MAX_PATH] = {};
    GetFileDir(path, folder);
    return folder;
}

} // namespace

CPublishedProjectCopy::~CPublishedProjectCopy() {
    // The file goes first, since rmdir removes only an empty folder.
    if (!m_copy.IsEmpty())
        ::unlink(ToNativePath(m_copy).c_str());
    if (!m_folder.IsEmpty())
        ::rmdir(ToNativePath(m_folder).c_str());
}

void CPublishedProjectCopy::Prepare(CPublishSink& sink, const DocumentPublishRequest& request,
                                    DWORD runFlags) {
    const CString projectPath = GetProjectPath();
    // Returning here tells the sink nothing, so what it already holds about the project file
    // stands.
    if (!(runFlags & kOutputPublishProjectFile) || projectPath.IsEmpty() ||
        !ProjectHoldsPagePasswords())
        return;
    char name[MAX_PATH] = {};
    GetFileNameExt(projectPath, name);
    // A folder of the user's own, so that nobody else sees or replaces the
    // copy before it is gathered.
    std::string folder = GetTemporaryFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    folder += kCopyFolderPattern;
    // Without a save callback no folder is made. mkdtemp rewrites the string in place, so the real
    // name is read from it afterwards.
    const bool made = request.saveProjectCopy && ::mkdtemp(folder.data()) != nullptr;
    if (made) {
        m_folder = FromNativePath(folder) + "/";
        const CString copy = m_folder + name;
        if (request.saveProjectCopy(copy) == 0)
            m_copy = copy;
    }
    // No callback, no folder or a failed save all end here: the project file stays out rather than
    // going with its passwords.
    if (m_copy.IsEmpty()) {
        sink.SetPublishedProjectFile(CString(), true);
        sink.AddLogLine(kProjectFileLeftOutLine);
        return;
    }
    sink.SetPublishedProjectFile(m_copy, false);
    CString line;
    line.Format(kProjectFileWithoutPasswordsLine, name);
    sink.AddLogLine(line);
}

std::vector<CString> TrustedFolders(const std::vector<CString>& extra) {
    std::vector<CString> folders = {
        FolderOfPath(GetProjectPath()), GetAppDir(), FromNativePath(GetInstallationFolder()),
        FolderOfPath(GetHTMLScriptLibraryPath()), FolderOfPath(GetSVGScriptLibraryPath())};
    folders.insert(folders.end(), extra.begin(), extra.end());
    std::vector<CString> kept;
    // An empty project path yields an empty folder, which is dropped here.
    for (const CString& folder : folders)
        if (!folder.IsEmpty())
            kept.push_back(folder);
    return kept;
}

void DecideHeldBackFiles(CPublishSink& sink, bool asks) {
    const std::vector<CString>& held = sink.HeldBack();
    if (held.empty() || sink.IsStopped())
        return;
    bool agreed = false;
    if (asks) {
        CString names;
        for (size_t i = 0; i < held.size() && i < kFilesNamed; ++i)
            names += held[i] + "\n";
        // With 15 files held, 12 are named and the last line reads "... and 3 more".
        if (held.size() > kFilesNamed) {
            CString more;
            more.Format(kMoreFiles, int(held.size() - kFilesNamed));
            names += more;
        }
        CString question;
        question.Format(kGatherQuestion, names.GetString());
        agreed = AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    }
    // Also called after a No or when nobody was asked, so that the sink learns of the refusal.
    sink.GatherHeldBack(agreed);
}
