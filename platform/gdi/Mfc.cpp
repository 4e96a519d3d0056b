/*
 * Gives the handle-based drawing functions an MFC-style class interface: CGdiObject and its
 * subclasses hold an object handle, CDC holds a device context, and most methods forward to the
 * global function of the same name. The leading :: is needed there, since the bare name would find
 * the member itself. Wrappers filled by Attach or a Create method delete their handle when
 * destroyed. FromHandle, the selecting methods and the GetCurrent methods instead return temporary
 * wrappers from per-thread maps, which own nothing and stay valid until DeleteTempMap or the end
 * of the thread.
 */
#include "platform/gdi/Mfc.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Brushes.h"
#include "platform/gdi/Clipping.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FrameControls.h"
#include "platform/gdi/Lines.h"
#include "platform/gdi/Mapping.h"
#include "platform/gdi/Palettes.h"
#include "platform/gdi/Paths.h"
#include "platform/gdi/Pens.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"

#include <array>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace {

// Temporary wrappers never own what they wrap: they let go before they die.
struct TemporaryObject {
    // With the handle still set, the destructor would call DeleteObject and destroy an object that
    // somebody else owns and may have selected.
    void operator()(CGdiObject* object) const {
        object->m_hObject = nullptr;
        delete object;
    }
};
struct TemporaryDc {
    // Clearing m_hDC is what stops ~CDC from deleting the device context; m_hAttribDC is cleared
    // to keep the pair equal.
    void operator()(CDC* dc) const {
        dc->m_hDC = nullptr;
        dc->m_hAttribDC = nullptr;
        delete dc;
    }
};

// Every selection hands back a wrapper of the object it replaces, so these
// are looked up all the time, and the maps only grow until DeleteTempMap,
// which a publish run never reaches: a handle is found by one hash of its
// address, and its entry holds one wrapper of each class side by side.
template <class Wrapper> constexpr int kWrapperSlot = 0; // CGdiObject
// Each class needs a number of its own, because Temporary casts whatever sits in the slot to that
// class. A new wrapper class needs a specialisation here and a larger kWrapperSlots.
template <> constexpr int kWrapperSlot<CPen> = 1;
template <> constexpr int kWrapperSlot<CBrush> = 2;
template <> constexpr int kWrapperSlot<CFont> = 3;
template <> constexpr int kWrapperSlot<CBitmap> = 4;
template <> constexpr int kWrapperSlot<CPalette> = 5;
template <> constexpr int kWrapperSlot<CRgn> = 6;
// One more than the highest slot: 6 + 1.
constexpr int kWrapperSlots = 7;

using Wrappers = std::array<std::unique_ptr<CGdiObject, TemporaryObject>, kWrapperSlots>;
// Being thread_local, these maps need no lock, and the same handle has a different wrapper on each
// thread.
thread_local std::unordered_map<HGDIOBJ, Wrappers> temporaryObjects;
thread_local std::unordered_map<HDC, std::unique_ptr<CDC, TemporaryDc>> temporaryDcs;

// Returns the one wrapper of this class for the handle on this thread, creating it on first use.
// Asking for one handle as CPen and as CGdiObject yields two objects, each in its own slot. A null
// handle yields null, so a selection that fails with a null handle reaches the caller as a null
// pointer.
template <class Wrapper> Wrapper* Temporary(HGDIOBJ handle) {
    // A class without a specialisation would fall back to slot 0 and share it with CGdiObject,
    // making the cast below wrong; this stops it at compile time.
    static_assert(std::is_same_v<Wrapper, CGdiObject> || kWrapperSlot<Wrapper> != 0);
    if (!handle)
        return nullptr;
    // Indexing the map adds an entry with seven empty slots when the handle is new.
    std::unique_ptr<CGdiObject, TemporaryObject>& slot =
        temporaryObjects[handle][size_t(kWrapperSlot<Wrapper>)];
    if (!slot) {
        auto* wrapper = new Wrapper;
        wrapper->m_hObject = handle;
        slot.reset(wrapper);
    }
    return static_cast<Wrapper*>(slot.get());
}

// Lets callers pass a null wrapper where the global function takes a null handle. The result is
// untyped, so callers cast it to the handle type they need.
HGDIOBJ HandleOf(const CGdiObject* object) {
    return object ? object->m_hObject : nullptr;
}
HDC HandleOf(const CDC* dc) {
    return dc ? dc->m_hDC : nullptr;
}

} // namespace

