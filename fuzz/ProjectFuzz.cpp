// libFuzzer entry for the project-file loader: the input is opened as a
// project file through the program's own load; a project that loads is saved
// again, each of its pages is drawn into a raster as `qeltool render` draws
// it, and the project is published as HTML and as SVG into a temporary
// folder as `qeltool publish` does, so that the writers and the drawing see
// every state a damaged file can leave. Every file the publish run writes
// must lie inside its folder.
#include "fuzz/FuzzSandbox.h"
#include "fuzz/ReaderFuzz.h"
#include "fuzz/WriteGuard.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/output/OutputFileSink.h"
#include "model/page/QELScene.h"
#include "model/project/ModelSetup.h"
#include "model/project/PagePublish.h"
#include "model/project/ProjectCodec.h"
#include "model/project/ProjectFile.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A damaged file may name a page of any size: the page is drawn scaled into
// a raster of at most this many pixels a side, and only the first pages, so
// that one input stays quick.
constexpr int kMaxRasterSide = 400;
constexpr int kMaxPagesDrawn = 4;

void Resave() {
    CMemFile file;
    try {
        CArchive archive(&file, CArchive::store);
        int version = kCurrentFileVersion;
        char product[] = "QELStudio";
        char build[] = "fuzz";
        DWORD flags = 0;
        CQELMain::SerializeProject(nullptr, archive, &version, product, build, &flags);
        archive.Close();
    } catch (const CException&) {
    } catch (const std::bad_alloc&) {
    }
}

void DrawPage(CQELScene* page) {
    RECT pageRect = page->GetPageRect();
    if (pageRect.right <= pageRect.left || pageRect.bottom <= pageRect.top)
        pageRect = RECT{0, 0, CQELMain::GetTargetWidth(kTargetCurrent),
                        CQELMain::GetTargetHeight(kTargetCurrent)};
    const double pageWidth = double(pageRect.right) - pageRect.left;
    const double pageHeight = double(pageRect.bottom) - pageRect.top;
    if (!(pageWidth > 0) || !(pageHeight > 0))
        return;
    const double scale = std::min(1.0, kMaxRasterSide / std::max(pageWidth, pageHeight));
    const int width = std::max(1, int(std::lround(pageWidth * scale)));
    const int height = std::max(1, int(std::lround(pageHeight * scale)));
    BITMAPINFO info{};
    info.bmiHeader =
        BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return;
    CDC dc;
    dc.Attach(::CreateCompatibleDC(nullptr));
    HGDIOBJ previous = ::SelectObject(dc.GetSafeHdc(), bitmap);
    page->DrawOffscreen(&dc, pageRect, RECT{0, 0, width, height}, FALSE);
    ::SelectObject(dc.GetSafeHdc(), previous);
    ::DeleteDC(dc.Detach());
    ::DeleteObject(bitmap);
}

// As `qeltool publish` writes its pages: script data inline and every
// linked file gathered into the folder.
constexpr DWORD kGathered = kOutputGatherFiles | kOutputNoScriptDataFile;
constexpr DWORD kRunFlags[] = {
    kOutputHtml | kPageKindHtmlScripted | kDocTypeHtmlGroup | kGathered,
    kOutputSvg | kPageKindSvgScripted | kDocTypeHtmlGroup | kGathered,
};

void Publish() {
    const std::string folder = FuzzSandboxRoot() + "/site/";
    for (DWORD runFlags : kRunFlags) {
        std::error_code error;
        fs::create_directories(folder, error);
        COutputFileSink sink;
        sink.Install();
        sink.BeginRun();
        int firstPage = 1;
        int lastPage = CQELScene::kMaxPages;
        CQELMain::PublishError publishError;
        {
            WriteGuard guard(folder);
            CQELMain::PublishPages(&firstPage, &lastPage, folder.c_str(), "", "", nullptr, 0,
                                   runFlags, &publishError);
        }
        sink.EndRun();
        fs::remove_all(folder, error);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    MakeFuzzSandbox(argc, argv, "/tmp/qel-project-fuzz-XXXXXX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first model object sets the project-wide defaults, as at start-up.
    static CQELMain first;
    static FuzzInputFile input;
    if (LoadProjectFile(input.Hold(data, size)) == kResultOk) {
        Resave();
        const int pages = std::min(CQELScene::GetCount(), kMaxPagesDrawn + 1);
        for (int position = 1; position < pages; ++position)
            if (CQELScene* page = GetScene(position))
                DrawPage(page);
        Publish();
    }
    CQELMain::ResetProject(1);
    return 0;
}
