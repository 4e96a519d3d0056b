// The polygon shape: an ordered list of vertices in object coordinates,
// closed or, with the open flag set, an open polyline. Besides being a shape
// it is the geometry of every motion path: an animation path that follows a
// path keeps a page object whose geometry is a polygon with its motion list
// on, one motion entry per vertex, and the object's preview asks the polygon
// for the motion state at each frame.
#pragma once

#include "model/geometry/GeometryKinds.h"
#include "model/geometry/QELGeometry.h"
#include "platform/base/Collections.h"
#include "platform/base/Geometry.h"

#include <cstdint>
#include <cstdio>

class CQELPolygon : public CQELGeometry {
    DECLARE_SERIAL(CQELPolygon)

public:
    static constexpr const char* kTypeName = "Polygon";
    // Every polygon this program makes carries 1; it is copied and stored.
    static constexpr int32_t kDefaultFormatWord = 1;
    // The render mode of a polygon too thin to fill.
    static constexpr int kThinRenderMode = 2;

    // An open polyline of one point (0, 0).
    CQELPolygon();
    // The other's base values, format word and points.
    explicit CQELPolygon(const CQELPolygon* other);
    ~CQELPolygon() override = default;

    int32_t GetPolygonFormatWord() const { return m_formatWord; }
    int GetPointCount() const { return int(m_points.GetSize()); }
    // Vertex n in object coordinates; (0, 0) outside the vertices.
    POINT GetPoint(int index) const;
    // Replaces the vertices (no motion entries change); ends with
    // RecalcBounds.
    void SetPoints(const POINT* points, int count);

    // The polygon's own operations.
    int32_t GetClassKind() const { return kKindPolygon; }
    int GetOutlineCopy(POINT* points, int* flags) const { return GetOutlinePoints(points, flags); }
    // TRUE with fewer than three points whose first two share their x.
    BOOL IsVerticalStub() const;
    // 0, or 1 when the base record fails.
    int Write(CArchive& archive, int version);
    int Read(CArchive& archive, int version);

    // ---- Shape operations -----------------------------------------------

    const char* GetTypeName() const override { return kTypeName; }
    int GetOutlinePoints(POINT* points, int* flags) const override;
    int GetDevicePoints(POINT* points) const override;
    int IsStrokedShape() const override { return 1; }
    // From another polygon only, without recalculating the bounds.
    void CopyFrom(const CQELGeometry& other) override;
    int GetDrawPoints(POINT* points, int* flags) const override;
    // One device point per vertex; the buffer holds GetHandleCount points,
    // two to a rectangle, as the base's two handles fill one rectangle.
    int GetHandlePoints(RECT* rect, int* codes) const override;
    int GetOutlinePointCount() const override { return GetPointCount(); }
    int GetHandleCount() const override { return GetPointCount(); }
    int GetDrawPointCount() const override { return GetPointCount(); }
    int HitTestHandle(POINT& point, int tolerance, int* kind, int skip) override;
    int IsNearVertex(POINT point, int vertex, int tolerance) override;
    int AppendVertex(POINT point) override;
    int GetSegmentMode() const override { return 1; }
    int InsertVertex(int vertex, POINT point) override;
    int ReplicatePoints(int copies) override;
    int MoveHandle(int handle, POINT point, int moveNeighbours) override;
    POINT GetCornerPoint(int corner) const override;
    POINT GetHandlePoint(int handle, int* kind) const override;
    int DeleteVertex(int& vertex) override;
    void RecalcBounds() override;
    POINT Recenter() override;
    int IsDegenerate() const override { return GetPointCount() < 3; }
    void SetSize(int width, int height) override;
    int GetRenderMode() const override { return GetOutlinePointCount() < 3 ? kThinRenderMode : 1; }
    int CanSkew() const override { return 1; }
    int InterpolateMotion(int frame, int& segment, MotionCtrl* out) override;
    int GetPerimeterLength(MotionCtrl* out) override;
    int GetMotionPoint(int index, MotionCtrl* out) override;
    BOOL HasStroke() const override { return TRUE; }
    int GetPathLength() const override;

    int WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    // "initPlg" and, with the motion list on, "initMot".
    int WriteGeometryInitJS(FILE* file, int value, DWORD outputFlags) override;

    int WriteRecord(CArchive& archive, int version, DWORD saveFlags) override;
    int ReadRecord(CArchive& archive, int version, DWORD saveFlags) override;

private:
    void CopyPolygonValues(const CQELPolygon& other);
    bool IsVertexIndex(int index) const { return index >= 0 && index < GetPointCount(); }
    // Truncated length of the side from vertex `from` to vertex `to`.
    int SideLength(int from, int to) const;
    // The motion entry of vertex n, or a fresh entry where the list holds
    // none (a list that has not followed the vertices).
    MotionCtrl MotionEntry(int index) const;
    // The frame of the "initMot" entry that closes a closed polygon.
    int32_t ClosingMotionFrame() const;
    void WriteMotionInitJS(FILE* file, DWORD outputFlags);

    CArray<POINT, POINT&> m_points;
    int32_t m_formatWord = kDefaultFormatWord;
};

// The polygon's entry of the geometry kind table.
GeometryKindEntry PolygonGeometryKind();
