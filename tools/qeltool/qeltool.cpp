// Looks inside project files: `qeltool dump FILE` prints what a load gives as
// JSON, `qeltool dump FILE --append OTHER` what appending OTHER to it gives,
// `qeltool resave IN OUT [--version 224|225]` loads and saves again,
// `qeltool render FILE PAGE OUT.png [--scale S] [--quality plain|high]` draws
// one page (its number in page order from 1, or its name) into a PNG file,
// plain without smoothing, high with it. `qeltool publish FILE OUTDIR [--svg]
// [--kind static|dynamic|effects|auto] [--pages A-B]` writes the pages (all,
// or positions A to B in page order) as HTML, or as SVG, of the kind the
// project's export settings name or the one asked for, into OUTDIR with the
// files they link gathered beside them, and prints every file the run left
// whole in OUTDIR; files that were missing or could not be copied or
// written, and pages it could not publish, are named with why in the run's
// summary on standard error. `qeltool
// cells FILE PAGE` prints the cell rectangles of every table on the page, as
// the drawing lays them out, in page pixels: one JSON line per table, nested
// tables after the table that holds them. `qeltool dirs` runs the
// program's start-up steps for its settings and folders and prints the
// folders, file names and first-run state they give, as JSON. The exit
// status is the codec's result, 0 on success; 64 for bad arguments, 65 for a
// page the project does not have, 6 when the picture or a page cannot be
// written, 66 for a name the program's 8-bit text cannot hold. `qeltool upload PROFILES INDEX
// FOLDER [--ca-file FILE]` sends every file below FOLDER to the server of the profile in slot INDEX
// of the profile file PROFILES, into the same sub-folders, and prints the run's log; FILE names the
// certificates a server's chain may end in. It exits with 7 when a file was not sent or the server
// could not be reached.

#include "app/DocumentBridge.h"
#include "app/PreviewBrowsers.h"
#include "app/QELApp.h"
#include "document/QELDoc.h"
#include "model/content/table/Table.h"
#include "model/core/Coordinates.h"
#include "model/core/FolderGlobals.h"
#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/output/PublishServices.h"
#include "model/page/QELScene.h"
#include "model/project/ModelSetup.h"
#include "model/project/ProjectCodec.h"
#include "model/project/ProjectFile.h"
#include "publish/ExportProfiles.h"
#include "publish/Progress.h"
#include "publish/PublishDestination.h"
#include "publish/Sink.h"
#include "publish/TransferLibrary.h"
#include "tools/qeltool/JsonWriter.h"
#include "tools/qeltool/ProjectDump.h"
#include "tools/qeltool/edit/EditScript.h"

#include "platform/base/LeakChecks.h"
#include "platform/base/NativePath.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

void PrintProjectJson(int result, int version) {
    if (!WriteProjectJson(stdout, result, version) || std::fputs("\n", stdout) < 0)
        std::fprintf(stderr, "qeltool: the dump could not be written whole\n");
}

int Dump(const char* path) {
    int version = 0;
    int result = LoadProjectFile(path, 0, &version);
    PrintProjectJson(result, version);
    return result;
}

// The result and version are those of the append; a project that does not
// load is reported as `dump` reports it, and nothing is appended.
int DumpAppended(const char* path, const char* appended) {
    int version = 0;
    int result = LoadProjectFile(path, 0, &version);
    if (result == 0) {
        version = 0;
        result = LoadProjectFile(appended, kDocumentAppend, &version);
    }
    PrintProjectJson(result, version);
    return result;
}

int Resave(const char* in, const char* out, int version) {
    DWORD documentFlags = 0;
    int result = LoadProjectFile(in, 0, nullptr, &documentFlags);
    if (result != 0) {
        std::fprintf(stderr, "qeltool: loading %s gives %d\n", in, result);
        return result;
    }
    // The relative-paths option of the file goes on to the new one.
    result = SaveProjectFile(out, version, documentFlags & kDocumentRelativePaths);
    if (result != 0)
        std::fprintf(stderr, "qeltool: saving %s gives %d\n", out, result);
    return result;
}