// CGdiObject

CGdiObject::~CGdiObject() {
    // Does nothing for an empty wrapper, such as one that was detached or already deleted.
    DeleteObject();
}

// Takes ownership of the handle. Null is refused and leaves the wrapper as it was, which is how
// the Create methods turn a failed creation into FALSE. The wrapper should be empty beforehand: a
// handle it already holds is overwritten, not deleted.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (!object)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

// Hands ownership back to the caller; the destructor then has nothing to delete.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    // Detaching first leaves the wrapper empty whether or not the deletion succeeds, so the
    // destructor cannot delete the same handle again.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, void* buffer) const {
    return ::GetObject(m_hObject, size, buffer);
}

BOOL CGdiObject::CreateStockObject(int index) {
    // A stock handle is held like any other, so it too is passed to ::DeleteObject when the
    // wrapper is destroyed.
    return Attach(::GetStockObject(index));
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
    return Temporary<CGdiObject>(object);
}

// Frees the calling thread's wrappers, both objects and device contexts, but not the handles
// behind them. Pointers obtained earlier from FromHandle, SelectObject or GetCurrentPen dangle
// afterwards, so call it only when none is still in use.
void CGdiObject::DeleteTempMap() {
    temporaryObjects.clear();
    temporaryDcs.clear();
}

// CPen

CPen* CPen::FromHandle(HPEN pen) {
    return Temporary<CPen>(pen);
}
BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
    return Attach(::CreatePen(style, width, colour));
}
// The extended form: a brush describes the pen's colour and pattern, and styles points to
// styleCount dash and gap lengths for a user-defined style.
BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount,
                     const DWORD* styles) {
    return Attach(::ExtCreatePen(DWORD(style), DWORD(width), brush, DWORD(styleCount), styles));
}
BOOL CPen::CreatePenIndirect(const LOGPEN* pen) {
    return Attach(::CreatePenIndirect(pen));
}

// CBrush

CBrush::CBrush(CBitmap* bitmap) {
    // A constructor cannot return FALSE, so a failed creation shows only in the handle, which
    // Attach then leaves untouched.
    CreatePatternBrush(bitmap);
}
CBrush* CBrush::FromHandle(HBRUSH brush) {
    return Temporary<CBrush>(brush);
}
BOOL CBrush::CreateSolidBrush(COLORREF colour) {
    return Attach(::CreateSolidBrush(colour));
}
BOOL CBrush::CreateHatchBrush(int hatch, COLORREF colour) {
    return Attach(::CreateHatchBrush(hatch, colour));
}
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    // The conversion operator needs a real object to work on, hence the null test before the
    // dereference.
    return Attach(::CreatePatternBrush(bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr));
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush) {
    return Attach(::CreateBrushIndirect(brush));
}
BOOL CBrush::CreateSysColorBrush(int index) {
    return Attach(::GetSysColorBrush(index));
}

// CFont

CFont* CFont::FromHandle(HFONT font) {
    return Temporary<CFont>(font);
}
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                       const char* faceName) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline,
                               strikeOut, charSet, outPrecision, clipPrecision, quality,
                               pitchAndFamily, faceName));
}
BOOL CFont::CreateFontIndirect(const LOGFONTA* font) {
    return Attach(::CreateFontIndirect(font));
}

// CBitmap

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) {
    return Temporary<CBitmap>(bitmap);
}
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bitmap) {
    return Attach(::CreateBitmapIndirect(bitmap));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(HandleOf(dc), width, height));
}
DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const {
    return DWORD(::GetBitmapBits(*this, LONG(count), bits));
}
DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits) {
    return DWORD(::SetBitmapBits(*this, count, bits));
}

// CPalette

