// What the document asks of the main window, answered by the frame: its
// combos, selection text, tool, alignment and publish bar buttons, ruler
// guides and the system's beep.
#pragma once

#include "document/DocumentWindows.h"

class CMainFrame;

class CFrameDocumentLink : public CDocumentFrame {
public:
    explicit CFrameDocumentLink(CMainFrame& frame) : m_frame(frame) {}

    void RefreshAll() override;
    void RefreshQuickEdit() override;
    void SyncOutputModeCombo() override;
    void FillObjectList() override;
    void AfterObjectListChanged() override {}
    void NotifyNoCurrentObject() override {}
    void TakeFocus() override;
    void SetLinksListCheck(BOOL checked) override;
    // The rulers take the document's tab stops; the view's guides follow.
    void RulerTabsChanged() override;
    void ShowSelectionStatus(CQELObject* object) override;
    void ShowPageName(CQELScene* page) override;
    void RefreshObjectCombo(int quiet) override;
    void SetAlignButtons(const UINT (&row)[3], UINT pressed) override;
    void SetCommandButton(UINT command, BOOL pressed) override;
    // The used tab stops of the view's ruler, in page pixels.
    int GetRulerGuides(int ruler, int (&guides)[32]) const override;
    // No modal editor of the frame holds the object commands back.
    BOOL IsCommandBlocked() const override { return FALSE; }
    void SetToolButton(int command) override;
    void Beep() override;
    void ResetEmbeddedButton(int command) override;

private:
    CMainFrame& m_frame;
};