constexpr int kUsageStatus = 64;
constexpr int kNoSuchPageStatus = 65;
constexpr int kWriteFailure = 6;
constexpr int kUploadFailure = 7;
constexpr int kNameRefusedStatus = 66;
constexpr double kMaxRenderScale = 16.0;

struct RenderOptions {
    double scale = 1.0;
    bool highQuality = false;
};

// A number is a position in page order from 1; anything else a page name.
CQELScene* FindPage(const char* page) {
    char* end = nullptr;
    const long number = std::strtol(page, &end, 10);
    if (end != page && *end == '\0')
        return number >= 1 && number < CQELScene::GetCount() ? GetScene(int(number)) : nullptr;
    return FindSceneByName(page);
}

int Render(const char* path, const char* pageText, const char* out, const RenderOptions& options) {
    int result = LoadProjectFile(path, 0, nullptr);
    if (result != 0) {
        std::fprintf(stderr, "qeltool: loading %s gives %d\n", path, result);
        return result;
    }
    CQELScene* page = FindPage(pageText);
    if (!page) {
        std::fprintf(stderr, "qeltool: %s has no page %s\n", path, pageText);
        return kNoSuchPageStatus;
    }
    RECT pageRect = page->GetPageRect();
    if (pageRect.right <= pageRect.left || pageRect.bottom <= pageRect.top)
        pageRect = RECT{0, 0, CQELMain::GetTargetWidth(kTargetCurrent),
                        CQELMain::GetTargetHeight(kTargetCurrent)};
    const int width = int(std::lround((pageRect.right - pageRect.left) * options.scale));
    const int height = int(std::lround((pageRect.bottom - pageRect.top) * options.scale));
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "qeltool: page %s has no area at scale %g\n", pageText, options.scale);
        return kUsageStatus;
    }

    BITMAPINFO info{};
    info.bmiHeader =
        BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) {
        std::fprintf(stderr, "qeltool: no raster of %d x %d\n", width, height);
        return kWriteFailure;
    }
    CDC dc;
    dc.Attach(::CreateCompatibleDC(nullptr));
    HGDIOBJ previous = ::SelectObject(dc.GetSafeHdc(), bitmap);
    CQELMain::Thread().antiAliasing = options.highQuality ? 1 : 0;
    page->DrawOffscreen(&dc, pageRect, RECT{0, 0, width, height}, FALSE);
    ::SelectObject(dc.GetSafeHdc(), previous);
    ::DeleteDC(dc.Detach());
    const BOOL saved = ::SaveBitmapPng(bitmap, out);
    ::DeleteObject(bitmap);
    if (!saved) {
        std::fprintf(stderr, "qeltool: cannot write %s\n", out);
        return kWriteFailure;
    }
    return 0;
}