CPalette* CPalette::FromHandle(HPALETTE palette) {
    return Temporary<CPalette>(palette);
}
BOOL CPalette::CreatePalette(const LOGPALETTE* palette) {
    return Attach(::CreatePalette(palette));
}
BOOL CPalette::CreateHalftonePalette(CDC* dc) {
    return Attach(::CreateHalftonePalette(HandleOf(dc)));
}
// For a palette, GetObject delivers just the number of entries as a WORD. The count starts at 0 so
// that an empty wrapper or a failed call reports no entries.
int CPalette::GetEntryCount() const {
    WORD count = 0;
    GetObject(sizeof count, &count);
    return count;
}
UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
    return ::GetPaletteEntries(*this, start, count, entries);
}
UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries) {
    return ::SetPaletteEntries(*this, start, count, entries);
}
UINT CPalette::GetNearestPaletteIndex(COLORREF colour) const {
    return ::GetNearestPaletteIndex(*this, colour);
}
BOOL CPalette::ResizePalette(UINT count) {
    return ::ResizePalette(*this, count);
}

// CRgn

CRgn* CRgn::FromHandle(HRGN region) {
    return Temporary<CRgn>(region);
}
BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateRectRgn(left, top, right, bottom));
}
BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) {
    return Attach(::CreateRectRgnIndirect(rect));
}
BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateEllipticRgn(left, top, right, bottom));
}
BOOL CRgn::CreateEllipticRgnIndirect(const RECT* rect) {
    return Attach(::CreateEllipticRgnIndirect(rect));
}
BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}
BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygonCount,
                                int fillMode) {
    return Attach(::CreatePolyPolygonRgn(points, counts, polygonCount, fillMode));
}
// This region is the destination and receives the result, so it must already hold a region handle,
// for instance from CreateRectRgn. The return value is the kind of region produced, not a BOOL.
int CRgn::CombineRgn(const CRgn* first, const CRgn* second, int mode) {
    return ::CombineRgn(*this, static_cast<HRGN>(HandleOf(first)),
                        static_cast<HRGN>(HandleOf(second)), mode);
}
int CRgn::CopyRgn(const CRgn* source) {
    // RGN_COPY uses only the first source, so the second is null. The shape is copied into this
    // region's own handle; the two wrappers do not end up sharing one.
    return ::CombineRgn(*this, static_cast<HRGN>(HandleOf(source)), nullptr, RGN_COPY);
}
BOOL CRgn::EqualRgn(const CRgn* other) const {
    return ::EqualRgn(*this, static_cast<HRGN>(HandleOf(other)));
}
int CRgn::OffsetRgn(int dx, int dy) {
    return ::OffsetRgn(*this, dx, dy);
}
BOOL CRgn::PtInRegion(int x, int y) const {
    return ::PtInRegion(*this, x, y);
}
BOOL CRgn::RectInRegion(const RECT* rect) const {
    return ::RectInRegion(*this, rect);
}
int CRgn::GetRgnBox(RECT* rect) const {
    return ::GetRgnBox(*this, rect);
}
// Reshapes the region already held, unlike CreateRectRgn, which makes a new handle.
void CRgn::SetRectRgn(int left, int top, int right, int bottom) {
    ::SetRectRgn(*this, left, top, right, bottom);
}

// CDC

CDC::~CDC() {
    if (m_hDC)
        ::DeleteDC(Detach());
}

// Looks up or creates the thread's single non-owning wrapper for this device context: calling it
// twice with one handle returns the same pointer.
CDC* CDC::FromHandle(HDC dc) {
    if (!dc)
        return nullptr;
    auto found = temporaryDcs.find(dc);
    if (found != temporaryDcs.end())
        return found->second.get();
    auto* wrapper = new CDC;
    wrapper->m_hDC = dc;
    wrapper->m_hAttribDC = dc;
    temporaryDcs.emplace(dc, std::unique_ptr<CDC, TemporaryDc>(wrapper));
    return wrapper;
}

void CDC::DeleteTempMap() {
    // The object map and the device context map are emptied together, so this also invalidates
    // temporary pens, brushes and other objects.
    CGdiObject::DeleteTempMap();
}

BOOL CDC::Attach(HDC dc) {
    if (!dc)
        return FALSE;
    m_hDC = dc;
    // Both handles are kept equal. The calls in this class go through m_hDC, so changing
    // m_hAttribDC alone would not redirect the queries.
    m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return dc;
}

// A null dc is passed on as a null handle, GDI's way of asking for a memory device context that
// matches the screen.
BOOL CDC::CreateCompatibleDC(CDC* dc) {
    return Attach(::CreateCompatibleDC(HandleOf(dc)));
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    // Detach runs before the call, so ~CDC finds m_hDC null and does not delete a second time.
    return ::DeleteDC(Detach());
}

