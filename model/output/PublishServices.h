// What the model asks of the publisher while it writes pages: the profile of
// the run in progress, the output-file sink that collects every file placed
// next to the pages, the sub-folders per kind of file, the progress log and
// the cancel flag, and where the script libraries lie. The publisher sits
// above the model, so it installs these functions when it starts; until then
// every call answers as outside a publish run (no profile, nothing collected,
// no sub-folder, no script library).
#pragma once

#include "imaging/PictureWrites.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <vector>

// The publisher's profile; only passed through by the model.
class CQELExportProfiles;

// Kinds of file that writers hand to the sink (the geometry kind codes
// select the picture sub-folders).
inline constexpr DWORD kOutputKindPage = 0;
// The picture a title is published as.
inline constexpr DWORD kOutputKindTitle = 4;
inline constexpr DWORD kOutputKindImage = 8;
inline constexpr DWORD kOutputKindPlainGeometry = 1024;
// The picture of an image form control.
inline constexpr DWORD kOutputKindForm = 0x2000;
inline constexpr DWORD kOutputKindSound = 0x10000;
inline constexpr DWORD kOutputKindMedia = 0x20000; // also script and style files
// Sub-folder code of the style files of split output.
inline constexpr DWORD kOutputSubKindCSS = 13;

struct PublishServices {
    // The profile being published, or null outside a publish run.
    CQELExportProfiles* (*getPublishing)() = nullptr;
    // The sink: does nothing and answers 0 without a profile or after a stop;
    // `subFolder` null or empty lets the profile choose by kind and sub-kind;
    // `option` 1 copies a local file also when addresses are relative.
    int (*addOutputFile)(CQELExportProfiles* profile, const char* localPath, DWORD kind,
                         DWORD subKind, const char* subFolder, int option) = nullptr;
    // The sub-folder the profile names for a kind of file.
    void (*getSubDirectory)(CQELExportProfiles* profile, DWORD kind, DWORD subKind,
                            CString& subFolder) = nullptr;
    // The sub-folder used outside a run or when the profile names none.
    void (*getDefaultSubDirectory)(DWORD kind, DWORD subKind, CString& subFolder) = nullptr;
    // One line of the progress log; non-zero asks the writer to stop.
    int (*addLogLine)(const char* text) = nullptr;
    // What the writers could not write, for the run's summary: a page the
    // run leaves out (`page` its name), or another file (`page` null), with
    // the file's path and why. Each is one error of the run.
    void (*reportNotWritten)(CQELExportProfiles* profile, const char* page, const char* path,
                             const char* why) = nullptr;
    // Non-zero once the user has cancelled the run.
    int (*isCancelled)() = nullptr;
    // The file stem the publisher derives from a media setting, for the
    // style files of split output.
    void (*getMediaFileStem)(int which, CString& stem) = nullptr;
    // The media text of a medium with its size placeholders expanded, for
    // the media rules and link elements of the page styles.
    void (*getMediaQuery)(int which, CString& query) = nullptr;
    // Full paths of the HTML and SVG script libraries that the pages load.
    const char* (*getHTMLScriptPath)() = nullptr;
    const char* (*getSVGScriptPath)() = nullptr;
    // The file a run hands on as the project file when it publishes it: the
    // project's own file, a copy of it without the secrets the project
    // holds, or null when it is left out of the site.
    const char* (*getPublishedProjectFile)() = nullptr;
};

// Media stems of the style files of split output.
inline constexpr int kMediaStemAll = 0;
inline constexpr int kMediaStemMain = 1;
inline constexpr int kMediaStemMainAlternate = 2;
inline constexpr int kMediaStemMobile = 3;
// Media whose texts the page styles write.
inline constexpr int kMediaQueryAll = 0;
inline constexpr int kMediaQueryMain = 1;
inline constexpr int kMediaQueryMainAlternate = 2;

// The installed set; the publisher replaces it as a whole.
inline PublishServices& InstalledPublishServices() {
    static PublishServices services;
    return services;
}
inline void InstallPublishServices(const PublishServices& services) {
    InstalledPublishServices() = services;
}

// A page written on a thread of its own keeps what it hands to the sink and
// to the log, and the run's own thread passes them on in page order: the
// sink and the log see a run the same whatever thread wrote each page.
class CPublishCallRecorder {
public:
    void AddOutputFile(CQELExportProfiles* profile, const char* localPath, DWORD kind,
                       DWORD subKind, const char* subFolder, int option);
    void AddLogLine(const char* text);
    void ReportNotWritten(CQELExportProfiles* profile, const char* page, const char* path,
                          const char* why);
    // A file shared by pages, handed on only while `mark` is 0 (and marked).
    void AddSharedOutputFile(DWORD* mark, CQELExportProfiles* profile, const char* localPath,
                             DWORD kind);
    // Passes everything on to the installed services and forgets it.
    void Replay();

