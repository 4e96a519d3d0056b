// A page object rendered alone into a picture: the image file that the HTML
// writers place next to a page for shapes without an HTML form of their
// own, and the packed bitmap that copy and cut put on the clipboard.
#include "model/object/QELObject.h"

#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "imaging/PictureWrites.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/core/Coordinates.h"
#include "model/core/OutputFlags.h"
#include "model/geometry/QELGeometry.h"
#include "model/output/PublishPath.h"
#include "model/page/QELScene.h"
#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kTransparencyByte = 0xFF000000;
constexpr COLORREF kColourBits = 0xFFFFFF;
// Colour reduction thresholds: in key mode only near-transparent pixels map
// to the reserved entry; otherwise none do.
constexpr int kKeyThreshold = 3;
constexpr int kNoKeyThreshold = 255;
// Brush patterns repeat every 8 pixels.
constexpr int kBrushPatternSize = 8;

// What the export changes for its drawing and must put back however it
// ends: the shading's transparency byte, the export-rendering flag, the
// editing aids, the device context and its bitmaps.
struct ExportScope {
    // Must be set right after construction, because the destructor uses it unchecked on every
    // return.
    CQELObject* object = nullptr;
    // Stays null unless the transparency byte was really taken out of the shading.
    CQELAttribute* heldShading = nullptr;
    DWORD savedTransparency = 0;
    bool editingAidsOff = false;
    HDC screen = nullptr;
    HDC dc = nullptr;
    HBITMAP first = nullptr;
    HBITMAP second = nullptr;
    HGDIOBJ previousBitmap = nullptr;

    ~ExportScope() {
        // A bitmap cannot be deleted while it is selected, so the old one goes back first, then
        // the bitmaps and the device context are deleted.
        if (dc && previousBitmap)
            ::SelectObject(dc, previousBitmap);
        if (first)
            ::DeleteObject(first);
        if (second)
            ::DeleteObject(second);
        if (dc)
            ::DeleteDC(dc);
        if (screen)
            ::ReleaseDC(nullptr, screen);
        if (editingAidsOff)
            GetObjectDrawState().editingAids = 1;
        object->SetExportRendering(0);
        // The byte was cleared for the export, so combining the saved bits with the current colour
        // brings back the old value.
        if (heldShading && heldShading->GetStopCount() >= 1)
            heldShading->SetColor(0, heldShading->GetColor(0) | savedTransparency);
    }
};

// An animation path that changes the shading repaints it from frame to
// frame; its starting colour is drawn opaque.
bool ActionChangesShading(const CQELAction* action) {
    return action && (action->GetAttribute() || action->GetShadingAmount() != 0);
}

// The positive height makes a bottom-up bitmap, so row 0 in memory is the lowest row of the
// picture. On failure the caller sees a null handle or null bits and checks both.
HBITMAP MakeSection(HDC dc, int width, int height, int depth, BYTE** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(depth);
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP section = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = static_cast<BYTE*>(pixels);
    return section;
}

// The fourth byte of each of `count` 32-bit pixels, set to 255 or turned to
// 255 minus itself (its bits flip). Four pixels are read and written at a
// time.
template <class Change> void ChangeAlphaBytes(BYTE* pixels, int count, Change change) {
    using Quad = uint32_t __attribute__((vector_size(16)));
    int x = 0;
    // Copying through memcpy allows pixels at any alignment. A row of 10 pixels takes two rounds
    // here and leaves two for the loop below.
    for (; x + 4 <= count; x += 4, pixels += sizeof(Quad)) {
        Quad quad;
        std::memcpy(&quad, pixels, sizeof quad);
        quad = change(quad);
        std::memcpy(pixels, &quad, sizeof quad);
    }
    for (; x < count; ++x, pixels += 4) {
        uint32_t pixel;
        std::memcpy(&pixel, pixels, 4);
        pixel = change(pixel);
        std::memcpy(pixels, &pixel, 4);
    }
}

void SetAlphaBytes(BYTE* pixels, int count) {
    // The generic lambda serves both the group of four and the single pixel, so both loops make
    // the same change.
    ChangeAlphaBytes(pixels, count, [](auto words) { return words | kTransparencyByte; });
}

void InvertAlphaBytes(BYTE* pixels, int count) {
    ChangeAlphaBytes(pixels, count, [](auto words) { return words ^ kTransparencyByte; });
}

