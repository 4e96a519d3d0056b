// What the view's mouse editing asks of the document: hit tests on the
// current object's handles, selection, the new shapes' vertices and the
// undo record. The program links the document's commands; tests link a
// recording fake.
#pragma once

#include "platform/base/Geometry.h"

class CQELObject;
class CQELScene;

class CEditCommands {
public:
    virtual ~CEditCommands() = default;
    virtual bool HasDocument() const { return true; }
    virtual CQELObject* CurrentObject() const = 0;
    // The current object's handle under `page` (view pixels): the hit kind
    // (0, 2, 4, 8, 16, 32) and the handle index.
    virtual int HitTestCurrentHandles(POINT page, int style, int* handle) = 0;
    // Selects the object at `page`: depth 0 the topmost, -1 the one below
    // the current, 2 the one inside the current group. Null for none.
    virtual CQELObject* SelectObjectAtPoint(POINT page, int depth) = 0;
    // Selects the objects inside `page` into a temporary group; the group,
    // or null when nothing lies inside.
    virtual CQELObject* SelectObjectsInRect(const RECT& page) = 0;
    virtual void AddUndoRecord() = 0;
    virtual void SetModified() = 0;
    // The new rectangle or ellipse: both defining vertices, then the
    // dragged corner.
    virtual void SetNewShapeCorners(POINT first, POINT second) = 0;
    // Moves the current vertex; `moveNeighbours` keeps a curve's control
    // points with their joint.
    virtual void MoveCurrentVertex(POINT page, bool moveNeighbours) = 0;
    virtual void CenterOrigin() = 0;
    virtual void RecenterLayoutGeometry() = 0;
    // The Set Size question for a shape made by a click: false for Cancel.
    virtual bool AskGeometrySize(int& width, int& height) = 0;
    // Gives the current object that size with its top left at `topLeft`.
    virtual void SetGeometrySizeAt(int width, int height, POINT topLeft) = 0;
    virtual void DeleteCurrentObject() = 0;
    // The object's editor for a double-click (23628), the Page Editor
    // (22902) on empty page space.
    virtual void RunCommand(int command) = 0;

    // ---- Polygons, freehand lines and curves ------------------------------
    // The current object's vertices and the current vertex index.
    virtual int VertexCount() const { return 0; }
    virtual int CurrentVertex() const { return 0; }
    // Adds a vertex at `page` that becomes current: the index of the
    // object's last vertex, -1 when none was added.
    virtual int PickVertex(POINT) { return -1; }
    // Moves vertex `index` without making it current.
    virtual void MoveVertex(int, POINT) {}
    // Deletes the current vertex: the new current index, negative when
    // nothing was deleted.
    virtual int DeleteCurrentVertex() { return -1; }
    virtual bool IsNearVertex(int, POINT, int) const { return false; }
    virtual bool IsPath() const { return false; }
    // A path whose two vertices before the last are curve control points.
    virtual bool EndsInCurveControls() const { return false; }
    // Drops a path's unfinished segment: the vertices left.
    virtual int PrunePath() { return VertexCount(); }
    enum class Fill { Keep, None, Current };
    // The open flag; `fill` None removes the fill, Current gives the
    // document's current one.
    virtual void SetPathOpen(bool, Fill) {}
    // The path's segment mode (1 for a polygon), -1 without one.
    virtual int GetPathMode() const { return -1; }
    virtual void SetPathMode(int) {}
    // The object is no longer a half-made one that a tool change drops.
    virtual void ClearNewMark() {}

    // ---- Vertex editing -----------------------------------------------------
    // The vertex under `page` becomes current: its index, or -1.
    virtual int PickHandleVertex(POINT) { return -1; }
    virtual bool IsOnOrigin(POINT) const { return false; }
    virtual bool IsOnObject(POINT) const { return false; }
    // The pivot moves to `page` while the outline stays in place.
    virtual void SetOrigin(POINT) {}
    virtual void SetJoint(POINT) {}
    virtual POINT GetCurrentVertexPoint() const { return POINT{0, 0}; }
    virtual POINT GetOriginPoint() const { return POINT{0, 0}; }
    virtual POINT GetJointPoint() const { return POINT{0, 0}; }
    // A vertex inserted at the current one, at `page`.
    virtual void InsertVertexAt(POINT) {}
    // A curve segment of three points after the current vertex.
    virtual void InsertCurveAt(POINT, POINT, POINT) {}

    // ---- Tables, drops and page links ------------------------------------------
    // Selects `object` itself, not its outermost group.
    virtual void SelectObject(CQELObject*) {}
    // While `dragged` moves on its body: the table under `page` shows the
    // cell that would take it; null clears the highlight.
    virtual void TrackDropTarget(POINT, CQELObject*) {}
    // After a body drag: the object that took `object` (a table cell or
    // caption), else null.
    virtual CQELObject* AttachToObjectAt(POINT, CQELObject*) { return nullptr; }
    // The page a link under `page` leads to, null for none; `media` gets
    // the embedded-media object the link was found in, or null.
    virtual CQELScene* FindLinkAt(POINT, CQELObject** media) const {
        if (media)
            *media = nullptr;
        return nullptr;
    }
    // `page` becomes the current page with nothing selected.
    virtual void GoToPage(CQELScene*) {}
    // The embedded-media object shows `page`; every object using its
    // geometry is repainted.
    virtual void SetMediaTargetPage(CQELObject*, CQELScene*) {}
};
