// The page combo of the Page bar and the object combo of the Edit bar:
// filled from the current page, renames typed into their edit fields, and
// the selection's text in the object pane; the Publish bar's browser box
// refilled and kept in step with the current browser.
#include "app/BandLayout.h"
#include "app/ComboFill.h"
#include "app/DocumentBridge.h"
#include "app/QELApp.h"
#include "app/ToolbarButtons.h"
#include "app/frame/FrameNames.h"
#include "app/frame/LinkTargets.h"
#include "document/DocUndo.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"
#include "ui/editors/quickedit/QuickEditSheet.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/View.h"
#include "ui/frame/WxComboAccess.h"
#include "ui/frame/XuToolBar.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/utils.h>

namespace {

// Always entry 0 of the object combo; FillPageObjectCombo gives it null client data, so choosing
// it reads back as no object.
constexpr const char* kNoObjectEntry = "[no object]";
// The object combo's choice becomes current as the object itself.
constexpr int kSelectModeObject = 1;

// A missing bar, a bar of another class and a control that is not a wxComboBox all end as null, so
// each caller tests the result before use.
wxComboBox* ComboOf(const CMainFrame& frame, int barId, int command) {
    auto* bar = dynamic_cast<CQELComboToolbar*>(frame.Bar(barId));
    return bar ? dynamic_cast<wxComboBox*>(bar->ControlOf(command)) : nullptr;
}

// The beep does not depend on the kind: a message of kind kNone can still ring, and with a message
// box the bell follows once the box is closed.
void ShowMessage(CMainFrame& frame, const FrameMessage& message) {
    switch (message.kind) {
    case FrameMessage::kMessagePane:
        frame.SetStatusText(kStatusMessage, message.text);
        break;
    case FrameMessage::kMessageBox:
        AfxMessageBox(message.text, MB_OK);
        break;
    case FrameMessage::kNone:
        break;
    }
    if (message.beep)
        wxBell();
}

} // namespace

// Null while the application holds no document or one of another class. The pointer is fetched
// afresh on each call, so no stale document is kept here.
CQELDoc* CMainFrame::Document() const {
    auto* program = dynamic_cast<CProgramDocument*>(m_app.GetDocument());
    return program ? &program->Document() : nullptr;
}

wxComboBox* CMainFrame::PageCombo() const {
    return ComboOf(*this, kPageBarId, ID_PAGE_LIST);
}

wxComboBox* CMainFrame::ObjectCombo() const {
    return ComboOf(*this, kEditBarId, ID_OBJECT_LIST);
}

// The bars must already exist, since a control not found here gets no handler. A second call would
// add every handler again, because Bind stacks them.
void CMainFrame::BindComboEvents() {
    if (wxComboBox* pages = PageCombo()) {
        pages->Bind(wxEVT_COMBOBOX, [this, pages](wxCommandEvent&) {
            // The entry's client data is the page pointer stored by FillPageCombo, so pages that
            // share a display name are still told apart.
            auto* page = static_cast<CQELScene*>(pages->GetClientData(pages->GetSelection()));
            if (CQELDoc* document = Document(); document && page)
                document->SetCurrentScene(page);
        });
        pages->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            // A focus event has to be skipped so that the control's own focus handling still runs.
            event.Skip();
            OnPageComboCommit(true);
        });
        // Text still being typed is committed as the list opens, so a refilled list carries the
        // new name.
        pages->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
            event.Skip();
            OnPageComboCommit(true);
        });
    }
    // The Publish bar's lists: the output mode goes to the document, the
    // browser becomes the current one.
    if (auto* publish = dynamic_cast<CQELComboToolbar*>(Bar(kPublishBarId))) {
        if (wxWindow* modes = publish->ControlOf(ID_OUTPUT_FORMAT_LIST))
            modes->Bind(wxEVT_CHOICE, [this, modes](wxCommandEvent&) {
                if (CQELDoc* document = Document())
                    document->SetExportFlags(GetOutputModeFromCombo(WxComboAccess(modes)));
            });
        if (wxWindow* browsers = publish->ControlOf(ID_BROWSER_LIST))
            browsers->Bind(wxEVT_CHOICE, [browsers](wxCommandEvent&) {
                SelectBrowserFromCombo(WxComboAccess(browsers));
            });
    }
    if (wxComboBox* objects = ObjectCombo()) {
        objects->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnObjectComboSelChange(); });
        objects->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            OnObjectComboKillFocus();
        });
    }
}

