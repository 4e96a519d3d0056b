/*
 * Carries the two option sheets between the menu commands and what they change.
 * HandleOptionsCommand picks the sheet and its starting tab; the workspace sheet then works
 * through a CFrameWorkspaceTarget, which passes reads and writes straight on to the view's core,
 * the frame's bar options or the rulers. The target keeps no settings of its own and lives on the
 * stack of OpenWorkspaceOptions, so it is gone once the modal sheet closes. The project sheet
 * works on the document directly.
 */
#include "ui/frame/FrameOptions.h"

#include "document/QELDoc.h"
#include "model/components/QELAnchor.h"
#include "ui/dialogs/ProjectOptionsSheet.h"
#include "ui/dialogs/WorkspaceOptionsSheet.h"
#include "ui/frame/FrameMenus.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/Ruler.h"
#include "ui/frame/View.h"

#include <wx/menu.h>

int CFrameWorkspaceTarget::GetSnapSpacing() const {
    return m_frame.GetView()->Core().GetGridSpacing();
}

void CFrameWorkspaceTarget::SetSnapSpacing(int spacing) {
    m_frame.GetView()->Core().SetGridSpacing(spacing);
    m_frame.GetView()->Refresh(false);
}

int CFrameWorkspaceTarget::GetFreehandSpacing() const {
    return m_frame.GetView()->Core().GetFreehandResolution();
}

void CFrameWorkspaceTarget::SetFreehandSpacing(int spacing) {
    m_frame.GetView()->Core().SetFreehandResolution(spacing);
}

DWORD CFrameWorkspaceTarget::GetDisplayFlags() const {
    return m_frame.GetView()->Core().GetDisplayFlags();
}

void CFrameWorkspaceTarget::SetDisplayFlags(DWORD flags) {
    // The core sets the menu's check marks through the view.
    m_frame.GetView()->Core().SetDisplayFlags(flags);
    m_frame.GetView()->Refresh(false);
}

DWORD CFrameWorkspaceTarget::GetOutlineStyle() const {
    return m_frame.GetView()->Core().GetOutlineStyle();
}

void CFrameWorkspaceTarget::SetOutlineStyle(DWORD style) {
    m_frame.GetView()->Core().SetOutlineStyle(style);
    m_frame.GetView()->Refresh(false);
}

BOOL CFrameWorkspaceTarget::GetRulersShown() const {
    return m_frame.Options().Shown(kBarRulersOrEdit) ? TRUE : FALSE;
}

// Bars are kept as bits and flipped with an exclusive or, so an unchanged value must leave early:
// asking for TRUE while the bit is set would otherwise clear it.
void CFrameWorkspaceTarget::SetRulersShown(BOOL shown) {
    if ((GetRulersShown() != FALSE) == (shown != FALSE))
        return;
    m_frame.MutableOptions().shown ^= kBarRulersOrEdit;
    if (wxMenuBar* bar = m_frame.GetMenuBar())
        if (bar->FindItem(kCmdRulers))
            bar->Check(kCmdRulers, shown != FALSE);
    m_frame.UpdateCheckStates(1);
}

void CFrameWorkspaceTarget::SyncDisplayButtons() {
    m_frame.SyncDisplayButtons();
}

// Other commands take the same path as a menu choice and have run by the time this returns.
void CFrameWorkspaceTarget::RunCommand(int command) {
    // Clearing the tabs is the rulers' command; they clear both and repaint.
    if (command == kCmdClearAlignmentTabs && m_ruler) {
        m_ruler->HandleMenuCommand(ID_RULER_CLEAR_TABS, POINT{0, 0}, -1);
        return;
    }
    // The id is the menu's, since OnMenu turns it back: command 0xE100 travels as 0x7100.
    wxCommandEvent event(wxEVT_MENU, MenuItemId(command));
    m_frame.GetEventHandler()->ProcessEvent(event);
}

void CFrameWorkspaceTarget::EnableAllTips() {
    if (CQELDoc* document = m_frame.GetView()->GetDocument())
        document->OnEnableAllTips();
}

// ---- the frame's commands ----

void CMainFrame::OpenWorkspaceOptions(int startTab) {
    CFrameWorkspaceTarget target(*this, m_horizontalRuler);
    CQELGlobalOptionsSheet sheet(this, target, startTab);
    sheet.ShowModal();
}

void CMainFrame::OpenProjectOptions() {
    CQELDoc* document = m_view->GetDocument();
    if (!document)
        return;
    CQELProjectOptionsSheet sheet(this, *document, -1);
    // New scroll sizes are worked out after OK alone, but the repaint below follows a cancelled
    // sheet too.
    if (sheet.ShowModal() == wxID_OK)
        m_view->UpdateScrollSizes();
    m_view->Refresh(true);
}

// Returns false for a command that opens neither sheet, so a caller can pass it on.
bool CMainFrame::HandleOptionsCommand(int command) {
    switch (command) {
    case kCmdGuideDisplayOptions:
        OpenWorkspaceOptions(0);
        return true;
    case kCmdWorkspaceOptions:
        OpenWorkspaceOptions(-1);
        return true;
    case kCmdPreviewFolderOptions:
        OpenWorkspaceOptions(1);
        return true;
    case kCmdLinkListManager:
        // The link list starts without a remembered last link.
        CQELAnchor::SetLastLink("", "");
        OpenWorkspaceOptions(2);
        return true;
    case kCmdProjectOptions:
        OpenProjectOptions();
        return true;
    default:
        return false;
    }
}