// The table's cells under its object's transform, composed onto the one in
// force as the drawing composes it; a nested table is placed into its cell
// as the drawing places it, and put back afterwards.
void PrintTableCells(CQELObject* object) {
    auto* table = dynamic_cast<CQELTable*>(object->GetGeometry());
    if (!table)
        return;
    CQELMain::PushObjectTransform(object->GetLayoutTransform(),
                                  table->GetTransformFlags() & ~kTransformFromIdentity);
    const std::vector<CQELTable::CellRect> cells = table->GetCellRects();
    std::string line = "{\"table\":" + Quote(object->GetName()) + ",\"cells\":[";
    for (size_t i = 0; i < cells.size(); ++i) {
        const RECT rect = CQELMain::TransformRectToScreen(cells[i].rect);
        char entry[160];
        std::snprintf(entry, sizeof entry,
                      "%s{\"index\":%d,\"left\":%d,\"top\":%d,\"right\":%d,\"bottom\":%d}",
                      i ? "," : "", cells[i].index, int(rect.left), int(rect.top), int(rect.right),
                      int(rect.bottom));
        line += entry;
    }
    std::printf("%s]}\n", line.c_str());
    // A damaged file's padding can be anything: the padded box is held to
    // the coordinate range.
    const int64_t padding = table->GetCellPadding();
    for (const CQELTable::CellRect& cell : cells) {
        CQELObject* member = table->GetCellObjectAt(cell.index);
        if (!member || !dynamic_cast<CQELTable*>(member->GetGeometry()))
            continue;
        const DWORD lock = member->GetLock();
        CTransformBlock block{};
        RECT box{};
        member->GetTransformState(block, box);
        CQELGeometry* enclosing = member->GetEnclosingGroup();
        member->SetLock(0);
        member->SetEnclosingGroup(nullptr);
        table->PlaceCellObject(
            cell.index, SaturateCoordinate(cell.rect.left + padding),
            SaturateCoordinate(cell.rect.top + padding),
            SaturateCoordinate(int64_t(cell.rect.right) - cell.rect.left - 2 * padding),
            SaturateCoordinate(int64_t(cell.rect.bottom) - cell.rect.top - 2 * padding));
        member->SetEnclosingGroup(enclosing);
        PrintTableCells(member);
        member->SetTransformState(block, box);
        member->SetLock(lock);
    }
    CQELMain::PopTransform();
}

int Cells(const char* path, const char* pageText) {
    int result = LoadProjectFile(path, 0, nullptr);
    if (result != 0) {
        std::fprintf(stderr, "qeltool: loading %s gives %d\n", path, result);
        return result;
    }
    CQELScene* page = FindPage(pageText);
    if (!page) {
        std::fprintf(stderr, "qeltool: %s has no page %s\n", path, pageText);
        return kNoSuchPageStatus;
    }
    for (int position = 1; position < page->GetUsedCount(); ++position) {
        int at = position;
        CQELObject* object = page->GetObjectAt(at);
        if (object && !object->GetEnclosingGroup())
            PrintTableCells(object);
    }
    return 0;
}

// The options after the three operands of `render`; false on anything else.
bool ParseRenderOptions(int argc, char** argv, int first, RenderOptions& options) {
    for (int i = first; i < argc; i += 2) {
        if (i + 1 >= argc)
            return false;
        if (std::strcmp(argv[i], "--scale") == 0) {
            char* end = nullptr;
            options.scale = std::strtod(argv[i + 1], &end);
            if (end == argv[i + 1] || *end != '\0' || !(options.scale > 0) ||
                options.scale > kMaxRenderScale)
                return false;
        } else if (std::strcmp(argv[i], "--quality") == 0) {
            if (std::strcmp(argv[i + 1], "plain") == 0)
                options.highQuality = false;
            else if (std::strcmp(argv[i + 1], "high") == 0)
                options.highQuality = true;
            else
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// The pages are written with their script data inline and every linked file
// gathered into the output folder, so that the folder stands on its own.
constexpr DWORD kPublishRunFlags = kDocTypeHtmlGroup | kOutputGatherFiles | kOutputNoScriptDataFile;

// The page kinds a run may ask for, by format: the HTML ones and the SVG
// ones of the project's output word.
constexpr DWORD kHtmlKindBits = kPageKindHtmlMask;
constexpr DWORD kSvgKindBits = kPageKindSvgMask | kPageKindAutomaticSvg;

struct PublishOptions {
    bool svg = false;
    const char* kind = nullptr; // null: the project's own choice
    int firstPage = 1;
    int lastPage = CQELScene::kMaxPages;
};

struct KindName {
    const char* name;
    DWORD html; // 0: not a kind of this format
    DWORD svg;
};
// "auto" chooses each page's kind from what its objects do, the road on
// which a page with mouse effects gets the effect functions.
constexpr KindName kKindNames[] = {
    {"static", kPageKindHtmlStatic, kPageKindSvgStatic},
    {"dynamic", kPageKindHtmlScripted, kPageKindSvgScripted},
    {"effects", kPageKindHtmlPlain, 0},
    {"auto", kPageKindAutomaticHtml, kPageKindAutomaticSvg},
};

// The page-kind bits of the run: the named kind, or those of the project's
// output word for the format; 0 for a kind the format does not have.
DWORD PublishKindBits(const PublishOptions& options, DWORD projectFlags) {
    if (!options.kind)
        return projectFlags & (options.svg ? kSvgKindBits : kHtmlKindBits);
    for (const KindName& kind : kKindNames)
        if (std::strcmp(kind.name, options.kind) == 0)
            return options.svg ? kind.svg : kind.html;
    return 0;
}

// "A-B" with 1 <= A <= B.
bool ParsePageRange(const char* text, PublishOptions& options) {
    int first = 0;
    int last = 0;
    char extra = 0;
    if (std::sscanf(text, "%d-%d%c", &first, &last, &extra) != 2 || first < 1 || last < first)
        return false;
    options.firstPage = first;
    options.lastPage = last;
    return true;
}

bool ParsePublishOptions(int argc, char** argv, int first, PublishOptions& options) {
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "--svg") == 0)
            options.svg = true;
        else if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc)
            options.kind = argv[++i];
        else if (std::strcmp(argv[i], "--pages") == 0 && i + 1 < argc)
            return ParsePageRange(argv[++i], options) &&
                   ParsePublishOptions(argc, argv, i + 1, options);
        else
            return false;
    }
    return true;
}

