/*
 * Draws and measures text on a device context, and makes the font objects it uses. The narrow
 * entry points widen their bytes to UTF-16 in the realized font's code page, so a font has to be
 * realized before text can be converted. Single lines then go through DrawLine and formatted
 * blocks through DrawWide; both end in RenderAt, which either records glyph outlines in an open
 * path or renders a coverage mask that Composite blends into the bitmap. Work in between is done
 * in device pixels: positions, advances and font sizes are mapped on the way in, and measurements
 * are mapped back to logical units on the way out. Alignment, character extra, colours and current
 * position are read from the DC's state at each call.
 */
#include "platform/gdi/DcText.h"

#include "platform/base/CodePage.h"
#include "platform/gdi/DcInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// TA_CENTER holds the bit of TA_RIGHT as well as its own, and TA_BASELINE that of TA_BOTTOM, so
// each serves as the mask of its group. A masked value must be compared whole: testing for the
// TA_RIGHT bit alone would also match centred text.
constexpr UINT kHorizontalAlign = TA_CENTER;
constexpr UINT kVerticalAlign = TA_BASELINE;
constexpr int kTabCharacters = 8;

FontObject* MakeStockFont(LONG height, LONG weight, const char* face) {
    auto* font = new FontObject;
    font->logFont.lfHeight = height;
    font->logFont.lfWeight = weight;
    font->logFont.lfCharSet = ANSI_CHARSET;
    std::strncpy(font->logFont.lfFaceName, face, LF_FACESIZE - 1);
    font->stock = true;
    return font;
}

// Rounds halves up for negative values too: 2.5 gives 3 and -2.5 gives -2.
LONG Round(double value) {
    return LONG(std::floor(value + 0.5));
}

// Falls back to the system stock font when none is selected. Outside MM_TEXT the size is scaled to
// device pixels by the absolute scale, so the sign of lfHeight survives: it tells character height
// (negative) from cell height (positive). With a scale of 2, -11 becomes -22. A null result means
// there is no usable font, and callers check for it.
std::shared_ptr<const CRealizedFont> Realize(const DeviceContext& dc) {
    LOGFONTA font = (dc.state.font ? dc.state.font : StockFont(SYSTEM_FONT))->logFont;
    if (dc.state.mapMode != MM_TEXT) {
        font.lfHeight = Round(font.lfHeight * std::fabs(ScaleY(dc.state)));
        font.lfWidth = Round(font.lfWidth * std::fabs(ScaleX(dc.state)));
    }
    return CRealizedFont::Get(font);
}

// Converts a length, not a position: the sign of the scale is dropped and no origin is applied, so
// widths stay positive under mappings whose axis runs backwards.
LONG ToLogicalX(const DcState& state, LONG device) {
    return state.mapMode == MM_TEXT ? device : Round(device / std::fabs(ScaleX(state)));
}

LONG ToLogicalY(const DcState& state, LONG device) {
    return state.mapMode == MM_TEXT ? device : Round(device / std::fabs(ScaleY(state)));
}

// The counterpart for logical lengths such as advances and character extra; a negative extra stays
// negative.
int ToDeviceX(const DcState& state, int logical) {
    return state.mapMode == MM_TEXT ? logical : Round(logical * std::fabs(ScaleX(state)));
}

// 8-bit text to UTF-16; with `dx`, each wide character's advance is the
// sum of its bytes' advances.
std::u16string Widen(const CRealizedFont& font, const char* text, int count, const int* dx,
                     std::vector<int>* wideDx) {
    std::u16string wide;
    if (!text || count <= 0)
        return wide;
    UINT codePage = font.CodePage();
    int position = 0;
    while (position < count) {
        // A lead byte that ends the text has no trail byte to pair with and is converted alone,
        // which keeps the read inside `count`.
        int length =
            (position + 1 < count && IsDBCSLeadByteEx(codePage, BYTE(text[position]))) ? 2 : 1;
        WCHAR buffer[4];
        int made = MultiByteToWideChar(codePage, 0, text + position, length, buffer, 4);
        // Bytes that cannot be converted still yield one character, so their advance is kept and
        // the text after them does not shift.
        if (made <= 0) {
            buffer[0] = u'?';
            made = 1;
        }
        for (int k = 0; k < made; ++k) {
            wide.push_back(buffer[k]);
            if (wideDx) {
                // The first wide character carries the advances of all its source bytes and
                // further ones get zero, so the total is unchanged. A two-byte character with
                // advances 5 and 6 gives a single entry of 11.
                int advance = 0;
                if (k == 0) {
                    for (int b = 0; b < length; ++b)
                        advance += dx[position + b];
                }
                wideDx->push_back(advance);
            }
        }
        position += length;
    }
    return wide;
}

