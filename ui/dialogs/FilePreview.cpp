/*
 * Reads picture files and caller-supplied pixels into wxImage, composes them onto a pane-sized
 * canvas, and has project pages drawn by a shared library opened at run time. CProjectPreview
 * holds the path, page number and on/off state; its Render asks CProjectPreviewLibrary for a
 * raster, copies that into a wxImage and frees it before returning. The library loads at the first
 * render and goes at Unload, so a raster must be copied and freed while the library that made it
 * is still loaded.
 */
#include "ui/dialogs/FilePreview.h"

#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kCheckerSquare = 16;

// The folder of the running program, with its trailing '/'.
CString ProgramFolder() {
    char path[4096];
    // readlink writes no terminating zero, so one byte of the buffer is kept back for it.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return CString();
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    if (!slash)
        return CString();
    // Cuts just behind the last slash: "/opt/app/prog" becomes "/opt/app/".
    slash[1] = '\0';
    return CString(path);
}

// Clips to the image first, since SetRGB expects a rectangle that lies inside it; an empty overlap
// paints nothing.
void FillRect(wxImage& image, const wxRect& rect, const wxColour& colour) {
    const wxRect clipped = rect.Intersect(wxRect(image.GetSize()));
    if (!clipped.IsEmpty())
        image.SetRGB(clipped, colour.Red(), colour.Green(), colour.Blue());
}

} // namespace

// The PNG handler serves as the mark that the handlers are registered, so repeated calls cost one
// lookup.
void EnsurePreviewImageHandlers() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
}

wxImage ComposePreview(const wxImage& picture, const wxSize& pane, bool previewOn,
                       const PreviewColours& colours) {
    // A wxImage needs at least one pixel each way, so a pane with no area still yields a valid
    // canvas. The memory is not cleared because the fill below covers it.
    wxImage canvas(std::max(pane.x, 1), std::max(pane.y, 1), false);
    FillRect(canvas, wxRect(canvas.GetSize()), previewOn ? colours.window : colours.face);
    if (!previewOn || !picture.IsOk() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
        return canvas;
    // Uniform scale, centred; a picture smaller than the pane is not enlarged
    // past fitting it.
    const double scale =
        std::min(double(pane.x) / picture.GetWidth(), double(pane.y) / picture.GetHeight());
    // Rounds to the nearest pixel but keeps at least one. A 4000x4 picture in a 200x150 pane has
    // scale 0.05 and a height of 0.2, which would round to 0. A 100x100 picture gets scale 1.5 and
    // lands as 150x150 at (25, 0).
    const int width = std::max(1, int(picture.GetWidth() * scale + 0.5));
    const int height = std::max(1, int(picture.GetHeight() * scale + 0.5));
    const wxRect placed((pane.x - width) / 2, (pane.y - height) / 2, width, height);
    wxImage scaled = picture.Scale(width, height, wxIMAGE_QUALITY_BILINEAR);
    const bool transparent = scaled.HasAlpha() || scaled.HasMask();
    if (transparent) {
        // Squares counted from the picture's top-left corner, the first in the
        // window colour, each row starting with the other colour.
        for (int y = 0; y < height; y += kCheckerSquare)
            for (int x = 0; x < width; x += kCheckerSquare) {
                // Column plus row decides the colour: square (0,0) is even and takes the window
                // colour, (1,0) and (0,1) are odd and take the face colour. The last squares are
                // cut at the picture's edge so the pattern does not spill into the margin.
                const bool first = ((x / kCheckerSquare) + (y / kCheckerSquare)) % 2 == 0;
                FillRect(canvas,
                         wxRect(placed.x + x, placed.y + y, std::min(kCheckerSquare, width - x),
                                std::min(kCheckerSquare, height - y)),
                         first ? colours.window : colours.face);
            }
        // The blending Paste below works from alpha values, so a mask is first turned into an
        // alpha channel; otherwise the masked pixels would cover the checkerboard.
        if (scaled.HasMask() && !scaled.HasAlpha())
            scaled.InitAlpha();
    }
    canvas.Paste(scaled, placed.x, placed.y, wxIMAGE_ALPHA_BLEND_COMPOSE);
    return canvas;
}

wxImage LoadPreviewImage(const CString& path) {
    EnsurePreviewImageHandlers();
    struct stat status {};
    // Restricting this to regular files keeps LoadFile from opening a folder or a pipe, where a
    // read could block the dialog.
    if (path.IsEmpty() || stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return wxImage();
    wxLogNull quiet; // a damaged file is shown as "No Image", not as a message box
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(static_cast<const char*>(path))))
        return wxImage();
    return image;
}

