// The page commands: add, insert, copy, paste, cut and delete a page, and
// the Include commands that put the last selected object on more pages.
#include "document/DocUndo.h"
#include "document/QELDoc.h"

#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The page table counts the scratch page too: 998 pages fill it.
constexpr int kPageCountLimit = CQELScene::kMaxPages + 1;
constexpr DWORD kTipTargetCopy = 0x4;
constexpr const char* kPageLimitText = "Sorry, you cannot add more than %d pages in one project.";
constexpr const char* kOnlyPageQuestion =
    "This is your only page so it cannot be deleted.\nWould you like to empty it of its "
    "contents?\n";
constexpr const char* kCutPageQuestion =
    "Are you sure you want to Cut this Page?\n\nIt will remain for 'Paste Page' until the next "
    "Cut or Copy or the project is closed.";
constexpr const char* kDeletePageQuestion = "Are you sure you want to Delete this Page?";
constexpr const char* kIncludeOnPagesName = "IncludeOnPages";
constexpr int kIncludeSelectionMode = 1;

// Compares addresses only and never reads through the pointer, so it can be asked about a page
// that may be gone. The search starts at 1, so the scratch page at index 0 does not count as
// listed.
bool IsListedPage(const CQELScene* page) {
    if (!page)
        return false;
    for (int i = 1; i < CQELScene::GetCount(); ++i)
        if (CQELScene::GetAt(i) == page)
            return true;
    return false;
}

CQELScene* NewPageWithDefaultObject() {
    auto* page = new CQELScene;
    if (CQELObject::GetCount() > 0)
        page->AddObject(CQELObject::GetAt(0));
    return page;
}

} // namespace

// Returns TRUE when no page may be added, after telling the user. With 998 pages and the scratch
// page the count is 999, which is refused; 998 still passes. The message names kMaxPages, so the
// user sees the number without the scratch page.
BOOL CQELDoc::RefusePageAtLimit() {
    if (CQELScene::GetCount() < kPageCountLimit)
        return FALSE;
    char text[128];
    std::snprintf(text, sizeof text, kPageLimitText, CQELScene::kMaxPages);
    AfxMessageBox(text);
    return TRUE;
}

void CQELDoc::OnPageAdd() {
    if (RefusePageAtLimit())
        return;
    if (m_frame)
        m_frame->RefreshObjectCombo(1);
    const int count = CQELScene::GetCount();
    // The masters are gathered before the first page is made, so that new pages cannot change the
    // positions being walked or be taken for masters themselves.
    std::vector<CQELScene*> masters;
    for (int position = 1; position < count; ++position)
        if (CQELScene* page = GetScene(position); page && page->IsMaster())
            masters.push_back(page);
    for (CQELScene* master : masters) {
        // RefusePageAtLimit only vouched for one page, but each master adds one. With room for one
        // page and three masters, only the first master gets its copy.
        if (CQELScene::GetCount() >= kPageCountLimit)
            break;
        auto* page = new CQELScene;
        page->CopyFrom(*master, false, false);
        // The copy can take over the master's unpublished flag, so it is cleared here and the new
        // page does not inherit it.
        if (master->GetPageFlags() & CQELScene::kPageNotPublished)
            page->SetPageFlags(page->GetPageFlags() & ~CQELScene::kPageNotPublished);
        // Without this the copy could remain a master, and the next OnPageAdd would copy it as
        // well.
        page->SetMaster(0);
        SetCurrentScene(page);
    }
    if (masters.empty())
        SetCurrentScene(NewPageWithDefaultObject());
    if (m_frame)
        m_frame->FillObjectList();
    SetModifiedAndRefresh(TRUE);
}

void CQELDoc::OnPageInsert() {
    if (RefusePageAtLimit())
        return;
    if (m_frame)
        m_frame->RefreshObjectCombo(1);
    CQELScene* current = GetCurrentScene();
    CQELScene* page = NewPageWithDefaultObject();
    // The current page is still the old one here. It places the new page in the table before
    // SetCurrentScene switches over; without a current page the new one stays where it was
    // created.
    if (current)
        current->MoveInPageTable(page);
    if (m_frame)
        m_frame->FillObjectList();
    SetCurrentScene(page);
    SetModifiedAndRefresh(TRUE);
}

void CQELDoc::OnPageCopy() {
    if (m_frame)
        m_frame->RefreshObjectCombo(1);
    if (m_flags & kTipTargetCopy)
        ShowTipTargetCopy();
    // The page clipboard is the scratch page at index 0, so it holds one page at a time and each
    // copy replaces the one before.
    m_pageClipboard = CQELScene::GetAt(0);
    CQELScene* current = GetCurrentScene();
    if (m_pageClipboard && current) {
        m_pageClipboard->CopyFrom(*current, false, false);
        current->MakeCurrent();
    }
    SetViewEditMode(kEditModeSelect);
    if (m_frame)
        m_frame->RefreshAll();
}

void CQELDoc::OnPagePaste() {
    if (RefusePageAtLimit())
        return;
    m_pageClipboard = CQELScene::GetAt(0);
    if (!m_pageClipboard)
        return;
    if (m_frame)
        m_frame->RefreshObjectCombo(1);
    const char* title = m_pageClipboard->GetTitle();
    // A title equal to the name is treated as not chosen by the user. The pasted page then gets
    // its own name as title instead of the source page's; any other title is left as copied.
    const bool titleIsName = title && std::strcmp(title, m_pageClipboard->GetName()) == 0;
    auto* page = new CQELScene(*m_pageClipboard);
    if (titleIsName)
        page->SetTitle(page->GetName());
    SetCurrentScene(page);
    if (m_pageClipboard->IsMaster())
        SetMasterScene(nullptr);
    if (m_frame)
        m_frame->FillObjectList();
    SetModifiedAndRefresh(TRUE);
}

