#include "platform/gdi/PngOut.h"

#include "platform/gdi/Raster.h"

#include <cairo.h>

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
    bool written = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

BOOL SaveBitmapPng(HDC dc, const char* path) {
    if (!dc)
        return FALSE;
    return SaveBitmapPng(dc->state.bitmap, path);
}