// Explicit advances are the whole truth about the width, and `extra` counts only without them.
// DrawLine passes 0 because it has already folded the extra into `dx`.
int TextWidth(const CRealizedFont& font, const std::u16string& text, const std::vector<int>& dx,
              int extra) {
    if (!dx.empty()) {
        int width = 0;
        for (int advance : dx)
            width += advance;
        return width;
    }
    return font.Extent(text.data(), int(text.size())).cx + extra * int(text.size());
}

// Eight coverage bytes at once: text leaves most of its mask blank, and a
// large title covers long runs fully.
uint64_t Octet(const BYTE* coverage) {
    uint64_t octet;
    // Copying avoids an unaligned read through a cast pointer. Byte order does not matter, since
    // the result is compared only with all zeros and all ones.
    std::memcpy(&octet, coverage, sizeof octet);
    return octet;
}

// Paints coverage in the text colour through the clip.
void Composite(DeviceContext& dc, const CoverageMask& mask, const RECT* limit) {
    // Writes straight into the bitmap rows, so the DC's ROP2 plays no part in text. The drawable
    // region keeps each row and column inside the bitmap, and intersecting with the mask's own
    // extent keeps the coverage index in range.
    BitmapObject* bitmap = dc.state.bitmap;
    if (!bitmap || mask.width <= 0 || mask.height <= 0)
        return;
    Region drawable = DrawableRegion(dc);
    if (limit)
        drawable = Region::Combine(drawable, Region::FromRect(*limit), RGN_AND);
    COLORREF colour = ResolveColour(dc, dc.state.textColour);
    uint32_t pixel = ColourToPixel(*bitmap, colour);
    uint32_t red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
    for (int row = 0; row < mask.height; ++row) {
        int y = mask.top + row;
        const Region::Band* band = drawable.BandAt(y);
        if (!band)
            continue;
        const BYTE* coverage = mask.alpha.data() + size_t(row) * size_t(mask.width);
        // 32-bit rasters blend partial coverage; other depths take the
        // colour where coverage is at least half.
        uint32_t* pixels32 =
            bitmap->bitsPerPixel == 32 ? reinterpret_cast<uint32_t*>(bitmap->Row(y)) : nullptr;
        // Edges come in pairs, left inclusive and right exclusive. Where a pair misses the mask,
        // `left` is not below `right` and the loops below do nothing.
        for (size_t k = 0; k + 1 < band->edges.size(); k += 2) {
            int left = std::max(band->edges[k], mask.left);
            int right = std::min(band->edges[k + 1], mask.left + mask.width);
            if (!pixels32) {
                BYTE* rowBytes = bitmap->Row(y);
                for (int x = left; x < right; ++x) {
                    // The bound check keeps the eight-byte read within this run. Seven are skipped
                    // here and the loop's own increment adds the eighth.
                    if (x + 8 <= right && Octet(coverage + (x - mask.left)) == 0) {
                        x += 7;
                        continue;
                    }
                    // Coverage of 127 leaves the pixel alone and 128 paints it in full.
                    if (coverage[x - mask.left] < 128)
                        continue;
                    if (bitmap->bitsPerPixel == 8) {
                        rowBytes[x] = BYTE(pixel);
                    } else if (bitmap->bitsPerPixel == 24) {
                        rowBytes[size_t(x) * 3] = BYTE(pixel);
                        rowBytes[size_t(x) * 3 + 1] = BYTE(pixel >> 8);
                        rowBytes[size_t(x) * 3 + 2] = BYTE(pixel >> 16);
                    } else {
                        WritePixel(*bitmap, x, y, pixel);
                    }
                }
                continue;
            }
            // The top byte is cleared so that fully covered pixels end up in the same form as
            // blended ones, which are assembled from three channels with a zero top byte.
            const uint32_t solid = pixel & 0xFFFFFFu;
            auto paint = [&](int x) {
                const uint32_t alpha = coverage[x - mask.left];
                if (alpha == 0)
                    return;
                uint32_t& target = pixels32[x];
                if (alpha == 255) {
                    target = solid;
                    return;
                }
                // Each channel is a weighted mean, with 127 added so that the division by 255
                // rounds to nearest. Black text at alpha 128 over a channel of 255 gives (0 + 255
                // * 127 + 127) / 255 = 127. The largest sum is 65152, far inside 32 bits.
                const uint32_t keep = 255 - alpha;
                const uint32_t b = (blue * alpha + (target & 0xFF) * keep + 127) / 255;
                const uint32_t g = (green * alpha + ((target >> 8) & 0xFF) * keep + 127) / 255;
                const uint32_t r = (red * alpha + ((target >> 16) & 0xFF) * keep + 127) / 255;
                target = b | (g << 8) | (r << 16);
            };
            int x = left;
            // Whole groups of eight are taken while they fit in the run; the loop after this one
            // paints the remaining seven or fewer. Only groups with mixed coverage are examined
            // pixel by pixel.
            for (; x + 8 <= right; x += 8) {
                const uint64_t octet = Octet(coverage + (x - mask.left));
                if (octet == 0)
                    continue;
                if (octet == ~uint64_t(0)) {
                    std::fill(pixels32 + x, pixels32 + x + 8, solid);
                    continue;
                }
                for (int i = 0; i < 8; ++i)
                    paint(x + i);
            }
            for (; x < right; ++x)
                paint(x);
        }
    }
}

