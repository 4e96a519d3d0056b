// The settings, folders and first-run steps of start-up and the saving of
// the `Directories` values at exit.
#include "app/AppServices.h"
#include "app/AppSettings.h"
#include "app/DateTime.h"
#include "app/HostingMigration.h"
#include "app/QELApp.h"
#include "app/editors/spelling/SpellingSetup.h"
#include "document/QELDoc.h"
#include "model/core/FolderGlobals.h"
#include "model/core/PathHelpers.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/Path.h"
#include "platform/ui/UserInterface.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr const char* kInstallationMissing =
    "QELTobbinV2 was not installed correctly: its installation folder cannot be found. Please "
    "install it again, or ask for help at support@plenwick.example.";
constexpr const char* kPersonalFolderName = "My QEL Projects";
constexpr const char* kSiteFolderName = "Mysite";
constexpr const char* kProjectsFolderName = "Projects";
constexpr const char* kClipartFolderName = "My Clipart";
constexpr const char* kTemplatesFolderName = "My Templates";
constexpr const char* kClipartShortcut = "Plenwick V2 ClipArt.lnk";
constexpr const char* kClipartDescription = "Plenwick V2 ClipArt";
constexpr const char* kTemplatesShortcut = "Plenwick V2 Templates.lnk";
constexpr const char* kTemplatesDescription = "Plenwick V2 Templates";
constexpr const char* kEffectsScriptFile = "xuhtmfx25.js";
constexpr const char* kUrlHistoryFile = "urllist.htm";
constexpr const char* kProfilesFile = "duvuri.ini";
constexpr const char* kSpellingFiles[] = {"userdic.tlx", "html.tlx",   "correct.tlx",
                                          "ssceam.tlx",  "sscebr.tlx", "accent.tlx"};
constexpr const char* kSiteAddress = "https://www.plenwick.example/";
constexpr const char* kAddressQuery = "?app=QELTobbinV2&ver=2.92o";
constexpr int kGeometryParameterLimit = 1024;

// A shortcut to a folder of the installation, made only when the
// installation has that folder: a link that leads nowhere would only show
// the user a broken entry.
void LinkInstalledFolder(const CString& target, const CString& link, const char* description) {
    if (FolderExists(target))
        CreateShellShortcut(target, link, description, TRUE);
}

// The folder below `base`, ending with a separator.
CString Folder(const CString& base, const char* name) {
    return AppendSeparator(JoinPath(base, name));
}

CString File(const CString& base, const char* name) {
    return JoinPath(base, name);
}

// The length test comes first, as a tail longer than the text would put the compared pointer
// before the start of the text.
bool EndsWithNoCase(const CString& text, const char* tail) {
    size_t length = std::strlen(tail);
    return size_t(text.GetLength()) >= length &&
           CompareNoCaseAscii(text.GetString() + text.GetLength() - length, tail) == 0;
}

// File times with the file's birth as its creation; without a birth time
// the creation counts as 0, so the file counts as changed since.
bool ReadBirthAndWrite(const char* path, FindData& data) {
    std::string native = ToNativePath(path);
    struct statx status {};
    if (native.empty() ||
        ::statx(AT_FDCWD, native.c_str(), 0, STATX_BTIME | STATX_MTIME, &status) != 0)
        return false;
    data.creationTime = 0;
    if (status.stx_mask & STATX_BTIME)
        TimeToFileTime(time_t(status.stx_btime.tv_sec), data.creationTime);
    TimeToFileTime(time_t(status.stx_mtime.tv_sec), data.lastWriteTime);
    return true;
}

CString WebAddress(const char* page, bool withQuery) {
    CString address = CString(kSiteAddress) + page;
    if (withQuery)
        address += kAddressQuery;
    return address;
}

// Where the folder value's stored text is only read after a first run.
CString StoredUnlessFirstRun(AppSetting id, const CString& current) {
    if (IsFirstRun())
        return current;
    CString text;
    return ReadUserProfileString(AppKey(id).section, AppKey(id).entry, text) && !text.IsEmpty()
               ? text
               : current;
}

} // namespace

// Both callers take FALSE, for a missing or unreadable stamp, to mean that the user's data needs
// renewing.
BOOL ReadInstallStamp(time_t& stamp) {
    CString text;
    const AppSettingKey& key = AppKey(kSettingInstallStamp);
    if (!ReadMachineProfileString(key.section, key.entry, text))
        return FALSE;
    stamp = 0;
    return ParseDateTime(text, stamp);
}