int CDC::SaveDC() {
    return ::SaveDC(m_hDC);
}
// The level is either a value returned by SaveDC or a negative count back from the current state:
// -1 restores the most recent save.
BOOL CDC::RestoreDC(int level) {
    return ::RestoreDC(m_hDC, level);
}
int CDC::GetDeviceCaps(int index) const {
    return ::GetDeviceCaps(m_hDC, index);
}

// Returns the replaced pen, which the caller selects again before deleting its own. The result is
// a temporary wrapper even if the old pen came from a CPen of the caller, so compare handles, not
// pointers. The brush, font and bitmap overloads work the same way.
CPen* CDC::SelectObject(CPen* pen) {
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, HandleOf(pen))));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, HandleOf(brush))));
}
CFont* CDC::SelectObject(CFont* font) {
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, HandleOf(font))));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, HandleOf(bitmap))));
}
// A region is not kept like a pen or brush: it becomes the clip region. The result is therefore
// the kind of region, and there is no previous object to select back.
int CDC::SelectObject(CRgn* region) {
    return ::SelectClipRgn(m_hDC, static_cast<HRGN>(HandleOf(region)));
}
// The result is a plain CGdiObject whatever kind of object was replaced, and a different wrapper
// from the one the CPen or CBrush overload returns for the same handle.
CGdiObject* CDC::SelectObject(CGdiObject* object) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, HandleOf(object)));
}
// Works on raw handles alone, so no temporary wrapper is created and the replaced handle comes
// back directly.
HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    return ::SelectObject(m_hDC, object);
}
// What comes back is a CGdiObject wrapper, not a CPen or CBrush; its use is to be passed to
// SelectObject later.
CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}
// Palettes have a selecting function of their own. The new colours take effect through
// RealizePalette, which is called after this.
CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
    return CPalette::FromHandle(
        ::SelectPalette(m_hDC, static_cast<HPALETTE>(HandleOf(palette)), forceBackground));
}
UINT CDC::RealizePalette() {
    return ::RealizePalette(m_hDC);
}
// Gives the same pointer that a later SelectObject on this thread returns when it replaces this
// pen, as both look up the same slot.
CPen* CDC::GetCurrentPen() const {
    return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}
CBrush* CDC::GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}
CPalette* CDC::GetCurrentPalette() const {
    return CPalette::FromHandle(static_cast<HPALETTE>(::GetCurrentObject(m_hDC, OBJ_PAL)));
}

COLORREF CDC::SetBkColor(COLORREF colour) {
    return ::SetBkColor(m_hDC, colour);
}
COLORREF CDC::GetBkColor() const {
    return ::GetBkColor(m_hDC);
}
COLORREF CDC::SetTextColor(COLORREF colour) {
    return ::SetTextColor(m_hDC, colour);
}
COLORREF CDC::GetTextColor() const {
    return ::GetTextColor(m_hDC);
}
int CDC::SetBkMode(int mode) {
    return ::SetBkMode(m_hDC, mode);
}
int CDC::GetBkMode() const {
    return ::GetBkMode(m_hDC);
}
int CDC::SetROP2(int rop2) {
    return ::SetROP2(m_hDC, rop2);
}
int CDC::GetROP2() const {
    return ::GetROP2(m_hDC);
}
int CDC::SetPolyFillMode(int mode) {
    return ::SetPolyFillMode(m_hDC, mode);
}
int CDC::GetPolyFillMode() const {
    return ::GetPolyFillMode(m_hDC);
}
int CDC::SetStretchBltMode(int mode) {
    return ::SetStretchBltMode(m_hDC, mode);
}
int CDC::GetStretchBltMode() const {
    return ::GetStretchBltMode(m_hDC);
}
int CDC::SetArcDirection(int direction) {
    return ::SetArcDirection(m_hDC, direction);
}
int CDC::GetArcDirection() const {
    return ::GetArcDirection(m_hDC);
}
CPoint CDC::SetBrushOrg(int x, int y) {
    // The wrapper drops the BOOL result, so a failed call returns this starting value of (0, 0),
    // which looks the same as a real origin there. The other methods that return a CPoint or CSize
    // follow the same pattern.
    POINT previous{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &previous);
    return previous;
}
CPoint CDC::GetBrushOrg() const {
    POINT origin{0, 0};
    ::GetBrushOrgEx(m_hDC, &origin);
    return origin;
}
UINT CDC::SetTextAlign(UINT align) {
    return ::SetTextAlign(m_hDC, align);
}
UINT CDC::GetTextAlign() const {
    return ::GetTextAlign(m_hDC);
}
int CDC::SetTextCharacterExtra(int extra) {
    return ::SetTextCharacterExtra(m_hDC, extra);
}
int CDC::GetTextCharacterExtra() const {
    return ::GetTextCharacterExtra(m_hDC);
}