void CMainFrame::FillBrowserCombo() {
    auto* publish = dynamic_cast<CQELComboToolbar*>(Bar(kPublishBarId));
    if (!publish)
        return;
    // The leading :: below is needed: inside this method the plain name would find the member,
    // which takes no arguments.
    WxComboAccess browsers(publish->ControlOf(ID_BROWSER_LIST));
    ::FillBrowserCombo(&browsers, 0);
}

// Works in two directions: TRUE moves the combo to the current browser, FALSE makes the combo's
// choice the current browser.
void CMainFrame::SyncBrowserCombo(BOOL selectCurrent) {
    auto* publish = dynamic_cast<CQELComboToolbar*>(Bar(kPublishBarId));
    if (!publish)
        return;
    WxComboAccess browsers(publish->ControlOf(ID_BROWSER_LIST));
    if (!browsers.HasWindow())
        return;
    if (selectCurrent)
        SelectCurrentBrowserInCombo(browsers);
    else
        SelectBrowserFromCombo(browsers);
}

// Entries follow the page's object order but not its numbering: with objects 1, 2 and 3 and object
// 2 deleted, entry 2 holds object 3. Find an object by client data, not by position. A null page
// leaves just the first entry.
void CMainFrame::FillPageObjectCombo(wxComboBox* combo, CQELScene* page) {
    if (!combo)
        return;
    combo->Clear();
    combo->Append(kNoObjectEntry, static_cast<void*>(nullptr));
    for (int position = 1; page && position < page->GetUsedCount(); ++position) {
        // The call gets a copy, which keeps the loop counter out of its reach.
        int at = position;
        CQELObject* object = page->GetObjectAt(at);
        if (!object || object->IsDeleted())
            continue;
        // An object whose outermost group is deleted is left out too, even when it is not itself
        // marked deleted.
        CQELObject* top = object->GetTopGroupObject();
        if (!top || top->IsDeleted())
            continue;
        combo->Append(ToWx(object->GetName()), static_cast<void*>(object));
    }
}

void CMainFrame::FillPageCombo() {
    wxComboBox* combo = PageCombo();
    if (!combo)
        return;
    combo->Clear();
    // Pages count from 1 while combo entries count from 0, and empty page slots are skipped, so a
    // page's index is not its entry number.
    for (int index = 1; index < CQELScene::GetCount(); ++index) {
        if (CQELScene* page = CQELScene::GetAt(index))
            combo->Append(ToWx(GetPageDisplayName(page)), static_cast<void*>(page));
    }
}

void CMainFrame::SelectPageInCombo(const CQELScene* page) {
    wxComboBox* combo = PageCombo();
    if (!combo || combo->GetCount() == 0)
        return;
    // Entry 0 is both the first page's place and the fallback. With three entries the loop
    // compares 2, then 1; if neither matches, entry 0 is selected without a comparison, also for a
    // null or unknown page.
    int found = 0;
    for (int index = int(combo->GetCount()) - 1; index >= 1; --index) {
        if (combo->GetClientData(unsigned(index)) == page) {
            found = index;
            break;
        }
    }
    combo->SetSelection(found);
}

void CMainFrame::FillObjectList() {
    CQELScene* page = GetCurrentScene();
    if (!Document() || !page)
        return;
    if (wxComboBox* combo = ObjectCombo()) {
        // The selected text must be read before the refill, which clears the list and its
        // selection.
        const int selected = combo->GetSelection();
        const wxString remembered =
            selected != wxNOT_FOUND ? combo->GetString(unsigned(selected)).Lower() : wxString();
        FillPageObjectCombo(combo, page);
        // As a combo box selects by text: the first entry that begins with
        // it, in any case.
        int found = wxNOT_FOUND;
        // With "box 1" remembered, an entry "Box 10" standing before "Box 1" is taken.
        // ShowSelectionStatus selects by object instead, where the exact entry matters.
        for (unsigned index = 0; selected != wxNOT_FOUND && index < combo->GetCount(); ++index) {
            if (combo->GetString(index).Lower().StartsWith(remembered)) {
                found = int(index);
                break;
            }
        }
        combo->SetSelection(found != wxNOT_FOUND ? found : 0);
    }
    FillPageCombo();
    ShowPageStatus(page);
}

