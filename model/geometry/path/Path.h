// The free-form path: an ordered list of points, each with a flag that says
// what the point is (a figure start, a line end, a curve joint or control
// point, a corner of an embedded ellipse or rectangle figure). One path can
// hold several figures; the base open flag decides whether drawing and
// output close each figure back to its start. The page object's drawing and
// the published script data read the same flags.
#pragma once

#include "model/geometry/GeometryKinds.h"
#include "model/geometry/QELGeometry.h"

#include <cstdint>

class CQELPath : public CQELGeometry {
    DECLARE_SERIAL(CQELPath)

public:
    // Point flags; the same numbers serve as the segment modes of drawing.
    // A point is a vertex when its flag is below kFirstSecondaryFlag.
    static constexpr int kFlagFigureStart = 0;
    static constexpr int kFlagLine = 1;
    static constexpr int kFlagEllipse = 3;      // first corner of an ellipse figure
    static constexpr int kFlagSegmentFour = 4;  // no command selects it
    static constexpr int kFlagRectangle = 5;    // first corner of a rectangle figure
    static constexpr int kFlagCurveJoint = 6;   // a cubic curve starts here
    static constexpr int kFlagSegmentSeven = 7; // no command selects it
    static constexpr int kFirstSecondaryFlag = 10;
    static constexpr int kFlagEllipseCorner = 13;
    static constexpr int kFlagSegmentFourPoint = 14;
    static constexpr int kFlagRectangleCorner = 15;
    static constexpr int kFlagControl = 16; // curve control point
    // The secondary flag of a figure corner is its first corner's plus this.
    static constexpr int kSecondaryFlagOffset = 10;

    // Handle kinds of GetHandlePoint beyond the base's 0.
    static constexpr int kHandleKindJoint = 3;
    static constexpr int kHandleKindControl = 4;
    // HitTestHandle's kind for a point that belongs to a curve joint.
    static constexpr int kHitKindCurvePoint = 1;

    // The only path format this program creates.
    static constexpr int32_t kPathFormat = 1;
    // Stored bytes of one point: x, y and flag.
    static constexpr int kStoredPointSize = 12;

    // Line mode and one point (0, 0) that starts a figure.
    CQELPath();
    // The other's base values; its points when it is a path, its members'
    // outlines when it is a group, no points otherwise.
    explicit CQELPath(const CQELGeometry* other);
    ~CQELPath() override = default;

    // ---- Points ---------------------------------------------------------

    int GetPointCount() const { return int(m_points.GetSize()); }
    POINT GetPoint(int index) const { return m_points[index]; }
    int GetFlag(int index) const { return m_flags[index]; }
    int32_t GetPathFormat() const { return m_pathFormat; }
    int GetPendingPoints() const { return m_pendingPoints; }
    // Appends one point in object coordinates; no bounds recalculation.
    void AddPoint(POINT point, int flag);
    void RemoveAllPoints();
    // Points, flags and path format word of another path.
    void CopyPathValues(const CQELPath& other);

    // ---- The path's own operations --------------------------------------

    virtual int GetClassKind() const { return kKindPath; }
    // Places the control points on either side of joint n so that the
    // curve passes through it smoothly; 0 when it lacks neighbours three
    // points away.
    virtual int SmoothJoint(int joint);
    // Appends a device path (text outlines): types move 6, line 2 and
    // curve 4, each possibly with the close bit 1. The first incoming point
    // replaces the path's last one.
    virtual void AppendGdiPath(const POINT* points, const BYTE* types, int count);
    virtual int GetDrawPointsAndFlags(POINT* points, int* flags) const;
    // 0, or 1 when the base record fails.
    virtual int Write(CArchive& archive, int version);
    virtual int Read(CArchive& archive, int version);
    // Drops the unfinished segment at the end when drawing ends; returns the
    // points left.
    int FinishDrawing();

    // ---- Overridden operations ------------------------------------------

    const char* GetTypeName() const override { return "Path"; }
    int GetOutlinePoints(POINT* points, int* flags) const override;
    int GetDevicePoints(POINT* points) const override;
    int IsStrokedShape() const override { return 1; }
    // Only from another path: its base values and points, bounds as they are.
    void CopyFrom(const CQELGeometry& other) override;
    int GetDrawPoints(POINT* points, int* flags) const override;
    // Every point as a device point, laid out one after another in the
    // buffer; each handle's style code is its point's flag.
    int GetHandlePoints(RECT* buffer, int* codes) const override;
    int GetOutlinePointCount() const override { return GetPointCount(); }
    int GetHandleCount() const override { return GetPointCount(); }
    int GetDrawPointCount() const override { return GetPointCount(); }
    int HitTestHandle(POINT& point, int tolerance, int* kind, int skip) override;
    int IsNearVertex(POINT point, int index, int tolerance) override;
    int AppendVertex(POINT point) override;
    int ClosePath() override;
    int SetNextSegmentMode(int mode) override;
    int SetSegmentMode(int mode) override;
    int GetSegmentMode() const override { return m_segmentMode; }
    int InsertVertex(int index, POINT point) override;
    int InsertCurveSegment(int index, POINT first, POINT second, POINT third) override;
    int ReplicatePoints(int copies) override;
    int MoveHandle(int index, POINT point, int moveNeighbours) override;
    POINT GetCornerPoint(int index) const override;
    POINT GetHandlePoint(int index, int* kind) const override;
    int DeleteVertex(int& index) override;
    void RecalcBounds() override;
    POINT Recenter() override;
    int IsDegenerate() const override { return GetPointCount() < 3; }
    void SetSize(int width, int height) override;
    int CanSkew() const override { return 1; }
    BOOL HasStroke() const override { return TRUE; }
    int GetPathLength() const override;
    int WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteGeometryInitJS(FILE* file, int value, DWORD outputFlags) override;
    int WriteRecord(CArchive& archive, int version, DWORD saveFlags) override;
    int ReadRecord(CArchive& archive, int version, DWORD saveFlags) override;

protected:
    bool IsPointIndex(int index) const { return index >= 0 && index < GetPointCount(); }
    // Shrinks both arrays to `count` points; never grows them.
    void TruncatePoints(int count);
    void InsertPoint(int index, POINT point, int flag);
    // The points of the group's members, through each member's transform.
    void MergeGroup(const CQELGeometry& group);

    int32_t m_pendingPoints = 0; // secondary points the current segment still expects
    int32_t m_segmentMode = kFlagLine;
    CArray<int32_t, int32_t&> m_flags;
    CArray<POINT, POINT&> m_points; // object coordinates
    int32_t m_pathFormat = kPathFormat;
};

// The path's entry of the geometry kind table.
GeometryKindEntry PathGeometryKind();