// Splits 32-bit pixels into wxImage's separate colour and alpha arrays: 0x80FF4020 gives red FF,
// green 40, blue 20 and alpha 80. The loop runs over pixels.size(), so that count must agree with
// width times height.
wxImage PreviewImageOf(const DialogPicture& picture) {
    if (!picture.HasPixels())
        return wxImage();
    wxImage image(picture.width, picture.height, false);
    if (picture.transparent)
        image.InitAlpha();
    unsigned char* rgb = image.GetData();
    // Null unless InitAlpha ran above, which is why the loop tests it; the top byte of an opaque
    // picture is ignored.
    unsigned char* alpha = image.GetAlpha();
    const size_t count = picture.pixels.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t pixel = picture.pixels[i];
        rgb[3 * i] = (pixel >> 16) & 0xFF;
        rgb[3 * i + 1] = (pixel >> 8) & 0xFF;
        rgb[3 * i + 2] = pixel & 0xFF;
        if (alpha)
            alpha[i] = (pixel >> 24) & 0xFF;
    }
    return image;
}

CProjectPreviewLibrary::CProjectPreviewLibrary(const CString& folder) {
    CString base = folder.IsEmpty() ? ProgramFolder() : folder;
    // The length test comes first because an empty base has no last character. When the program's
    // folder is unknown, the path stays a bare file name, which RenderPage refuses to load.
    if (!base.IsEmpty() && base[base.GetLength() - 1] != '/')
        base += "/";
    m_path = base + kPreviewLibraryName;
}

CProjectPreviewLibrary::~CProjectPreviewLibrary() {
    Unload();
}

