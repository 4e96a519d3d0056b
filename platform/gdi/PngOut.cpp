#include "platform/gdi/PngOut.h"

#include "platform/base/FileReplace.h"
#include "platform/gdi/Raster.h"

#include <cairo.h>
#include <string>

namespace {

// Appends what cairo encodes to the buffer it is given.
cairo_status_t AppendToBuffer(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

BOOL SaveBitmapPng(HBITMAP handle, const char* path) {
    BitmapObject* bitmap = AsBitmap(handle);
    if (!bitmap || !path)
        return FALSE;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap->width, bitmap->height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return FALSE;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < bitmap->height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < bitmap->width; ++x) {
            COLORREF colour = PixelToColour(*bitmap, ReadPixel(*bitmap, x, y));
            row[x] = 0xFF000000u | (uint32_t(GetRValue(colour)) << 16) |
                     (uint32_t(GetGValue(colour)) << 8) | GetBValue(colour);
        }
    }
    cairo_surface_mark_dirty(surface);
    std::string encoded;
    const bool made = cairo_surface_write_to_png_stream(surface, AppendToBuffer, &encoded) ==
                      CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // Through a file beside the target, so that a full disk or a size limit
    // leaves no cut-off PNG and keeps an earlier one as it was.
    return made && WriteFileAtomically(path, encoded, false);
}

BOOL SaveBitmapPng(HDC dc, const char* path) {
    if (!dc)
        return FALSE;
    return SaveBitmapPng(dc->state.bitmap, path);
}
