// The in-memory picture behind an image: one packed device-independent
// bitmap (40-byte header, colour table, pixel rows bottom row first) with
// pixel access and drawing, and the file codecs' common base.
#pragma once

#include "imaging/ImagePalette.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDC;

// Colour types, PNG-style: bit 0 palette, bit 1 colour, bit 2 alpha.
inline constexpr int kColorTypeGrey = 0;
inline constexpr int kColorTypeColor = 2;
inline constexpr int kColorTypePalette = 3;
inline constexpr int kColorTypeColorAlpha = 6;
inline constexpr int kColorTypePaletteBits = 1;
inline constexpr int kColorTypeAlphaBit = 4;

// Alpha modes an image hands to the readers.
inline constexpr int kAlphaModeUndetermined = 0;
inline constexpr int kAlphaModeAsStored = 1;
inline constexpr int kAlphaModeInverted = 2;
inline constexpr int kAlphaModeInUse = 4;

// Limits that every raster and every reader holds to, so that a damaged or
// hostile file cannot ask for an absurd allocation.
inline constexpr int kMaxImageSide = 32768;
inline constexpr uint64_t kMaxImageBytes = uint64_t(512) << 20;

// Compression codes of a bitmap header besides BI_RGB.
inline constexpr DWORD kCompressionRle8 = 1;
inline constexpr DWORD kCompressionRle4 = 2;
inline constexpr DWORD kCompressionBitFields = 3;
inline constexpr DWORD kCompressionAlphaBitFields = 6;

// Bit 0 of the scaled draw's flags: the caller has realized the palette and
// set the stretch mode already.
inline constexpr DWORD kDrawKeepModes = 0x1;

// What a caller of a writer passes: seven 32-bit words.
struct ImageSaveOptions {
    int32_t format = -1;           // -1: from the path's extension
    int32_t jpegQuality = -1;      // 1..100, else the codec's default
    int32_t reserved2 = -1;        // -1 from every caller, not read
    int32_t reserved3 = -1;        // -1 from every caller, not read
    int32_t transparentIndex = -1; // -1 none
    int32_t backgroundIndex = -1;  // GIF background; PNG: the entry made fully transparent
    uint32_t transparentColor = 0; // 0x00BBGGRR, for colour and grey PNG pictures
};
static_assert(sizeof(ImageSaveOptions) == 7 * 4);

// ((bits per pixel x width + 31) / 32) x 4: rows are padded to 32 bits.
int BytesPerRow(int width, int bitsPerPixel);
// The number of colour-table entries a packed bitmap with this header holds
// between the header and the pixel rows (the three masks of a bit-field
// bitmap without colour count included).
int ColorTableEntries(const BITMAPINFOHEADER& header);
// The colour of a 16-bit pixel: five bits each, or the masks of a bit-field
// bitmap, each field spread over 0..255.
void Decode16BitPixel(const BITMAPINFO& info, WORD value, BYTE& red, BYTE& green, BYTE& blue);

// Creates the file at `nativePath` and fills it through `write`, checking
// every write and the close: a picture that did not reach the disk whole is
// removed rather than left half written (when it is a regular file: never a
// device or a link). On failure errno says why.
BOOL WritePictureFile(const std::string& nativePath, const std::function<BOOL(FILE*)>& write);

// Makes the file at `nativePath` hold `bytes`, as WritePictureFile would
// with a writer that wrote them: checked to the close, removed when it did
// not reach the disk whole, errno saying why. A file already there is
// written over and cut to the new length.
BOOL WritePictureBytes(const std::string& nativePath, const std::vector<BYTE>& bytes);

class CImageImpl;
// The encoded picture in memory, as WriteStream writes it.
BOOL EncodePicture(CImageImpl& codec, const ImageSaveOptions& options, std::vector<BYTE>& bytes);

class CImageImpl {
public:
    CImageImpl() = default;
    virtual ~CImageImpl();
    CImageImpl(const CImageImpl&) = delete;
    CImageImpl& operator=(const CImageImpl&) = delete;