BOOL IsInstallNewerThanUser() {
    time_t stamp = 0;
    if (!ReadInstallStamp(stamp))
        return TRUE;
    time_t user = 0;
    // The parse result is not checked, so `user` starts at 0, which is older than a real install
    // date. Equal dates do not count as newer.
    ParseDateTime(ReadAppText(kSettingInstallData), user);
    return user < stamp;
}

// TRUE only when a copy was made. A missing source ends the call, and a missing target skips the
// comparison of times, so a first copy goes ahead whatever the source's age. With both present,
// the source has to be the newer one.
BOOL CopyUserFileIfNewer(const char* source, const char* target, bool overwrite) {
    FindData sourceData;
    if (!ReadBirthAndWrite(source, sourceData))
        return FALSE;
    FindData targetData;
    if (ReadBirthAndWrite(target, targetData) && !IsNewerFile(sourceData, targetData))
        return FALSE;
    if (!overwrite) {
        // The TRUE makes CopyFile fail on an existing target, so without `overwrite` even a newer
        // installed file leaves the user's own file as it is.
        if (!CopyFile(source, target, TRUE))
            return FALSE;
        // The installed file may be read-only, but the user's copy has to take changes.
        SetFileReadOnly(target, FALSE);
        return TRUE;
    }
    // Only the overwriting copy goes through the installed service, which may treat the profile
    // file in its own way. Without that service the existing target is simply replaced.
    const AppServices& services = InstalledAppServices();
    if (services.installExportProfilesFile)
        return services.installExportProfilesFile(source, target) ? TRUE : FALSE;
    return CopyFile(source, target, FALSE);
}

// Answers for the one value name "Path", in upper or lower case. On FALSE `text` keeps what it
// held, which is why InitFolders tests for an empty folder as well.
BOOL CQELApp::FindAppPath(const char* value, CString& text) {
    // The program's own folder stands in for the program path key's "Path".
    if (!value || CompareNoCaseAscii(value, "Path") != 0)
        return FALSE;
    std::string folder = GetInstallationFolder();
    if (folder.empty())
        return FALSE;
    text = FromNativePath(folder);
    return TRUE;
}

// Compares the date UpdateUserData last wrote with the installer's stamp. Without a stamp the
// answer is TRUE, so the user's data is then looked at on each start.
BOOL CQELApp::IsUserDataOutdated() {
    time_t stamp = 0;
    if (!ReadInstallStamp(stamp))
        return TRUE;
    time_t userData = 0;
    ParseDateTime(ReadAppText(kSettingUserData), userData);
    m_userDataOutdated = userData < stamp;
    return m_userDataOutdated ? TRUE : FALSE;
}

void CQELApp::ImportPreviousAccounts() {
    // An unattended run asks nothing.
    if (m_commandLine.automatedRun)
        return;
    // With m_controlHeld set, the import goes ahead without a look at the dates.
    if (!m_controlHeld && !IsUserDataOutdated())
        return;
    // The migration writes into this folder, so it has to be known and present first.
    const CString dataFolder = GetHostingDataFolder();
    if (dataFolder.IsEmpty() || !EnsureFolderExists(dataFolder))
        return;
    MigrateHostingAccounts(dataFolder);
}