void FillKey(CDC& dc, const RECT& box, COLORREF key) {
    CBrush brush;
    if (!brush.CreateSolidBrush(key))
        return;
    dc.FillRect(&box, &brush);
}

} // namespace

// Draws the object into a bitmap of its own size and saves it. The surroundings become transparent
// through a key colour or the alpha byte, or show the page behind the object. The scope undoes the
// temporary changes on every return, so new early returns need no cleanup of their own.
BOOL CQELObject::ExportImage(const char* path, ImageExportOptions& options) {
    if (!m_geometry)
        return FALSE;
    ExportScope scope;
    scope.object = this;

    // Drawn opaque only outside the SVG page kinds. The scope is filled in before the colour is
    // changed, so the byte comes back however the export ends.
    if (!(GetPageTypeWord() & kPageKindSvgMask) && ActionChangesShading(m_action) && m_shading &&
        (m_shading->GetColor(0) & kTransparencyByte)) {
        scope.heldShading = m_shading;
        scope.savedTransparency = m_shading->GetColor(0) & kTransparencyByte;
        if (m_shading->GetStopCount() >= 1)
            m_shading->SetColor(0, m_shading->GetColor(0) & ~kTransparencyByte);
    }

    // An 8-bit picture is also drawn at 24 bits and has its colours reduced after drawing.
    const int depth = options.bitsPerPixel == 32 ? 32 : 24;
    int mediaOption = depth == 32 ? 0 : options.mediaOption;
    const int bit27 = depth == 32 ? 0 : options.formatBit27;

    POINT origin = {0, 0};
    int width = 0;
    int height = 0;
    GetRenderStrokeBox(origin, width, height);
    if (width == 0 || height == 0)
        return FALSE;
    if (m_geometry->GetStrokeWidth() == 0 || m_geometry->HasStroke())
        height = SaturatingAdd(height, 1);
    // The caller gets the final size, including the extra row, even if a later step fails.
    options.result1 = width;
    options.result2 = height;
    // Saturating sums keep a far-off origin from wrapping the right or bottom edge round to a
    // negative value.
    const RECT box = {origin.x, origin.y, SaturatingAdd(origin.x, width),
                      SaturatingAdd(origin.y, height)};

    scope.screen = ::GetDC(nullptr);
    scope.dc = ::CreateCompatibleDC(scope.screen);
    if (!scope.dc)
        return FALSE;
    BYTE* firstBits = nullptr;
    scope.first = MakeSection(scope.dc, width, height, depth, &firstBits);
    if (!scope.first || !firstBits)
        return FALSE;
    scope.previousBitmap = ::SelectObject(scope.dc, scope.first);
    CDC dc;
    dc.Attach(scope.dc);
    // Declared after the scope, so it is destroyed first: the wrapper lets go of the handle and
    // the scope then deletes it once.
    struct Detach {
        CDC& dc;
        ~Detach() { dc.Detach(); }
    } detach{dc};
    // Page coordinates stay in use for drawing. With an origin of (100,40), the point (100,40)
    // lands on pixel (0,0).
    dc.OffsetViewportOrg(-origin.x, -origin.y);
    dc.SetBrushOrg(origin.x % kBrushPatternSize, origin.y % kBrushPatternSize);

    ObjectDrawState& state = GetObjectDrawState();
    // Keeps the dashed guides and the attachment markers of DrawGeo out of the picture.
    state.editingAids = 0;
    scope.editingAidsOff = true;

    // An object inside a group follows the media option of the outermost group, which replaces the
    // caller's option at either depth.
    CQELObject* top = GetTopGroupObject();
    if (top && top != this) {
        if (!top->GetGeometry())
            return FALSE;
        mediaOption = top->GetGeometry()->GetMediaImageOption();
    }

    // Drawn under its own transform, as its render box was measured.
    auto drawObject = [&] {
        // Can run twice in one export. The push and pop balance, so the second drawing starts from
        // the same transform as the first.
        BeginObjectDraws(nullptr);
        PushObjectTransform(GetLayoutTransform(), GetTransformFlags());
        DrawByKind(&dc, nullptr, box, box, nullptr);
        PopTransform();
    };

    // Option 0 at 24 bits without bit 27 draws over the key colour; with the bit, the object is
    // drawn over the page as well and the two are merged. Option 0 at 32 bits marks coverage in
    // the alpha byte. Any other option keeps the page behind the object and has no transparency.
    const bool keyMode = mediaOption == 0;
    const bool backdropMode = mediaOption != 0 || (depth == 24 && bit27 != 0);
    BYTE* secondBits = nullptr;
    if (keyMode && backdropMode) {
        scope.second = MakeSection(scope.dc, width, height, depth, &secondBits);
        if (!scope.second || !secondBits)
            return FALSE;
    }

    CQELScene* page = GetCurrentScene();
    if (!page)
        return FALSE;
    // The clip and the draw frame must match the box before the background or the object is drawn.
    page->SetClipRect(box);
    SetDrawFrame(box.left, box.top, box.right, box.bottom);
    COLORREF key = page->GetBackgroundColorValue() & kColourBits;

    if (backdropMode) {
        // The page is drawn without the object's own transform, which drawObject adds later for
        // the object alone.
        PushIdentity();
        page->DrawBackground(&dc, nullptr, 0.0f);
        page->DrawObjects(&dc, nullptr, this, nullptr);
        PopTransform();
    }

    // Bitmap rows are padded to 4 bytes, so a row of 5 pixels at 24 bits takes 16 bytes, not 15.
    const int stride = BytesPerRow(width, depth);
    if (keyMode) {
        if (depth == 32) {
            SetExportRendering(1);
            // All pixels start with a fourth byte of 255. Plain GDI drawing leaves 0 there, which
            // tells drawn pixels from untouched ones afterwards.
            for (int row = 0; row < height; ++row)
                SetAlphaBytes(firstBits + size_t(row) * size_t(stride), width);
        } else {
            if (m_shading && (m_shading->GetColor(0) & kColourBits) == key) {
                // The key must differ from the object's own colour, or the
                // object would turn transparent with its surroundings.
                const DWORD third = (key >> 16) & 0xFF;
                // A white page's key 0xFFFFFF becomes 0xFDFFFF. Below 2 the value is raised
                // instead, since subtracting would wrap round.
                const DWORD moved = third < 2 ? third + 2 : third - 2;
                key = (key & 0x00FFFF) | (moved << 16);
            }
            if (!backdropMode) {
                FillKey(dc, box, key);
            } else {
                ::SelectObject(scope.dc, scope.second);
                // This second bitmap serves as a mask: where it still shows the key after drawing,
                // the object did not cover the pixel.
                FillKey(dc, box, key);
                drawObject();
                ::SelectObject(scope.dc, scope.first);
            }
        }
    }

    drawObject();
    // Editing aids come back before the slower saving starts, and the cleared flag tells the scope
    // that this is done.
    state.editingAids = 1;
    scope.editingAidsOff = false;

    // The first bitmap holds the object over the page, so edges blended with the page stay as
    // drawn and only pixels still equal to the key in the mask are replaced. Pixels are stored
    // blue, green, red, while a COLORREF has red in its lowest byte.
    if (keyMode && depth == 24 && backdropMode) {
        // What the object leaves uncovered takes the key colour.
        const BYTE blue = BYTE(key >> 16), green = BYTE(key >> 8), red = BYTE(key);
        for (int row = 0; row < height; ++row) {
            BYTE* from = secondBits + size_t(row) * size_t(stride);
            BYTE* to = firstBits + size_t(row) * size_t(stride);
            for (int x = 0; x < width; ++x, from += 3, to += 3)
                if (from[0] == blue && from[1] == green && from[2] == red)
                    std::memcpy(to, from, 3);
        }
    }

    CBitmap* bitmap = CBitmap::FromHandle(scope.first);
    CTempImage picture(bitmap);
    if (!picture.IsRegistered() || !picture.HasPixels())
        return TRUE;
    int transparentIndex = 0;
    // In key mode the reduction returns the palette entry that stands for the key, and the save
    // options below use it as the transparent one. Otherwise the index stays 0.
    if (options.bitsPerPixel == 8) {
        if (keyMode)
            transparentIndex = picture.QuantizeColors(int(key), kKeyThreshold, TRUE);
        else
            picture.QuantizeColors(int(key), kNoKeyThreshold, TRUE);
    }
    // Untouched pixels turn from 255 to 0, transparent, and drawn ones from 0 to 255, opaque.
    if (picture.GetBitCount() == 32) {
        BYTE* bits = picture.GetBits();
        const size_t rowBytes = size_t(picture.GetBytesPerLine());
        const int pictureWidth = picture.GetWidth();
        const int pictureHeight = picture.GetHeight();
        for (int row = 0; row < pictureHeight; ++row)
            InvertAlphaBytes(bits + size_t(row) * rowBytes, pictureWidth);
    }

    ImageSaveOptions save;
    save.format = -1;
    save.jpegQuality = options.quality;
    // An index of -1 means that no entry is transparent, as the page behind the object is part of
    // the picture.
    save.transparentIndex = keyMode ? transparentIndex : -1;
    save.backgroundIndex = transparentIndex;
    save.transparentColor = key;
    // Inside a publish run the encoding and the write go on in the
    // background; a failure there is logged with the same line.
    return SavePicture(picture, path, save,
                       std::string("Could not write the picture of object ") + m_name + " to " +
                           (path ? path : "(no path)"));
}