int CDC::SetMapMode(int mode) {
    return ::SetMapMode(m_hDC, mode);
}
int CDC::GetMapMode() const {
    return ::GetMapMode(m_hDC);
}
CPoint CDC::SetWindowOrg(int x, int y) {
    POINT previous{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &previous);
    return previous;
}
CPoint CDC::GetWindowOrg() const {
    POINT origin{0, 0};
    ::GetWindowOrgEx(m_hDC, &origin);
    return origin;
}
// Returns the origin before the move, not the new one: from (10, 10), an offset of (5, 0) returns
// (10, 10) and leaves (15, 10).
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    POINT previous{0, 0};
    ::OffsetWindowOrgEx(m_hDC, dx, dy, &previous);
    return previous;
}
// The old extent comes back even when the new one is ignored in MM_TEXT or refused for a zero, so
// the result does not tell whether the change was made. In MM_ISOTROPIC the viewport extent may
// shrink as well.
CSize CDC::SetWindowExt(int x, int y) {
    SIZE previous{0, 0};
    ::SetWindowExtEx(m_hDC, x, y, &previous);
    return previous;
}
CSize CDC::GetWindowExt() const {
    SIZE extent{0, 0};
    ::GetWindowExtEx(m_hDC, &extent);
    return extent;
}
CPoint CDC::SetViewportOrg(int x, int y) {
    POINT previous{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return previous;
}
CPoint CDC::GetViewportOrg() const {
    POINT origin{0, 0};
    ::GetViewportOrgEx(m_hDC, &origin);
    return origin;
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    POINT previous{0, 0};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &previous);
    return previous;
}
CSize CDC::SetViewportExt(int x, int y) {
    SIZE previous{0, 0};
    ::SetViewportExtEx(m_hDC, x, y, &previous);
    return previous;
}
// In MM_ISOTROPIC this can be smaller than what was set: a viewport of 200 by 100 over a window of
// 100 by 100 reads back as 100 by 100.
CSize CDC::GetViewportExt() const {
    SIZE extent{0, 0};
    ::GetViewportExtEx(m_hDC, &extent);
    return extent;
}
void CDC::LPtoDP(POINT* points, int count) const {
    ::LPtoDP(m_hDC, points, count);
}
void CDC::DPtoLP(POINT* points, int count) const {
    ::DPtoLP(m_hDC, points, count);
}
void CDC::LPtoDP(SIZE* size) const {
    // A size has no position, so the origin and the far corner are both mapped and subtracted,
    // which cancels the origins. With a scale of 2 and a viewport origin of 5, a width of 10 maps
    // to 5 and 25, giving 20. A negative extent yields a negative size.
    POINT points[2] = {{0, 0}, {size->cx, size->cy}};
    ::LPtoDP(m_hDC, points, 2);
    size->cx = points[1].x - points[0].x;
    size->cy = points[1].y - points[0].y;
}
void CDC::DPtoLP(SIZE* size) const {
    // Both ends are rounded before the subtraction. With a scale of 2, window origin 3 and
    // viewport origin 5, a width of 20 maps to 0.5 and 10.5, which round to 1 and 11 and give 10.
    POINT points[2] = {{0, 0}, {size->cx, size->cy}};
    ::DPtoLP(m_hDC, points, 2);
    size->cx = points[1].x - points[0].x;
    size->cy = points[1].y - points[0].y;
}

