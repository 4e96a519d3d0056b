// The editing view's document calls as the program makes them: hit tests
// on the current object's handles, selection by click and rubber band, the
// new shapes' vertices, path drawing and vertex editing on the current
// object, the undo record and the commands the mouse opens.
#pragma once

#include "app/view/EditCommandSink.h"

#include <functional>

class CQELDoc;
class CQELGeometry;
class CViewCore;

class CDocumentEditCommands : public CEditCommands {
public:
    // `document` gives the open project's document (null without one);
    // `runCommand` posts a command to the view.
    CDocumentEditCommands(CViewCore& core, std::function<CQELDoc*()> document,
                          std::function<void(int)> runCommand);

    // The Set Size question; without one the asked size is taken.
    std::function<bool(int& width, int& height)> askSize;

    bool HasDocument() const override;
    CQELObject* CurrentObject() const override;
    int HitTestCurrentHandles(POINT page, int style, int* handle) override;
    CQELObject* SelectObjectAtPoint(POINT page, int depth) override;
    CQELObject* SelectObjectsInRect(const RECT& page) override;
    void AddUndoRecord() override;
    void SetModified() override;
    void SetNewShapeCorners(POINT first, POINT second) override;
    void MoveCurrentVertex(POINT page, bool moveNeighbours) override;
    void CenterOrigin() override;
    void RecenterLayoutGeometry() override;
    bool AskGeometrySize(int& width, int& height) override;
    void SetGeometrySizeAt(int width, int height, POINT topLeft) override;
    void DeleteCurrentObject() override;
    void RunCommand(int command) override;

    int VertexCount() const override;
    int CurrentVertex() const override;
    int PickVertex(POINT page) override;
    void MoveVertex(int index, POINT page) override;
    int DeleteCurrentVertex() override;
    bool IsNearVertex(int index, POINT page, int tolerance) const override;
    bool IsPath() const override;
    bool EndsInCurveControls() const override;
    int PrunePath() override;
    void SetPathOpen(bool open, Fill fill) override;
    int GetPathMode() const override;
    void SetPathMode(int mode) override;
    void ClearNewMark() override;

    int PickHandleVertex(POINT page) override;
    bool IsOnOrigin(POINT page) const override;
    bool IsOnObject(POINT page) const override;
    void SetOrigin(POINT page) override;
    void SetJoint(POINT page) override;
    POINT GetCurrentVertexPoint() const override;
    POINT GetOriginPoint() const override;
    POINT GetJointPoint() const override;
    void InsertVertexAt(POINT page) override;
    void InsertCurveAt(POINT first, POINT second, POINT third) override;

    void SelectObject(CQELObject* object) override;
    void TrackDropTarget(POINT page, CQELObject* dragged) override;
    CQELObject* AttachToObjectAt(POINT page, CQELObject* object) override;
    CQELScene* FindLinkAt(POINT page, CQELObject** media) const override;
    void GoToPage(CQELScene* page) override;
    void SetMediaTargetPage(CQELObject* media, CQELScene* page) override;

private:
    CQELGeometry* CurrentGeometry() const;
    // The open vertex editor shows the vertex the mouse picked or moved.
    void ShowVertexInEditor(CQELObject* object, int index) const;

    CViewCore& m_core;
    std::function<CQELDoc*()> m_document;
    std::function<void(int)> m_runCommand;
};
