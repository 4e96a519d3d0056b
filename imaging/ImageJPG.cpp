#include "imaging/ImageJPG.h"

#include "platform/base/NativePath.h"

#include <csetjmp>
#include <cstring>
// The library's header needs size_t and FILE declared first.
#include <jpeglib.h>

namespace {

constexpr int kMinQuality = 1;
constexpr int kMaxQuality = 100;
constexpr int kGreyLevels = 256;

// A library error formats its message and jumps back to the reader or
// writer, which cleans up and fails; it never ends the process.
struct JpegErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void JpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
    error->manager.format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings (a file cut short, for one) are not shown anywhere.
extern "C" void JpegOutputMessage(j_common_ptr) {}

void InstallErrorManager(jpeg_common_struct& info, JpegErrorManager& error) {
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.output_message = JpegOutputMessage;
}

} // namespace

BOOL CImageJPG::ReadFile(const char* path, int&) {
    std::string native = ToNativePath(TakePath(path));
    if (native.empty())
        return FALSE;
    FILE* file = std::fopen(native.c_str(), "rb");
    if (!file)
        return FALSE;
    BOOL result = Decompress(file);
    std::fclose(file);
    return result;
}

// Only plain data lives in this frame, since the library's errors arrive by
// a jump past everything in between.
BOOL CImageJPG::Decompress(FILE* file) {
    jpeg_decompress_struct info{};
    JpegErrorManager error{};
    InstallErrorManager(*reinterpret_cast<jpeg_common_struct*>(&info), error);
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        ReleasePixels();
        return FALSE;
    }
    jpeg_create_decompress(&info);
    // The whole-image buffers of progressive files stay within the picture limit.
    info.mem->max_memory_to_use = long(2 * kMaxImageBytes);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.dct_method = JDCT_FLOAT;
    if (info.image_width > JDIMENSION(kMaxImageSide) ||
        info.image_height > JDIMENSION(kMaxImageSide) ||
        uint64_t(info.image_width) * info.image_height * uint64_t(info.num_components) >
            kMaxImageBytes) {
        jpeg_destroy_decompress(&info);
        return FALSE;
    }
#ifdef JCS_EXTENSIONS
    // Colour rows arrive in the raster's blue-green-red order straight from
    // the library, which saves a pass over the picture.
    const bool libraryOrdersBgr = info.out_color_space == JCS_RGB;
    if (libraryOrdersBgr)
        info.out_color_space = JCS_EXT_BGR;
#else
    const bool libraryOrdersBgr = false;
#endif
    jpeg_start_decompress(&info);

    const int width = int(info.output_width);
    const int height = int(info.output_height);
    const int components = info.output_components;
    Create(width, height, components * 8, -1);
    if (!m_pixels) {
        jpeg_destroy_decompress(&info);
        return FALSE;
    }
    if (components == 1)
        SetGreyPalette(kGreyLevels);

    JSAMPARRAY buffer = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info),
                                                  JPOOL_IMAGE, JDIMENSION(width * components), 1);
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        BYTE* target = Row(height - 1 - y);
        if (libraryOrdersBgr) {
            jpeg_read_scanlines(&info, &target, 1);
            continue;
        }
        jpeg_read_scanlines(&info, buffer, 1);
        const BYTE* source = buffer[0];
        if (components == 3) {
            for (int x = 0; x < width; ++x, source += 3, target += 3) {
                target[0] = source[2];
                target[1] = source[1];
                target[2] = source[0];
            }
        } else {
            std::memcpy(target, source, size_t(width) * size_t(components));
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return TRUE;
}

void CImageJPG::RowToRGB(int y, const BYTE* paletteColors, BYTE* out) const {
    const BYTE* row = Row(m_height - 1 - y);
    if (m_bitsPerPixel <= 8) {
        const int mask = (1 << m_bitsPerPixel) - 1;
        const int perByte = 8 / m_bitsPerPixel;
        for (int x = 0; x < m_width; ++x, out += 3) {
            int shift = 8 - m_bitsPerPixel * (x % perByte + 1);
            int index = (row[x / perByte] >> shift) & mask;
            std::memcpy(out, paletteColors + index * 3, 3);
        }
        return;
    }
    if (m_bitsPerPixel == 16) {
        const BITMAPINFO& info = *GetBitmapInfo();
        for (int x = 0; x < m_width; ++x, out += 3)
            Decode16BitPixel(info, WORD(row[x * 2] | row[x * 2 + 1] << 8), out[0], out[1], out[2]);
        return;
    }
    const int step = m_bitsPerPixel / 8;
    for (int x = 0; x < m_width; ++x, row += step, out += 3) {
        out[0] = row[2];
        out[1] = row[1];
        out[2] = row[0];
    }
}

BOOL CImageJPG::WriteFile(const char* path, const ImageSaveOptions& options) {
    std::string native = ToNativePath(TakePath(path));
    if (native.empty() || !m_pixels)
        return FALSE;
    FILE* file = std::fopen(native.c_str(), "wb");
    if (!file)
        return FALSE;
    const int quality = options.jpegQuality >= kMinQuality && options.jpegQuality <= kMaxQuality
                            ? options.jpegQuality
                            : m_quality;
    BOOL result = Compress(file, quality);
    if (std::fclose(file) != 0)
        result = FALSE;
    return result;
}

BOOL CImageJPG::Compress(FILE* file, int quality) {
    // Colours of palette rasters, by index: the palette's, or the raster's
    // own colour table.
    BYTE paletteColors[256 * 3] = {};
    if (m_bitsPerPixel <= 8) {
        const BITMAPINFO* bitmapInfo = GetBitmapInfo();
        const int tableEntries = ColorTableEntries(bitmapInfo->bmiHeader);
        for (int i = 0; i < (1 << m_bitsPerPixel); ++i) {
            BYTE* color = paletteColors + i * 3;
            if (m_palette) {
                GetPaletteEntryRGB(m_palette.get(), i, &color[0], &color[1], &color[2]);
            } else if (i < tableEntries) {
                color[0] = bitmapInfo->bmiColors[i].rgbRed;
                color[1] = bitmapInfo->bmiColors[i].rgbGreen;
                color[2] = bitmapInfo->bmiColors[i].rgbBlue;
            }
        }
    }

    jpeg_compress_struct info{};
    JpegErrorManager error{};
    InstallErrorManager(*reinterpret_cast<jpeg_common_struct*>(&info), error);
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return FALSE;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(m_width);
    info.image_height = JDIMENSION(m_height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
#ifdef JCS_EXTENSIONS
    // 24-bit rows go to the library as they lie, blue-green-red.
    const bool rowsAsTheyLie = m_bitsPerPixel == 24;
    if (rowsAsTheyLie)
        info.in_color_space = JCS_EXT_BGR;
#else
    const bool rowsAsTheyLie = false;
#endif
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (rowsAsTheyLie) {
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = Row(m_height - 1 - int(info.next_scanline));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        return TRUE;
    }
    JSAMPARRAY buffer = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info),
                                                  JPOOL_IMAGE, JDIMENSION(m_width * 3), 1);
    while (info.next_scanline < info.image_height) {
        RowToRGB(int(info.next_scanline), paletteColors, buffer[0]);
        jpeg_write_scanlines(&info, buffer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return TRUE;
}