// TRUE means that the page really got a new name; a refused name and an unchanged one both give
// FALSE. Refilling the list is left to the caller.
BOOL CMainFrame::CommitPageName(bool quiet) {
    CQELDoc* document = Document();
    CQELScene* page = GetCurrentScene();
    wxComboBox* combo = PageCombo();
    if (!document || !page || !combo)
        return FALSE;
    const PageComboRename rename = CommitPageComboName(page, FromWx(combo->GetValue()), quiet);
    // A text without a commit marks a refusal. Restoring the field first matters because a message
    // box can take the focus, and the kill-focus handler would then read the field again.
    // ChangeValue, unlike SetValue, sends no text event.
    if (!rename.message.text.IsEmpty() && !rename.committed) {
        // Refused: the old name goes back before anything is said.
        combo->ChangeValue(ToWx(rename.comboText));
        if (rename.message.beep)
            wxBell();
        if (rename.message.kind == FrameMessage::kMessageBox)
            AfxMessageBox(rename.message.text, MB_OK);
        return FALSE;
    }
    if (!rename.committed)
        return FALSE;
    document->SetModifiedFlag(TRUE);
    SetTitle(FrameTitle());
    return TRUE;
}

// The list is rebuilt only after a real rename, so merely leaving the field or opening the list
// does not disturb its entries.
void CMainFrame::OnPageComboCommit(bool quiet) {
    if (!CommitPageName(quiet))
        return;
    FillPageCombo();
    if (Document())
        ShowPageStatus(GetCurrentScene());
}

// Acts on the page combo: a name typed there is committed, and the object combo is not touched.
void CMainFrame::RefreshObjectCombo(bool quiet) {
    OnPageComboCommit(quiet);
}

void CMainFrame::RefreshAll() {
    FillObjectList();
    SyncDisplayButtons();
    RefreshQuickEdit();
}

// Brings everything that shows the selection in line with `object`, which may be null. It does not
// change the document's selection; OnObjectComboSelChange does that itself.
void CMainFrame::ShowSelectionStatus(CQELObject* object) {
    if (wxComboBox* combo = ObjectCombo()) {
        // Gathered in entry order, so the index found in this vector is also the combo's index.
        std::vector<const void*> data;
        for (unsigned index = 0; index < combo->GetCount(); ++index)
            data.push_back(combo->GetClientData(index));
        combo->SetSelection(FindObjectComboEntry(data, object));
    }
    if (CXuToolBar* tools = Bar(kToolsBarId); tools && tools->HasCommand(kCmdLockUnlock))
        tools->SetCheckButtonImage(kCmdLockUnlock, GetLockButtonImage(object));
    const CQELDoc* document = Document();
    // An existing temporary group is what counts as a multiple selection for the status text.
    const bool multiple = document && document->GetTemporaryGroup() != nullptr;
    m_objectText = MakeObjectStatusText(object, multiple);
    UpdatePanes();
    if (IsQuickEditVisible())
        m_quickEdit->SetSelection(object);
}

void CMainFrame::OnObjectComboSelChange() {
    wxComboBox* combo = ObjectCombo();
    CQELDoc* document = Document();
    if (!combo || !document || combo->GetSelection() == wxNOT_FOUND)
        return;
    auto* object = static_cast<CQELObject*>(combo->GetClientData(unsigned(combo->GetSelection())));
    // The list can still hold a pointer to an object that is gone, so it is checked against the
    // registered objects before being used. One that fails is treated like the "[no object]"
    // entry.
    if (object && !IsRegisteredObject(object))
        object = nullptr;
    ShowSelectionStatus(object);
    if (object && m_view)
        m_view->EnsureObjectVisible(object);
    document->SelectObject(object, kSelectModeObject);
}

// The rename goes to the document's current object rather than to the combo's entry, as typed text
// need not match any entry.
void CMainFrame::OnObjectComboKillFocus() {
    CQELObject* object = CQELDoc::CurrentObject();
    wxComboBox* combo = ObjectCombo();
    if (!combo || !object || !IsRegisteredObject(object))
        return;
    const ObjectComboRename rename = CommitObjectComboName(object, FromWx(combo->GetValue()));
    if (rename.tried) {
        ShowMessage(*this, rename.message);
        // A nonzero result means the name was not taken, so the field goes back to the name the
        // object still has.
        if (rename.result != 0)
            combo->ChangeValue(ToWx(object->GetName()));
    }
    // The refill runs even when no rename was tried. It reselects by text, so the status call must
    // come after it to put the selection back on this very object when names repeat or begin
    // alike.
    FillObjectList();
    ShowSelectionStatus(object);
}
