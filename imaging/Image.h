// A picture that the project uses: an image geometry's file, an image
// button's picture, a page background or a shading's texture. Every image
// lives in one global table of 2500 places (ten more for temporary images),
// with no default element; the rest of the model refers to a picture by its
// table position. The pixels, palette and file format belong to a codec of
// the CImageImpl family made for the file's format; files are read lazily,
// on first use, and the pixel memory of every loaded picture is released
// whenever the current page changes.
#pragma once

#include "model/core/ProjectFormat.h"
#include "model/core/QELMain.h"
#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CArchive;
class CBitmap;
class CDC;
class CImageImpl;
class CImagePalette;
struct BITMAPINFO;
struct ImageSaveOptions;

// What the user is told when an image file does not open (%s: its name and
// extension).
inline constexpr const char* kCouldNotOpenImageText = "Could not open the image file \"%s\".";
// What the user is told when the image table is full (%d: its capacity).
inline constexpr const char* kTooManyImagesText =
    "The maximum of %d images has been exceeded.\n\nPlease consider deleting some images and/or "
    "performing\na 'Clean Components' operation (from the 'Edit' menu) \nto remove unused "
    "images.";

class CImage : public CQELMain {
    // Run-time class "CImage", schema 0, created by the archive.
    DECLARE_SERIAL(CImage)

public:
    // Installs what the project reset (and the test reset) call for this
    // class; the model's initialisation calls it.
    static void InstallModelHooks();
    static constexpr int kTableCapacity = 2500;
    // Places beyond the capacity that temporary images may use.
    static constexpr int kTemporaryExtra = 10;
    // Marks an image that holds a table place.
    static constexpr DWORD kRegistered = 0x400000;
    // Room of one path read from the section, terminator included.
    static constexpr int kMaxStoredPath = 1280;

    // Format codes (by extension: BMP, GIF, JPEG/JPG, PNG, XPM).
    static constexpr int32_t kFormatNone = -1;
    static constexpr int32_t kFormatBMP = 0;
    static constexpr int32_t kFormatJPEG = 1;
    static constexpr int32_t kFormatGIF = 2;
    static constexpr int32_t kFormatXPM = 3; // recognised, no codec
    static constexpr int32_t kFormatPNG = 4;

    // An empty image: no path, no codec, format -1. Without a place (table
    // full) every forwarding operation is unusable.
    explicit CImage(BOOL temporary = FALSE);
    // From a bitmap resource of the program (through the installed loader);
    // the temporary-file flag is set when it loads.
    CImage(UINT resourceId, BOOL temporary);
    // A BMP codec made from the platform bitmap.
    CImage(CBitmap* bitmap, BOOL temporary);
    // LoadFile(path, format, defer); format -1 takes it from the extension;
    // with defer the file is read on first use.
    CImage(const char* path, int32_t formatCode, BOOL defer, BOOL temporary);
    // Leaves the table (later images move down) and frees codec and path.
    ~CImage() override;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // ---- Table ----------------------------------------------------------

    // Null outside 0 .. count - 1.
    static CImage* GetAt(int index);
    static int GetCount();
    // The table renumbers an image when one ahead of it leaves, possibly
    // from another thread that rendered with a temporary picture.
    int GetRegistryIndex() const {
        return std::atomic_ref<int32_t>(const_cast<int32_t&>(m_index))
            .load(std::memory_order_relaxed);
    }
    void SetRegistryIndex(int index) {
        std::atomic_ref<int32_t>(m_index).store(index, std::memory_order_relaxed);
    }
    bool IsRegistered() const { return (m_registration & kRegistered) != 0; }

    // ---- Virtual operations ---------------------------------------------
    // Those that reach the codec need one: callers check IsLoaded first.