// Fills the folder globals in an order that later steps depend on: the installation folder first,
// since shortcuts, file copies and defaults are built from it, then the user's folders, the copies
// into them, and last the defaults. FALSE comes back only when no installation folder was found
// and m_controlHeld is not set. With it set, start-up goes on with an empty installation folder.
BOOL CQELApp::InitFolders(int) {
    CFolderGlobals& globals = FolderGlobals();
    CString installDir;
    ReadMachineProfileString(AppKey(kDirInstallDir).section, AppKey(kDirInstallDir).entry,
                             installDir);
    // The machine-wide value wins. The program's own folder is asked only when that value is
    // missing.
    if (installDir.IsEmpty()) {
        if (!FindAppPath("Path", installDir) || installDir.IsEmpty()) {
            if (!m_controlHeld) {
                AfxMessageBox(kInstallationMissing, MB_OK | MB_ICONSTOP);
                return FALSE;
            }
        } else {
            installDir = AppendSeparator(installDir);
            // The program sits in the installation's bin folder, so that last part is cut off.
            // Both tails are four characters long: "/opt/qel/bin" becomes "/opt/qel/bin/" and then
            // "/opt/qel/". The separator has to be added before the test, or the tail would not
            // match.
            if (EndsWithNoCase(installDir, "bin/") || EndsWithNoCase(installDir, "bin\\"))
                installDir = installDir.Left(installDir.GetLength() - 4);
        }
    }
    if (!installDir.IsEmpty()) {
        installDir = AppendSeparator(installDir);
        ExpandShortPathInPlace(installDir);
        // Expanding rewrites the path in place, so the closing separator is made sure of again
        // afterwards.
        installDir = AppendSeparator(installDir);
    }
    globals.installDir = installDir;

    CString siteFolder;
    CString projectsFolder;
    InitUserFolders(siteFolder, projectsFolder);
    // The site folder is the publish folder from here on: a supplied
    // profile file's missing folders are repaired to it as it is installed.
    globals.publishDir = siteFolder;
    UpdateUserData(globals.userProgramDataDir, globals.userSpellingDir);
    ImportPreviousAccounts();
    SetFolderDefaults(siteFolder, projectsFolder);

    // Sounds and music share one starting folder. When the system names no music folder, or it
    // cannot be made, the personal folder takes its place.
    std::string music = GetMusicFolder();
    if (!music.empty() && EnsureNativeFolderExists(music))
        globals.midiPath = FromNativePath(music);
    else
        globals.midiPath = globals.personalDir;
    globals.wavePath = globals.midiPath;

    // Has to follow SetFolderDefaults, which sets the purchase address anew and would drop the
    // addition. The "&" fits because that address already ends with a query. An empty affiliate
    // value reads as missing, so no bare "&" is added.
    CString affiliate;
    const AppSettingKey& key = AppKey(kSettingAffiliate);
    if (ReadMachineProfileString(key.section, key.entry, affiliate))
        globals.purchasePageURL += "&" + affiliate;
    return TRUE;
}

// One of the four folder values: the stored one (not on a first run), else
// the computed one, created quietly and saved. 1 stored, 2 computed, 0 none.
static int InitFolderValue(AppSetting id, const CString& computed, bool create, CString& folder) {
    // With an empty text as the current value, a first run, a missing entry and an empty entry all
    // come back empty, and one test covers the three.
    CString stored = StoredUnlessFirstRun(id, CString());
    if (!stored.IsEmpty()) {
        // A stored folder is taken as it is and not created here, even if it has gone since.
        folder = stored;
        return 1;
    }
    // Nothing is written for an empty path, so the next start tries to compute the folder again.
    // `folder` keeps its old content.
    if (computed.IsEmpty())
        return 0;
    folder = computed;
    if (create)
        EnsureFolderExists(folder, "", TRUE, nullptr);
    WriteAppText(id, folder);
    return 2;
}

// For documents in "/home/u/Documents" the computed folder is "/home/u/Documents/My QEL
// Projects/". Without a usable documents folder `computed` stays empty, and only a stored value
// can still give a result.
int CQELApp::InitPersonalDir(CString& folder) {
    std::string documents = GetDocumentsFolder();
    CString computed;
    if (!documents.empty() && EnsureNativeFolderExists(documents))
        computed = Folder(FromNativePath(documents), kPersonalFolderName);
    return InitFolderValue(kDirPersonalDir, computed, true, folder);
}

int CQELApp::InitAppDataDir(CString& folder) {
    return InitFolderValue(kDirAppDataDir, FromNativePath(GetApplicationDataFolder()), true,
                           folder);
}

// `create` is false, so the shared folder's path is recorded but the folder itself is not made.
int CQELApp::InitCommonAppDataDir(CString& folder) {
    return InitFolderValue(kDirCommAppDataDir, FromNativePath(GetCommonApplicationDataFolder()),
                           false, folder);
}

// The machine's value is only the starting point. Once it is saved for the user, the user's entry
// wins on later runs, and a changed machine value is seen only on a first run or when the user's
// entry is empty.
int CQELApp::InitCommonAppDir(CString& folder) {
    CString machine;
    const AppSettingKey& key = AppKey(kDirCommAppDir);
    ReadMachineProfileString(key.section, key.entry, machine);
    return InitFolderValue(kDirCommAppDir, machine, false, folder);
}

