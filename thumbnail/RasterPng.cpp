#include "thumbnail/RasterPng.h"

#include "platform/base/FileReplace.h"
#include "thumbnail/ExtractRaster.h"

#include <png.h>

#include <new>

namespace {

// A page's picture is mostly runs of flat colour, which deflate finds
// without row filters: level 3 and no filters write a 256-pixel page in
// about a fifth of the time the library's default level and adaptive filters
// take, and the files come out a little smaller, not larger.
constexpr int kDeflateLevel = 3;

[[noreturn]] void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// No exception may cross the PNG library's frames: a failed append ends the
// encoding through the library's own error road.
void AppendToString(png_structp png, png_bytep data, png_size_t length) {
    bool appended = true;
    try {
        static_cast<std::string*>(png_get_io_ptr(png))
            ->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended)
        png_error(png, "out of memory");
}
void NoFlush(png_structp) {}

// Only plain data lives in this frame, since the library's errors arrive by
// a jump past everything in between; `encoded` belongs to the caller.
bool Encode(const QELRaster& raster, std::string* encoded) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, encoded, AppendToString, NoFlush);
    png_set_compression_level(png, kDeflateLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(raster.width), png_uint_32(raster.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows are blue, green, red and a byte the picture does not use.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    const size_t rowBytes = size_t(raster.width) * 4;
    for (int32_t y = 0; y < raster.height; ++y)
        png_write_row(png, const_cast<png_bytep>(raster.pixels.data() + size_t(y) * rowBytes));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::string EncodeRasterPng(const QELRaster& raster) {
    std::string encoded;
    if (raster.width <= 0 || raster.height <= 0 ||
        raster.pixels.size() != size_t(raster.width) * size_t(raster.height) * 4)
        return encoded;
    if (!Encode(raster, &encoded))
        encoded.clear();
    return encoded;
}

bool SaveRasterPng(const QELRaster& raster, const char* path) {
    if (!path)
        return false;
    const std::string encoded = EncodeRasterPng(raster);
    // The file manager names a file of its own to write, reads it back at
    // once and keeps the picture in its cache; waiting for the disk would
    // only hold it up, by tens of milliseconds while other writes are queued.
    return !encoded.empty() && WriteFileAtomically(path, encoded, false, ReplaceSync::unsynced);
}