// Fills a device rectangle with a solid colour, optionally cut to `limit`. It copies whatever ROP2
// the DC has selected, since text backgrounds are not subject to it.
void FillDeviceRect(DeviceContext& dc, const RECT& rect, COLORREF colour, const RECT* limit) {
    RECT area = rect;
    if (limit && !IntersectRect(&area, &rect, limit))
        return;
    Paint paint = SolidPaint(dc, colour);
    std::vector<Span> spans;
    RECT box = DrawableBox(dc);
    int lastRow = std::min(area.bottom, box.bottom);
    // One span per row, top to bottom, is already in the normalised form PaintSpans expects. Rows
    // are cut to the drawable box here, so a huge rectangle costs no more than the bitmap's
    // height; columns are left to the clip in PaintSpans.
    for (int y = std::max(area.top, box.top); y < lastRow; ++y) {
        if (area.left < area.right)
            spans.push_back(Span{y, area.left, area.right, kCodeBrush});
    }
    const Paint* paints[kCodeCount] = {nullptr, nullptr, nullptr, &paint};
    PaintSpans(dc, spans, paints, R2_COPYPEN);
}

// Draws wide text with its reference point at device (x, baseline).
void RenderAt(DeviceContext& dc, const CRealizedFont& font, const std::u16string& text, int x,
              int baseline, const std::vector<int>& dx, const RECT* clip) {
    if (text.empty())
        return;
    RECT limit = DrawableBox(dc);
    if (clip && !IntersectRect(&limit, &limit, clip))
        return;
    if (dc.pathOpen) {
        std::vector<TextPathPoint> outline;
        font.Outline(text.data(), int(text.size()), x, baseline, dx.empty() ? nullptr : dx.data(),
                     outline);
        std::vector<PathPoint> points;
        points.reserve(outline.size());
        for (const TextPathPoint& point : outline)
            points.push_back(PathPoint{point.x, point.y, point.type});
        // Room for the whole outline (and a figure's opening move) at once,
        // growing as the path would grow point by point.
        const size_t needed = dc.path.size() + points.size() + 1;
        // Taking at least double the old capacity matters when many short texts go into one path:
        // reserving just what each needs could copy the whole path on every call.
        if (dc.path.capacity() < needed)
            dc.path.reserve(std::max(needed, 2 * dc.path.capacity()));
        RecordPath(dc, points);
        return;
    }
    // `limit` is only a bounding box. The exact shape of the clip region is applied in Composite,
    // which therefore needs `clip` again.
    CoverageMask mask;
    font.Render(text.data(), int(text.size()), x, baseline, dx.empty() ? nullptr : dx.data(), limit,
                mask);
    Composite(dc, mask, clip);
}