void CQELApp::InitUserFolders(CString& siteFolder, CString& projectsFolder) {
    CFolderGlobals& globals = FolderGlobals();
    // The personal folder comes first because the site, project, clipart and template folders lie
    // below it. The flag is true only when the folder was computed in this run, not when it was
    // read from the settings.
    m_personalDirComputed = InitPersonalDir(globals.personalDir) == 2;
    InitCommonAppDataDir(globals.commonAppDataDir);
    InitAppDataDir(globals.appDataDir);
    InitCommonAppDir(globals.commonAppDir);

    CString storedPreview;
    ReadUserProfileString(AppKey(kDirPreviewDir).section, AppKey(kDirPreviewDir).entry,
                          storedPreview);
    if (!SetPreviewDir(storedPreview))
        SetPreviewDir("");

    const CString& personal = globals.personalDir;
    siteFolder = Folder(personal, kSiteFolderName);
    projectsFolder = Folder(personal, kProjectsFolderName);
    globals.personalProjects = projectsFolder;
    // Both result paths are set by now, as the caller needs them either way. The folders and
    // shortcuts below are made only in the run that computes the personal folder. Later starts
    // find it stored and stop here, so a subfolder the user has deleted does not come back each
    // time.
    if (!m_personalDirComputed || personal.IsEmpty())
        return;
    EnsureFolderExists(siteFolder, "", TRUE, nullptr);
    EnsureFolderExists(projectsFolder, "", TRUE, nullptr);
    CString clipart = Folder(personal, kClipartFolderName);
    // The shortcut goes inside the user's folder, so it is tried only once that folder exists.
    if (EnsureFolderExists(clipart, "", TRUE, nullptr))
        LinkInstalledFolder(Folder(globals.installDir, "Clipart"), File(clipart, kClipartShortcut),
                            kClipartDescription);
    CString templates = Folder(personal, kTemplatesFolderName);
    if (EnsureFolderExists(templates, "", TRUE, nullptr))
        LinkInstalledFolder(Folder(globals.installDir, "Templates"),
                            File(templates, kTemplatesShortcut), kTemplatesDescription);
}

BOOL CQELApp::UpdateUserData(CString& programDataFolder, CString& spellingFolder) {
    const CFolderGlobals& globals = FolderGlobals();
    // Both paths are set before the date check, since they are needed for the globals even when
    // nothing has to be copied and the result is FALSE.
    programDataFolder = Folder(globals.appDataDir, "Bin");
    spellingFolder = Folder(globals.appDataDir, "Spelling");
    if (!IsUserDataOutdated())
        return FALSE;
    // The engine has to be tried before the copying, because ApplyUserFolder below hands it the
    // user's folder. A load that was already tried is not repeated.
    if (ProcessSpelling().State() == kSpellingNotTried)
        LoadSpellingEngine();
    if (!globals.appDataDir.IsEmpty()) {
        CString commonSpelling = Folder(globals.commonAppDir, "Spelling");
        // An empty common folder would make "Spelling" a relative path, found or missed by the
        // current directory. The installed folder is also checked before the user's is created, so
        // no empty folder is left behind when there is nothing to copy.
        if (!globals.commonAppDir.IsEmpty() && FolderExists(commonSpelling) &&
            EnsureFolderExists(spellingFolder, "", TRUE, nullptr)) {
            for (const char* name : kSpellingFiles)
                CopyUserFileIfNewer(File(commonSpelling, name), File(spellingFolder, name), false);
        }
        CString installBin = Folder(globals.installDir, "Bin");
        if (EnsureFolderExists(programDataFolder, "", TRUE, nullptr) &&
            !globals.installDir.IsEmpty() && FolderExists(installBin)) {
            // The address list belongs to the user, so false keeps one that is already there. The
            // profile file passes true and is replaced when the installed one is newer.
            CopyUserFileIfNewer(File(installBin, kUrlHistoryFile),
                                File(programDataFolder, kUrlHistoryFile), false);
            // The profile file lives in the application data folder itself,
            // where the publisher reads and saves it.
            CopyUserFileIfNewer(File(installBin, kProfilesFile),
                                File(globals.appDataDir, kProfilesFile), true);
        }
    }
    // The engine reads the user's word list and corrections from the copies
    // just made.
    if (!globals.appDataDir.IsEmpty())
        ProcessSpelling().ApplyUserFolder(ToNativePath(spellingFolder));
    // Written last, after the copies and the engine's update. The new date is later than the
    // installer's stamp, so IsUserDataOutdated answers FALSE until another installation writes a
    // newer stamp.
    CString now;
    FormatDateTime(std::time(nullptr), now);
    WriteAppText(kSettingUserData, now);
    return TRUE;
}