    // TRUE when the table has room; otherwise the image becomes placeless.
    virtual BOOL CheckTableRoom(BOOL temporary);
    virtual int GetBytesPerLine() const;
    virtual BITMAPINFO* GetBitmapInfo() const;
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetBitCount() const;
    virtual int GetColorType() const;
    virtual BOOL IsInside(int x, int y) const;
    virtual void Create(int width, int height, int bitsPerPixel, int colorType);
    virtual BOOL CreateCodec(const char* path, int32_t formatCode);
    // Width or height -1 means the image's.
    virtual int Draw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY);
    virtual int Stretch(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY,
                        int sourceWidth, int sourceHeight, DWORD flags);
    // Fitted into the box, aspect kept, centred.
    virtual int DrawFit(CDC* dc, int x, int y, int width, int height, double scale);
    virtual int DrawTiled(CDC* dc, int x, int y, int width, int height, double scale, int startX,
                          int startY, DWORD flags);
    virtual int DrawTiledCached(CDC* dc, int x, int y, int width, int height, COLORREF background,
                                double scale, int startX, int startY);
    virtual int DrawTiledRow(CDC* dc, int x, int y, int width, int height, double scale, int startX,
                             int rowY);
    virtual int DrawTiledColumn(CDC* dc, int x, int y, int width, int height, double scale,
                                int columnX, int startY);
    // Raster coordinates: y = 0 is the bottom row.
    virtual int GetPixelIndex(int x, int y) const;
    virtual BOOL GetPixelRGB(int x, int y, BYTE* red, BYTE* green, BYTE* blue) const;
    virtual BOOL SetPixelIndex(int x, int y, int index);
    virtual BOOL SetPixelRGB(int x, int y, BYTE red, BYTE green, BYTE blue);
    virtual BOOL CreatePalette(int count, const BYTE* reds, const BYTE* greens, const BYTE* blues);
    virtual BOOL SetPaletteRGB(int count, const BYTE* triplets);
    virtual BOOL SetPaletteRGB2(int count, const BYTE* triplets);
    // The codec takes ownership of the palette.
    virtual void SetPalette(CImagePalette* palette);
    virtual CImagePalette* GetPalette() const;
    // Reads a pending file first; TRUE when the codec has a raster.
    virtual BOOL IsLoaded();
    virtual CImageImpl* GetCodec() const;
    virtual BYTE* GetBits() const;

    // ---- Files and queries ----------------------------------------------

    BOOL LoadFile(const char* path, int32_t formatCode, BOOL codecOnly);
    // Writes the picture in the format of the options' first word (-1: from
    // the extension), which becomes the image's format and path. A failed
    // save leaves the picture, its codec, path and format as they were.
    BOOL SaveAs(const char* path, const ImageSaveOptions& options);
    // What SaveAs would write with, handed over: the codec of the options'
    // format holding the picture's raster. The image keeps no codec; null
    // (and the image unchanged) when the format has no codec or the image
    // none.
    std::unique_ptr<CImageImpl> TakeCodecForSave(const char* path, const ImageSaveOptions& options);
    // The part of the path after its last separator ('\\' or '/'); null
    // without a path.
    const char* GetFileName() const;
    const char* GetPath() const { return m_path; }
    static int32_t GetFormatFromPath(const char* path);
    int32_t GetFormatCode() const { return m_formatCode; }
    void SetFormatCode(int32_t code) { m_formatCode = code; }
    BOOL IsTrueColorWithAlpha(BOOL enable, int colourKey) const;
    BOOL IsAnimated() const;
    // TRUE when the codec holds pixel data.
    BOOL HasPixels() const;
    // -1 without a palette or entry.
    COLORREF GetPaletteColorRef(int index) const;
    DWORD GetPaletteColorRGB(int index) const;
    // Reduces a picture of 16 bits or more to a palette picture. The colour
    // option is 0x00BBGGRR, or -1 for none; the transparent index, or -1.
    int QuantizeColors(int colourOption, int transparencyThreshold, BOOL reserveSystemColours);
    // Gives back the pixels and palette of a loaded picture and marks it
    // pending, to be read again on the next use. A picture without a file
    // (made from a bitmap or created in memory) keeps its pixels, since
    // nothing could bring them back. TRUE when the pixels were released.
    BOOL ReleasePixels();

    DWORD GetPublishedMark() const { return m_publishedMark; }
    void SetPublishedMark(DWORD mark) { m_publishedMark = mark; }
    DWORD& PublishedMark() { return m_publishedMark; }
    BYTE IsTemporaryFile() const { return m_temporaryFile; }
    void SetTemporaryFile(BYTE on) { m_temporaryFile = on; }
    BYTE IsDroppedOrPasted() const { return m_droppedOrPasted; }
    void SetDroppedOrPasted(BYTE on) { m_droppedOrPasted = on; }
    BYTE IsLoadPending() const { return m_loadPending; }

protected:
    int32_t m_formatCode = kFormatNone;
    int32_t m_index = 0;       // 0 also when the image holds no place
    DWORD m_registration = 0;  // kRegistered while it holds a place
    char* m_path = nullptr;    // owned; none for a picture made from a bitmap
    DWORD m_publishedMark = 0; // handed to the sink in this run
    BYTE m_temporaryFile = 0;  // the file is only a temporary copy
    BYTE m_droppedOrPasted = 0;
    BYTE m_loadPending = 0;        // codec made, file not read yet
    DWORD m_alphaMode = 0;         // handed to the codec's reader
    CImageImpl* m_codec = nullptr; // owned
};

// A short-lived picture (a rendered object, a resource bitmap, colour
// reduction); it may take the ten places beyond the capacity.
class CTempImage : public CImage {
    // Run-time class "CTempImage", schema 0, created by the archive.
    DECLARE_SERIAL(CTempImage)

public:
    CTempImage() : CImage(TRUE) {}
    explicit CTempImage(UINT resourceId) : CImage(resourceId, TRUE) {}
    explicit CTempImage(CBitmap* bitmap) : CImage(bitmap, TRUE) {}
    CTempImage(const char* path, int32_t formatCode, BOOL defer)
        : CImage(path, formatCode, defer, TRUE) {}
    ~CTempImage() override;
};

// Deletes every image, last place first, and empties the table.
void DeleteAllImages();
// Clears every image's published mark; before each publish run.
void ClearImageUseFlags();
// Releases the pixels of every loaded image read from a file and marks it
// pending; returns how many.
int ReleaseAllImagePixels();
// The image-table section: 0, 1 for a wrong section word, or the read
// failure 5 for a count or path length that the table or the data left
// cannot hold. Save flag 0x1000000 stores paths relative to the project
// folder.
int SerializeImageTable(CArchive& archive, BOOL storing, int version, DWORD saveFlags);

// The program's bitmap resources: the deliverable that owns them installs a
// loader, which hands over a new bitmap (the caller deletes it) or null.
// Without a loader no resource loads.
using BitmapResourceLoader = HBITMAP (*)(UINT resourceId);
void InstallBitmapResourceLoader(BitmapResourceLoader loader);