// Draws one line. `x` and `y` are logical, while `dx` must already be in device pixels, one entry
// per UTF-16 unit, or empty for the font's own spacing.
BOOL DrawLine(DeviceContext& dc, int x, int y, UINT options, const RECT* rect,
              const std::u16string& text, std::vector<int> dx) {
    std::shared_ptr<const CRealizedFont> font = Realize(dc);
    if (!font)
        return FALSE;
    const TEXTMETRICA& metrics = font->Metrics();
    DcState& state = dc.state;
    int extra = ToDeviceX(state, state.characterExtra);
    // Character extra is turned into explicit advances so that measuring and rendering agree on
    // it. Advances given by the caller are left as they are.
    if (dx.empty() && extra != 0 && !text.empty()) {
        dx.resize(text.size());
        font->Advances(text.data(), int(text.size()), dx.data());
        for (int& advance : dx)
            advance += extra;
    }
    bool updatePosition = (state.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the `x` and `y` arguments are ignored and the text starts at the current
    // position.
    POINT origin = ToDevice(state, updatePosition ? state.currentPosition : POINT{x, y});
    int width = TextWidth(*font, text, dx, 0);

    // The reference point moves to the base line's left end, along the
    // escapement when the text is turned.
    double offsetX = 0;
    double offsetY = 0;
    UINT horizontal = state.textAlign & kHorizontalAlign;
    if (horizontal == TA_CENTER)
        offsetX = -width / 2.0;
    else if (horizontal == TA_RIGHT)
        offsetX = -width;
    UINT vertical = state.textAlign & kVerticalAlign;
    if (vertical == TA_TOP)
        offsetY = metrics.tmAscent;
    else if (vertical == TA_BOTTOM)
        offsetY = -metrics.tmDescent;
    // Escapement is in tenths of a degree, counterclockwise, while device y runs down, hence the
    // signs of the sines. For top-aligned text with an ascent of 12 and an escapement of 900, the
    // offset (0, 12) turns into (12, 0): the base line starts 12 pixels to the right of the
    // reference point and runs upwards.
    double angle = font->LogFont().lfEscapement * M_PI / 1800.0;
    double turnedX = offsetX * std::cos(angle) + offsetY * std::sin(angle);
    double turnedY = -offsetX * std::sin(angle) + offsetY * std::cos(angle);
    int baseX = origin.x + Round(turnedX);
    int baseY = origin.y + Round(turnedY);

    RECT deviceRect{};
    if (rect)
        deviceRect = ToDeviceRect(state, *rect);
    // This fill depends on the option alone, not on the background mode. Both background fills
    // must come before RenderAt or they would cover the glyphs, and both are left out while a path
    // is being recorded.
    if ((options & ETO_OPAQUE) && rect && !dc.pathOpen)
        FillDeviceRect(dc, deviceRect, state.backgroundColour, nullptr);
    const RECT* clip = (options & ETO_CLIPPED) && rect ? &deviceRect : nullptr;
    // The cell is an upright rectangle, so it is filled only for text that is not turned.
    if (state.backgroundMode == OPAQUE && angle == 0 && !dc.pathOpen) {
        RECT cell{baseX, baseY - metrics.tmAscent, baseX + width, baseY + metrics.tmDescent};
        FillDeviceRect(dc, cell, state.backgroundColour, clip);
    }
    RenderAt(dc, *font, text, baseX, baseY, dx, clip);
    if (updatePosition) {
        // The end is measured from the reference point rather than the base line, so the offset of
        // the vertical alignment does not creep into the current position. A width of 40 at an
        // escapement of 900 moves it 40 pixels up.
        POINT end{origin.x + Round(width * std::cos(angle)),
                  origin.y - Round(width * std::sin(angle))};
        if (horizontal == TA_LEFT)
            state.currentPosition = ToLogical(state, end);
    }
    return TRUE;
}

// Lays out and draws a block in `rect`, given in logical units, and returns the text height in
// logical units, or 0 without a font.
int DrawWide(DeviceContext& dc, const std::u16string& text, RECT* rect, UINT format) {
    std::shared_ptr<const CRealizedFont> font = Realize(dc);
    if (!font)
        return 0;
    DcState& state = dc.state;
    RECT device = ToDeviceRect(state, *rect);
    std::vector<DrawTextLine> lines;
    int height = LayoutDrawText(*font, text.data(), int(text.size()), device, format, lines);
    // With DT_TABSTOP the second byte is the tab size, not flags.
    UINT tabSize = (format >> 8) & 0xFF;
    // The byte is cleared only after layout, which needs the tab size, and before the tests below,
    // which would misread it. A tab size of 4 sets the bit of DT_CALCRECT and would turn drawing
    // into measuring; a size of 1 sets that of DT_NOCLIP.
    if (format & DT_TABSTOP)
        format &= ~0xFF00u;
    if (format & DT_CALCRECT) {
        // The caller's left and top stay put; only the size is taken from `device`, as the
        // difference of two mapped corners. Nothing is painted on this road.
        POINT topLeft = ToLogical(state, POINT{device.left, device.top});
        POINT bottomRight = ToLogical(state, POINT{device.right, device.bottom});
        rect->right = rect->left + (bottomRight.x - topLeft.x);
        rect->bottom = rect->top + (bottomRight.y - topLeft.y);
        return ToLogicalY(state, height);
    }
    const TEXTMETRICA& metrics = font->Metrics();
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : &device;
    int tabWidth = metrics.tmAveCharWidth * ((format & DT_TABSTOP) ? int(tabSize) : kTabCharacters);
    std::vector<int> noAdvances;
    // No raster reaches this far: a line laid out past it (a damaged file's
    // coordinates) is not drawn, which also keeps the sums below in range.
    constexpr int64_t kDrawableLimit = int64_t(1) << 29;
    for (const DrawTextLine& line : lines) {
        if (std::abs(int64_t(line.x)) > kDrawableLimit ||
            std::abs(int64_t(line.y)) > kDrawableLimit)
            continue;
        int baseline = line.y + metrics.tmAscent;
        if (state.backgroundMode == OPAQUE && !dc.pathOpen) {
            RECT cell{line.x, line.y, line.x + line.width, line.y + metrics.tmHeight};
            FillDeviceRect(dc, cell, state.backgroundColour, clip);
        }
        // Tabs move to the next stop counted from the line's start.
        int x = line.x;
        size_t start = 0;
        // The test includes the end of the text because a trailing tab leaves `start` exactly
        // there; the last part is then empty and RenderAt returns at once.
        while (start <= line.text.size()) {
            size_t tab =
                (format & DT_EXPANDTABS) ? line.text.find(u'\t', start) : std::u16string::npos;
            size_t end = tab == std::u16string::npos ? line.text.size() : tab;
            std::u16string part = line.text.substr(start, end - start);
            RenderAt(dc, *font, part, x, baseline, noAdvances, clip);
            x += font->Extent(part.data(), int(part.size())).cx;
            // Checked before the tab arithmetic and the next part, so that `x` cannot keep growing
            // over a long run of tabs.
            if (tab == std::u16string::npos || std::abs(int64_t(x)) > kDrawableLimit)
                break;
            // Always moves forward, even from exactly on a stop. With stops every 56 pixels, an
            // offset of 60 goes to (60 / 56 + 1) * 56 = 112, and so does an offset of 56. A zero
            // tab width would divide by zero, so the tab then takes no room.
            if (tabWidth > 0)
                x = line.x + ((x - line.x) / tabWidth + 1) * tabWidth;
            start = tab + 1;
        }
        int prefix = line.underlinePrefixAt;
        if (prefix >= 0 && prefix < int(line.text.size()) && !(format & DT_HIDEPREFIX) &&
            !dc.pathOpen) {
            std::vector<int> advances(line.text.size());
            font->Advances(line.text.data(), int(line.text.size()), advances.data());
            int left = line.x;
            for (int k = 0; k < prefix; ++k)
                left += advances[size_t(k)];
            // One pixel up to a height of 47, two from 48 on.
            int thickness = std::max(1, int(metrics.tmHeight / 24));
            RECT underline{left, baseline + 1, left + advances[size_t(prefix)],
                           baseline + 1 + thickness};
            FillDeviceRect(dc, underline, state.textColour, clip);
        }
    }
    return ToLogicalY(state, height);
}

} // namespace

