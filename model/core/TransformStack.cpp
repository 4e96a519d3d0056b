// The affine transform stack: six levels of sixteen matrices in one static
// block, the operations on the top matrix, the pushes of an object's
// transform block, and the point and rectangle transforms through the top
// and the view mapping. Nothing here allocates; the point transforms run
// for every vertex drawn and every pixel resampled.
#include "model/core/QELMain.h"

#include "model/core/Coordinates.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Scale factors closer to 0 than this would make the matrix singular.
constexpr double kMinimumScaleFactor = 0.00001;

constexpr CQELMatrix kIdentity{};

double ClampScaleFactor(double factor) {
    return std::fabs(factor) < kMinimumScaleFactor ? kMinimumScaleFactor : factor;
}

// Most objects stand unrotated and unskewed: sin and tan of a zero angle
// are that zero, sign and all, and its cosine is 1, so the library calls
// are left out for it without changing a bit of the result.
double Sine(double angle) {
    return angle == 0 ? angle : std::sin(angle);
}
double Cosine(double angle) {
    return angle == 0 ? 1.0 : std::cos(angle);
}
double Tangent(double angle) {
    return angle == 0 ? angle : std::tan(angle);
}

// Adds 0.5 and truncates toward zero: -2.7 gives -2, -2.3 gives -1.
LONG Round(double value) {
    return TruncateCoordinate(value + 0.5);
}

// The operations in the matrix's own axes (M := M x T), shared by the
// single steps and the pushes of a whole transform block.
void TranslateMatrix(CQELMatrix& m, double x, double y) {
    m.tx += m.a * x + m.c * y;
    m.ty += m.b * x + m.d * y;
}

void ScaleMatrix(CQELMatrix& m, double sx, double sy) {
    sx = ClampScaleFactor(sx);
    sy = ClampScaleFactor(sy);
    m.a *= sx;
    m.b *= sx;
    m.c *= sy;
    m.d *= sy;
}

void RotateMatrix(CQELMatrix& m, double angle) {
    const double s = Sine(angle);
    const double k = Cosine(angle);
    const CQELMatrix old = m;
    m.a = k * old.a + s * old.c;
    m.b = k * old.b + s * old.d;
    m.c = k * old.c - s * old.a;
    m.d = k * old.d - s * old.b;
}

void SkewMatrix(CQELMatrix& m, double xAngle, double yAngle) {
    const double u = Tangent(xAngle);
    const double v = Tangent(yAngle);
    const CQELMatrix old = m;
    m.a = old.a + v * old.c;
    m.b = old.b + v * old.d;
    m.c = old.c + u * old.a;
    m.d = old.d + u * old.b;
}

// The terms of a block an object push reads: the position to the skew, in
// their order in the block.
constexpr size_t kPushedTermsStart = offsetof(CTransformBlock, pox);
constexpr size_t kPushedTermsSize = offsetof(CTransformBlock, spare) - kPushedTermsStart;
static_assert(offsetof(CTransformBlock, sky) + sizeof(double) == offsetof(CTransformBlock, spare));

bool SameBits(const CQELMatrix& a, const CQELMatrix& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameTerms(const CTransformBlock& a, const CTransformBlock& b) {
    return std::memcmp(reinterpret_cast<const char*>(&a) + kPushedTermsStart,
                       reinterpret_cast<const char*>(&b) + kPushedTermsStart,
                       kPushedTermsSize) == 0;
}

void CopyTerms(CTransformBlock& to, const CTransformBlock& from) {
    std::memcpy(reinterpret_cast<char*>(&to) + kPushedTermsStart,
                reinterpret_cast<const char*>(&from) + kPushedTermsStart, kPushedTermsSize);
}

} // namespace

// ---- Levels ----------------------------------------------------------------

BOOL CQELMain::PushTransformLevel() {
    if (s_thread.depth >= kTransformLevels - 1)
        return FALSE;
    const int previousCount = s_thread.pushCounts[s_thread.depth];
    ++s_thread.depth;
    s_thread.base = s_thread.depth * kMatricesPerLevel;
    s_thread.top = s_thread.base;
    // Every caller sets a mapping window next, which empties the level.
    s_thread.pushCounts[s_thread.depth] = previousCount;
    return TRUE;
}

BOOL CQELMain::PopTransformLevel() {
    if (s_thread.depth <= 0)
        return FALSE;
    --s_thread.depth;
    s_thread.base = s_thread.depth * kMatricesPerLevel;
    const int count = s_thread.pushCounts[s_thread.depth];
    s_thread.top = s_thread.base + (count < kMatricesPerLevel - 1 ? count : kMatricesPerLevel - 1);
    return TRUE;
}

