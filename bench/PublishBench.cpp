// Publishing a whole project: 100 pages holding 5 000 objects of every built
// kind (rectangles, ellipses, polygons, paths, groups with their members,
// images with small pictures, and text objects: titles, counters and rich
// text, about a quarter of the objects), written by the page-set driver into a
// temporary folder as dynamic HTML pages and as SVG pages, beside `cp -r` of
// the published folder; both into empty folders, and both over the files
// they wrote before. `vsCopy` is the median over the iterations of the
// publish time over the copy's, `copyTime` the copy's mean time per
// iteration in seconds. Before timing, one run checks that every page was
// handed to the output-file sink exactly once.
#include "BenchFolder.h"
#include "BenchSupport.h"

#include "document/QELDoc.h"
#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "model/components/QELAttribute.h"
#include "model/content/text/Text.h"
#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/path/Path.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/output/OutputFileSink.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "publish/ExportProfiles.h"
#include "publish/PublishDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kPageCount = 100;
constexpr int kObjectsPerPage = 50; // 5 000 objects in all, group members included
constexpr int kPageWidth = 1000;
constexpr int kPageHeight = 800;
constexpr int kPictureCount = 8;
constexpr int kPictureSize = 24;

CQELAttribute* Flat(COLORREF colour) {
    auto* shading = new CQELAttribute;
    shading->SetKind(CQELAttribute::kFillFlat);
    shading->SetColor(0, colour);
    return shading;
}

// A page object around the geometry, centred on (x, y).
CQELObject* Place(CQELGeometry* geometry, int x, int y, CQELAttribute* shading, int lineWidth) {
    geometry->SetStrokeWidth(lineWidth);
    geometry->RecalcBounds();
    auto* object = new CQELObject;
    object->SetGeometry(geometry);
    object->SetAttribute(shading);
    object->GetLayoutTransform().pox = x;
    object->GetLayoutTransform().poy = y;
    return object;
}

// What one kind adds to a page at (x, y), and how many objects that is.
struct ShapeKind {
    int objects;
    std::function<CQELObject*(int x, int y, int k)> make;
};

std::vector<ShapeKind> ShapeKinds(const std::vector<std::string>& pictures) {
    std::vector<ShapeKind> kinds;
    kinds.push_back({1, [](int x, int y, int k) {
                         return Place(new CQELRect(60 + k % 20, 40), x, y,
                                      Flat(RGB(40 + k % 200, 90, 160)), 1);
                     }});
    kinds.push_back({1, [](int x, int y, int k) {
                         auto* ellipse = new CQELEllipse(0, 0);
                         ellipse->SetSize(50, 30 + k % 10);
                         return Place(ellipse, x, y, Flat(RGB(200, 60 + k % 150, 90)), 2);
                     }});
    kinds.push_back({1, [](int x, int y, int k) {
                         const POINT points[] = {{0, -18}, {18 + k % 5, 16}, {-18, 16}, {-4, 0}};
                         auto* polygon = new CQELPolygon;
                         polygon->SetOpen(FALSE);
                         polygon->SetPoints(points, 4);
                         return Place(polygon, x, y, Flat(RGB(250, 200, k % 250)), 1);
                     }});
    kinds.push_back({1, [](int x, int y, int k) {
                         auto* path = new CQELPath;
                         path->RemoveAllPoints();
                         path->AddPoint(POINT{-20, 12}, 0);
                         path->AddPoint(POINT{0, -14 - k % 7}, 1);
                         path->AddPoint(POINT{20, 12}, 1);
                         path->AddPoint(POINT{30, -5}, 1);
                         return Place(path, x, y, nullptr, 2);
                     }});
    kinds.push_back({3, [](int x, int y, int k) {
                         CQELGeometry* geometry = nullptr;
                         auto* owner = new CQELObject(&geometry, nullptr);
                         auto* group = static_cast<CQELGroup*>(geometry);
                         group->AddMember(
                             Place(new CQELRect(20, 10), -12, 0, Flat(RGB(k % 256, 20, 30)), 1));
                         auto* ellipse = new CQELEllipse(0, 0);
                         ellipse->SetSize(16, 16);
                         group->AddMember(Place(ellipse, 12, 0, Flat(RGB(20, k % 256, 30)), 1));
                         group->RecalcBounds();
                         owner->GetLayoutTransform().pox = x;
                         owner->GetLayoutTransform().poy = y;
                         return owner;
                     }});
    // Text: a two-line title, a counter, and a short paragraph of rich text
    // with a bold run and a colour, as a page's headings and copy would be.
    kinds.push_back({1, [](int x, int y, int k) {
                         auto* title = new CQELText(CQELText::kKindTitle);
                         title->SetFontFace("Arial");
                         title->SetEffects(CQELText::kEffectBold);
                         const std::string line = "Section " + std::to_string(k) + "\r\nNews";
                         title->AppendText(0, line.c_str());
                         return Place(title, x, y, nullptr, 0);
                     }});
    kinds.push_back({1, [](int x, int y, int k) {
                         auto* rich = new CQELText(CQELText::kKindRichText);
                         rich->SetStreamFormat(CQELText::kStreamRTF);
                         const std::string story =
                             "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl "
                             ";\\red200\\green0\\blue0;}\\f0\\fs20 Item " +
                             std::to_string(k) + " \\cf1\\b on offer\\b0\\cf0  this week\\par}";
                         rich->AppendText(0, story.c_str());
                         return Place(rich, x, y, nullptr, 0);
                     }});
    kinds.push_back({1, [](int x, int y, int k) {
                         auto* counter = new CQELText(CQELText::kKindCounter);
                         counter->SetTextColor(RGB(0, 0, 120 + k % 100));
                         counter->AppendText(0, "000123");
                         return Place(counter, x, y, nullptr, 0);
                     }});
    kinds.push_back({1, [pictures](int x, int y, int k) {
                         auto* sprite = new CQELSprite;
                         const std::string& path = pictures[size_t(k) % pictures.size()];
                         sprite->SetImage(new CImage(path.c_str(), -1, FALSE, FALSE));
                         return Place(sprite, x, y, nullptr, 0);
                     }});
    return kinds;
}