// The three fonts are created on first use, shared by every caller and kept for the life of the
// process. An id without a case of its own gets the system font, so the result is never null.
FontObject* StockFont(int id) {
    static FontObject* system = MakeStockFont(16, FW_BOLD, "System");
    static FontObject* gui = MakeStockFont(-11, FW_NORMAL, "MS Sans Serif");
    static FontObject* variable = MakeStockFont(12, FW_NORMAL, "MS Sans Serif");
    switch (id) {
    case DEFAULT_GUI_FONT:
        return gui;
    case ANSI_VAR_FONT:
        return variable;
    default:
        return system;
    }
}

// The flag-like arguments are narrowed to bytes, as LOGFONTA stores them. The structure starts
// zeroed and at most LF_FACESIZE - 1 bytes of the name are copied, so a long name is cut but still
// terminated.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* faceName) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    font.lfItalic = BYTE(italic);
    font.lfUnderline = BYTE(underline);
    font.lfStrikeOut = BYTE(strikeOut);
    font.lfCharSet = BYTE(charSet);
    font.lfOutPrecision = BYTE(outPrecision);
    font.lfClipPrecision = BYTE(clipPrecision);
    font.lfQuality = BYTE(quality);
    font.lfPitchAndFamily = BYTE(pitchAndFamily);
    if (faceName)
        std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&font);
}

