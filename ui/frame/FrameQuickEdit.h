// What the Quick Properties window asks of the main frame and its view,
// and the frame's steps that show and hide the window.
#pragma once

#include "app/editors/quickedit/QuickEditShow.h"
#include "ui/editors/quickedit/QuickEditSheet.h"

class CMainFrame;

class CFrameQuickEdit : public CQuickEditOwner, public CQuickEditFrameSide {
public:
    explicit CFrameQuickEdit(CMainFrame& frame) : m_frame(frame) {}

    // ---- CQuickEditHost ------------------------------------------------
    bool HasView() const override;
    void InvalidateObjectArea(CQELObject* object) override;
    void InvalidateObjectsWithGeometry(CQELGeometry* geometry) override;
    void InvalidateObjectsWithAttribute(CQELAttribute* shading) override;
    int ViewEditMode() const override;
    bool PickColor(COLORREF& colour) override;
    void ToggleHighRender() override;
    void ReportObjectNameError(int result, const char* typed, const char* stored) override;
    void RefreshAll() override;
    void TestLink(const char* address, int kind) override;
    bool PickLinkFile(char* path) override;
    bool IsControlKeyDown() const override;

    // ---- CQuickEditOwner -----------------------------------------------
    wxRect ViewScreenRect() const override;
    void HideQuickEdit() override;
    void FocusView() override;
    void SendCommand(int command) override;
    void UpdateViewNow() override;

    // ---- CQuickEditFrameSide -------------------------------------------
    bool GiveSheetDocument() override;
    bool IsSheetVisible() const override;
    void ClearSheetSelection() override;
    void HideSheet() override;
    void CheckQuickEditCommand(bool checked) override;
    void AttachQuickEdit() override;
    void SelectPageByKind(int kind) override;
    void MoveSheetNear(POINT point) override;
    void ShowSheet() override;
    void RefreshSheet() override;
    // The caption does not blink here: the window comes to the front.
    void FlashSheet() override;

private:
    COBJQuickEditSheet& Sheet() const;
    CMainFrame& m_frame;
};