void CQELMain::ResetTransform() {
    s_thread.pushCounts[s_thread.depth] = 0;
    s_thread.top = s_thread.base;
    s_thread.matrices[s_thread.base] = kIdentity;
}

// ---- Pushes and pop ----------------------------------------------------------

// A level holds its base and fifteen pushes. A deeper push keeps writing into
// the level's last matrix while the count goes on rising, so the store is
// never overrun and the matching pops bring the top down in step again.
void CQELMain::PushTransform() {
    ++s_thread.pushCounts[s_thread.depth];
    const int last = s_thread.base + (kMatricesPerLevel - 1);
    if (s_thread.top >= last)
        return;
    s_thread.matrices[s_thread.top + 1] = s_thread.matrices[s_thread.top];
    ++s_thread.top;
}

void CQELMain::PushIdentity() {
    PushTransform();
    s_thread.matrices[s_thread.top] = kIdentity;
}

// The inverse with its off-diagonal terms not negated: the raster transfers
// that use it address rows in memory order, opposite to the device's y axis.
int CQELMain::PushInverse() {
    const CQELMatrix m = s_thread.matrices[s_thread.top];
    const double determinant = m.a * m.d - m.b * m.c;
    PushTransform();
    if (determinant == 0)
        return 0;
    CQELMatrix& inverse = s_thread.matrices[s_thread.top];
    inverse.a = m.d / determinant;
    inverse.b = m.b / determinant;
    inverse.c = m.c / determinant;
    inverse.d = m.a / determinant;
    inverse.tx = -(m.d * m.tx + m.c * m.ty) / determinant;
    inverse.ty = -(m.b * m.tx + m.a * m.ty) / determinant;
    return 1;
}

// A pop at the level base leaves the top in place and the count at 0. Pops
// that match pushes made beyond the level's last matrix keep the top there.
void CQELMain::PopTransform() {
    int& count = s_thread.pushCounts[s_thread.depth];
    if (count > 0)
        --count;
    const int last = s_thread.base + (kMatricesPerLevel - 1);
    if (s_thread.top == last && count >= kMatricesPerLevel - 1)
        return;
    if (s_thread.top > s_thread.base)
        --s_thread.top;
}

// ---- Operations in the top matrix's own axes (M := M x T) -------------------

void CQELMain::Translate(double x, double y) {
    TranslateMatrix(s_thread.matrices[s_thread.top], x, y);
}

void CQELMain::Scale(double sx, double sy) {
    ScaleMatrix(s_thread.matrices[s_thread.top], sx, sy);
}

void CQELMain::Rotate(double angle) {
    RotateMatrix(s_thread.matrices[s_thread.top], angle);
}

void CQELMain::Skew(double xAngle, double yAngle) {
    SkewMatrix(s_thread.matrices[s_thread.top], xAngle, yAngle);
}

// ---- Operations on the output side (M := T x M) -------------------------------

void CQELMain::Offset(double x, double y) {
    CQELMatrix& m = s_thread.matrices[s_thread.top];
    m.tx += x;
    m.ty += y;
}

void CQELMain::ScaleOutput(double sx, double sy) {
    sx = ClampScaleFactor(sx);
    sy = ClampScaleFactor(sy);
    CQELMatrix& m = s_thread.matrices[s_thread.top];
    m.a *= sx;
    m.c *= sx;
    m.tx *= sx;
    m.b *= sy;
    m.d *= sy;
    m.ty *= sy;
}

void CQELMain::RotateOutput(double angle) {
    const double s = Sine(angle);
    const double k = Cosine(angle);
    CQELMatrix& m = s_thread.matrices[s_thread.top];
    const CQELMatrix old = m;
    m.a = k * old.a - s * old.b;
    m.b = s * old.a + k * old.b;
    m.c = k * old.c - s * old.d;
    m.d = s * old.c + k * old.d;
    m.tx = k * old.tx - s * old.ty;
    m.ty = s * old.tx + k * old.ty;
}

void CQELMain::SkewOutput(double xAngle, double yAngle) {
    const double u = Tangent(xAngle);
    const double v = Tangent(yAngle);
    CQELMatrix& m = s_thread.matrices[s_thread.top];
    const CQELMatrix old = m;
    m.a = old.a + u * old.b;
    m.b = old.b + v * old.a;
    m.c = old.c + u * old.d;
    m.d = old.d + v * old.c;
    m.tx = old.tx + u * old.ty;
    m.ty = old.ty + v * old.tx;
}

// ---- Object transform blocks ------------------------------------------------