// Allocates a new object for each call, even for equal descriptions. The last byte of the name is
// forced to zero because the caller's array need not be terminated.
HFONT CreateFontIndirect(const LOGFONTA* font) {
    if (!font)
        return nullptr;
    auto* object = new FontObject;
    object->logFont = *font;
    object->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return object;
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font)
        return nullptr;
    LOGFONTA narrow{};
    // Both structures have the same layout up to the face name, so everything before it is copied
    // as one block and only the name needs converting.
    std::memcpy(&narrow, font, offsetof(LOGFONTA, lfFaceName));
    std::u16string face;
    // Stops at the array's end as well as at a terminator, since a name may fill the whole array.
    for (int k = 0; k < LF_FACESIZE && font->lfFaceName[k]; ++k)
        face.push_back(font->lfFaceName[k]);
    std::string ansi = WideToAnsi(face);
    std::strncpy(narrow.lfFaceName, ansi.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirect(&narrow);
}

UINT SetTextAlign(HDC dc, UINT align) {
    if (!dc)
        return GDI_ERROR;
    UINT old = dc->state.textAlign;
    dc->state.textAlign = align;
    return old;
}

UINT GetTextAlign(HDC dc) {
    return dc ? dc->state.textAlign : GDI_ERROR;
}

// The extra is kept in logical units and mapped at each use, so a later change of mapping mode
// applies to it. Failure is 0x80000000 rather than -1, because a negative extra is a legitimate
// old value.
int SetTextCharacterExtra(HDC dc, int extra) {
    if (!dc)
        return int(0x80000000);
    int old = dc->state.characterExtra;
    dc->state.characterExtra = extra;
    return old;
}