// Small pictures of distinct colours in the source folder.
std::vector<std::string> MakePictures(const BenchFolder& folder) {
    std::vector<std::string> paths;
    for (int n = 0; n < kPictureCount; ++n) {
        CImage picture;
        picture.Create(kPictureSize, kPictureSize, 24, 0);
        const std::string path = folder.File("picture" + std::to_string(n) + ".png");
        if (!picture.SaveAs(path.c_str(), ImageSaveOptions{}))
            return {};
        paths.push_back(path);
    }
    return paths;
}

// The project: the scratch page and kPageCount pages of kObjectsPerPage
// objects laid out on a grid, the kinds taken in turn.
bool BuildProject(const std::vector<std::string>& pictures) {
    CQELObject* defaultObject = bench_support::StartProject(kPageWidth, kPageHeight);
    const std::vector<ShapeKind> kinds = ShapeKinds(pictures);
    int k = 0;
    for (int p = 0; p < kPageCount; ++p) {
        auto* page = new CQELScene;
        page->SetPageRect(RECT{0, 0, kPageWidth, kPageHeight});
        page->ResetClipRect();
        page->SetSlot(0, defaultObject);
        page->SetUsedCount(1);
        int objects = 0;
        for (int slot = 0; objects < kObjectsPerPage; ++slot, ++k) {
            const ShapeKind& kind = kinds[size_t(k) % kinds.size()];
            if (objects + kind.objects > kObjectsPerPage)
                continue;
            const int x = 50 + (slot % 10) * 95;
            const int y = 40 + (slot / 10) * 110;
            page->AddObject(kind.make(x, y, k));
            objects += kind.objects;
        }
    }
    return CQELScene::GetCount() == kPageCount + 1;
}

int Publish(COutputFileSink& sink, const std::string& folder, DWORD runFlags) {
    int firstPage = 1;
    int lastPage = kPageCount;
    sink.BeginRun();
    const int result = CQELMain::PublishPages(&firstPage, &lastPage, folder.c_str(), "", "",
                                              nullptr, 0, runFlags, nullptr);
    sink.EndRun();
    return result;
}

// Every page's file handed over once, and nothing handed over twice.
bool EveryPageWrittenOnce(const COutputFileSink& sink, const std::string& folder,
                          const char* extension) {
    std::map<std::string, int> handedOver;
    for (const COutputFileSink::OutputFile& file : sink.Files())
        ++handedOver[file.path.GetString()];
    for (int position = 1; position <= kPageCount; ++position) {
        const CQELScene* page = GetScene(position);
        if (!page)
            return false;
        auto found = handedOver.find(folder + page->GetName() + extension);
        if (found == handedOver.end() || found->second != 1)
            return false;
    }
    return std::all_of(handedOver.begin(), handedOver.end(),
                       [](const auto& entry) { return entry.second == 1; });
}

