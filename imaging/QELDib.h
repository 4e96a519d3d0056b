// The system's own 32-bit off-screen raster: a device-independent section
// whose pixel memory the program reads and writes directly. The device
// context draws shapes and text into it; the raster's own pixel operations
// then make masks, fill colours and gradients, merge rasters, adjust colours
// and transparency, shrink supersampled drawings and draw anti-aliased
// strokes.
//
// Pixels are 4 bytes, blue, green, red and a transparency byte (0 opaque,
// 255 fully transparent), with no padding between rows; rows are stored
// bottom-up, so pixel (x, y) is the element y * width + x and y counts memory
// rows from the bottom of the picture. Colour arguments are 0xTTBBGGRR:
// written into a pixel, red and blue swap and the top byte stays the
// transparency byte.
//
// Every live raster is listed in one global table of at most 100 rasters.
// All of it belongs to the user-interface thread.
#pragma once

#include "model/core/QELMain.h"
#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>

class CDC;
class CImage;

// Rows of 32-bit pixels that another owner keeps, such as a device's
// bitmap, taken as a raster at (originX, originY): memory row j starts
// `step` bytes after row j - 1, and the step may be negative.
struct DibRows {
    BYTE* first = nullptr;
    ptrdiff_t step = 0;
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
};

class CQELDib : public CQELMain {
    DECLARE_DYNCREATE(CQELDib)

public:
    static constexpr int kMaxRasters = 100;
    static constexpr int kBytesPerPixel = 4;

    // Registers the raster at the end of the table when there is room; a
    // raster made while the table is full stays out of it (table index -1)
    // and is otherwise an ordinary empty raster.
    CQELDib();
    // Registers like the default constructor (origin 0, not copied) and
    // copies the other raster's pixels into a section of its own; stays
    // empty when no section can be made.
    CQELDib(const CQELDib& other);
    // Registers like the default constructor and takes the image's size and
    // pixels, converted to 32 bits (a pending picture is read first): pixels
    // of the image's transparent palette index get `transparency`, the
    // others 0. Stays empty when the image has no pixels.
    CQELDib(CImage* image, int transparency);
    CQELDib& operator=(const CQELDib&) = delete;
    // Frees the pixels and takes the raster out of the table, moving every
    // later raster one position down.
    ~CQELDib() override;

    // ---- Raster table -----------------------------------------------------

    static int GetTableCount();
    // Null outside 0 .. count - 1.
    static CQELDib* GetTableAt(int index);
    // Deletes the registered rasters, last first, until the table is empty.
    static void DeleteAll();
    // -1 for a raster that is not in the table.
    int GetTableIndex() const { return m_tableIndex; }

    // ---- Lifetime and pixels ----------------------------------------------

    // Deletes the section and the monochrome bitmap. Returns 1.
    int FreeBits();
    // A 32-bit bottom-up section of width x height filled with the colour;
    // 1 on success, 0 (and an empty raster) when no section can be made or
    // a size is not positive.
    int Create(int width, int height, COLORREF colour);
    // The same without filling: every byte 0.
    int CreateBlank(int width, int height);
    // The same with the pixels left as the memory came, for a raster that
    // the caller writes whole before reading it.
    int CreateForOverwrite(int width, int height);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    BYTE* GetBits() const { return m_bits; }
    bool HasPixels() const { return m_bits != nullptr; }
    HBITMAP GetSection() const { return m_section; }
    // The raster's rows, one after the other from its bits, at its origin.
    DibRows Rows() const {
        return DibRows{m_bits,   ptrdiff_t(m_width) * kBytesPerPixel, m_width, m_height, m_originX,
                       m_originY};
    }
    const BITMAPINFO& GetHeader() const { return m_header; }
    // The position of pixel (0, 0) in the space in which mapped transfers
    // place the raster.
    int GetOriginX() const { return m_originX; }
    int GetOriginY() const { return m_originY; }
    void SetOrigin(int x, int y) {
        m_originX = x;
        m_originY = y;
    }
    // Null until MakeMonochromeBitmap.
    HBITMAP GetMonochromeBitmap() const { return m_monochrome; }

    // The pixel word of a 0xTTBBGGRR colour: red and blue swapped, the top
    // byte kept.
    static constexpr uint32_t ColorToPixel(COLORREF colour) {
        return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
    }
    // Null outside the raster.
    BYTE* PixelAt(int x, int y) const;

    // ---- Fills ------------------------------------------------------------