int GetTextCharacterExtra(HDC dc) {
    return dc ? dc->state.characterExtra : int(0x80000000);
}

// `count` is in bytes, but the measuring is done on the widened text, so a double-byte character
// receives the character extra once, not twice.
BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size) {
    if (!dc || !size || count < 0 || (!text && count > 0))
        return FALSE;
    std::shared_ptr<const CRealizedFont> font = Realize(*dc);
    if (!font)
        return FALSE;
    std::u16string wide = Widen(*font, text, count, nullptr, nullptr);
    return GetTextExtentPoint32W(dc, wide.data(), int(wide.size()), size);
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size) {
    if (!dc || !size || count < 0 || (!text && count > 0))
        return FALSE;
    std::shared_ptr<const CRealizedFont> font = Realize(*dc);
    if (!font)
        return FALSE;
    SIZE device = font->Extent(text, count);
    // The extra is added after every character, the last included, just as DrawLine does, so
    // measured and drawn widths match.
    device.cx += ToDeviceX(dc->state, dc->state.characterExtra) * count;
    size->cx = ToLogicalX(dc->state, device.cx);
    size->cy = ToLogicalY(dc->state, device.cy);
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRICA* metrics) {
    if (!dc || !metrics)
        return FALSE;
    std::shared_ptr<const CRealizedFont> font = Realize(*dc);
    if (!font)
        return FALSE;
    *metrics = font->Metrics();
    const DcState& state = dc->state;
    // Each field is rounded on its own, so sums may be off by one after mapping: at a scale of 2,
    // an ascent of 13, a descent of 3 and a height of 16 become 7, 2 and 8.
    if (state.mapMode != MM_TEXT) {
        metrics->tmHeight = ToLogicalY(state, metrics->tmHeight);
        metrics->tmAscent = ToLogicalY(state, metrics->tmAscent);
        metrics->tmDescent = ToLogicalY(state, metrics->tmDescent);
        metrics->tmInternalLeading = ToLogicalY(state, metrics->tmInternalLeading);
        metrics->tmExternalLeading = ToLogicalY(state, metrics->tmExternalLeading);
        metrics->tmAveCharWidth = ToLogicalX(state, metrics->tmAveCharWidth);
        metrics->tmMaxCharWidth = ToLogicalX(state, metrics->tmMaxCharWidth);
        metrics->tmOverhang = ToLogicalX(state, metrics->tmOverhang);
    }
    return TRUE;
}

// `widths` must have room for last - first + 1 entries, since both ends of the range are included.
BOOL GetCharABCWidths(HDC dc, UINT first, UINT last, ABC* widths) {
    if (!dc || !widths || last < first)
        return FALSE;
    std::shared_ptr<const CRealizedFont> font = Realize(*dc);
    if (!font || !font->CharABCWidths(first, last, widths))
        return FALSE;
    const DcState& state = dc->state;
    if (state.mapMode != MM_TEXT) {
        for (UINT k = 0; k <= last - first; ++k) {
            widths[k].abcA = ToLogicalX(state, widths[k].abcA);
            // abcB is unsigned while the mapping works on signed lengths, hence the casts; abcA
            // and abcC may be negative and pass through as they are.
            widths[k].abcB = UINT(ToLogicalX(state, LONG(widths[k].abcB)));
            widths[k].abcC = ToLogicalX(state, widths[k].abcC);
        }
    }
    return TRUE;
}

// Returns the name from the font's description, not that of the face realized for it. Without a
// buffer the result is the size needed, terminator included.
int GetTextFace(HDC dc, int count, char* faceName) {
    if (!dc)
        return 0;
    const FontObject* font = dc->state.font ? dc->state.font : StockFont(SYSTEM_FONT);
    int length = int(strnlen(font->logFont.lfFaceName, LF_FACESIZE));
    if (!faceName)
        return length + 1;
    if (count <= 0)
        return 0;
    // One place is kept for the terminator: "System" with a count of 4 gives "Sys" and returns 4.
    int copied = std::min(length, count - 1);
    std::memcpy(faceName, font->logFont.lfFaceName, size_t(copied));
    faceName[copied] = 0;
    return copied + 1;
}

