#include "platform/gdi/PngOut.h"

#include "platform/gdi/Raster.h"

#include <cairo.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Appends what cairo encodes to the buffer it is given.
cairo_status_t AppendToBuffer(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool WriteAll(int file, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(file, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += size_t(step);
    }
    return true;
}

// The picture goes to a file of its own beside the target and takes the
// target's name only once it is whole, so that a full disk or a size limit
// leaves no cut-off PNG and keeps an earlier one as it was.
bool ReplaceFile(const char* path, const std::string& bytes) {
    const std::string temporary = std::string(path) + "." + std::to_string(::getpid()) + ".tmp";
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0)
        return false;
    const bool written = WriteAll(file, bytes);
    const bool closed = ::close(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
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
    return made && ReplaceFile(path, encoded);
}

BOOL SaveBitmapPng(HDC dc, const char* path) {
    if (!dc)
        return FALSE;
    return SaveBitmapPng(dc->state.bitmap, path);
}