    void Fill(COLORREF colour);
    // Every pixel but those of `kept` (x from the left, y from the top),
    // as Fill would leave them.
    void FillOutside(COLORREF colour, const RECT& kept);
    void FillRGBA(int red, int green, int blue, int transparency);
    // The low 8 bits of t become every pixel's transparency byte.
    void SetAlpha(int transparency);
    // Clamped to 0..255; nothing outside the raster.
    void SetPixelAlpha(int x, int y, int transparency);
    // Colour only, transparency kept; nothing outside the raster.
    void SetPixelColor(int x, int y, int red, int green, int blue);
    // Every pixel whose whole word equals `pixel` gets the transparency.
    void SetAlphaWhere(uint32_t pixel, int transparency);
    // The same fill as the image constructor for the rectangle at (x, y) of
    // width x height: each raster pixel there takes the image pixel at the
    // same position, clipped to both.
    void FillFromImageRect(CImage* image, int transparency, int x, int y, int width, int height);
    // Every pixel's transparency becomes `matching` where the image's palette
    // index at the same position equals `index`, else `other` (also where
    // the image has no pixel or no palette index, above 8 bits per pixel).
    void SetAlphaFromImageIndex(CImage* image, int index, int matching, int other);

    // Two-colour gradients; the four integers are percentages (the shading's
    // control points 0 and 1).
    void FillGradientHorizontal(COLORREF colourA, COLORREF colourB, int p1, int p2, int p3, int p4);
    void FillGradientVertical(COLORREF colourA, COLORREF colourB, int p1, int p2, int p3, int p4);
    void FillGradientRadial(COLORREF colourA, COLORREF colourB, int p1, int p2, int p3, int p4);
    // Colour A at both ends of the axis from (x1, y1) to (x2, y2), in percent
    // of the raster from its top left corner, and colour B half way, as an
    // SVG gradient with those ends and stops A, B, A at 0, 50 and 100 percent
    // paints it; beyond the ends colour A.
    void FillGradientCylinderAxis(COLORREF colourA, COLORREF colourB, int x1, int y1, int x2,
                                  int y2);
    // A horizontal gradient laid under the pixels by their transparency.
    void FillGradientUnder(COLORREF colourA, COLORREF colourB, int offset);

    // ---- Masks and merging ------------------------------------------------
    // Where a second raster is named it must have this raster's size, and
    // both must have pixels; otherwise nothing happens.

    // White drawn on black becomes white with transparency 255 - blue.
    void MaskFromDrawing(int, int, int);
    // Pixels of colour key1 get transparency1, else of key2 transparency2,
    // else `otherTransparency`; every pixel becomes white.
    void MaskFromKeyColors(uint32_t key1, int transparency1, uint32_t key2, int transparency2,
                           int otherTransparency);
    // Takes the source's pixels where this mask is opaque, multiplying the
    // opacities where it is partly covered.
    void CopyWhereOpaque(const CQELDib& source, int opacity);
    // Key: the colour; 0: the source pixel; 255: the colour, fully
    // transparent. Other transparency values leave the pixel alone.
    void MergeOutline(int, const CQELDib& source, int key, int, COLORREF colour);
    // MaskFromKeyColors (white 0, black 255, other colours `key`) and then
    // MergeOutline (key, a raster of `fill` everywhere, key, colour) in one
    // pass: white pixels take the fill's word, black ones the colour fully
    // transparent, every other one the colour.
    void MergeOutlineFlat(uint32_t white, uint32_t black, COLORREF fill, COLORREF colour);
    // As MergeOutline, but transparency 255 takes `outside` as it stands.
    void MergeOutlineKeyed(int, const CQELDib& other, int key, COLORREF colour, uint32_t outside);
    void CrossFade(const CQELDib& other, int fade);
    void LayUnder(const CQELDib& other);
    void LayOver(const CQELDib& other);
    void FlattenOver(COLORREF colour);
    void CopyFrom(const CQELDib& other);
    // The source rectangle at (sourceX, sourceY) into this raster at (x, y),
    // clipped to both rasters.
    void CopyRect(int x, int y, const CQELDib& source, int sourceX, int sourceY, int width,
                  int height);
    // Over the rectangle's width x height from pixel (0, 0), the
    // transparency of the inscribed ellipse, measured from its centre: 0 at
    // least one pixel inside, softening over the last pixel, 255 outside.
    void SoftEllipseMask(const RECT& rectangle);

    // ---- Colour and transparency --------------------------------------------

