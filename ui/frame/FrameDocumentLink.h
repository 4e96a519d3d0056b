// What the document asks of the main window, answered by the frame: its
// combos, selection text, tool and alignment buttons, ruler guides and the
// system's beep.
#pragma once

#include "document/DocumentWindows.h"

class CMainFrame;

class CFrameDocumentLink : public CDocumentFrame {
public:
    explicit CFrameDocumentLink(CMainFrame& frame) : m_frame(frame) {}

    void RefreshAll() override;
    // No Quick Properties window exists.
    void RefreshQuickEdit() override {}
    void SyncOutputModeCombo() override;
    void FillObjectList() override;
    void AfterObjectListChanged() override {}
    void NotifyNoCurrentObject() override {}
    void TakeFocus() override;
    void SetLinksListCheck(BOOL checked) override;
    void RulerTabsChanged() override {}
    void ShowSelectionStatus(CQELObject* object) override;
    void ShowPageName(CQELScene* page) override;
    void RefreshObjectCombo(int quiet) override;
    void SetAlignButtons(const UINT (&row)[3], UINT pressed) override;
    void SetToolButton(int command) override;
    void Beep() override;

private:
    CMainFrame& m_frame;
};