// Returns a bitmap header followed directly by the pixel rows, or an empty block if the object has
// no area or a device context or bitmap cannot be made.
std::vector<BYTE> CQELObject::MakeClipboardDIB() {
    std::vector<BYTE> block;
    const RECT bounds = GetFullStrokeBoundRect(kAllTransformBits);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0)
        return block;
    // The object's bounds are mapped onto a view of the same size at zero, so it fills the bitmap
    // without scaling.
    SetViewRect(RECT{0, 0, width, height});
    SetMappingWindow(bounds);

    HDC screen = ::GetDC(nullptr);
    CDC dc;
    CBitmap bitmap;
    if (!dc.Attach(::CreateCompatibleDC(screen)) || !dc.GetSafeHdc()) {
        ::ReleaseDC(nullptr, screen);
        return block;
    }
    CDC screenDc;
    screenDc.Attach(screen);
    // The bitmap is made for the screen because a new memory context holds a monochrome one and
    // would give a bitmap without colours.
    const bool made = bitmap.CreateCompatibleBitmap(&screenDc, width, height) != FALSE;
    // The wrapper must give up the screen handle here, which is released separately below.
    screenDc.Detach();
    if (!made) {
        ::ReleaseDC(nullptr, screen);
        return block;
    }

    // These settings outlive this call, so the old values are kept and put back after drawing.
    const int savedAntiAliasing = Thread().antiAliasing;
    Thread().antiAliasing = 1;
    ObjectDrawState& state = GetObjectDrawState();
    const int savedAids = state.editingAids;
    state.editingAids = 0;
    CBitmap* previous = dc.SelectObject(&bitmap);
    const CQELScene* page = GetCurrentScene();
    const RECT whole = {0, 0, width, height};
    CBrush background;
    // Without a current page the background is black.
    if (background.CreateSolidBrush(page ? page->GetBackgroundColorValue() & kColourBits : 0))
        dc.FillRect(&whole, &background);
    BeginObjectDraws(nullptr);
    Draw(&dc, nullptr, nullptr);
    Thread().antiAliasing = savedAntiAliasing;

    BITMAP description{};
    // The depth is that of the screen and becomes known here; the row size and the header depend
    // on it.
    bitmap.GetObject(sizeof description, &description);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = description.bmWidth;
    info.bmiHeader.biHeight = description.bmHeight;
    info.bmiHeader.biPlanes = description.bmPlanes;
    info.bmiHeader.biBitCount = description.bmBitsPixel;
    info.bmiHeader.biCompression = BI_RGB;
    // The header and the padded rows, nothing more.
    const size_t stride = size_t(BytesPerRow(width, description.bmBitsPixel));
    // A picture of 200 by 100 at 32 bits needs 40 bytes of header and 100 rows of 800 bytes, 80040
    // in all.
    block.assign(sizeof(BITMAPINFOHEADER) + stride * size_t(height), 0);
    std::memcpy(block.data(), &info.bmiHeader, sizeof(BITMAPINFOHEADER));
    // GetDIBits requires that the bitmap is not selected into a device context, so the old one
    // goes back first.
    dc.SelectObject(previous);
    ::GetDIBits(dc.GetSafeHdc(), HBITMAP(bitmap), 0, UINT(height),
                block.data() + sizeof(BITMAPINFOHEADER), &info, DIB_RGB_COLORS);

    state.editingAids = savedAids;
    ::ReleaseDC(nullptr, screen);
    dc.DeleteDC();
    return block;
}

BOOL CQELObject::WriteImageFile(const CPublishPath& record, ImageExportOptions& options) {
    return ExportImage(record.m_localPath, options);
}