// A negative count becomes 0; converted directly to UINT it would turn into a huge length.
BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
    return ExtTextOut(dc, x, y, 0, nullptr, text, count < 0 ? 0 : UINT(count), nullptr);
}

BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count) {
    return ExtTextOutW(dc, x, y, 0, nullptr, text, count < 0 ? 0 : UINT(count), nullptr);
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                const int* dx) {
    if (!dc || (!text && count > 0))
        return FALSE;
    // Without text only the rectangle is filled: no font is needed.
    if (count == 0 && !dc->pathOpen) {
        if ((options & ETO_OPAQUE) && rect)
            FillDeviceRect(*dc, ToDeviceRect(dc->state, *rect), dc->state.backgroundColour,
                           nullptr);
        return TRUE;
    }
    std::shared_ptr<const CRealizedFont> font = Realize(*dc);
    if (!font)
        return FALSE;
    std::vector<int> wideDx;
    // `dx` has one entry per byte, in logical units. Widen adds up the bytes of a character before
    // the loop below maps the sum, so each character is rounded once: advances 3 and 3 at a scale
    // of 0.5 give 3 pixels, where mapping them separately would give 2 + 2 = 4.
    std::u16string wide = Widen(*font, text, int(count), dx, dx ? &wideDx : nullptr);
    for (int& advance : wideDx)
        advance = ToDeviceX(dc->state, advance);
    return DrawLine(*dc, x, y, options, rect, wide, wideDx);
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text,
                 UINT count, const int* dx) {
    if (!dc || (!text && count > 0))
        return FALSE;
    std::u16string wide(text ? text : u"", text ? count : 0);
    std::vector<int> deviceDx;
    // Here `dx` already has one entry per UTF-16 unit, so each is mapped directly.
    if (dx) {
        for (UINT k = 0; k < count; ++k)
            deviceDx.push_back(ToDeviceX(dc->state, dx[k]));
    }
    return DrawLine(*dc, x, y, options, rect, wide, deviceDx);
}

// A negative count means the text ends at its terminator; otherwise `count` is in bytes. The font
// realized here supplies the code page for Widen, and DrawWide realizes its own for layout.
int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format) {
    if (!dc || !rect || !text)
        return 0;
    if (count < 0)
        count = int(std::strlen(text));
    std::shared_ptr<const CRealizedFont> font = Realize(*dc);
    if (!font)
        return 0;
    return DrawWide(*dc, Widen(*font, text, count, nullptr, nullptr), rect, format);
}

int DrawTextW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format) {
    if (!dc || !rect || !text)
        return 0;
    if (count < 0)
        count = int(std::char_traits<char16_t>::length(text));
    return DrawWide(*dc, std::u16string(text, size_t(count)), rect, format);
}

// Without `params` this is plain DrawText. The margins are taken off a copy of the rectangle
// before DrawWide maps it, so they count in logical units.
int DrawTextEx(HDC dc, char* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
    if (!rect)
        return 0;
    if (!params)
        return DrawText(dc, text, count, rect, format);
    RECT inner = *rect;
    inner.left += params->iLeftMargin;
    inner.right -= params->iRightMargin;
    if (params->iTabLength > 0 && (format & DT_EXPANDTABS))
        format = (format & ~0xFF00u) | DT_TABSTOP | (UINT(params->iTabLength & 0xFF) << 8);
    int height = DrawText(dc, text, count, &inner, format);
    if (format & DT_CALCRECT) {
        rect->right = inner.right + params->iRightMargin;
        rect->bottom = inner.bottom;
    }
    // Set from the input alone, in bytes, whatever the layout made of the text.
    params->uiLengthDrawn = text ? UINT(count < 0 ? std::strlen(text) : size_t(count)) : 0;
    return height;
}
