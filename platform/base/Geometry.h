// Points, sizes and rectangles with 32-bit coordinates, and the class-library
// wrappers the view and the model compute with. A rectangle's right and
// bottom edges lie outside it, as drawing and hit-testing expect.
#pragma once

#include "platform/base/WinTypes.h"

// Plain coordinate structs, with wrappers that derive from them and add arithmetic and comparison
// but no data. Because of that, a wrapper can go wherever its plain struct is expected, and a
// plain struct converts back implicitly. Points and sizes combine into each other, and CRect
// builds on both. Changes to a rectangle's position or extent mostly funnel into the four-edge
// InflateRect and the two-integer OffsetRect, which use the wrapping helpers.
struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
struct POINTS {
    SHORT x;
    SHORT y;
};
using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// Moving and growing a rectangle wraps around as the system's rectangle
// calls do: a damaged file's huge coordinates or widths give an odd
// rectangle, never an arithmetic overflow.
inline LONG WrappingAdd(LONG a, LONG b) {
    // Unsigned arithmetic wraps modulo 2^32 where signed overflow would be undefined, so
    // 2147483647 + 1 gives -2147483648.
    return LONG(uint32_t(a) + uint32_t(b));
}
inline LONG WrappingSub(LONG a, LONG b) {
    return LONG(uint32_t(a) - uint32_t(b));
}

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int width, int height) : SIZE{width, height} {}
    CSize(SIZE size) : SIZE(size) {}
    bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
    bool operator!=(const SIZE& other) const { return !(*this == other); }
    CSize operator+(SIZE other) const { return CSize(cx + other.cx, cy + other.cy); }
    CSize operator-(SIZE other) const { return CSize(cx - other.cx, cy - other.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    void operator+=(SIZE other) {
        cx += other.cx;
        cy += other.cy;
    }
    void operator-=(SIZE other) {
        cx -= other.cx;
        cy -= other.cy;
    }
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int initX, int initY) : POINT{initX, initY} {}
    CPoint(POINT point) : POINT(point) {}
    // Implicit, so a size can be passed where a point is wanted: cx becomes x and cy becomes y.
    CPoint(SIZE size) : POINT{size.cx, size.cy} {}
    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    void Offset(POINT point) { Offset(point.x, point.y); }
    void SetPoint(int newX, int newY) {
        x = newX;
        y = newY;
    }
    bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
    bool operator!=(const POINT& other) const { return !(*this == other); }
    void operator+=(SIZE size) { Offset(size.cx, size.cy); }
    void operator-=(SIZE size) { Offset(-size.cx, -size.cy); }
    void operator+=(POINT point) { Offset(point.x, point.y); }
    void operator-=(POINT point) { Offset(-point.x, -point.y); }
    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
    // The distance between two points is a size, whereas taking a size from a point gives another
    // point: (7, 9) - (2, 3) is the size (5, 6).
    CSize operator-(POINT point) const { return CSize(x - point.x, y - point.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
};

// Edges are stored as given. Constructors and SetRect don't order them, so right may lie left of
// left; Width is then negative and IsRectEmpty is true.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}
    // Null gives the all-zero rectangle here, while CopyRect and EqualRect dereference their
    // argument and need a real one.
    CRect(const RECT* rect) : RECT(rect ? *rect : RECT{0, 0, 0, 0}) {}
    // The far corner is the origin plus the size: (5, 5) with size (10, 20) gives the edges 5, 5,
    // 15, 25.
    CRect(POINT topLeft, SIZE size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // Views left and top as a point in place, so writing to the result moves those edges. This
    // relies on RECT keeping left, top and right, bottom as adjacent pairs in x, y order, and on
    // CPoint having no fields of its own.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // Integer division drops the fraction towards zero: edges 0 and 5 give 2, but -5 and 0 give
    // -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Points at this object, not a copy, so a function that fills in a RECT changes the rectangle
    // directly.
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }

    // Inverted rectangles count as empty too. IsRectNull is narrower: (3, 3, 3, 3) is empty but
    // not null.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // With edges 0 and 10, 0 and 9 are inside and 10 is not, so adjoining rectangles never both
    // claim a point. An empty rectangle contains none.
    bool PtInRect(POINT point) const {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    void SetRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(const RECT* rect) { *static_cast<RECT*>(this) = *rect; }
    bool EqualRect(const RECT* rect) const {
        return left == rect->left && top == rect->top && right == rect->right &&
               bottom == rect->bottom;
    }
    void InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }
    // Each amount pushes its own edge outwards, and negative amounts pull it in. Through the
    // two-argument form, (10, 10, 20, 20) grown by 2 and 3 becomes (8, 7, 22, 23), so the width
    // grows by twice dx.
    void InflateRect(int l, int t, int r, int b) {
        left = WrappingSub(left, l);
        top = WrappingSub(top, t);
        right = WrappingAdd(right, r);
        bottom = WrappingAdd(bottom, b);
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    // Opposite edges shift by the same amount, which preserves the width and height.
    void OffsetRect(int dx, int dy) {
        left = WrappingAdd(left, dx);
        right = WrappingAdd(right, dx);
        top = WrappingAdd(top, dy);
        bottom = WrappingAdd(bottom, dy);
    }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    // Moves by the difference from the current corner, so the size stays: (10, 20, 30, 50) moved
    // to (0, 0) becomes (0, 0, 20, 30).
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void NormalizeRect();
    // Both return FALSE and leave an empty rectangle when the result is empty,
    // as the platform's rectangle calls do.
    BOOL IntersectRect(const RECT* a, const RECT* b);
    BOOL UnionRect(const RECT* a, const RECT* b);

    bool operator==(const RECT& other) const { return EqualRect(&other); }
    bool operator!=(const RECT& other) const { return !EqualRect(&other); }
    void operator+=(POINT point) { OffsetRect(point); }
    void operator-=(POINT point) { OffsetRect(-point.x, -point.y); }
    // This rectangle is both a source and the destination, so IntersectRect must finish reading
    // its inputs before it overwrites the edges. The same holds for UnionRect below.
    void operator&=(const RECT& other) { IntersectRect(this, &other); }
    void operator|=(const RECT& other) { UnionRect(this, &other); }
    // The BOOL result is dropped; callers detect a missing overlap by testing the returned
    // rectangle with IsRectEmpty.
    CRect operator&(const RECT& other) const {
        CRect result;
        result.IntersectRect(this, &other);
        return result;
    }
    CRect operator|(const RECT& other) const {
        CRect result;
        result.UnionRect(this, &other);
        return result;
    }
};

// The platform's free rectangle calls, over the same rules.
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
// The destination comes first, then the sources. Within CRect the member of the same name hides
// this function, so a call from there needs the :: prefix.
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL CopyRect(RECT* out, const RECT* source);
