// The library's two page exports and the raster they hand out.
#include "thumbnail/QELExtract.h"

#include "model/core/QELMain.h"
#include "platform/gdi/Gdi.h"
#include "thumbnail/ExtractApp.h"
#include "thumbnail/ExtractRaster.h"
#include "thumbnail/RasterPng.h"

#include <cstring>
#include <mutex>

QELRaster* MakeRaster(HBITMAP bitmap) {
    if (!bitmap)
        return nullptr;
    // The record starts at zero, so if GetObject fills in nothing the raster is 0 x 0, its pixel
    // vector stays empty and the copy below is skipped.
    BITMAP record{};
    ::GetObject(bitmap, sizeof(record), &record);
    auto* raster = new QELRaster;
    raster->bitmap = bitmap;
    raster->width = record.bmWidth;
    raster->height = record.bmHeight;
    // Each factor is widened before multiplying, so the byte count is not formed in 32 bits. A 256
    // x 192 page takes 256 * 192 * 4 = 196608 bytes.
    raster->pixels.assign(size_t(raster->width) * size_t(raster->height) * 4, 0);
    if (!raster->pixels.empty()) {
        BITMAPINFO info{};
        // A negative height asks for the rows top-down.
        info.bmiHeader = BITMAPINFOHEADER{
            sizeof(BITMAPINFOHEADER), raster->width, -raster->height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        // Any context serves for the copy; the screen's would make its picture.
        HDC memory = ::CreateCompatibleDC(nullptr);
        ::GetDIBits(memory, bitmap, 0, UINT(raster->height), raster->pixels.data(), &info,
                    DIB_RGB_COLORS);
        ::DeleteDC(memory);
    }
    return raster;
}

extern "C" {

int32_t GetPageView(const char* path, int32_t width, int32_t height, int32_t page,
                    QELRaster** raster, int32_t* lastPage, char* pageName) {
    // Held until the return, because the exports share one app object and its loaded project.
    // Loading, drawing and restoring the layout word must run as one step.
    std::lock_guard<std::recursive_mutex> lock(CExtractImageApp::Lock());
    CExtractImageApp& app = TheExtractApp();
    const int count = app.LoadProject(path);
    int32_t result = 0;
    if (count > 0 && app.GetLoadError() == 0) {
        // Pages run from 1 to count - 1. With a count of 4, page 9 becomes 3 and page 0 becomes 1.
        if (page >= count)
            page = count - 1;
        if (page < 1)
            page = 1;
        // Read before a target is chosen and put back after the drawing, so the choice lasts only
        // for this call.
        const DWORD savedMode = CQELMain::GetLayoutWord();
        CExtractImageApp::ChooseTargetByProject();
        QELRaster* made = MakeRaster(app.SelectPage(width, height, page, pageName));
        // A caller without a place for the raster still learns the page drawn; the raster is freed
        // here because nobody else would own it.
        if (raster)
            *raster = made;
        else
            QELFreeRaster(made);
        CQELMain::SetLayoutWord(savedMode);
        result = made ? page : 0;
    }
    if (lastPage)
        *lastPage = (count > 0 ? count : 0) - 1;
    return result;
}

void UnloadQEL(void) {
    std::lock_guard<std::recursive_mutex> lock(CExtractImageApp::Lock());
    TheExtractApp().UnloadProject();
}

int32_t QELPageSize(const char* path, int32_t* width, int32_t* height) {
    // These early returns leave both sizes untouched, unlike the last one, which has already
    // written them.
    if (!path || !width || !height)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(CExtractImageApp::Lock());
    CExtractImageApp& app = TheExtractApp();
    if (app.LoadProject(path) <= 0)
        return 0;
    const DWORD savedMode = CQELMain::GetLayoutWord();
    CExtractImageApp::ChooseTargetByProject();
    *width = CQELMain::GetTargetWidth(kTargetCurrent);
    *height = CQELMain::GetTargetHeight(kTargetCurrent);
    CQELMain::SetLayoutWord(savedMode);
    return *width > 0 && *height > 0 ? 1 : 0;
}

int32_t QELRasterWidth(const QELRaster* raster) {
    return raster ? raster->width : 0;
}

int32_t QELRasterHeight(const QELRaster* raster) {
    return raster ? raster->height : 0;
}

// The pointer leads into the raster's own vector, so it is good only until QELFreeRaster.
const uint8_t* QELRasterPixels(const QELRaster* raster) {
    return raster && !raster->pixels.empty() ? raster->pixels.data() : nullptr;
}

int32_t QELRasterSavePng(const QELRaster* raster, const char* path) {
    if (!raster || !path)
        return 0;
    return SaveRasterPng(*raster, path) ? 1 : 0;
}

void QELFreeRaster(QELRaster* raster) {
    if (!raster)
        return;
    // The raster owns the bitmap handle, which delete would not release; the pixels go with the
    // vector.
    if (raster->bitmap)
        ::DeleteObject(raster->bitmap);
    delete raster;
}

} // extern "C"
