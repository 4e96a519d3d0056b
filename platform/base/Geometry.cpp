/*
 * Does the arithmetic on rectangles whose left and top edges are inside and whose right and bottom
 * edges are outside. The free functions do the work on plain RECTs and return FALSE for a null
 * pointer, and the CRect members shown here pass themselves as the output. A rectangle without
 * positive width and height counts as empty.
 */
#include "platform/base/Geometry.h"

#include <algorithm>
#include <utility>

void CRect::NormalizeRect() {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

BOOL CRect::IntersectRect(const RECT* a, const RECT* b) {
    return ::IntersectRect(this, a, b);
}
BOOL CRect::UnionRect(const RECT* a, const RECT* b) {
    return ::UnionRect(this, a, b);
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL IsRectEmpty(const RECT* rect) {
    // Reversed edges count as empty too, so a rectangle drawn from right to left needs
    // NormalizeRect first.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

// With left 0 and right 10, x = 0 is inside and x = 10 is not, so a point on a shared edge belongs
// to one neighbour only.
BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect)
        return FALSE;
    rect->left = WrappingAdd(rect->left, dx);
    rect->right = WrappingAdd(rect->right, dx);
    rect->top = WrappingAdd(rect->top, dy);
    rect->bottom = WrappingAdd(rect->bottom, dy);
    return TRUE;
}

// Each side moves, so dx = 2 turns 10..20 into 8..22, 4 wider. Negative amounts shrink and may
// leave the edges reversed.
BOOL InflateRect(RECT* rect, int dx, int dy) {
    if (!rect)
        return FALSE;
    rect->left = WrappingSub(rect->left, dx);
    rect->right = WrappingAdd(rect->right, dx);
    rect->top = WrappingSub(rect->top, dy);
    rect->bottom = WrappingAdd(rect->bottom, dy);
    return TRUE;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b)
        return FALSE;
    // Built apart from `out`, which may be the same rectangle as `a` or `b`. Ranges 0..10 and
    // 10..20 give left 10 and right 10, which is empty.
    RECT result{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&result)) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = result;
    return TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b)
        return FALSE;
    // An empty rectangle must not take part in the min and max below, or its position would
    // stretch the union.
    bool aEmpty = IsRectEmpty(a);
    bool bEmpty = IsRectEmpty(b);
    if (aEmpty && bEmpty) {
        SetRectEmpty(out);
        return FALSE;
    }
    if (aEmpty) {
        *out = *b;
        return TRUE;
    }
    if (bEmpty) {
        *out = *a;
        return TRUE;
    }
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

BOOL CopyRect(RECT* out, const RECT* source) {
    if (!out || !source)
        return FALSE;
    *out = *source;
    return TRUE;
}