// Replaces the clip region; a null region removes it, so drawing is no longer clipped by one.
int CDC::SelectClipRgn(CRgn* region) {
    return ::SelectClipRgn(m_hDC, static_cast<HRGN>(HandleOf(region)));
}
// Combines the region with the current clip according to mode, such as RGN_AND to narrow it or
// RGN_OR to widen it.
int CDC::SelectClipRgn(CRgn* region, int mode) {
    return ::ExtSelectClipRgn(m_hDC, static_cast<HRGN>(HandleOf(region)), mode);
}
int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}
int CDC::IntersectClipRect(const RECT* rect) {
    // The RECT is unpacked here, so it must not be null. The same holds for the other overloads
    // that spell out its four sides.
    return ::IntersectClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}
int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
    return ::ExcludeClipRect(m_hDC, left, top, right, bottom);
}
int CDC::ExcludeClipRect(const RECT* rect) {
    return ::ExcludeClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}
int CDC::OffsetClipRgn(int dx, int dy) {
    return ::OffsetClipRgn(m_hDC, dx, dy);
}
int CDC::GetClipBox(RECT* rect) const {
    return ::GetClipBox(m_hDC, rect);
}
BOOL CDC::PtVisible(int x, int y) const {
    return ::PtVisible(m_hDC, x, y);
}
BOOL CDC::RectVisible(const RECT* rect) const {
    return ::RectVisible(m_hDC, rect);
}

