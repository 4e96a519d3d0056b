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

#include <cstdint>

class CDC;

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
    // The same without filling.
    int CreateBlank(int width, int height);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    BYTE* GetBits() const { return m_bits; }
    bool HasPixels() const { return m_bits != nullptr; }
    HBITMAP GetSection() const { return m_section; }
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
    void FillRGBA(int red, int green, int blue, int transparency);
    // The low 8 bits of t become every pixel's transparency byte.
    void SetAlpha(int transparency);
    // Clamped to 0..255; nothing outside the raster.
    void SetPixelAlpha(int x, int y, int transparency);
    // Colour only, transparency kept; nothing outside the raster.
    void SetPixelColor(int x, int y, int red, int green, int blue);
    // Every pixel whose whole word equals `pixel` gets the transparency.
    void SetAlphaWhere(uint32_t pixel, int transparency);

    // Two-colour gradients; the four integers are percentages (the shading's
    // control points 0 and 1).
    void FillGradientHorizontal(COLORREF colourA, COLORREF colourB, int p1, int p2, int p3, int p4);
    void FillGradientVertical(COLORREF colourA, COLORREF colourB, int p1, int p2, int p3, int p4);
    void FillGradientRadial(COLORREF colourA, COLORREF colourB, int p1, int p2, int p3, int p4);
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
    int CreateSection(int width, int height);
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
