/*
 * Keeps each device context's current drawing state and the stack of saved copies, and moves
 * objects and attributes in and out of them. A new context gets a default state and then takes
 * holds on it; from then on every path that drops a state or replaces an object releases the
 * matching hold. Bitmaps carry a second link, selectedInto, which points back to the context
 * currently using them and must be cleared while the bitmap is still alive. SaveDC duplicates the
 * state with its own holds, and RestoreDC moves a copy back. The simpler attributes go through one
 * exchange helper, while capability queries answer from constants.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/Clipping.h"
#include "platform/gdi/DcInternal.h"

#include <cstdint>
#include <utility>

namespace {

constexpr int kScreenSizeMillimetresX = 271; // 1024 px at 96 per inch
// 768 px / 96 per inch * 25.4 mm = 203.2, rounded to 203.
constexpr int kScreenSizeMillimetresY = 203;

// Built on the first call and then shared by every context from GetDC, so what one draws the
// others see. The stock mark exempts it from the selectedInto link, which lets several contexts
// have it selected at once.
BitmapObject* ScreenBitmap() {
    static BitmapObject* screen = [] {
        BitmapObject* bitmap = NewBitmap(kScreenWidth, kScreenHeight, 32, true, false, 4);
        bitmap->stock = true;
        return bitmap;
    }();
    return screen;
}

// Takes no holds itself: the caller must call HoldState on the result, or the later ReleaseState
// would give up holds that were never taken.
DcState DefaultState(BitmapObject* bitmap) {
    DcState state;
    state.pen = StockPen(BLACK_PEN);
    state.brush = StockBrush(WHITE_BRUSH);
    state.font = StockFont(SYSTEM_FONT);
    state.palette = StockPalette();
    state.bitmap = bitmap;
    return state;
}

// Moves only the selectedInto link and the state's pointer; holds are the caller's business. It
// reads the old bitmap, so it must run before that bitmap is released. A null bitmap just detaches
// the current one.
void SetSelectedBitmap(DeviceContext& dc, BitmapObject* bitmap) {
    BitmapObject* old = dc.state.bitmap;
    if (old && !old->stock && old->selectedInto == &dc)
        old->selectedInto = nullptr;
    if (bitmap && !bitmap->stock)
        bitmap->selectedInto = &dc;
    dc.state.bitmap = bitmap;
}

// The previous object, or null when it was deleted while selected and this
// deselection freed it: its handle would name freed memory.
template <class Object> Object* Swap(Object*& slot, Object* object) {
    Object* old = slot;
    // Held before the old one is released, so that selecting the object already in the slot cannot
    // free it in between.
    HoldObject(object);
    slot = object;
    return ReleaseObject(old) ? nullptr : old;
}

} // namespace

HDC CreateCompatibleDC(HDC) {
    auto* dc = new DeviceContext;
    dc->state = DefaultState(StockMonoBitmap());
    HoldState(dc->state);
    return dc;
}

HDC GetDC(HWND window) {
    if (window)
        return nullptr;
    auto* dc = new DeviceContext;
    dc->screen = true;
    dc->state = DefaultState(ScreenBitmap());
    HoldState(dc->state);
    return dc;
}

int ReleaseDC(HWND, HDC dc) {
    // Memory contexts are refused here and stay alive; DeleteDC accepts both kinds.
    if (!dc || !dc->screen)
        return 0;
    return DeleteDC(dc);
}

BOOL DeleteDC(HDC dc) {
    if (!dc)
        return FALSE;
    // The link is cleared first, because ReleaseState may free the bitmap. It also leaves the
    // state's bitmap null, so the later release of the live state no longer covers that bitmap.
    SetSelectedBitmap(*dc, nullptr);
    for (const DcState& state : dc->saved)
        ReleaseState(state);
    ReleaseState(dc->state);
    delete dc;
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc || !object)
        return nullptr;
    DcState& state = dc->state;
    switch (object->kind) {
    case GdiKind::Pen:
        return Swap(state.pen, static_cast<PenObject*>(object));
    case GdiKind::Brush:
        return Swap(state.brush, static_cast<BrushObject*>(object));
    case GdiKind::Font:
        return Swap(state.font, static_cast<FontObject*>(object));
    case GdiKind::Bitmap: {
        auto* bitmap = static_cast<BitmapObject*>(object);
        // The screen's bitmap cannot be exchanged, and a bitmap already awaiting deletion is not
        // taken up again.
        if (dc->screen || object->deletePending)
            return nullptr;
        // A bitmap is selected into one device context at a time.
        if (bitmap->selectedInto && bitmap->selectedInto != dc)
            return nullptr;
        // The old bitmap is released last, since SetSelectedBitmap still writes to it. Reselecting
        // the current bitmap clears its link and sets it again.
        BitmapObject* old = state.bitmap;
        HoldObject(bitmap);
        SetSelectedBitmap(*dc, bitmap);
        return ReleaseObject(old) ? nullptr : old;
    }
    case GdiKind::Region: {
        int type = SelectClipRgn(dc, static_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(intptr_t(type));
    }
    case GdiKind::Palette:
        return nullptr;
    }
    return nullptr;
}

// Hands out the pointer without adding a hold, so it is good only as long as something else keeps
// the object alive.
HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->state.pen;
    case OBJ_BRUSH:
        return dc->state.brush;
    case OBJ_PAL:
        return dc->state.palette;
    case OBJ_FONT:
        return dc->state.font;
    case OBJ_BITMAP:
        return dc->state.bitmap;
    default:
        return nullptr;
    }
}

int SaveDC(HDC dc) {
    if (!dc)
        return 0;
    // The live state keeps its own holds and the copy needs a second set. The returned depth is
    // the level that brings this copy back.
    HoldState(dc->state);
    dc->saved.push_back(dc->state);
    return int(dc->saved.size());
}

// Restoring a level also discards it and all levels above it. With three saved, level 2 takes the
// second copy, releases the third and leaves one on the stack.
BOOL RestoreDC(HDC dc, int level) {
    if (!dc || level == 0)
        return FALSE;
    int count = int(dc->saved.size());
    // With three saved, -1 gives 3 + -1 + 1 = 3, the newest, and -3 gives 1, the oldest; -4 gives
    // 0 and is refused below.
    int target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count)
        return FALSE;
    DcState restored = dc->saved[size_t(target - 1)];
    // The restored state keeps the hold its saved copy had.
    for (int index = count - 1; index >= target; --index)
        ReleaseState(dc->saved[size_t(index)]);
    dc->saved.resize(size_t(target - 1));
    BitmapObject* restoredBitmap = restored.bitmap;
    BitmapObject* current = dc->state.bitmap;
    // Must come before the release, which may free the bitmap. If the restored state has the same
    // bitmap, the link is set again further down.
    if (current && !current->stock && current->selectedInto == dc)
        current->selectedInto = nullptr;
    ReleaseState(dc->state);
    dc->state = restored;
    if (restoredBitmap && !restoredBitmap->stock)
        restoredBitmap->selectedInto = dc;
    return TRUE;
}

namespace {

// Stores a drawing attribute and gives back the one it replaces; `failure`
// without a device context or for a value the attribute does not take.
template <typename T>
T ExchangeAttribute(HDC dc, T DcState::*attribute, T value, bool valid, T failure) {
    if (!dc || !valid)
        return failure;
    return std::exchange(dc->state.*attribute, value);
}

} // namespace

// The accepted modes run from 1 to 16, so a result of 0 can only mean failure.
int SetROP2(HDC dc, int rop2) {
    return ExchangeAttribute(dc, &DcState::rop2, rop2, rop2 >= R2_BLACK && rop2 <= R2_WHITE, 0);
}
int GetROP2(HDC dc) {
    return dc ? dc->state.rop2 : 0;
}

int SetBkMode(HDC dc, int mode) {
    return ExchangeAttribute(dc, &DcState::backgroundMode, mode,
                             mode == TRANSPARENT || mode == OPAQUE, 0);
}
int GetBkMode(HDC dc) {
    return dc ? dc->state.backgroundMode : 0;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    return ExchangeAttribute(dc, &DcState::backgroundColour, colour, true, COLORREF(CLR_INVALID));
}
// Black is colour 0, so a missing context is reported as CLR_INVALID instead of 0.
COLORREF GetBkColor(HDC dc) {
    return dc ? dc->state.backgroundColour : CLR_INVALID;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    return ExchangeAttribute(dc, &DcState::textColour, colour, true, COLORREF(CLR_INVALID));
}
COLORREF GetTextColor(HDC dc) {
    return dc ? dc->state.textColour : CLR_INVALID;
}

int SetPolyFillMode(HDC dc, int mode) {
    return ExchangeAttribute(dc, &DcState::polyFillMode, mode, mode == ALTERNATE || mode == WINDING,
                             0);
}
int GetPolyFillMode(HDC dc) {
    return dc ? dc->state.polyFillMode : 0;
}

int SetStretchBltMode(HDC dc, int mode) {
    return ExchangeAttribute(dc, &DcState::stretchMode, mode,
                             mode >= BLACKONWHITE && mode <= HALFTONE, 0);
}
int GetStretchBltMode(HDC dc) {
    return dc ? dc->state.stretchMode : 0;
}

int SetArcDirection(HDC dc, int direction) {
    return ExchangeAttribute(dc, &DcState::arcDirection, direction,
                             direction == AD_CLOCKWISE || direction == AD_COUNTERCLOCKWISE, 0);
}
int GetArcDirection(HDC dc) {
    return dc ? dc->state.arcDirection : 0;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) {
    if (!dc)
        return FALSE;
    // The old origin is copied out before it is overwritten; callers that don't need it pass null.
    if (previous)
        *previous = dc->state.brushOrigin;
    dc->state.brushOrigin = POINT{x, y};
    return TRUE;
}

BOOL GetBrushOrgEx(HDC dc, POINT* origin) {
    if (!dc || !origin)
        return FALSE;
    *origin = dc->state.brushOrigin;
    return TRUE;
}

// Memory and screen contexts get the same answers, whatever bitmap is selected. An unknown index
// gives 0, as does a null context.
int GetDeviceCaps(HDC dc, int index) {
    if (!dc)
        return 0;
    switch (index) {
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        return kScreenSizeMillimetresX;
    case VERTSIZE:
        return kScreenSizeMillimetresY;
    case HORZRES:
        return kScreenWidth;
    case VERTRES:
        return kScreenHeight;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case CURVECAPS:
    case LINECAPS:
    case POLYGONALCAPS:
        return 0xFF;
    case CLIPCAPS:
        return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
               RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY:
        return 36;
    // The diagonal of the two aspects: the square root of 36 * 36 + 36 * 36 is about 50.9, rounded
    // to 51.
    case ASPECTXY:
        return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kScreenDpi;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    case SHADEBLENDCAPS:
        return SB_CONST_ALPHA | SB_PIXEL_ALPHA;
    default:
        return 0;
    }
}

BOOL GdiFlush() {
    return TRUE;
}