// Returns the position before the move, so a caller can draw elsewhere and come back to it.
CPoint CDC::MoveTo(int x, int y) {
    POINT previous{0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}
CPoint CDC::GetCurrentPosition() const {
    POINT position{0, 0};
    ::GetCurrentPositionEx(m_hDC, &position);
    return position;
}
BOOL CDC::LineTo(int x, int y) {
    return ::LineTo(m_hDC, x, y);
}
BOOL CDC::Polyline(const POINT* points, int count) {
    return ::Polyline(m_hDC, points, count);
}
BOOL CDC::PolylineTo(const POINT* points, int count) {
    return ::PolylineTo(m_hDC, points, count);
}
BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylineCount) {
    // A negative count is refused before the cast, which would turn -1 into 4294967295 polylines.
    return polylineCount < 0 ? FALSE : ::PolyPolyline(m_hDC, points, counts, DWORD(polylineCount));
}
BOOL CDC::LineSegmentsTo(const POINT* points, int count) {
    return ::LineSegmentsTo(m_hDC, points, count);
}
BOOL CDC::PolyBezier(const POINT* points, int count) {
    return ::PolyBezier(m_hDC, points, DWORD(count));
}
BOOL CDC::PolyBezierTo(const POINT* points, int count) {
    return ::PolyBezierTo(m_hDC, points, DWORD(count));
}
BOOL CDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
              int yEnd) {
    return ::Arc(m_hDC, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}
BOOL CDC::Arc(const RECT* rect, POINT start, POINT end) {
    return ::Arc(m_hDC, rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x,
                 end.y);
}
// Unlike Arc, this starts with a line from the current position to the start of the arc and leaves
// the position at the arc's end.
BOOL CDC::ArcTo(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                int yEnd) {
    return ::ArcTo(m_hDC, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}
BOOL CDC::ArcTo(const RECT* rect, POINT start, POINT end) {
    return ::ArcTo(m_hDC, rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x,
                   end.y);
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    return ::Rectangle(m_hDC, left, top, right, bottom);
}
BOOL CDC::Rectangle(const RECT* rect) {
    return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}
BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    return ::Ellipse(m_hDC, left, top, right, bottom);
}
BOOL CDC::Ellipse(const RECT* rect) {
    return ::Ellipse(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}
BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
    return ::RoundRect(m_hDC, left, top, right, bottom, width, height);
}
// The corner is a size, not a place: x and y are the width and height of the ellipse that rounds
// the corners, so (8, 8) gives a radius of 4.
BOOL CDC::RoundRect(const RECT* rect, POINT corner) {
    return ::RoundRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom, corner.x, corner.y);
}
BOOL CDC::Polygon(const POINT* points, int count) {
    return ::Polygon(m_hDC, points, count);
}
BOOL CDC::PolyPolygon(const POINT* points, const INT* counts, int polygonCount) {
    return ::PolyPolygon(m_hDC, points, counts, polygonCount);
}
BOOL CDC::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                int yEnd) {
    return ::Chord(m_hDC, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}
BOOL CDC::Chord(const RECT* rect, POINT start, POINT end) {
    return ::Chord(m_hDC, rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x,
                   end.y);
}
BOOL CDC::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
              int yEnd) {
    return ::Pie(m_hDC, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}
BOOL CDC::Pie(const RECT* rect, POINT start, POINT end) {
    return ::Pie(m_hDC, rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x,
                 end.y);
}
void CDC::FillRect(const RECT* rect, CBrush* brush) {
    ::FillRect(m_hDC, rect, static_cast<HBRUSH>(HandleOf(brush)));
}
void CDC::FrameRect(const RECT* rect, CBrush* brush) {
    ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(HandleOf(brush)));
}
void CDC::InvertRect(const RECT* rect) {
    ::InvertRect(m_hDC, rect);
}
BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
    return ::FillRgn(m_hDC, static_cast<HRGN>(HandleOf(region)),
                     static_cast<HBRUSH>(HandleOf(brush)));
}
BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
    return ::FrameRgn(m_hDC, static_cast<HRGN>(HandleOf(region)),
                      static_cast<HBRUSH>(HandleOf(brush)), width, height);
}
BOOL CDC::PaintRgn(CRgn* region) {
    return ::PaintRgn(m_hDC, static_cast<HRGN>(HandleOf(region)));
}
BOOL CDC::InvertRgn(CRgn* region) {
    return ::InvertRgn(m_hDC, static_cast<HRGN>(HandleOf(region)));
}
// Fills by drawing an opaque text background with no text in it, which needs no brush. The
// background colour of the device context stays changed afterwards, so a caller that relies on it
// must set it again.
void CDC::FillSolidRect(const RECT* rect, COLORREF colour) {
    ::SetBkColor(m_hDC, colour);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
    // A negative width or height is kept and puts right before left or bottom above top.
    // Draw3dRect counts on this for its last two strips.
    RECT rect{x, y, x + width, y + height};
    FillSolidRect(&rect, colour);
}
void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
               bottomRight);
}
void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight) {
    // The top and left strips stop one pixel short, leaving the top right and bottom left corners
    // to the second colour.
    FillSolidRect(x, y, width - 1, 1, topLeft);
    FillSolidRect(x, y, 1, height - 1, topLeft);
    // A width of -1 steps back from the outer edge: with x = 10 and width = 20 the sides are 30
    // and 29, which is column 29, the last one inside. The bottom strip does the same with its
    // height.
    FillSolidRect(x + width, y, -1, height, bottomRight);
    FillSolidRect(x, y + height, width, -1, bottomRight);
}
// The rectangle is not const because BF_ADJUST in flags shrinks it to the area inside the edge.
BOOL CDC::DrawEdge(RECT* rect, UINT edge, UINT flags) {
    return ::DrawEdge(m_hDC, rect, edge, flags);
}
BOOL CDC::DrawFrameControl(RECT* rect, UINT type, UINT state) {
    return ::DrawFrameControl(m_hDC, rect, type, state);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
    return ::SetPixel(m_hDC, x, y, colour);
}
// Reports only success, where SetPixel returns the colour that was really set.
BOOL CDC::SetPixelV(int x, int y, COLORREF colour) {
    return ::SetPixelV(m_hDC, x, y, colour);
}
COLORREF CDC::GetPixel(int x, int y) const {
    return ::GetPixel(m_hDC, x, y);
}
BOOL CDC::FloodFill(int x, int y, COLORREF colour) {
    return ::FloodFill(m_hDC, x, y, colour);
}
// The type decides what colour means: the border at which filling stops, as in FloodFill, or the
// surface colour that is to be replaced.
BOOL CDC::ExtFloodFill(int x, int y, COLORREF colour, UINT type) {
    return ::ExtFloodFill(m_hDC, x, y, colour, type);
}

// A null source becomes a null handle, which suits raster operations that read no source, such as
// PATCOPY.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                 DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, HandleOf(source), sourceX, sourceY, rop);
}
BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, HandleOf(source), sourceX, sourceY, sourceWidth,
                        sourceHeight, rop);
}
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    return ::PatBlt(m_hDC, x, y, width, height, rop);
}
BOOL CDC::AlphaBlend(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
    return ::AlphaBlend(m_hDC, x, y, width, height, HandleOf(source), sourceX, sourceY, sourceWidth,
                        sourceHeight, blend);
}
// Source pixels that match the transparent colour are left out, so the destination shows through
// there.
BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                         int sourceWidth, int sourceHeight, UINT transparent) {
    return ::TransparentBlt(m_hDC, x, y, width, height, HandleOf(source), sourceX, sourceY,
                            sourceWidth, sourceHeight, transparent);
}

