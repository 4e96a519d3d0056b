#include "imaging/ImagePNG.h"

#include "platform/base/NativePath.h"

#include <png.h>

#include <cstring>
#include <sys/stat.h>

namespace {

constexpr int kSignatureSize = 8;
constexpr double kScreenGamma = 2.2;
// Pictures of more pixels than this whose only visible pixels are among the
// last four were written without alpha in use.
constexpr uint64_t kAlphaTailPictureSize = 25;
constexpr uint64_t kAlphaTailPixels = 4;
// Deflate gives at most this many bytes for each byte of compressed data (a
// 258-byte copy coded in two bits).
constexpr uint64_t kMaxInflateRatio = 1032;
// Small pictures (the pictures publishing makes of page objects, buttons,
// icons) are written with deflate level 2, a smaller match table and no row
// filters: the library's default level and adaptive filters take several
// times as long on them for files about a tenth smaller, and most of what is
// left of the time went into setting up the default 64 KB match table for a
// few kilobytes of rows (level 2 with memory level 6 writes the published
// shape pictures about a quarter faster than level 3 with the default table,
// for files about 5 % larger). Larger pictures keep the defaults, where
// filters pay off.
constexpr int64_t kQuickPictureMaxPixels = 128 * 128;
constexpr int kQuickDeflateLevel = 2;
constexpr int kQuickDeflateMemoryLevel = 6;

// Whether a file of `fileBytes` bytes could hold, compressed, the rows of the
// picture its header declares; counted without filter bytes and padding, so
// that no file that holds its picture fails.
bool FileCanHoldRows(uint64_t fileBytes, png_uint_32 width, png_uint_32 height, int bitsPerPixel) {
    const uint64_t rowBits = uint64_t(width) * uint64_t(bitsPerPixel);
    const uint64_t leastRawBytes = rowBits / 8 * uint64_t(height);
    return leastRawBytes / kMaxInflateRatio <= fileBytes;
}

// A library error abandons the read or write without showing anything.
[[noreturn]] void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

} // namespace

struct CImagePNG::PngLayout {
    int bitDepth = 8;
    int colorType = 0;
    bool dropFourthByte = false;
    int paletteSize = 0;
    bool hasPalette = false;
    png_color palette[256] = {};
    bool transparency = false;
    png_byte alphas[256] = {};
    png_color_16 transparentColor = {};
};

BOOL CImagePNG::ReadFile(const char* path, int& alphaMode) {
    std::string native = ToNativePath(TakePath(path));
    if (native.empty())
        return FALSE;
    FILE* file = std::fopen(native.c_str(), "rb");
    if (!file)
        return FALSE;
    png_byte signature[kSignatureSize];
    BOOL result = FALSE;
    if (std::fread(signature, 1, kSignatureSize, file) == kSignatureSize &&
        png_sig_cmp(signature, 0, kSignatureSize) == 0)
        result = Decode(file, alphaMode);
    std::fclose(file);
    return result;
}

// Only plain data lives in this frame, since the library's errors arrive by
// a jump past everything in between.
BOOL CImagePNG::Decode(FILE* file, int& alphaMode) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return FALSE;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return FALSE;
    }
    png_bytepp volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete[] rows;
        ReleasePixels();
        return FALSE;
    }
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_init_io(png, file);
    png_set_sig_bytes(png, kSignatureSize);
    png_read_info(png, info);
    // The raster is not made for a picture that the file is too small to hold.
    struct stat fileStatus {};
    if (fstat(fileno(file), &fileStatus) != 0 ||
        !FileCanHoldRows(uint64_t(fileStatus.st_size), png_get_image_width(png, info),
                         png_get_image_height(png, info),
                         png_get_bit_depth(png, info) * png_get_channels(png, info)))
        png_error(png, "File too small for the picture it declares");

    const int fileColorType = png_get_color_type(png, info);
    const int fileBitDepth = png_get_bit_depth(png, info);
    const int fileChannels = png_get_channels(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (hasTransparency && png_get_valid(png, info, PNG_INFO_bKGD))
        png_set_invalid(png, info, PNG_INFO_bKGD);

    if (hasTransparency) {
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        png_color_16p transparentColor = nullptr;
        png_get_tRNS(png, info, &alphas, &alphaCount, &transparentColor);
        if (fileColorType == PNG_COLOR_TYPE_PALETTE) {
            m_transparentIndex = -1;
            for (int i = 0; alphas && i < alphaCount; ++i) {
                if (alphas[i] == 0) {
                    m_transparentIndex = i;
                    break;
                }
            }
        } else {
            m_transparentIndex = 0;
        }
    }

    if (fileColorType == PNG_COLOR_TYPE_GRAY || fileColorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (fileBitDepth == 16)
        png_set_strip_16(png);
    else if (fileBitDepth < 8 || (fileColorType == PNG_COLOR_TYPE_PALETTE && hasTransparency) ||
             fileChannels == 3)
        png_set_expand(png);
    if (hasTransparency && fileChannels <= 3)
        png_set_expand(png);
    png_color_16p background = nullptr;
    if (!(fileColorType & PNG_COLOR_MASK_ALPHA) && png_get_bKGD(png, info, &background))
        png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    if (alphaMode == kAlphaModeInverted && (m_colorType & kColorTypeAlphaBit))
        png_set_invert_alpha(png);
    double fileGamma = 0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, kScreenGamma, fileGamma);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int pixelDepth = png_get_bit_depth(png, info) * png_get_channels(png, info);
    Create(int(width), int(height), pixelDepth, png_get_color_type(png, info));
    if (!m_pixels || png_get_rowbytes(png, info) > size_t(m_bytesPerRow))
        png_error(png, "Not enough memory for image");

    png_colorp fileColors = nullptr;
    int fileColorCount = 0;
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
        png_get_PLTE(png, info, &fileColors, &fileColorCount) && fileColorCount > 0) {
        BYTE triplets[256 * 3];
        const int count = fileColorCount > 256 ? 256 : fileColorCount;
        for (int i = 0; i < count; ++i) {
            triplets[i * 3] = fileColors[i].red;
            triplets[i * 3 + 1] = fileColors[i].green;
            triplets[i * 3 + 2] = fileColors[i].blue;
        }
        SetPaletteRGB(count, triplets);
    }

    rows = new png_bytep[height];
    for (png_uint_32 i = 0; i < height; ++i)
        rows[i] = Row(int(height - 1 - i));
    png_read_image(png, rows);
    png_read_end(png, nullptr);

    if (alphaMode == kAlphaModeUndetermined && (fileColorType & PNG_COLOR_MASK_ALPHA) &&
        m_bitsPerPixel == 32)
        CheckAlpha(alphaMode);

    png_destroy_read_struct(&png, &info, nullptr);
    delete[] rows;
    return TRUE;
}

