#include "imaging/ImageJPG.h"

#include "platform/base/NativePath.h"

#include <csetjmp>
#include <cstring>
#include <sys/stat.h>
// The library's header needs size_t and FILE declared first.
#include <jpeglib.h>
// The library's message codes, for the warnings that mean the data ended.
#include <jerror.h>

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
    bool dataEnded;
};

extern "C" void JpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
    error->manager.format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings are not shown anywhere.
extern "C" void JpegOutputMessage(j_common_ptr) {}

// The library's warning that the data ended early (the file ends, or a
// marker comes before a scan's data is complete). The library would go on
// decoding the rest of the picture from nothing, which for a tiny file that
// declares a huge picture costs seconds; the reader stops instead.
extern "C" void JpegEmitMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return;
    ++info->err->num_warnings;
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)
        reinterpret_cast<JpegErrorManager*>(info->err)->dataEnded = true;
}

void InstallErrorManager(jpeg_common_struct& info, JpegErrorManager& error) {
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.output_message = JpegOutputMessage;
    error.manager.emit_message = JpegEmitMessage;
}

// Huffman-coded data spends at least one bit on every block of every
// component (the DC code), so a file smaller than that cannot hold the
// picture its header declares. Arithmetic coding has no such floor.
bool FileCanHoldBlocks(FILE* file, const jpeg_decompress_struct& info) {
    if (info.arith_code)
        return true;
    struct stat status {};
    if (fstat(fileno(file), &status) != 0)
        return false;
    uint64_t blocks = 0;
    for (int i = 0; i < info.num_components; ++i)
        blocks += uint64_t(info.comp_info[i].width_in_blocks) * info.comp_info[i].height_in_blocks;
    return blocks / 8 <= uint64_t(status.st_size);
}

// A decoded row into the raster, whose colour rows run blue-green-red.
void StoreRow(const BYTE* source, BYTE* target, int width, int components, bool swapRedBlue) {
    if (components != 3 || !swapRedBlue) {
        std::memcpy(target, source, size_t(width) * size_t(components));
        return;
    }
    for (int x = 0; x < width; ++x, source += 3, target += 3) {
        target[0] = source[2];
        target[1] = source[1];
        target[2] = source[0];
    }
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
            kMaxImageBytes ||
        !FileCanHoldBlocks(file, info)) {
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
    JSAMPARRAY buffer = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info),
                                                  JPOOL_IMAGE, JDIMENSION(width * components), 1);
    // The first row is decoded before the raster is made: a file whose data
    // ends before it fails without allocating the picture it declares.
    jpeg_read_scanlines(&info, buffer, 1);
    if (error.dataEnded) {
        jpeg_destroy_decompress(&info);
        return FALSE;
    }
    Create(width, height, components * 8, -1);
    if (!m_pixels) {
        jpeg_destroy_decompress(&info);
        return FALSE;
    }
    if (components == 1)
        SetGreyPalette(kGreyLevels);

    StoreRow(buffer[0], Row(height - 1), width, components, !libraryOrdersBgr);
    // Data that ends early ends the decode: the rows read so far are kept,
    // the rest of the raster stays as it was made.
    while (info.output_scanline < info.output_height && !error.dataEnded) {
        const int y = int(info.output_scanline);
        BYTE* target = Row(height - 1 - y);
        if (libraryOrdersBgr) {
            jpeg_read_scanlines(&info, &target, 1);
            continue;
        }
        jpeg_read_scanlines(&info, buffer, 1);
        StoreRow(buffer[0], target, width, components, true);
    }
    if (error.dataEnded) {
        jpeg_destroy_decompress(&info);
        return TRUE;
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
    return WritePictureFile(native, [&](FILE* file) { return WriteStream(file, options); });
}

BOOL CImageJPG::WriteStream(FILE* file, const ImageSaveOptions& options) {
    if (!file || !m_pixels)
        return FALSE;
    const int quality = options.jpegQuality >= kMinQuality && options.jpegQuality <= kMaxQuality
                            ? options.jpegQuality
                            : m_quality;
    return Compress(file, quality);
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