// The application's publisher gives the paths of the script libraries in
// its Bin folder; qeltool's sink takes the ones built beside it.
void InstallBuildTreeScriptPaths() {
    PublishServices services = InstalledPublishServices();
    services.getHTMLScriptPath = [] { return QEL_SCRIPT_LIBRARY_DIR "/xuhtm25.js"; };
    services.getSVGScriptPath = [] { return QEL_SCRIPT_LIBRARY_DIR "/xusvg25.js"; };
    InstallPublishServices(services);
}

// A disk destination that gathers every file the pages link into the output
// folder, each in the folder itself.
CPublishDestination GatheringDiskDestination(const std::string& folder) {
    CPublishDestination destination;
    destination.name = "qeltool";
    destination.destination = kDestinationDisk;
    destination.flags = kProfileGatherAll;
    destination.path = folder.c_str();
    destination.relativeAddresses = true;
    return destination;
}

int Publish(const char* path, const char* outDir, const PublishOptions& options) {
    // The run header names the transfer library's version, and a run to a
    // folder sends nothing: the line is read while the project loads.
    const TransferLibraryPreload transferLibrary(TransferLibraryPreload::Use::kVersionLineOnly);
    int result = LoadProjectFile(path, 0, nullptr);
    if (result != 0) {
        std::fprintf(stderr, "qeltool: loading %s gives %d\n", path, result);
        return result;
    }
    const DWORD kinds = PublishKindBits(options, CQELMain::GetOutputFlags());
    const DWORD runFlags = kPublishRunFlags | (options.svg ? kOutputSvg : kOutputHtml) | kinds;
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error || !std::filesystem::is_directory(outDir)) {
        std::fprintf(stderr, "qeltool: cannot make the folder %s\n", outDir);
        return kWriteFailure;
    }
    std::string folder = outDir;
    if (folder.back() != '/')
        folder += '/';
    CPublishSink sink(GatheringDiskDestination(folder));
    sink.Install();
    InstallBuildTreeScriptPaths();
    CHeadlessProgress progress;
    if (!sink.WriteTransferHeader(&progress, CQELScene::GetCount(), nullptr)) {
        std::fprintf(stderr, "%s\n", progress.Text().c_str());
        return kWriteFailure;
    }
    int first = options.firstPage;
    int last = options.lastPage;
    CQELMain::PublishError publishError;
    const int written = CQELMain::PublishPages(&first, &last, folder.c_str(), "", "", nullptr, 0,
                                               runFlags, &publishError);
    sink.WriteTransferSummary();
    for (const CString& file : sink.Written())
        std::printf("%s\n", file.GetString());
    // Files that were missing or could not be copied or written, and pages
    // left out, are named in the summary at the end of the log.
    if (sink.ErrorCount() != 0)
        std::fprintf(stderr, "%s\n", progress.Text().c_str());
    if (written != 0) {
        std::fprintf(stderr, "qeltool: cannot write %s (error %d)\n", publishError.path.GetString(),
                     written);
        return kWriteFailure;
    }
    return sink.WriteFailed() ? kWriteFailure : 0;
}