void CQELMain::PushObjectTransform(const CTransformBlock& block, DWORD flags) {
    if (flags & kTransformFromIdentity)
        PushIdentity();
    else
        PushTransform();
    CQELMatrix& m = s_thread.matrices[s_thread.top];
    ObjectPushMemo& memo = s_thread.objectPush;
    if (memo.valid && memo.flags == flags && SameBits(memo.from, m) &&
        SameTerms(memo.block, block)) {
        m = memo.result;
        return;
    }
    memo.from = m;
    CopyTerms(memo.block, block);
    if (flags & kTransformPosition)
        TranslateMatrix(m, block.pox, block.poy);
    if (flags & kTransformOrigin)
        TranslateMatrix(m, block.orx, block.ory);
    if (flags & kTransformRotation)
        RotateMatrix(m, block.rot);
    if (flags & kTransformScale)
        ScaleMatrix(m, block.scx, block.scy);
    if (flags & kTransformSkew)
        SkewMatrix(m, block.skx, block.sky);
    if (flags & kTransformOrigin)
        TranslateMatrix(m, -block.orx, -block.ory);
    memo.flags = flags;
    memo.result = m;
    memo.valid = true;
}

// The linear part is inverted as the steps left it on the top; the
// translation comes from the block alone (the copied top's is not used).
void CQELMain::PushInverseObjectTransform(const CTransformBlock& block, DWORD flags) {
    PushObjectTransform(block, flags);
    CQELMatrix& m = s_thread.matrices[s_thread.top];
    const double determinant = m.a * m.d - m.c * m.b;
    // A singular linear part has no inverse; the pushed matrix stays as the
    // steps made it rather than filling with infinities.
    if (determinant == 0)
        return;
    const double e = 1 / determinant;
    CQELMatrix inverse;
    inverse.a = m.d * e;
    inverse.b = -m.b * e;
    inverse.c = -m.c * e;
    inverse.d = m.a * e;
    inverse.tx = 0;
    inverse.ty = 0;
    if (flags & kTransformOrigin) {
        inverse.tx = block.orx - (inverse.a * block.orx + inverse.c * block.ory);
        inverse.ty = block.ory - (inverse.b * block.orx + inverse.d * block.ory);
    }
    if (flags & kTransformPosition) {
        inverse.tx -= inverse.a * block.pox + inverse.c * block.poy;
        inverse.ty -= inverse.b * block.pox + inverse.d * block.poy;
    }
    m = inverse;
}

void CQELMain::PushObjectTransformOutput(const CTransformBlock& block, DWORD flags) {
    if (flags & kTransformFromIdentity)
        PushIdentity();
    else
        PushTransform();
    if (flags & kTransformOrigin)
        Offset(-block.orx, -block.ory);
    if (flags & kTransformSkew)
        SkewOutput(block.skx, block.sky);
    if (flags & kTransformScale)
        ScaleOutput(block.scx, block.scy);
    if (flags & kTransformRotation)
        RotateOutput(block.rot);
    if (flags & kTransformOrigin)
        Offset(block.orx, block.ory);
    if (flags & kTransformPosition)
        Offset(block.pox, block.poy);
}

void CQELMain::PushObjectTransformOutputReversed(const CTransformBlock& block, DWORD flags) {
    if (flags & kTransformFromIdentity)
        PushIdentity();
    else
        PushTransform();
    if (flags & kTransformPosition)
        Offset(block.pox, block.poy);
    if (flags & kTransformOrigin)
        Offset(block.orx, block.ory);
    if (flags & kTransformSkew)
        SkewOutput(-block.skx, -block.sky);
    // The reciprocal of the factor the forward push used, so a zero scale
    // gives a large finite factor instead of an infinite one.
    if (flags & kTransformScale)
        ScaleOutput(1 / ClampScaleFactor(block.scx), 1 / ClampScaleFactor(block.scy));
    if (flags & kTransformRotation)
        RotateOutput(-block.rot);
    if (flags & kTransformOrigin)
        Offset(-block.orx, -block.ory);
}

// ---- Point and rectangle transforms -------------------------------------------

namespace {

// A point through a matrix, and a model point through a matrix and the view
// mapping: the rectangle transforms below map four corners with the
// matrix and mapping read once.
POINT MapPoint(const CQELMatrix& m, POINT point) {
    const double x = point.x;
    const double y = point.y;
    return POINT{TruncateCoordinate(m.a * x + m.c * y + m.tx),
                 TruncateCoordinate(m.b * x + m.d * y + m.ty)};
}

void MapToScreen(const CQELMatrix& m, const CQELMain::ThreadValues& view, double x, double y,
                 double& outX, double& outY) {
    const double modelX = m.a * x + m.c * y + m.tx;
    const double modelY = m.b * x + m.d * y + m.ty;
    outX = modelX * view.viewScaleX + view.viewOffsetX;
    outY = modelY * view.viewScaleY + view.viewOffsetY;
}

} // namespace