// Cut passes TRUE and delete passes FALSE, so only a cut replaces the clipboard. The copy has to
// come before ResetContent, and the selection is dropped first because it may point into the
// content. The default object is then put back, as on a new page.
void CQELDoc::EmptyOnlyPage(BOOL keepInClipboard) {
    CQELScene* page = GetCurrentScene();
    if (!page)
        return;
    if (keepInClipboard && m_pageClipboard)
        m_pageClipboard->CopyFrom(*page, false, true);
    SelectObject(nullptr, 1);
    page->ResetContent();
    if (CQELObject::GetCount() > 0)
        page->AddObject(CQELObject::GetAt(0));
}

void CQELDoc::OnPageCut() {
    if (m_frame)
        m_frame->RefreshObjectCombo(1);
    m_pageClipboard = CQELScene::GetAt(0);
    // A count of 2 means the scratch page and one real page. That page is emptied rather than
    // deleted, and the refresh below runs whichever answer was given.
    if (CQELScene::GetCount() == 2) {
        if (AfxMessageBox(kOnlyPageQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
            EmptyOnlyPage(TRUE);
        SetModifiedAndRefresh(TRUE);
        SetCurrentScene(GetCurrentScene());
        return;
    }
    if (AfxMessageBox(kCutPageQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The page must be copied before RemoveCurrentPage deletes it. Answering No returns earlier,
    // so the previous clipboard content survives.
    if (m_pageClipboard && GetCurrentScene())
        m_pageClipboard->CopyFrom(*GetCurrentScene(), false, true);
    RemoveCurrentPage();
}

void CQELDoc::OnPageDelete() {
    if (m_frame)
        m_frame->RefreshObjectCombo(1);
    // Only the pointer is set. A deleted page is not copied, so a page copied or cut before can
    // still be pasted.
    m_pageClipboard = CQELScene::GetAt(0);
    if (CQELScene::GetCount() == 2) {
        if (AfxMessageBox(kOnlyPageQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
            EmptyOnlyPage(FALSE);
        SetModifiedAndRefresh(TRUE);
        SetCurrentScene(GetCurrentScene());
        return;
    }
    if (AfxMessageBox(kDeletePageQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    RemoveCurrentPage();
}

void CQELDoc::RemoveCurrentPage() {
    CQELScene* page = GetCurrentScene();
    // Keeps at least one real page beside the scratch page. The callers handle the single page
    // themselves before they get here.
    if (CQELScene::GetCount() < 3 || !page)
        return;
    const int position = page->GetOrderPosition();
    // The selection may point into the page; it goes first.
    SelectObject(nullptr, 2);
    // The group is released while its page still exists, because the release works on the current
    // page.
    ReleaseTemporaryGroup(TRUE);
    delete page;
    const int last = CQELScene::GetCount() - 1;
    // The page that moves into the freed position is shown, or the last one. With four pages,
    // deleting the second shows position 2, the former third; deleting the fourth leaves last at
    // 3, so page 3 is shown.
    CQELScene* next = GetScene(position > last ? last : (position < 1 ? 1 : position));
    SetModifiedAndRefresh(TRUE);
    SetCurrentScene(next);
}

void CQELDoc::OnIncludeObject() {
    CQELScene* page = GetCurrentScene();
    // Uses the last selected object, not the current one. SetCurrentScene can clear the selection
    // but keep the last selected object, which is how an object from one page can be included on
    // another.
    if (!page || !IsRegisteredObject(m_lastSelected))
        return;
    page->AddObject(m_lastSelected);
    SelectObject(m_lastSelected, 5);
    RecordUndoCurrentObject();
    if (m_frame)
        m_frame->FillObjectList();
}

void CQELDoc::OnIncludeOnAllPages() {
    if (!IsListedPage(GetCurrentScene()) || !IsRegisteredObject(m_lastSelected) ||
        CQELScene::GetCount() < 3)
        return;
    // Kept in a local because SelectObject overwrites m_lastSelected.
    CQELObject* object = m_lastSelected;
    for (int position = 1; position < CQELScene::GetCount(); ++position)
        if (CQELScene* page = GetScene(position))
            page->AddObject(object);
    SelectObject(object, 1);
    if (m_frame)
        m_frame->FillObjectList();
}

void CQELDoc::OnIncludeOnSelectedPages() {
    CQELScene* current = GetCurrentScene();
    CQELObject* object = m_lastSelected;
    // The object must be at position 1 or later of the current page; a lower result from
    // FindObject ends the command.
    if (!IsRegisteredObject(object) || !current || current->FindObject(object) < 1)
        return;
    if (CQELScene::GetCount() < 3 || !m_dialogs)
        return;
    std::vector<CQELScene*> add;
    std::vector<CQELScene*> remove;
    const BOOL temporary = object == m_temporaryGroup;
    if (m_dialogs->SelectIncludePages(object, temporary, kIncludeOnPagesName, kIncludeSelectionMode,
                                      add, remove) != IDOK)
        return;
    for (CQELScene* page : add)
        if (IsListedPage(page))
            page->AddObject(object);
    for (CQELScene* page : remove) {
        if (!IsListedPage(page))
            continue;
        // For a temporary group the members are removed from the page one by one as well as the
        // group object. Otherwise they could stay behind on the page as separate objects.
        if (temporary && object->GetGeometry()) {
            CQELGeometry* geometry = object->GetGeometry();
            for (int i = 0; i < geometry->GetMemberCount(); ++i) {
                int index = i;
                if (CQELObject* member = geometry->GetNextMember(index))
                    page->RemoveObject(member);
            }
        }
        page->RemoveObject(object);
    }
    SelectObject(object, 1);
    if (m_frame)
        m_frame->FillObjectList();
}