// First argument 0: dynamic HTML pages; 1: SVG pages with script. Second
// argument 0: publishing into an empty folder, beside a copy into a new
// folder; 1: republishing over the files of the last run, beside a copy over
// the last copy's files.
void PublishProject(benchmark::State& state) {
    const bool svg = state.range(0) != 0;
    const bool republish = state.range(1) != 0;
    const DWORD runFlags = svg ? (kOutputSvg | kPageKindSvgScripted | kDocTypeHtmlGroup)
                               : (kOutputHtml | kPageKindHtmlScripted | kDocTypeHtmlGroup);
    BenchFolder work("qel-publish-bench");
    std::filesystem::create_directories(work.File("pictures"));
    const std::vector<std::string> pictures = MakePictures(work);
    if (pictures.empty() || !BuildProject(pictures)) {
        state.SkipWithError("the project could not be built");
        return;
    }
    const std::string site = work.File("site/");
    const std::string copy = work.File("copy");
    std::filesystem::create_directories(site);
    COutputFileSink sink;
    sink.Install();

    if (Publish(sink, site, runFlags) != 0 ||
        !EveryPageWrittenOnce(sink, site, svg ? ".svg" : ".html")) {
        state.SkipWithError("a page was not written exactly once");
        CQELMain::ResetProject(1);
        return;
    }

    using bench_support::Clock;
    bench_support::PeerTimes times;
    if (republish && CopyFolder(site, copy, false) != 0) {
        state.SkipWithError("the folder could not be copied");
        CQELMain::ResetProject(1);
        return;
    }
    for (auto _ : state) {
        if (!republish) {
            std::filesystem::remove_all(copy);
            std::filesystem::remove_all(site);
            std::filesystem::create_directories(site);
        }
        const Clock::time_point start = Clock::now();
        const int published = Publish(sink, site, runFlags);
        const Clock::time_point middle = Clock::now();
        const int copied = CopyFolder(site, copy, republish);
        const Clock::time_point end = Clock::now();
        if (published != 0 || copied != 0) {
            state.SkipWithError("publishing or copying failed");
            break;
        }
        times.Add(state, bench_support::Seconds(start, middle),
                  bench_support::Seconds(middle, end));
    }
    times.Report(state, "vsCopy", "copyTime");
    CQELMain::ResetProject(1);
}
BENCHMARK(PublishProject)
    ->ArgNames({"svg", "republish"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every file under `one` is under `other` with the same bytes, and the
// other way round.
bool SameFolders(const std::string& one, const std::string& other) {
    namespace fs = std::filesystem;
    auto contents = [](const std::string& root) {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), root).string()].assign(
                std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        return files;
    };
    return contents(one) == contents(other);
}

