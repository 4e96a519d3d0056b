// The rectangle shape: four corners in object coordinates and two corner
// radii; with either radius non-zero its outline has rounded corners. It
// has six handles (two opposite corners and four radius handles), writes
// itself as an SVG rect element, and can serve as a motion path through its
// corners. Its HTML and script data are the base class's picture and initGeo
// line.
#pragma once

#include "model/geometry/QELGeometry.h"

struct GeometryKindEntry;

class CQELRect : public CQELGeometry {
    DECLARE_DYNAMIC(CQELRect)

public:
    static constexpr const char* kTypeName = "Rectangle";
    // Distance of the radius handles from the edges they sit on, in device
    // units; the page object hit-tests handles with the same tolerance.
    static constexpr int kHandleDistance = 6;
    static constexpr int kHandleCount = 6;
    // Points of the rounded outline: 64 and the closing point.
    static constexpr int kRoundedPointCount = 65;
    static constexpr int kRoundedDevicePointCount = 64;
    // Corner indices, also the order of the motion path's control points.
    enum Corner { kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3 };
    static constexpr int kCornerCount = 4;

    // Centred on the origin: left = width / -2 truncated, right = left +
    // width, and the same for top and bottom.
    CQELRect(int width, int height);
    // The base copy, then the corners, radii and box of the other.
    explicit CQELRect(const CQELRect* other);

    // Box, corners and both radii.
    void CopyRectValues(const CQELRect& other);

    int32_t GetRadiusX() const { return m_radiusX; }
    int32_t GetRadiusY() const { return m_radiusY; }
    // The radii as given; the next RecalcBounds clamps them to the box.
    void SetRadii(int32_t radiusX, int32_t radiusY) {
        m_radiusX = radiusX;
        m_radiusY = radiusY;
    }
    POINT GetCorner(int corner) const { return m_corners[corner]; }
    // Rounded outline whenever either stored radius is non-zero.
    bool IsRounded() const { return m_radiusX != 0 || m_radiusY != 0; }

    // ---- Virtual operations of the base ----------------------------------

    const char* GetTypeName() const override { return kTypeName; }
    // Rounded: 65 points rounded to nearest; else the four stored corners.
    int GetOutlinePoints(POINT* points, int* flags) const override;
    // Rounded: 64 device points without a closing point; else the box's
    // four device corners.
    int GetDevicePoints(POINT* points) const override;
    int IsStrokedShape() const override { return 1; }
    void CopyFrom(const CQELGeometry& other) override;
    // As the outline, truncated, and always closed: 65 or 5 points (one
    // more than GetOutlinePointCount for square corners).
    int GetHitOutline(POINT* points, int* flags) const override;
    int GetDrawPoints(POINT* points, int* flags) const override;
    // `handles` is a buffer of kHandleCount points (two to a RECT).
    int GetHandlePoints(RECT* handles, int* codes) const override;
    int GetOutlinePointCount() const override { return IsRounded() ? kRoundedPointCount : 4; }
    int GetHandleCount() const override { return kHandleCount; }
    int GetDrawPointCount() const override;
    // Searches from the handle below the last one found, so that repeated
    // clicks on overlapping handles cycle through them.
    int HitTestHandle(POINT& point, int tolerance, int* kind, int skip) override;
    int MoveHandle(int handle, POINT point, int moveNeighbours) override;
    POINT GetCornerPoint(int handle) const override;
    POINT GetHandlePoint(int handle, int* kind) const override;
    // Box from the top-left and bottom-right corners, at least one unit
    // each way; radii clamped to half the box.
    void RecalcBounds() override;
    POINT Recenter() override;
    void SetSize(int width, int height) override;
    int GetRenderMode() const override { return 2; }
    int CanSkew() const override { return 1; }
    int InterpolateMotion(int frame, int& segment, MotionCtrl* out) override;
    int GetPerimeterLength(MotionCtrl* out) override;
    int GetMotionPoint(int index, MotionCtrl* out) override;
    BOOL HasStroke() const override { return TRUE; }
    int WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteRecord(CArchive& archive, int version, DWORD saveFlags) override;
    int ReadRecord(CArchive& archive, int version, DWORD saveFlags) override;

    // ---- Own operations ----------------------------------------------------

    int GetClassKind() const { return kKindRect; }
    // 0, or the base record's failure.
    int Write(CArchive& archive, int version);
    int Read(CArchive& archive, int version);

private:
    int32_t m_radiusX = 0;
    int32_t m_radiusY = 0;
    POINT m_corners[kCornerCount] = {};
    int32_t m_lastHitHandle = 0;
};

// The kind table's entry of the rectangle.
GeometryKindEntry RectGeometryKind();
