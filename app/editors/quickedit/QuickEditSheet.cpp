/*
 * Keeps the state of the properties sheet and passes work to its pages through `m_pages`, where a
 * page of kind k sits at index k - 1. Placement, a selection change and a refresh each set the
 * current object first and then bring the caption or the active page in line with it. The edits
 * switch is shared with the pages and stops a refresh from starting inside another one. Page slots
 * may be null, so each call to a page tests its slot first.
 */
#include "app/editors/quickedit/QuickEditSheet.h"

#include "document/QELDoc.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/system/Profile.h"

#include <algorithm>

namespace {

constexpr const char* kTitlePrefix = "Properties  -  ";
constexpr const char* kTitleSeparator = "  -  ";
constexpr const char* kNoSelection = "No Selection";

LONG Width(const RECT& rect) {
    return rect.right - rect.left;
}

LONG Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

} // namespace

// A view from 100 to 900 and a frame 300 wide give 100 + 400 - 150 = 350 as the left edge.
POINT DefaultQuickEditPosition(const QuickEditMeasures& measures) {
    const RECT& view = measures.view;
    return POINT{view.left + Width(view) / 2 - Width(measures.frame) / 2,
                 view.top + Height(view) / 2 - Height(measures.window) / 2};
}

// With a frame 300 wide, a saved x of -500 becomes 40 - 300 = -260, so 40 pixels still show. On a
// screen 1920 wide, x stops at 1880. The right and bottom limits come last and win if the two
// conflict.
POINT KeepQuickEditReachable(POINT position, const QuickEditMeasures& measures) {
    position.x = std::max(position.x, LONG(kQuickEditReach) - Width(measures.frame));
    position.y = std::max(position.y, LONG(kQuickEditReach) - Height(measures.window));
    if (position.x >= measures.screen.cx - kQuickEditReach)
        position.x = measures.screen.cx - kQuickEditReach;
    if (position.y >= measures.screen.cy - kQuickEditReach)
        position.y = measures.screen.cy - kQuickEditReach;
    return position;
}

int CQuickEditSheetCore::SelectPageByKind(int kind) {
    const int before = m_window.ActivePageIndex();
    if (kind < kQuickPageObject || kind > kQuickPageCount)
        return before;
    if (before != kind - 1)
        m_window.ActivatePage(kind - 1);
    return before;
}

std::optional<POINT> CQuickEditSheetCore::PlaceWindow(const QuickEditMeasures& measures) {
    if (!m_document)
        return std::nullopt;
    m_current = CQELDoc::CurrentObject();
    const POINT centred = DefaultQuickEditPosition(measures);
    // The centred place serves as the default for a setting that was not saved yet. The cast to
    // int keeps a negative coordinate negative.
    const POINT saved{LONG(int(GetProfileInt(kQuickEditSection, kQuickEditLeft, centred.x))),
                      LONG(int(GetProfileInt(kQuickEditSection, kQuickEditTop, centred.y)))};
    m_position = KeepQuickEditReachable(saved, measures);
    UpdateTitle();
    return m_position;
}

void CQuickEditSheetCore::SetSelection(CQELObject* object) {
    const int active = m_window.ActivePageIndex();
    // This runs before `m_current` changes, because the typed text belongs to the object that is
    // being left.
    if (active == kQuickPageLink - 1 && m_pages[size_t(active)])
        m_pages[size_t(active)]->CommitPending();
    m_current = object;
    UpdateTitle();
    if (active < 0 || !m_pages[size_t(active)])
        return;
    m_pages[size_t(active)]->ShowSelection();
}

int CQuickEditSheetCore::RefreshActivePage() {
    if (!m_editsEnabled || !m_document)
        return 0;
    // A refresh asked for while the page refills finds the switch at 0 and returns at once.
    m_editsEnabled = 0;
    m_current = CQELDoc::CurrentObject();
    const int active = m_window.ActivePageIndex();
    if (active >= 0 && m_pages[size_t(active)])
        m_pages[size_t(active)]->Refill();
    m_editsEnabled = 1;
    return 1;
}

CString CQuickEditSheetCore::Title() const {
    CString title = kTitlePrefix;
    if (!m_current) {
        title += kNoSelection;
        return title;
    }
    const CQELGeometry* geometry = m_current->GetGeometry();
    if (!geometry)
        return title;
    // A group gets the item count only while the document has a temporary group; otherwise it is
    // titled by name and type like other objects.
    if (geometry->GetKind() == CQELGeometry::kKindGroup && m_document &&
        m_document->GetTemporaryGroup()) {
        title.Format("Properties  -  Selection  -  %d items", geometry->GetMemberCount());
        return title;
    }
    title += m_current->GetName();
    title += kTitleSeparator;
    title += geometry->GetTypeName();
    return title;
}

bool CQuickEditSheetCore::QueryClose() {
    // The first page that refuses ends the loop, so one Escape ends at most one running pick.
    for (int kind : {kQuickPageShading, kQuickPageOutline}) {
        CQuickEditPage* page = m_pages[size_t(kind - 1)];
        if (page && !page->QueryCancel())
            return false;
    }
    return true;
}

void CQuickEditSheetCore::SavePosition() const {
    WriteProfileInt(kQuickEditSection, kQuickEditLeft, int(m_position.x));
    WriteProfileInt(kQuickEditSection, kQuickEditTop, int(m_position.y));
}