// Null both when no library is loaded and when it lacks the symbol, so callers test the result
// before calling it.
void* CProjectPreviewLibrary::Export(const char* name) const {
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

int CProjectPreviewLibrary::RenderPage(const CString& path, int width, int height, int page,
                                       QELRaster** raster, int* pageCount, char* pageName) {
    if (m_failed)
        return 0;
    if (!m_handle) {
        // Only an absolute path: a bare name would make dlopen search.
        if (m_path.IsEmpty() || m_path[0] != '/' ||
            !(m_handle = dlopen(m_path, RTLD_NOW | RTLD_LOCAL))) {
            // Remembered so that a missing library costs one attempt, not one per selection.
            // Unload leaves this flag alone.
            m_failed = true;
            return 0;
        }
    }
    // Tested apart from the handle: a library that loaded but lacks the entry stays loaded, and
    // the lookup is repeated at the next call.
    if (!m_getPageView) {
        m_getPageView = reinterpret_cast<GetPageViewFunction>(Export("GetPageView"));
        if (!m_getPageView)
            return 0;
    }
    int32_t count = 0;
    const int shown = m_getPageView(path, width, height, page, raster, &count, pageName);
    if (pageCount)
        *pageCount = count;
    return shown;
}

// UnloadQEL has to run before dlclose, while its code is still mapped. Clearing both pointers
// makes a second call harmless and lets a later RenderPage load and bind afresh.
void CProjectPreviewLibrary::Unload() {
    if (!m_handle)
        return;
    if (m_getPageView)
        if (auto unload = reinterpret_cast<void (*)()>(Export("UnloadQEL")))
            unload();
    dlclose(m_handle);
    m_handle = nullptr;
    m_getPageView = nullptr;
}

// The raster is released by the library's own function, so this must run before Unload; null is
// accepted.
void CProjectPreviewLibrary::FreeRaster(QELRaster* raster) {
    if (!raster)
        return;
    if (auto free = reinterpret_cast<void (*)(QELRaster*)>(Export("QELFreeRaster")))
        free(raster);
}

wxImage CProjectPreviewLibrary::ToImage(const QELRaster* raster) {
    auto widthOf = reinterpret_cast<int32_t (*)(const QELRaster*)>(Export("QELRasterWidth"));
    auto heightOf = reinterpret_cast<int32_t (*)(const QELRaster*)>(Export("QELRasterHeight"));
    auto pixelsOf =
        reinterpret_cast<const uint8_t* (*)(const QELRaster*)>(Export("QELRasterPixels"));
    if (!raster || !widthOf || !heightOf || !pixelsOf)
        return wxImage();
    const int width = widthOf(raster);
    const int height = heightOf(raster);
    const uint8_t* pixels = pixelsOf(raster);
    if (width <= 0 || height <= 0 || !pixels)
        return wxImage();
    // Blue, green, red and an unused fourth byte: the page is opaque.
    wxImage image(width, height, false);
    unsigned char* out = image.GetData();
    // Rows follow one another without padding, so a single index serves both buffers: pixel 2 is
    // read from bytes 8 to 10 and written to bytes 6 to 8.
    for (int i = 0; i < width * height; ++i) {
        out[i * 3 + 0] = pixels[i * 4 + 2];
        out[i * 3 + 1] = pixels[i * 4 + 1];
        out[i * 3 + 2] = pixels[i * 4 + 0];
    }
    return image;
}

CProjectPreview::CProjectPreview(const CString& libraryFolder) : m_library(libraryFolder) {}

// The path and page number survive switching off, so a later Select starts from the same page.
void CProjectPreview::SetPreviewOn(bool on) {
    m_previewOn = on;
    if (!on) {
        m_library.Unload();
        m_picture = wxImage();
    }
}

void CProjectPreview::Select(const CString& path, const wxSize& pane) {
    m_path = path;
    Render(pane);
}

// Tests no upper limit: Render passes the raised number on and takes back the page the library
// reports. Asked for page 4, a library that answers 3 leaves the preview on page 3.
void CProjectPreview::NextPage(const wxSize& pane) {
    ++m_currentPage;
    Render(pane);
}

void CProjectPreview::PreviousPage(const wxSize& pane) {
    if (m_currentPage < 2)
        return;
    --m_currentPage;
    Render(pane);
}

void CProjectPreview::Render(const wxSize& pane) {
    // Dropped before the early return, so no picture of the previous file remains when nothing is
    // rendered.
    m_picture = wxImage();
    if (m_path.IsEmpty() || !m_previewOn)
        return;
    // Zeroed so that it reads as an empty name if the library writes none.
    char name[260] = {};
    QELRaster* raster = nullptr;
    int count = m_pageCount;
    m_currentPage =
        m_library.RenderPage(m_path, pane.x, pane.y, m_currentPage, &raster, &count, name);
    // Without the bound entry nothing was asked of the library, so the last count and name are
    // kept.
    if (m_library.IsBound()) {
        m_pageCount = count;
        m_pageName = name;
    }
    if (m_currentPage > 0 && raster)
        m_picture = m_library.ToImage(raster);
    // ToImage has copied the pixels by now. This also runs when no page was reported, in case a
    // raster was made all the same.
    m_library.FreeRaster(raster);
}

// The bound entry tells the two cases apart: with it the lack of a picture is put down to the
// selection, without it to the library.
CString CProjectPreview::Message() const {
    if (!m_previewOn || m_picture.IsOk())
        return CString();
    return m_library.IsBound() ? kNoSelectionText : kViewerNotAvailableText;
}

CString CProjectPreview::PageText() const {
    if (!m_previewOn)
        return CString();
    CString text;
    text.Format("%d of %d", m_currentPage, std::max(m_pageCount, 0));
    return text;
}