// Starts recording: figures drawn from here to EndPath are collected instead of appearing. Only a
// path closed by EndPath can be filled, stroked or turned into a clip.
BOOL CDC::BeginPath() {
    return ::BeginPath(m_hDC);
}
BOOL CDC::EndPath() {
    return ::EndPath(m_hDC);
}
BOOL CDC::AbortPath() {
    return ::AbortPath(m_hDC);
}
BOOL CDC::CloseFigure() {
    return ::CloseFigure(m_hDC);
}
BOOL CDC::FillPath() {
    return ::FillPath(m_hDC);
}
BOOL CDC::StrokePath() {
    return ::StrokePath(m_hDC);
}
// Does both in one call because StrokePath and FillPath each use up the path; calling one after
// the other would leave the second without any.
BOOL CDC::StrokeAndFillPath() {
    return ::StrokeAndFillPath(m_hDC);
}
BOOL CDC::SelectClipPath(int mode) {
    return ::SelectClipPath(m_hDC, mode);
}
BOOL CDC::FlattenPath() {
    return ::FlattenPath(m_hDC);
}
// Passing a count of 0 returns the number of points, so a caller can size both arrays before
// asking for the data.
int CDC::GetPath(POINT* points, BYTE* types, int count) const {
    return ::GetPath(m_hDC, points, types, count);
}

BOOL CDC::TextOut(int x, int y, const char* text, int count) {
    return ::TextOut(m_hDC, x, y, text, count);
}
BOOL CDC::TextOut(int x, int y, const CString& text) {
    // The length comes from the string object rather than a search for the terminator, so an
    // embedded zero character does not cut the text short.
    return ::TextOut(m_hDC, x, y, text, text.GetLength());
}
BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                     const int* dx) {
    return ::ExtTextOut(m_hDC, x, y, options, rect, text, count, dx);
}
BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text,
                     const int* dx) {
    return ::ExtTextOut(m_hDC, x, y, options, rect, text, UINT(text.GetLength()), dx);
}
int CDC::DrawText(const char* text, int count, RECT* rect, UINT format) {
    return ::DrawText(m_hDC, text, count, rect, format);
}
// The rectangle is also an output: with DT_CALCRECT the text is measured, not drawn, and the
// rectangle is resized to fit.
int CDC::DrawText(const CString& text, RECT* rect, UINT format) {
    return ::DrawText(m_hDC, text, text.GetLength(), rect, format);
}
// The text is not const because DT_MODIFYSTRING writes the shortened text, with its ellipsis, back
// into the buffer.
int CDC::DrawTextEx(char* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
    return ::DrawTextEx(m_hDC, text, count, rect, format, params);
}
CSize CDC::GetTextExtent(const char* text, int count) const {
    SIZE size{0, 0};
    ::GetTextExtentPoint32(m_hDC, text, count, &size);
    return size;
}
CSize CDC::GetTextExtent(const CString& text) const {
    return GetTextExtent(text, text.GetLength());
}
BOOL CDC::GetTextMetrics(TEXTMETRICA* metrics) const {
    return ::GetTextMetrics(m_hDC, metrics);
}
int CDC::GetTextFace(int count, char* faceName) const {
    return ::GetTextFace(m_hDC, count, faceName);
}
int CDC::GetTextFace(CString& faceName) const {
    // The buffer starts zeroed, so faceName becomes an empty string if the call writes nothing;
    // its old value is replaced either way.
    char buffer[LF_FACESIZE] = {};
    int length = ::GetTextFace(m_hDC, LF_FACESIZE, buffer);
    faceName = buffer;
    return length;
}
// The range includes both ends, so widths needs last - first + 1 entries: 65 to 90 takes 26.
BOOL CDC::GetCharABCWidths(UINT first, UINT last, ABC* widths) const {
    return ::GetCharABCWidths(m_hDC, first, last, widths);
}