    // Offsets 2a - 254 and gains g + 127 per channel; the transparency moves
    // toward 255 by `addedTransparency`.
    void AdjustColors(COLORREF offset, COLORREF gain, int addedTransparency);
    // The top bytes add to every channel's gain and offset.
    void AdjustColorsShared(COLORREF offset, COLORREF gain);
    // The top byte of the key is a tolerance per channel.
    void MakeColorTransparent(COLORREF key);
    // Bytes: red weight, green weight, blue weight, base.
    void MapLuminanceToTransparency(DWORD weights);

    // ---- Down-sampling (this raster is the smaller destination) -------------

    // Box filter by whole factors; the source must be an exact multiple.
    void DownsampleByFactor(const CQELDib& source);
    // MergeOutlineFlat on `mask`, then DownsampleByFactor from it; by two
    // in both directions the merged pixels are made as they are read and
    // the mask is left as it was drawn.
    void DownsampleMergedOutline(CQELDib& mask, uint32_t white, uint32_t black, COLORREF fill,
                                 COLORREF colour);
    // Area averaging at any ratio of at least 1 vertically.
    void DownsampleFrom(const CQELDib& source);
    void ResampleNearest(const CQELDib& source);

    // ---- Drawing through the device context ---------------------------------

    // The whole raster into the rectangle with SRCCOPY. Returns 1.
    int DrawStretched(CDC* dc, int x, int y, int width, int height);
    int DrawStretchedRop(CDC* dc, int x, int y, int width, int height, DWORD rop);
    // DrawStretchedRop with SRCAND.
    int DrawMasked(CDC* dc, int x, int y, int width, int height);
    // Scaled to fit the rectangle with the aspect kept, centred.
    void DrawFit(CDC* dc, int x, int y, int width, int height);
    void DrawNatural(CDC* dc, int x, int y);
    void DrawTiled(CDC* dc, int left, int top, int bottom, int right);
    // width x height pixels, `height` scan lines from the first, to the
    // device context's origin.
    void DrawAtOrigin(CDC* dc, int width, int height);
    // Reads every row of the bitmap into the pixels; the number of rows read.
    int LoadFromBitmap(CDC* dc, HBITMAP bitmap);
    // A 1-bit bitmap over the pixel memory; 0 without a section.
    int MakeMonochromeBitmap();

    // ---- Transfers through the current matrix --------------------------------
    // For every pixel of this raster, the source pixel that the current
    // matrix, the view mapping and the two origins bring there is combined
    // with it. Rows of both rasters are walked in memory order, so the
    // inverse matrix keeps the signs of its off-diagonal terms. The transform
    // stack is as it was afterwards. Nothing happens without pixels here.

    // Nearest pixel, blended over this pixel by the source's transparency.
    void BlendMapped(const CQELDib& source);
    // Nearest pixel, colour and transparency copied.
    void CopyMapped(const CQELDib& source);
    // Bilinear, blended by the interpolated transparency.
    void BlendMappedSmooth(const CQELDib& source);
    // Bilinear, interpolated colour and transparency copied.
    void CopyMappedSmooth(const CQELDib& source);
    // The same four onto rows another owner keeps: the same bytes as a
    // raster of those rows' pixels at their origin would get.
    static void BlendMappedOnto(const DibRows& target, const CQELDib& source);
    static void CopyMappedOnto(const DibRows& target, const CQELDib& source);
    static void BlendMappedSmoothOnto(const DibRows& target, const CQELDib& source);
    static void CopyMappedSmoothOnto(const DibRows& target, const CQELDib& source);
    // Nearest pixel clamped to the raster's edge, the whole pixel copied; the
    // source must have this raster's size.
    void CopyMappedClamped(const CQELDib& source);
    // Inverse matrix only (no view mapping, no origins); this pixel's own
    // transparency weights the source colour in.
    void BlendMappedUnder(const CQELDib& source);
    // The same with the bilinear sampler and the full mapping.
    void BlendMappedUnderSmooth(const CQELDib& source);
    // Every byte moves toward the source's by (fade + 1) / 256.
    void CrossFadeMapped(const CQELDib& source, int fade);
    void CrossFadeMappedSmooth(const CQELDib& source, int fade);

    // ---- Resampling a block of pixels into the raster -------------------------

