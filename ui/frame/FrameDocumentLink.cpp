/*
 * Passes the document's requests on to the main window, so the document needs to know only the
 * CDocumentFrame interface. Most calls go straight to a frame method; the others look up the bar,
 * menu item or view themselves and do nothing when it is missing. The link holds a reference to
 * the frame, which must therefore outlive it.
 */
#include "ui/frame/FrameDocumentLink.h"
#include "document/EditCommands.h"

#include "app/BandLayout.h"
#include "app/ComboFill.h"
#include "app/ToolbarButtons.h"
#include "app/view/RulerCore.h"
#include "document/QELDoc.h"
#include "model/core/QELMain.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/Ruler.h"
#include "ui/frame/View.h"
#include "ui/frame/WxComboAccess.h"
#include "ui/frame/XuToolBar.h"

#include <wx/menu.h>
#include <wx/utils.h>

namespace {} // namespace

void CFrameDocumentLink::RefreshAll() {
    m_frame.RefreshAll();
}

void CFrameDocumentLink::RefreshQuickEdit() {
    m_frame.RefreshQuickEdit();
}

// The combo follows the global output flags here; the opposite way, from choice to document, is
// bound in BindComboEvents.
void CFrameDocumentLink::SyncOutputModeCombo() {
    auto* bar = dynamic_cast<CQELComboToolbar*>(m_frame.Bar(kPublishBarId));
    if (!bar)
        return;
    WxComboAccess combo(bar->ControlOf(ID_OUTPUT_FORMAT_LIST));
    if (combo.HasWindow())
        SelectOutputModeInCombo(combo, CQELMain::GetOutputFlags());
}

void CFrameDocumentLink::FillObjectList() {
    m_frame.FillObjectList();
}

// Taking the focus from a combo also runs its kill-focus handler, which commits a name still being
// typed.
void CFrameDocumentLink::TakeFocus() {
    if (CQELView* view = m_frame.GetView())
        view->SetFocus();
}

void CFrameDocumentLink::SetLinksListCheck(BOOL checked) {
    wxMenuBar* menus = m_frame.GetMenuBar();
    wxMenuItem* item = menus ? menus->FindItem(kCmdSaveLinksListOnExit) : nullptr;
    // wxWidgets allows Check only on a checkable item, hence the test.
    if (item && item->IsCheckable())
        item->Check(checked != FALSE);
}

void CFrameDocumentLink::ShowSelectionStatus(CQELObject* object) {
    m_frame.ShowSelectionStatus(object);
}

void CFrameDocumentLink::ShowPageName(CQELScene* page) {
    m_frame.ShowPageStatus(page);
}

void CFrameDocumentLink::RefreshObjectCombo(int quiet) {
    m_frame.RefreshObjectCombo(quiet != 0);
}

void CFrameDocumentLink::SetAlignButtons(const UINT (&row)[3], UINT pressed) {
    m_frame.CheckAlignButtonRow(row, pressed);
}

void CFrameDocumentLink::RulerTabsChanged() {
    CQELView* view = m_frame.GetView();
    const CQELDoc* document = m_frame.Document();
    if (!view || !document)
        return;
    // Both rulers are loaded before the view repaints, so that its guides are drawn from the new
    // tab stops.
    for (int which = 0; which < 2; ++which)
        if (CRulerBar* ruler = view->GetRuler(which)) {
            LoadTabsFromDocument(ruler->Core(), *document);
            ruler->Refresh(false);
        }
    view->Core().RepaintAll();
}

void CFrameDocumentLink::SetCommandButton(UINT command, BOOL pressed) {
    m_frame.SetArrangeButton(int(command), pressed != FALSE);
}

// Position 0 marks an unused tab stop and is skipped, so the result is packed: stops 10, 0, 25
// give guides 10, 25 and a count of 2. At most 32 are written, and entries past the count keep
// their old contents.
int CFrameDocumentLink::GetRulerGuides(int ruler, int (&guides)[32]) const {
    CQELView* view = m_frame.GetView();
    CRulerBar* bar = view ? view->GetRuler(ruler) : nullptr;
    if (!bar)
        return 0;
    int count = 0;
    for (int index = 0; index < kRulerTabCount && count < 32; ++index)
        if (const int position = bar->Core().GetTabPosition(index); position != 0)
            guides[count++] = position;
    return count;
}

// Looks in the Publish bar only; the toolbar help button sits in the Display bar and is reset by
// HandleHelpCommand.
void CFrameDocumentLink::ResetEmbeddedButton(int command) {
    if (auto* bar = dynamic_cast<CQELComboToolbar*>(m_frame.Bar(kPublishBarId)))
        bar->ResetEmbeddedButton(command);
}

void CFrameDocumentLink::SetToolButton(int command) {
    m_frame.SetToolButton(command);
}

void CFrameDocumentLink::Beep() {
    wxBell();
}
