// What the view's mouse editing asks of the document: hit tests on the
// current object's handles, selection, the new shapes' vertices and the
// undo record. The program links the document's commands; tests link a
// recording fake.
#pragma once

#include "platform/base/Geometry.h"

class CQELObject;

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
    virtual void MoveCurrentVertex(POINT page) = 0;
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
};