// The program's unattended disk run of the same project (`QELTobbinV2
// site.qel /pub Site /pages all /disk`, the whole process from start to exit,
// in a settings world of the benchmark's own), beside the publish driver's
// in-process run of the same pages with the same profile and flags into an
// empty folder, as the program's Publish runs it on the open project:
// `vsDriver` is the median of the first's time over the second's. Before
// timing, one round checks that the two folders hold the same files with
// the same bytes.
void UnattendedPublish(benchmark::State& state) {
    BenchFolder work("qel-unattended-bench");
    const std::vector<std::string> pictures = MakePictures(work);
    const std::string project = work.File("site.qel");
    if (pictures.empty() || !BuildProject(pictures) ||
        SaveProjectFile(project.c_str()) != kResultOk) {
        state.SkipWithError("the project could not be built");
        CQELMain::ResetProject(1);
        return;
    }
    for (const char* folder : {"settings", "config", "data/QELTobbinV2", "documents", "music",
                               "tmp", "install/Bin", "common", "home", "site", "driver"})
        std::filesystem::create_directories(work.File(folder));
    // The world's variables are put back when the run ends: the benchmark
    // may be called again, and TMPDIR names a folder that goes with `work`.
    std::vector<std::pair<const char*, std::optional<std::string>>> restored;
    struct Restore {
        std::vector<std::pair<const char*, std::optional<std::string>>>& variables;
        ~Restore() {
            for (const auto& [name, value] : variables) {
                if (value)
                    ::setenv(name, value->c_str(), 1);
                else
                    ::unsetenv(name);
            }
        }
    } restore{restored};
    for (const auto& [name, folder] :
         std::vector<std::pair<const char*, const char*>>{{"QEL_SETTINGS_DIR", "settings/"},
                                                          {"XDG_CONFIG_HOME", "config/"},
                                                          {"XDG_DATA_HOME", "data/"},
                                                          {"XDG_DOCUMENTS_DIR", "documents/"},
                                                          {"XDG_MUSIC_DIR", "music/"},
                                                          {"TMPDIR", "tmp/"},
                                                          {"QEL_INSTALL_DIR", "install/"},
                                                          {"QEL_COMMON_DATA_DIR", "common/"},
                                                          {"HOME", "home/"}}) {
        const char* previous = std::getenv(name);
        restored.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        ::setenv(name, work.File(folder).c_str(), 1);
    }
    std::filesystem::copy_file(QEL_SCRIPT_LIBRARY_DIR "/xuhtm25.js",
                               work.File("install/Bin/xuhtm25.js"));
    WriteFile(work.File("settings/machine.reg"),
              "[HKEY_LOCAL_MACHINE\\Software\\Corvatek\\Plenwick V2\\Setup]\n"
              "\"Setup\"=\"03/07/2014 18:05:09\"\n");
    WriteFile(work.File("settings/user.reg"),
              "[HKEY_CURRENT_USER\\Software\\Corvatek\\QELTobbinV2\\Setup]\n"
              "\"InstallData\"=\"03/08/2014 18:05:09\"\n");
    RunToEnd({QELTOBBIN_PATH}); // the first start makes the per-user files
    WriteFile(work.File("data/QELTobbinV2/duvuri.ini"),
              "[Status]\nversion=102\ncount=1\n[Profile 0]\nname=Site\ndestination=1\n"
              "flags=4096\npath=" +
                  work.File("site/") + "\n");
    // The driver's side: the profile above with its folder in the driver's
    // place, and the export flags the program's run takes from a project
    // with a new project's settings (HTML pages whose kinds follow their
    // scripts, the project file published beside them).
    const std::string driverSite = work.File("driver/");
    CQELExportProfiles profile;
    profile.name = "Site";
    profile.destination = kDestinationDisk;
    profile.flags = kOutputGatherFiles;
    profile.path = driverSite.c_str();
    DocumentPublishRequest request;
    request.profileIndex = profile.tableIndex;
    request.exportFlags = kDefaultExportFlg | kDocTypeNoneGroup;
    request.imageOptions = 1;
    request.firstPage = 1;
    request.lastPage = kPageCount;
    request.publishFolder = driverSite.c_str();
    SetProjectPath(project.c_str());

    auto runBoth = [&](double* unattendedTime, double* driverTime) {
        std::filesystem::remove_all(work.File("site"));
        std::filesystem::remove_all(driverSite);
        std::filesystem::create_directories(work.File("site"));
        std::filesystem::create_directories(driverSite);
        using bench_support::Clock;
        const Clock::time_point start = Clock::now();
        const int unattended =
            RunToEnd({QELTOBBIN_PATH, project, "/pub", "Site", "/pages", "all", "/disk"});
        const Clock::time_point middle = Clock::now();
        const int driver = RunPublishProject(request);
        const Clock::time_point end = Clock::now();
        *unattendedTime = bench_support::Seconds(start, middle);
        *driverTime = bench_support::Seconds(middle, end);
        return unattended == 0 && driver == kPublishDone;
    };
    double unattendedTime = 0;
    double driverTime = 0;
    if (!runBoth(&unattendedTime, &driverTime) || !SameFolders(work.File("site"), driverSite)) {
        state.SkipWithError("the two runs did not write the same folder");
        CQELMain::ResetProject(1);
        return;
    }
    bench_support::PeerTimes times;
    for (auto _ : state) {
        if (!runBoth(&unattendedTime, &driverTime)) {
            state.SkipWithError("a run failed");
            break;
        }
        times.Add(state, unattendedTime, driverTime);
    }
    times.Report(state, "vsDriver", "driverTime");
    CQELMain::ResetProject(1);
}
BENCHMARK(UnattendedPublish)->UseManualTime()->Unit(benchmark::kMillisecond);

// The thumbnail of page 1 of the same project, saved, as a file manager asks
// for it (the whole qel-thumbnailer process at 256 px), beside `qeltool
// render` of that page (also a whole process): `vsRender` is the median of
// the first's time over the second's. Both read the whole file; the
// thumbnail draws smaller.
void ThumbnailProject(benchmark::State& state) {
    BenchFolder work("qel-thumbnail-bench");
    const std::vector<std::string> pictures = MakePictures(work);
    const std::string project = work.File("site.qel");
    if (pictures.empty() || !BuildProject(pictures) ||
        SaveProjectFile(project.c_str()) != kResultOk) {
        state.SkipWithError("the project could not be built");
        CQELMain::ResetProject(1);
        return;
    }
    CQELMain::ResetProject(1);
    const std::string thumbnail = work.File("thumbnail.png");
    const std::string render = work.File("render.png");
    using bench_support::Clock;
    bench_support::PeerTimes times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const int thumbnailed = RunToEnd({QEL_THUMBNAILER_PATH, "-s", "256", project, thumbnail});
        const Clock::time_point middle = Clock::now();
        const int rendered = RunToEnd({QELTOOL_PATH, "render", project, "1", render});
        const Clock::time_point end = Clock::now();
        if (thumbnailed != 0 || rendered != 0) {
            state.SkipWithError("a program failed");
            break;
        }
        times.Add(state, bench_support::Seconds(start, middle),
                  bench_support::Seconds(middle, end));
    }
    times.Report(state, "vsRender", "renderTime");
}
BENCHMARK(ThumbnailProject)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
