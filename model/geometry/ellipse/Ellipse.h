// The ellipse shape: two opposite corners of its bounding box and a start and
// an end angle, so that besides a full ellipse it can be an arc (open) or a
// pie slice (closed through the centre). Its outline is approximated by
// points in 4-degree steps; it has four handles (two corners and the two
// angle handles), writes itself as an SVG ellipse or, when partial, as an
// SVG path with an arc, and writes its own initGeo line. Its HTML is the base
// class's picture.
#pragma once

#include "model/geometry/QELGeometry.h"

struct GeometryKindEntry;

class CQELEllipse : public CQELGeometry {
    DECLARE_DYNAMIC(CQELEllipse)

public:
    static constexpr const char* kTypeName = "Ellipse";
    // The full turn the ellipse works with everywhere (a little above 2 pi).
    static constexpr double kFullTurn = 6.2831854;
    static constexpr double kHalfTurn = 3.1415927;
    static constexpr int32_t kAngleStepDegrees = 4;
    static constexpr int kHandleCount = 4;

    // First corner (-(width / 2), -(height / 2)); second corner the base's
    // default box's left and top plus (width, height).
    CQELEllipse(int width, int height);
    // The base copy, then the corners, angle step and angles of the other.
    explicit CQELEllipse(const CQELEllipse* other);

    // CopyBaseValues, then both corners, the angle step and both angles.
    void CopyEllipseValues(const CQELEllipse& other);

    POINT GetFirstCorner() const { return m_firstCorner; }
    POINT GetSecondCorner() const { return m_secondCorner; }
    int32_t GetAngleStep() const { return m_angleStep; }
    double GetStartAngle() const { return m_startAngle; }
    double GetEndAngle() const { return m_endAngle; }
    // Radians. Kept to a start within two turns of 0 and a sweep of at most
    // one turn, so that the outline has a bounded number of points.
    void SetAngles(double startAngle, double endAngle);
    // The swept angle is one turn, to within 0.05.
    bool IsFull() const;

    // ---- Virtual operations of the base ----------------------------------

    const char* GetTypeName() const override { return kTypeName; }
    // The box's left-top and right-bottom corners, and for a partial
    // ellipse its start and end points; flags 3, 13 or 4, 14, 14, 14.
    int GetOutlinePoints(POINT* points, int* flags) const override;
    int GetDevicePoints(POINT* points) const override;
    int IsStrokedShape() const override { return 1; }
    void CopyFrom(const CQELGeometry& other) override;
    // The approximated outline in object coordinates: GetDrawPointCount
    // points.
    int GetHitOutline(POINT* points, int* flags) const override;
    int GetDrawPoints(POINT* points, int* flags) const override;
    // `handles` is a buffer of kHandleCount points (two to a RECT).
    int GetHandlePoints(RECT* handles, int* codes) const override;
    int GetOutlinePointCount() const override { return IsFull() ? 2 : 4; }
    int GetHandleCount() const override { return kHandleCount; }
    int GetDrawPointCount() const override;
    // Searches from the handle below the last one found, so that repeated
    // clicks on overlapping handles cycle through them.
    int HitTestHandle(POINT& point, int tolerance, int* kind, int skip) override;
    // Moves a corner or an angle; returns 1.
    int MoveHandle(int handle, POINT point, int moveNeighbours) override;
    POINT GetCornerPoint(int handle) const override;
    POINT GetHandlePoint(int handle, int* kind) const override;
    // Box = the normalised rectangle of the corners, at least one unit each
    // way.
    void RecalcBounds() override;
    POINT Recenter() override;
    void SetSize(int width, int height) override;
    int GetRenderMode() const override { return 2; }
    int CanSkew() const override { return 1; }
    BOOL HasStroke() const override { return TRUE; }
    POINT GetStartPoint() const override;
    POINT GetEndPoint() const override;
    // The swept angle in radians, truncated.
    int GetPathLength() const override;
    int GetLengthToVertex(int index) const override;
    int WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteGeometryInitJS(FILE* file, int value, DWORD outputFlags) override;
    int WriteRecord(CArchive& archive, int version, DWORD saveFlags) override;
    int ReadRecord(CArchive& archive, int version, DWORD saveFlags) override;

    // ---- Own operations ----------------------------------------------------

    int GetClassKind() const { return kKindEllipse; }
    // 0, or the base record's failure.
    int Write(CArchive& archive, int version);
    int Read(CArchive& archive, int version);

private:
    // Calls `add(atCentre, angle)` for each point of the approximated
    // outline in order (atCentre for the centre of a pie slice); returns the
    // number of points.
    template <typename Add> int WalkOutline(Add&& add) const;
    // The point of the box's ellipse at an angle, as handles place it.
    POINT PointOnEllipse(double angle, double extraRadius) const;

    POINT m_firstCorner = {0, 0};
    POINT m_secondCorner = {0, 0};
    int32_t m_angleStep = kAngleStepDegrees;
    double m_startAngle = 0.0;
    double m_endAngle = kFullTurn;
    int32_t m_lastHitHandle = 0;
};

// The kind table's entry of the ellipse.
GeometryKindEntry EllipseGeometryKind();