// Sets every value without a look at the stored settings. LoadDirectories reads the stored ones
// over these and leaves a default in place where nothing is stored, so it has to run after this
// method or its results are lost.
void CQELApp::SetFolderDefaults(const CString& siteFolder, const CString& projectsFolder) {
    CFolderGlobals& globals = FolderGlobals();
    const CString& install = globals.installDir;
    const CString& personal = globals.personalDir;
    CString bin = Folder(install, "Bin");

    globals.publishDir = siteFolder;
    globals.publishFile = File(siteFolder, "myproject.js");
    // The project path starts as a search pattern instead of a file. LoadDirectories keeps to the
    // same form.
    SetProjectPath(File(projectsFolder, "*.qel"));
    globals.projectExt = AppKey(kDirDOCEXT).defaultText;
    globals.imagePath = Folder(personal, kClipartFolderName);
    globals.imageExt = AppKey(kDirIMGEXT).defaultText;
    globals.imageSaveFolder = globals.imagePath;
    globals.midiExt = AppKey(kDirMIDEXT).defaultText;
    globals.waveExt = AppKey(kDirWAVEXT).defaultText;
    globals.textPath = projectsFolder;
    globals.textExt = AppKey(kDirTXTEXT).defaultText;
    globals.htmlPath = siteFolder;
    globals.htmlExt = AppKey(kDirHTMEXT).defaultText;
    // The script names are set before the paths, which are built from them.
    globals.htmlScriptFile = AppKey(kDirSCRFILE).defaultText;
    globals.htmlScriptPath = File(bin, globals.htmlScriptFile);
    globals.svgScriptFile = AppKey(kDirSCS19FL).defaultText;
    globals.svgScriptPath = File(bin, globals.svgScriptFile);
    globals.tempDir = siteFolder;
    globals.wordTempFile = File(personal, "temp.rtf");

    // Unlike `bin`, this form has no separator at its end, so code that adds a file name to it has
    // to put one in.
    globals.programFolder = JoinPath(install, "Bin");
    globals.readMePath = File(bin, "zkreadme.txt");
    CString tutorials = Folder(install, "Tutorials");
    globals.startTutorialPath = File(tutorials, "zkstart.qel");
    globals.tutorialProjectPath = File(tutorials, "zktut.qel");
    globals.tutorialPagePath = File(tutorials, "tobbintut.html");
    globals.templatePath = File(Folder(install, "Templates"), "*.qel");
    globals.effectsScriptFile = kEffectsScriptFile;
    globals.effectsScriptPath = File(bin, kEffectsScriptFile);
    globals.backupProjectPath = File(personal, "webackup.qel");

    globals.homePageURL = WebAddress("", true);
    globals.supportPageURL = WebAddress("support/", true);
    globals.forumPageURL = WebAddress("forum/", false);
    globals.storePageURL = WebAddress("store/", true);
    globals.newsletterPageURL = WebAddress("newsletter/", false);
    globals.productsPageURL = WebAddress("products/", true);
    globals.contactPageURL = WebAddress("contact/", false);
    // Has to end with the query, because InitFolders adds the affiliate value to it with "&".
    globals.purchasePageURL = WebAddress("purchase/", true);
}

