// The main window's option sheets: "Workspace Options" acting live on the
// editing view and the frame, and "Project Options" over the open project.
#pragma once

#include "app/WorkspaceOptions.h"
#include "document/EditCommands.h"

class CMainFrame;
class CRulerBar;

// The view and frame as the workspace sheet changes them.
class CFrameWorkspaceTarget : public CWorkspaceTarget {
public:
    CFrameWorkspaceTarget(CMainFrame& frame, CRulerBar* ruler) : m_frame(frame), m_ruler(ruler) {}
    int GetSnapSpacing() const override;
    void SetSnapSpacing(int spacing) override;
    int GetFreehandSpacing() const override;
    void SetFreehandSpacing(int spacing) override;
    DWORD GetDisplayFlags() const override;
    void SetDisplayFlags(DWORD flags) override;
    DWORD GetOutlineStyle() const override;
    void SetOutlineStyle(DWORD style) override;
    BOOL GetRulersShown() const override;
    void SetRulersShown(BOOL shown) override;
    void SyncDisplayButtons() override;
    void RunCommand(int command) override;
    void EnableAllTips() override;

private:
    CMainFrame& m_frame;
    CRulerBar* m_ruler;
};