POINT CQELMain::TransformPoint(POINT point) {
    return MapPoint(s_thread.matrices[s_thread.top], point);
}

RECT CQELMain::TransformRect(const RECT& rect) {
    const POINT topLeft = TransformPoint(POINT{rect.left, rect.top});
    const POINT bottomRight = TransformPoint(POINT{rect.right, rect.bottom});
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CQELMain::TransformRectToPoly(const RECT& rect, POINT corners[4]) {
    const CQELMatrix& m = s_thread.matrices[s_thread.top];
    corners[0] = MapPoint(m, POINT{rect.left, rect.top});
    corners[1] = MapPoint(m, POINT{rect.right, rect.top});
    corners[2] = MapPoint(m, POINT{rect.right, rect.bottom});
    corners[3] = MapPoint(m, POINT{rect.left, rect.bottom});
}

void CQELMain::TransformXYToScreenD(double x, double y, double& outX, double& outY) {
    MapToScreen(s_thread.matrices[s_thread.top], s_thread, x, y, outX, outY);
}

POINT CQELMain::TransformXYToScreen(double x, double y) {
    double screenX;
    double screenY;
    TransformXYToScreenD(x, y, screenX, screenY);
    return POINT{Round(screenX), Round(screenY)};
}

POINT CQELMain::TransformPointToScreen(POINT point) {
    return TransformXYToScreen(point.x, point.y);
}

RECT CQELMain::TransformRectToScreen(const RECT& rect) {
    double left;
    double top;
    double right;
    double bottom;
    TransformXYToScreenD(rect.left, rect.top, left, top);
    TransformXYToScreenD(rect.right, rect.bottom, right, bottom);
    return RECT{TruncateCoordinate(left), TruncateCoordinate(top), TruncateCoordinate(right),
                TruncateCoordinate(bottom)};
}

void CQELMain::TransformRectToScreenPoly(const RECT& rect, POINT corners[4]) {
    const POINT modelCorners[4] = {{rect.left, rect.top},
                                   {rect.right, rect.top},
                                   {rect.right, rect.bottom},
                                   {rect.left, rect.bottom}};
    const ThreadValues& view = s_thread;
    const CQELMatrix& m = view.matrices[view.top];
    for (int i = 0; i < 4; ++i) {
        double x;
        double y;
        MapToScreen(m, view, modelCorners[i].x, modelCorners[i].y, x, y);
        corners[i] = POINT{TruncateCoordinate(x), TruncateCoordinate(y)};
    }
}

void CQELMain::ScreenToModelXY(double x, double y, double& outX, double& outY) {
    const double modelX = (x - s_thread.viewOffsetX) / s_thread.viewScaleX;
    const double modelY = (y - s_thread.viewOffsetY) / s_thread.viewScaleY;
    const CQELMatrix& m = s_thread.matrices[s_thread.top];
    outX = m.a * modelX + m.c * modelY + m.tx;
    outY = m.b * modelX + m.d * modelY + m.ty;
}

POINT CQELMain::ScreenToModelPoint(POINT point) {
    double x;
    double y;
    ScreenToModelXY(point.x, point.y, x, y);
    return POINT{TruncateCoordinate(x), TruncateCoordinate(y)};
}

// Each corner comes back from the device as whole model units before it goes
// through the top.
void CQELMain::ScreenRectToModelPoly(const RECT& rect, POINT corners[4]) {
    const POINT screenCorners[4] = {{rect.left, rect.top},
                                    {rect.right, rect.top},
                                    {rect.right, rect.bottom},
                                    {rect.left, rect.bottom}};
    for (int i = 0; i < 4; ++i) {
        const POINT model{
            TruncateCoordinate((screenCorners[i].x - s_thread.viewOffsetX) / s_thread.viewScaleX),
            TruncateCoordinate((screenCorners[i].y - s_thread.viewOffsetY) / s_thread.viewScaleY)};
        corners[i] = TransformPoint(model);
    }
}

// ---- Queries on the top matrix --------------------------------------------------

BOOL CQELMain::IsTransformSkewed() {
    return s_thread.matrices[s_thread.top].b != 0 || s_thread.matrices[s_thread.top].c != 0;
}

BOOL CQELMain::IsTransformScaled() {
    return s_thread.matrices[s_thread.top].a != 1 || s_thread.matrices[s_thread.top].d != 1;
}
