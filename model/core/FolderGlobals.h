// The program's folders, remembered file names and extensions, script-library
// locations and web addresses: process-wide texts that the application fills
// at start-up from the settings store and writes back at exit, and that the
// document and the publisher read. Beside them the checks that create, empty
// and validate folders. Paths are the program's 8-bit paths; the folders this
// system gives are absolute '/' paths ending with '/'. User-interface thread
// only: nothing here is protected.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

struct CFolderGlobals {
    CString installDir;          // InstallDir, the installation folder
    CString programFolder;       // InstallDir + "Bin"
    CString commonAppDir;        // CommAppDir
    CString appDataDir;          // AppDataDir, the user's data folder
    CString commonAppDataDir;    // CommAppDataDir
    CString personalDir;         // PersonalDir, "My QEL Projects" under the documents
    CString personalProjects;    // personal folder + "Projects"
    CString publishDir;          // PUBDIR
    CString publishFile;         // PUBFILE
    CString publishFilePath;     // folder and name of the publish file
    CString previewDir;          // PreviewDir
    CString projectExt;          // DOCEXT
    CString projectFileName;     // remembered by the project pickers
    CString templatePath;        // the template pickers' pattern
    CString imagePath;           // IMGPATH
    CString imageExt;            // IMGEXT
    CString imageFileName;       // last image file name
    CString imageSaveFolder;     // IMGSAVEPATH
    CString midiPath;            // MIDPATH
    CString midiExt;             // MIDEXT
    CString midiFileName;        // last MIDI file name
    CString wavePath;            // WAVPATH
    CString waveExt;             // WAVEXT
    CString waveFileName;        // last wave file name
    CString soundPath;           // the sound picker's last choice
    CString soundFileName;       // last sound file name
    CString textPath;            // TXTPATH
    CString textExt;             // TXTEXT
    CString textFileName;        // last text file name
    CString htmlPath;            // HTM20PA
    CString htmlExt;             // HTMEXT
    CString htmlFileName;        // last HTML file name
    CString wordTempFile;        // WRDFILE
    CString wordFilePath;        // the Word-file picker's choice
    CString tempDir;             // TMPDIR
    CString htmlScriptPath;      // SCRPATH
    CString htmlScriptFile;      // SCRFILE
    CString svgScriptPath;       // SCS19PA
    CString svgScriptFile;       // SCS19FL
    CString effectsScriptPath;   // the effects library beside the others
    CString effectsScriptFile;   // its file name
    CString pickedFileExt;       // extension of the last file picked
    CString browseStartFolder;   // the folder browser's first folder
    CString readMePath;          // InstallDir + "Bin/zkreadme.txt"
    CString tutorialPagePath;    // InstallDir + "Tutorials/tobbintut.html"
    CString startTutorialPath;   // InstallDir + "Tutorials/zkstart.qel"
    CString tutorialProjectPath; // InstallDir + "Tutorials/zktut.qel"
    CString backupProjectPath;   // personal folder + "webackup.qel"
    CString userProgramDataDir;  // AppDataDir + "Bin/": profiles and URL history
    CString userSpellingDir;     // AppDataDir + "Spelling/"
    CString homePageURL;
    CString supportPageURL;
    CString forumPageURL;
    CString newsletterPageURL;
    CString contactPageURL;
    CString storePageURL;
    CString productsPageURL;
    CString purchasePageURL;
    int firstRun = 0;
};

// The one set of globals.
CFolderGlobals& FolderGlobals();
// Every global back to empty (and not a first run), as before start-up.
void ResetFolderGlobals();

int IsFirstRun();
void SetFirstRun(int firstRun);

// Getters: the global's text, valid until the global changes. Those that
// name a folder make sure it ends with a separator first.
const char* GetInstallDir();
const char* GetAppDir();
const char* GetPreviewDir();
const char* GetPublishDir();
const char* GetPublishFile();
const char* GetPublishFilePath();
const char* GetTempDir();
const char* GetImagePath();
const char* GetWordTempFile();
const char* GetTextExt();
const char* GetHTMLScriptPath();
const char* GetHTMLScriptFile();
const char* GetSVGScriptPath();
const char* GetSVGScriptFile();
const char* GetEffectsScriptPath();
const char* GetEffectsScriptFile();
const char* GetReadMePath();
const char* GetTutorialPagePath();
const char* GetWavePath();
const char* GetMidiPath();
const char* GetTextPath();
const char* GetHTMLPath();
const char* GetProjectExt();
const char* GetImageExt();
const char* GetWaveExt();
const char* GetMidiExt();
const char* GetHTMLExt();
const char* GetLastImageFileName();
const char* GetHomePageURL();
// The program's web site: the home page's scheme and host with a closing
// "/", without the path and query the home page itself may carry; empty
// when the home page is no address.
CString GetHomeSiteRoot();
const char* GetSupportPageURL();
const char* GetForumPageURL();
const char* GetNewsletterPageURL();
const char* GetContactPageURL();
const char* GetStorePageURL();
const char* GetProductsPageURL();
const char* GetPurchasePageURL();

// PUBDIR with a separator ensured.
void SetPublishDir(CString folder);
// The publish file path, and PUBDIR and PUBFILE split from it.
void SetPublishFile(const char* path);
void SetHTMLScriptPath(const char* path);
void SetHTMLScriptFile(const char* name);
void SetSVGScriptPath(const char* path);
void SetSVGScriptFile(const char* name);
void SetEffectsScriptPath(const char* path);
void SetEffectsScriptFile(const char* name);

// The personal projects folder's "Mysite" folder, ending with a separator:
// where a new publishing profile publishes.
void GetDefaultSiteDir(CString& folder);
// The default preview folder, "Plenwick V2/Preview" in a folder of the user's
// own: the session's runtime folder ($XDG_RUNTIME_DIR), else the user's cache
// folder. Never the shared temporary folder, where another user could have
// put a link of that name for the preview to write through.
void GetTempPreviewDir(CString& folder);
// Makes a preview folder ready quietly: made when missing, and refused
// (FALSE, with the system error) when it is a link, belongs to another user
// or lies in a folder where another user could swap it. The default folder
// is also kept private (mode 0700).
BOOL EnsurePreviewFolder(const char* path, DWORD* error);
// A folder that EnsurePreviewFolder accepts becomes PreviewDir (TRUE);
// otherwise the default preview folder does (FALSE).
BOOL SetPreviewDir(const char* path);

// Deletes the entries of `folder` that match "*." + `pattern` ("*" matches
// every entry): files and links are removed (a link is never followed, so
// nothing outside the folder is touched); with `recurse`, matching
// sub-folders are emptied the same way and the folder itself is removed at
// the end. FALSE when nothing matched, when the folder is a link or cannot
// be read, and with `recurse` when the folder could not be removed.
BOOL DeleteFolderTree(const char* folder, const char* pattern, BOOL recurse);
// TRUE when the folder holds no entry, or does not exist.
BOOL IsFolderEmpty(const char* folder);
// Checks a relative sub-folder name a user typed; FALSE with the reason in
// `message` (left alone when the name is fine).
BOOL CheckSubFolderName(const char* name, CString& message);

// The error box of a preview that could not be opened: the title, the code,
// the system's text for it, the page's file name and the preview folder
// ("NULL" when none is given).
void ShowPreviewError(int code, const char* title, const char* pagePath, const char* folder);