// The project previewed as the program's preview commands do: its current
// page (or page N of the page order) written into the user's preview folder
// and opened in the browser chosen in the preview browser list.
int Preview(const char* path, int page, bool svg) {
    CQELApp app;
    if (!app.InitSettingsAndFolders()) {
        std::fprintf(stderr, "qeltool: the installation folder cannot be found\n");
        return kWriteFailure;
    }
    LoadBrowserList(false);
    InstallProgramDocumentServices(nullptr);
    InstallBuildTreeScriptPaths();
    CQELDoc document;
    document.OnNewDocument();
    if (!document.OpenProject(path, kOpenProject) || document.LastLoadResult() != 0)
        return document.LastLoadResult() != 0 ? document.LastLoadResult() : kResultReadFailure;
    if (page > 0) {
        CQELScene* scene = GetScene(page);
        if (!scene || page >= CQELScene::GetCount()) {
            std::fprintf(stderr, "qeltool: %s has no page %d\n", path, page);
            return kUsageStatus;
        }
        scene->MakeCurrent();
    }
    const BOOL previewed = svg ? document.OnPreviewSvgPage() : document.OnPreviewHtmlPage();
    return previewed ? 0 : kWriteFailure;
}

// The folders as start-up leaves them, by their settings names.
int Dirs() {
    CQELApp app;
    if (!app.InitSettingsAndFolders()) {
        std::fprintf(stderr, "qeltool: the installation folder cannot be found\n");
        return kWriteFailure;
    }
    const CFolderGlobals& folders = FolderGlobals();
    JsonWriter json;
    json.Open(nullptr, '{');
    json.Number("firstRun", IsFirstRun());
    json.Number("userDataOutdated", app.IsUserDataOutdatedFlag() ? 1 : 0);
    const struct {
        const char* name;
        const CString& value;
    } texts[] = {
        {"InstallDir", folders.installDir},
        {"ProgramFolder", folders.programFolder},
        {"PersonalDir", folders.personalDir},
        {"AppDataDir", folders.appDataDir},
        {"CommAppDataDir", folders.commonAppDataDir},
        {"CommAppDir", folders.commonAppDir},
        {"UserProgramDataDir", folders.userProgramDataDir},
        {"UserSpellingDir", folders.userSpellingDir},
        {"PreviewDir", folders.previewDir},
        {"PUBDIR", folders.publishDir},
        {"PUBFILE", folders.publishFile},
        {"DOCEXT", folders.projectExt},
        {"IMGPATH", folders.imagePath},
        {"IMGEXT", folders.imageExt},
        {"IMGSAVEPATH", folders.imageSaveFolder},
        {"MIDPATH", folders.midiPath},
        {"MIDEXT", folders.midiExt},
        {"WAVPATH", folders.wavePath},
        {"WAVEXT", folders.waveExt},
        {"TXTPATH", folders.textPath},
        {"TXTEXT", folders.textExt},
        {"HTM20PA", folders.htmlPath},
        {"HTMEXT", folders.htmlExt},
        {"SCRPATH", folders.htmlScriptPath},
        {"SCRFILE", folders.htmlScriptFile},
        {"SCS19PA", folders.svgScriptPath},
        {"SCS19FL", folders.svgScriptFile},
        {"EffectsScriptPath", folders.effectsScriptPath},
        {"TMPDIR", folders.tempDir},
        {"WRDFILE", folders.wordTempFile},
        {"BackupProject", folders.backupProjectPath},
        {"StartTutorial", folders.startTutorialPath},
    };
    json.Text("DOCPATH", GetProjectPath());
    for (const auto& text : texts)
        json.Text(text.name, text.value);
    json.Close('}');
    std::printf("%s\n", json.Take().c_str());
    return 0;
}