    virtual BOOL IsInside(int x, int y) const;
    // A new zeroed raster; an impossible size or depth, or no memory, leaves
    // the codec without raster.
    virtual void Create(int width, int height, int bitsPerPixel, int colorType);
    // The byte that holds pixel (x, y) (for 1- and 4-bit rasters the whole
    // byte); -1 without pixels or outside the raster.
    virtual int GetPixelIndex(int x, int y) const;
    virtual BOOL GetPixelRGB(int x, int y, BYTE* red, BYTE* green, BYTE* blue) const;
    virtual BOOL SetPixelIndex(int x, int y, int value);
    virtual BOOL SetPixelRGB(int x, int y, BYTE red, BYTE green, BYTE blue);
    // An empty path reads the stored one; alpha mode in and out (PNG).
    virtual BOOL ReadFile(const char* path, int& alphaMode);
    virtual BOOL WriteFile(const char* path, const ImageSaveOptions& options);
    // The encoded picture, written to an open stream: what a file holds.
    // FALSE when the codec cannot encode the raster or a write failed.
    virtual BOOL WriteStream(FILE* file, const ImageSaveOptions& options);

    // The codec owns the palette from here on; a palette puts the colour table
    // into index mode and adds the palette bits to the colour type.
    void SetPalette(std::unique_ptr<CImagePalette> palette);
    // Missing greens or blues are taken from the reds.
    BOOL CreatePalette(int count, const BYTE* reds, const BYTE* greens, const BYTE* blues);
    BOOL SetGreyPalette(int count);
    // count red-green-blue triplets; a colour equal to the transparent entry's
    // elsewhere in the table is nudged so that the transparent colour is unique.
    BOOL SetPaletteRGB(int count, const BYTE* triplets);
    void ReleasePixels();
    void MoveFrom(CImageImpl& other);

    BOOL DrawDirect(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY);
    BOOL StretchDraw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, DWORD flags, BOOL invertAlpha);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBitCount() const { return m_bitsPerPixel; }
    int GetColorType() const { return m_colorType; }
    int GetBytesPerLine() const { return m_bytesPerRow; }
    BYTE* GetBits() const { return m_pixels; }
    // The raster block's header, or null without raster.
    BITMAPINFO* GetBitmapInfo() const;
    size_t GetRasterBlockSize() const { return m_rasterBlock.size(); }
    CImagePalette* GetPalette() const { return m_palette.get(); }
    int GetTransparentIndex() const { return m_transparentIndex; }
    void SetTransparentIndex(int index) { m_transparentIndex = index; }
    BOOL IsTransparencyDisabled() const { return m_transparencyDisabled != 0; }
    BOOL IsAnimated() const { return m_animated != 0; }

protected:
    // A zeroed block with the header and default colour table as created.
    BOOL AllocateDIB(int width, int height, int bitsPerPixel);
    // Takes a complete packed bitmap (40-byte header, colour table, rows);
    // width, height, depth, pixel pointer and bytes per row follow its header.
    void AdoptRasterBlock(std::vector<BYTE> block);
    void FreeRaster();
    BYTE* Row(int y) const { return m_pixels + size_t(y) * size_t(m_bytesPerRow); }
    void PutIndexTable();

    BYTE* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 0;
    int m_colorType = 0;
    int m_bytesPerRow = 0;
    std::vector<BYTE> m_rasterBlock;
    int m_transparentIndex = -1;
    std::unique_ptr<CImagePalette> m_palette;
    DWORD m_transparencyDisabled = 0;
    DWORD m_animated = 0;

private:
    void DrawMasked(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight);
    BOOL DrawAlphaBlended(CDC* dc, int x, int y, int width, int height, int sourceWidth,
                          int sourceHeight, DWORD flags, BOOL invertAlpha);
    // DIB_PAL_COLORS while a palette is attached, else DIB_RGB_COLORS.
    UINT ColorUsage() const;
    int StretchRows(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, DWORD rasterOperation);
};

// A codec that belongs to a file.
class CFileImageImpl : public CImageImpl {
public:
    explicit CFileImageImpl(const char* path) : m_path(path) {}
    const CString& GetPath() const { return m_path; }

protected:
    // A non-empty path replaces the stored one; the path to use.
    const CString& TakePath(const char* path);

    CString m_path;
};