    // The system's own bilinear resampler: a bottom-up block of 24- or 32-bit
    // pixels (rows padded to 4 bytes) into the rectangle (x, y, width, height)
    // of this raster, y counted from the top of the picture. `destination` is
    // this raster's pixel memory. The transparency byte is (-invert - alpha)
    // modulo 256 for 32-bit pixels, and 0 (invert set) or 255 for 24-bit
    // ones; with a key colour (0xTTBBGGRR) the pixels are laid over it.
    // FALSE for missing pixels or unsupported depths.
    BOOL ResampleImage(const BYTE* source, int sourceWidth, int sourceHeight,
                       int sourceBitsPerPixel, BYTE* destination, int x, int y, int width,
                       int height, int destinationBitsPerPixel, int invert, const COLORREF* key);
    // Cubic interpolation of a bottom-up block of 32-bit pixels into the
    // rectangle (x, y, width, height) of this raster, y a memory row; 0 unless
    // both depths are 32.
    int ResampleCubic(const BYTE* source, int sourceWidth, int sourceHeight, int sourceBitsPerPixel,
                      int x, int y, int width, int height, int destinationBitsPerPixel);

    // ---- Images -------------------------------------------------------------
    // The device context has this raster's section selected. Where a key
    // colour is given, the image's transparent-colour pixels take it instead
    // of becoming fully transparent. Bit 0 of `flags` (kDrawKeepModes): the
    // caller has set the stretch mode already.

    // Scaled by sx, sy and centred; `usedResampler` becomes 1 when the own
    // resampler drew it.
    void DrawImage(CDC* dc, CImage* image, int, BOOL smooth, double sx, double sy,
                   BYTE* usedResampler);
    // Into (x, y, width, height); -1 sizes mean the image's. The result is
    // not used by callers.
    int DrawImageRect(CDC* dc, CImage* image, int x, int y, int width, int height, int sourceX,
                      int sourceY, int sourceWidth, int sourceHeight, const COLORREF* key,
                      DWORD flags);
    // As large as fits in the box with the aspect kept, centred.
    void DrawImageFit(CDC* dc, CImage* image, int left, int top, int right, int bottom,
                      const COLORREF* key, DWORD flags);
    // Enlarged by a whole factor and repeated over the rectangle, tiles
    // aligned to multiples of the tile size.
    void DrawImageTiled(CDC* dc, CImage* image, int x, int y, int width, int height, int scale,
                        const COLORREF* key, DWORD flags);
    // ResampleImage of the whole image scaled by sx, sy and centred.
    BOOL ResampleImageCentred(CImage* image, double sx, double sy, int invert, const COLORREF* key,
                              int);
    // ResampleImage of the image's block of the given size, from its
    // bottom-left corner, at (x, y, width, height).
    BOOL ResampleImageAt(CImage* image, int x, int y, int width, int height, int, int,
                         int sourceWidth, int sourceHeight, int invert, const COLORREF* key, int);

    // ---- Anti-aliased strokes -----------------------------------------------
    // Coordinates are pixel positions (x column, y memory row); pixels outside
    // the raster are never touched.

    // Blends the colour in by the distance from the ideal edge; opaque.
    void PlotCoverage(int x, int y, int red, int green, int blue, double distance);
    // Only where the pixel is not opaque: white, transparency by distance.
    void PlotCoverageMask(int x, int y, double distance);
    void DrawLineSolid(int x0, int y0, int x1, int y1, int red, int green, int blue);
    void DrawLineAAMask(int x0, int y0, int x1, int y1);
    // Point (x, y) is used as (dx + x, height - y - dy).
    void DrawPolygonAAMask(const POINT* points, int count, int dx, int dy);
    void DrawLineThick(int x0, int y0, int x1, int y1, int width, int red, int green, int blue);
    // The colour's low byte is red, then green and blue.
    void DrawPolylineThick(const POINT* points, int count, int dx, int dy, int width,
                           COLORREF colour, BOOL closed);

private:
    // ResampleImage with the source's row stride given, for a block cut from
    // a wider picture.
    BOOL ResampleBlock(const BYTE* source, size_t sourceStride, int sourceWidth, int sourceHeight,
                       int sourceBitsPerPixel, BYTE* destination, int x, int y, int width,
                       int height, int invert, const COLORREF* key);
    int CreateSection(int width, int height, bool cleared = true);
    bool SameSize(const CQELDib& other) const;
    bool CanMerge(const CQELDib& other) const;
    size_t PixelCount() const { return size_t(m_width) * size_t(m_height); }
    void Register();

    int32_t m_tableIndex = -1;
    HBITMAP m_section = nullptr;
    BITMAPINFO m_header{};
    BYTE* m_bits = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    // The 1-bit bitmap of MakeMonochromeBitmap, owned like the section.
    HBITMAP m_monochrome = nullptr;
};