// The files below `folder`, each with its sub-folder ("" or "a/b/"), in
// name order.
std::vector<std::pair<std::string, std::string>> FilesBelow(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        std::string subFolder =
            it->path().parent_path().lexically_relative(folder).generic_string();
        subFolder = subFolder == "." ? "" : subFolder + "/";
        files.emplace_back(it->path().string(), subFolder);
    }
    std::sort(files.begin(), files.end());
    return files;
}

int Upload(const char* profileFile, const char* indexText, const char* folder, const char* caFile) {
    // The profile file is read, never written back.
    SetAutomatedPublishRun(true);
    ReadProfilesFile(profileFile);
    char* end = nullptr;
    const long index = std::strtol(indexText, &end, 10);
    const CQELExportProfiles* profile =
        end != indexText && *end == '\0' && index >= 0 && index < CQELExportProfiles::GetCount()
            ? CQELExportProfiles::GetAt(int(index))
            : nullptr;
    if (!profile || !profile->IsFTPDestination()) {
        std::fprintf(stderr, "qeltool: %s has no FTP profile %s\n", profileFile, indexText);
        return kUsageStatus;
    }
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "qeltool: %s is no folder\n", folder);
        return kUsageStatus;
    }
    CPublishDestination destination = MakePublishDestination(*profile);
    std::string local = folder;
    if (local.back() != '/')
        local += '/';
    destination.path = local.c_str();
    destination.caFile = caFile ? caFile : "";
    destination.ftpdir.Trim();
    if (!destination.ftpdir.IsEmpty())
        EnsureSlashesAround(destination.ftpdir);
    const auto files = FilesBelow(local);

    CPublishSink sink(destination);
    sink.SetUserInterfaceShown(false);
    CHeadlessProgress progress;
    int sent = 0;
    if (sink.WriteTransferHeader(&progress, int(files.size()), nullptr)) {
        for (const auto& [path, subFolder] : files)
            sink.AddOutputFile(path.c_str(), 0, 0, subFolder.c_str(), 0);
        sent = sink.TransferFiles();
        sink.WriteTransferSummary();
    }
    std::printf("%s\n", progress.Text().c_str());
    return sent && sink.ErrorCount() == 0 ? 0 : kUploadFailure;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: qeltool dump FILE [--append OTHER]\n"
                 "       qeltool resave IN OUT [--version 224|225]\n"
                 "       qeltool render FILE PAGE OUT.png [--scale S] [--quality plain|high]\n"
                 "       qeltool publish FILE OUTDIR [--svg] [--kind static|dynamic|effects|auto]\n"
                 "                       [--pages A-B]\n"
                 "       qeltool cells FILE PAGE\n"
                 "       qeltool preview FILE [--page N] [--svg]\n"
                 "       qeltool upload PROFILES INDEX FOLDER [--ca-file FILE]\n"
                 "       qeltool edit IN SCRIPT OUT\n"
                 "       qeltool dirs\n");
    return kUsageStatus;
}