    // A file handed over, for a page that carries its files inside itself.
    struct HandedFile {
        CString path;
        DWORD kind = 0;
        DWORD subKind = 0;
    };
    // Offers `carry` every file of the kinds `kinds` handed over without a
    // sub-folder of its own, in the order they came; the files it answers
    // true for (the page carries them) are not passed on.
    void CarryFiles(const std::vector<DWORD>& kinds,
                    const std::function<bool(const HandedFile&)>& carry);

private:
    enum class CallKind { kLog, kFile, kNotWritten };
    struct Call {
        CallKind callKind = CallKind::kLog;
        CQELExportProfiles* profile = nullptr;
        CString text; // the file's path or the log line
        bool hasPath = false;
        CString page; // of a report of what could not be written
        bool hasPage = false;
        CString why;
        DWORD kind = 0;
        DWORD subKind = 0;
        CString subFolder;
        bool hasSubFolder = false;
        int option = 0;
        DWORD* mark = nullptr; // the owner's published mark for a shared file
    };
    std::vector<Call> m_calls;
};

// The recorder of the calling thread, null where calls go straight on.
CPublishCallRecorder*& ThreadPublishRecorder();

// The calls the writers make, each answering as outside a run while nothing
// is installed.
inline CQELExportProfiles* GetPublishingProfile() {
    const PublishServices& services = InstalledPublishServices();
    return services.getPublishing ? services.getPublishing() : nullptr;
}
inline int AddOutputFile(CQELExportProfiles* profile, const char* localPath, DWORD kind,
                         DWORD subKind, const char* subFolder, int option) {
    // A picture a page carries inside itself has no file to hand on.
    if (IsPictureCaptured(localPath))
        return profile ? 1 : 0;
    if (CPublishCallRecorder* recorder = ThreadPublishRecorder()) {
        recorder->AddOutputFile(profile, localPath, kind, subKind, subFolder, option);
        return profile ? 1 : 0;
    }
    const PublishServices& services = InstalledPublishServices();
    if (!services.addOutputFile)
        return 0;
    // The sink reads the file: a rendered picture must be on disk first.
    if (localPath)
        WaitForPictureWrite(localPath);
    return services.addOutputFile(profile, localPath, kind, subKind, subFolder, option);
}
inline void GetProfileSubDirectory(CQELExportProfiles* profile, DWORD kind, DWORD subKind,
                                   CString& subFolder) {
    const PublishServices& services = InstalledPublishServices();
    if (services.getSubDirectory)
        services.getSubDirectory(profile, kind, subKind, subFolder);
    else
        subFolder.Empty();
}
inline void GetDefaultSubDirectory(DWORD kind, DWORD subKind, CString& subFolder) {
    const PublishServices& services = InstalledPublishServices();
    if (services.getDefaultSubDirectory)
        services.getDefaultSubDirectory(kind, subKind, subFolder);
    else
        subFolder.Empty();
}
// A file that several pages may use (a picture, a sound) goes to the sink
// once per run: the first page in page order that uses it hands it on and
// sets its owner's published mark. Pages written on other threads leave
// the mark to the run's own thread, which reads and sets it as it passes
// their calls on in page order.
inline void AddSharedOutputFile(DWORD& mark, CQELExportProfiles* profile, const char* localPath,
                                DWORD kind) {
    if (CPublishCallRecorder* recorder = ThreadPublishRecorder()) {
        recorder->AddSharedOutputFile(&mark, profile, localPath, kind);
        return;
    }
    if (mark != 0)
        return;
    AddOutputFile(profile, localPath, kind, 0, nullptr, 0);
    mark = 1;
}

// Names in the run's summary a page the run leaves out (`page` its name) or
// another file the writers could not write (`page` null), and why.
inline void ReportNotWritten(CQELExportProfiles* profile, const char* page, const char* path,
                             const char* why) {
    if (CPublishCallRecorder* recorder = ThreadPublishRecorder()) {
        recorder->ReportNotWritten(profile, page, path, why);
        return;
    }
    const PublishServices& services = InstalledPublishServices();
    if (services.reportNotWritten)
        services.reportNotWritten(profile, page, path, why);
}

inline int IsPublishCancelled();
inline int AddPublishLogLine(const char* text) {
    if (CPublishCallRecorder* recorder = ThreadPublishRecorder()) {
        recorder->AddLogLine(text);
        return IsPublishCancelled();
    }
    const PublishServices& services = InstalledPublishServices();
    return services.addLogLine ? services.addLogLine(text) : 0;
}
inline int IsPublishCancelled() {
    const PublishServices& services = InstalledPublishServices();
    return services.isCancelled ? services.isCancelled() : 0;
}

// Null while no path is installed.
inline const char* GetHTMLScriptLibraryPath() {
    const PublishServices& services = InstalledPublishServices();
    return services.getHTMLScriptPath ? services.getHTMLScriptPath() : nullptr;
}
inline const char* GetSVGScriptLibraryPath() {
    const PublishServices& services = InstalledPublishServices();
    return services.getSVGScriptPath ? services.getSVGScriptPath() : nullptr;
}

// Outside a run the stems are the plain media names.
inline void GetMediaFileStem(int which, CString& stem) {
    const PublishServices& services = InstalledPublishServices();
    if (services.getMediaFileStem) {
        services.getMediaFileStem(which, stem);
        return;
    }
    static const char* const kPlainStems[] = {"all", "screen", "print", "handheld"};
    stem = which >= 0 && which < 4 ? kPlainStems[which] : "";
}