void CImagePNG::CheckAlpha(int& alphaMode) {
    const uint64_t total = uint64_t(m_width) * uint64_t(m_height);
    uint64_t first = total;
    for (uint64_t n = 0; n < total; ++n) {
        if (m_pixels[n * 4 + 3]) {
            first = n;
            break;
        }
    }
    if (first < total && !(total > kAlphaTailPictureSize && first >= total - kAlphaTailPixels)) {
        alphaMode = kAlphaModeInUse;
        return;
    }
    alphaMode = kAlphaModeInverted;
    for (uint64_t n = 0; n < total; ++n)
        m_pixels[n * 4 + 3] = 0xFF;
}

BOOL CImagePNG::WriteFile(const char* path, const ImageSaveOptions& options) {
    std::string native = ToNativePath(TakePath(path));
    if (native.empty() || !m_pixels)
        return FALSE;
    return WritePictureFile(native, [&](FILE* file) { return Encode(file, options); });
}

BOOL CImagePNG::WriteStream(FILE* file, const ImageSaveOptions& options) {
    return m_pixels && file ? Encode(file, options) : FALSE;
}

BOOL CImagePNG::Encode(FILE* file, const ImageSaveOptions& options) {
    // The header must describe the rows as they are: no palette bit above 8
    // bits, no alpha bit at 8 bits or fewer, alpha only with four channels.
    PngLayout layout;
    const int channels = m_bitsPerPixel <= 8 ? 1 : m_bitsPerPixel == 32 ? 4 : 3;
    layout.bitDepth = m_bitsPerPixel / channels;
    if (m_bitsPerPixel <= 8)
        layout.colorType =
            (m_colorType & PNG_COLOR_MASK_PALETTE) ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY;
    else if (channels == 4 && (m_colorType & PNG_COLOR_MASK_ALPHA))
        layout.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    else
        layout.colorType = PNG_COLOR_TYPE_RGB;
    layout.dropFourthByte = channels == 4 && layout.colorType == PNG_COLOR_TYPE_RGB;
    layout.paletteSize = m_bitsPerPixel <= 8 ? 1 << m_bitsPerPixel : 0;
    layout.hasPalette = layout.colorType == PNG_COLOR_TYPE_PALETTE && m_palette;
    if (layout.hasPalette) {
        for (int i = 0; i < layout.paletteSize; ++i) {
            png_color& entry = layout.palette[i];
            if (!GetPaletteEntryRGB(m_palette.get(), i, &entry.red, &entry.green, &entry.blue))
                break;
        }
    }
    layout.transparency =
        options.transparentIndex >= 0 && !(layout.colorType & PNG_COLOR_MASK_ALPHA);
    std::memset(layout.alphas, 0xFF, sizeof(layout.alphas));
    if (options.backgroundIndex >= 0 && options.backgroundIndex < layout.paletteSize)
        layout.alphas[options.backgroundIndex] = 0;
    layout.transparentColor.red = GetRValue(options.transparentColor);
    layout.transparentColor.green = GetGValue(options.transparentColor);
    layout.transparentColor.blue = GetBValue(options.transparentColor);
    return WritePng(file, layout);
}

// Only plain data lives in this frame, since the library's errors arrive by
// a jump past everything in between.
BOOL CImagePNG::WritePng(FILE* file, const PngLayout& layout) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return FALSE;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return FALSE;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return FALSE;
    }
    png_init_io(png, file);
    if (int64_t(m_width) * int64_t(m_height) <= kQuickPictureMaxPixels) {
        png_set_compression_level(png, kQuickDeflateLevel);
        png_set_compression_mem_level(png, kQuickDeflateMemoryLevel);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_IHDR(png, info, png_uint_32(m_width), png_uint_32(m_height), layout.bitDepth,
                 layout.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (layout.hasPalette)
        png_set_PLTE(png, info, layout.palette, layout.paletteSize);
    if (layout.transparency) {
        if (layout.colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_tRNS(png, info, layout.alphas, layout.paletteSize, nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &layout.transparentColor);
    }
    png_write_info(png, info);
    png_set_bgr(png);
    if (layout.dropFourthByte)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < m_height; ++y)
        png_write_row(png, Row(m_height - 1 - y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return TRUE;
}