// A command that loaded a project and wrote what it writes (its files are
// closed) ends the process here: the project's records, the libraries and
// the heap go back to the system at once instead of one by one, which for a
// large project takes longer than writing its pages.
int Finished(int status) {
    if (!kLooksForLeaks) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace

// Exit statuses hold one byte: a newer-version result (version * 65536 + 3)
// exits with its low byte, 3; the JSON of `dump` carries the whole value.
int ExitStatus(int result) {
    return result & 0xFF;
}

// The arguments in the program's 8-bit text: file names and page names come
// as UTF-8. A word that text cannot hold ends the tool with why.
static bool TakeArguments(int argc, char** argv, std::vector<std::string>& words) {
    for (int i = 0; i < argc; ++i) {
        CString text;
        if (!ProgramPathFromNative(argv[i], text)) {
            std::fprintf(stderr, "qeltool: %s\n", RefusedNameMessage(argv[i]).c_str());
            return false;
        }
        words.emplace_back(text.GetString());
    }
    return true;
}

int main(int argc, char** argv) {
    std::vector<std::string> words;
    if (!TakeArguments(argc, argv, words))
        return kNameRefusedStatus;
    std::vector<char*> converted;
    for (std::string& word : words)
        converted.push_back(word.data());
    converted.push_back(nullptr);
    argv = converted.data();
    // Whatever a command loads is freed when main returns, or with the
    // process when the command ends it (Finished).
    const ModelLifetime model;
    CQELMain first; // the first model object sets the project-wide defaults
    // As the program does when it starts: the preview and viewport settings
    // come from the user's settings, and a load of an older file keeps them.
    CQELMain::LoadPreviewSettings();
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0)
        return Finished(ExitStatus(Dump(argv[2])));
    if (argc == 5 && std::strcmp(argv[1], "dump") == 0) {
        if (std::strcmp(argv[3], "--append") != 0)
            return Usage();
        return Finished(ExitStatus(DumpAppended(argv[2], argv[4])));
    }
    if ((argc == 4 || argc == 6) && std::strcmp(argv[1], "resave") == 0) {
        int version = kCurrentFileVersion;
        if (argc == 6) {
            if (std::strcmp(argv[4], "--version") != 0)
                return Usage();
            version = std::atoi(argv[5]);
            if (version != kCurrentFileVersion && version != kPreviousFileVersion)
                return Usage();
        }
        return Finished(ExitStatus(Resave(argv[2], argv[3], version)));
    }
    if (argc >= 5 && std::strcmp(argv[1], "render") == 0) {
        RenderOptions options;
        if (!ParseRenderOptions(argc, argv, 5, options))
            return Usage();
        return Finished(ExitStatus(Render(argv[2], argv[3], argv[4], options)));
    }
    if (argc == 5 && std::strcmp(argv[1], "edit") == 0)
        return ExitStatus(RunEditScript(argv[2], argv[3], argv[4], stdout));
    if (argc == 2 && std::strcmp(argv[1], "dirs") == 0)
        return Dirs();
    if (argc == 4 && std::strcmp(argv[1], "cells") == 0)
        return Finished(ExitStatus(Cells(argv[2], argv[3])));
    if (argc >= 3 && std::strcmp(argv[1], "preview") == 0) {
        int page = 0;
        bool svg = false;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--svg") == 0)
                svg = true;
            else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc &&
                     std::atoi(argv[i + 1]) > 0)
                page = std::atoi(argv[++i]);
            else
                return Usage();
        }
        return ExitStatus(Preview(argv[2], page, svg));
    }
    if (argc >= 4 && std::strcmp(argv[1], "publish") == 0) {
        PublishOptions options;
        if (!ParsePublishOptions(argc, argv, 4, options) || !*argv[3])
            return Usage();
        if (options.kind && PublishKindBits(options, 0) == 0) {
            std::fprintf(stderr, "qeltool: no %s page kind \"%s\"\n", options.svg ? "SVG" : "HTML",
                         options.kind);
            return Usage();
        }
        return Finished(ExitStatus(Publish(argv[2], argv[3], options)));
    }
    if ((argc == 5 || argc == 7) && std::strcmp(argv[1], "upload") == 0) {
        if (argc == 7 && std::strcmp(argv[5], "--ca-file") != 0)
            return Usage();
        return Upload(argv[2], argv[3], argv[4], argc == 7 ? argv[6] : nullptr);
    }
    return Usage();
}