// The reads leave their target untouched when no value is found, so each global must already hold
// its default.
void CQELApp::LoadDirectories() {
    CFolderGlobals& globals = FolderGlobals();
    auto section = [](AppSetting id) { return AppKey(id).section; };
    auto entry = [](AppSetting id) { return AppKey(id).entry; };

    GetProfileStringEx(section(kDirPUBDIR), entry(kDirPUBDIR), globals.publishDir);
    // Taken after PUBDIR is read, so it follows a stored publish folder and not the default.
    globals.publishFilePath = globals.publishDir;
    ReadUserProfileString(section(kDirPUBFILE), entry(kDirPUBFILE), globals.publishFile);

    globals.projectExt = AppKey(kDirDOCEXT).defaultText;
    // Starting from the current path keeps it when DOCPATH is not stored.
    CString projectPath = GetProjectPath();
    ReadUserProfileString(section(kDirDOCPATH), entry(kDirDOCPATH), projectPath);
    char folder[MAX_PATH];
    SetProjectPath(CString(GetFileDir(projectPath, folder)) + "*.qel");
    ReadUserProfileString(section(kDirDOCEXT), entry(kDirDOCEXT), globals.projectExt);

    // A first run takes these script values from the machine alone, so entries left in the user's
    // profile have no effect. Later runs prefer the user's value and fall back to the machine's.
    // An id added to this list needs a non-null `global` in the table.
    for (AppSetting id : {kDirSCRPATH, kDirSCS19PA, kDirSCS19FL}) {
        CString& value = globals.*AppKey(id).global;
        if (IsFirstRun())
            ReadMachineProfileString(section(id), entry(id), value);
        else
            GetProfileStringEx(section(id), entry(id), value);
    }
    // A machine value replaces the whole purchase address, including an affiliate part added
    // earlier.
    ReadMachineProfileString(section(kDirREGPATH), entry(kDirREGPATH), globals.purchasePageURL);

    // A first run ignores the user's stored folders and keeps the defaults, apart from the HTML
    // folder, which follows the publish folder read above.
    if (!IsFirstRun()) {
        for (AppSetting id : {kDirIMGPATH, kDirIMGEXT, kDirIMGSAVEPATH, kDirHTM20PA, kDirHTMEXT,
                              kDirTXTPATH, kDirTXTEXT, kDirTMPDIR, kDirWRDFILE})
            ReadUserProfileString(section(id), entry(id), globals.*AppKey(id).global);
    } else {
        globals.htmlPath = globals.publishFilePath;
    }
}

void CQELApp::SaveDirectories() {
    int count = 0;
    const AppSettingKey* keys = AppKeys(count);
    for (int i = 0; i < count; ++i) {
        const AppSettingKey& key = keys[i];
        // Entries such as InstallDir and PersonalDir are passed over here. InitFolderValue saves
        // the user's four base folders when it computes them.
        if (!key.savedAtExit)
            continue;
        // DOCPATH has a null `global` in the table, so it must branch off before the member
        // pointer is used. Another saved setting without a global would need a branch of its own.
        if (key.id == kDirDOCPATH)
            WriteAppText(key.id, GetProjectPath());
        else
            WriteAppText(key.id, FolderGlobals().*key.global);
    }
}

void CQELApp::LoadGeometryDefaults(BOOL read) {
    CString defaultText;
    // Gives "0 1 10", the same text as the table's default for this setting.
    defaultText.Format("%x %d %d", 0u, 1, 10);
    if (!read) {
        if (!CommandLine().automatedRun)
            WriteAppText(kSettingGeometry, defaultText);
        return;
    }
    // The empty default replaces the table's own, so a missing entry can be told from a stored one
    // and written out below.
    CString text = ReadAppText(kSettingGeometry, "");
    if (text.IsEmpty()) {
        WriteAppText(kSettingGeometry, defaultText);
        text = defaultText;
    }
    unsigned kind = 0;
    int parameter = 1;
    int third = 10;
    m_geometryDefaults[0] = 0;
    m_geometryDefaults[1] = 1;
    m_geometryDefaults[2] = 10;
    // The first number is hexadecimal, and two readable numbers are enough. "ff 2000 10" gives 255
    // and then 1, as 2000 is over the limit of 1024, while "ff 0" keeps the 0. "ff" alone matches
    // one number, and all the defaults set above stay.
    if (std::sscanf(text, "%x %d %d", &kind, &parameter, &third) >= 2) {
        m_geometryDefaults[0] = int(kind);
        m_geometryDefaults[1] =
            parameter < 0 || parameter > kGeometryParameterLimit ? 1 : parameter;
    }
    // The stroke colour and width of the new shapes drawn without a current
    // object to continue.
    SetNewShapeStroke({COLORREF(m_geometryDefaults[0]), m_geometryDefaults[1]});
}
