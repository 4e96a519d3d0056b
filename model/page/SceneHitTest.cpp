// The hit tests of a page: the object under a point (with cycling through
// overlapping objects), the link target under a point, looking into pages
// that embedded objects show, and the outermost object on each side.
#include "model/page/QELScene.h"

#include "model/components/QELAnchor.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"

namespace {

// Cycle codes of HitTest.
constexpr int kCycleFromTop = 0;
// Looks from the top of the list down to the current object and no further. The value is a code
// and not an offset, whereas other non-zero cycle values are added to the current position.
constexpr int kCycleDownToCurrent = 2;
// Group mode that lets members of a skipped object's group be hit.
constexpr int kGroupModeMembersToo = 2;
// Link infos up to this value are window codes of the link writers.
constexpr intptr_t kMaxWindowCode = 9;
// Embedded pages that show embedded pages: deeper than this is a cycle.
constexpr int kMaxImportDepth = 8;
// Starting values of the extent comparisons.
constexpr LONG kStartLeft = 65536;
constexpr LONG kStartTop = 655360;

// Shared by the nested FindLinkTargetAt calls of all pages. Each nested call is bracketed by an
// increment and a decrement, so the count is back at zero when the outermost search returns.
int g_importDepth = 0;

// Looks at the immediate group only: an object in a group that itself lies in a table does not
// count as a cell.
bool IsTableCell(const CQELObject* object) {
    const CQELGeometry* container = object->GetEnclosingGroup();
    return container && container->GetKind() == CQELGeometry::kKindTable;
}

} // namespace

// Walks the list from high positions to low, because DrawObjects draws the higher ones later and
// so on top. Position 0 is not a page object and is never tested. The first object that passes all
// filters is the hit.
CQELObject* CQELScene::HitTest(POINT point, int cycle, int groupMode, CQELObject* skipped,
                               int updateCurrent, DWORD kindMask) {
    if (GetCurrentSceneIndex() != m_storageIndex)
        MakeCurrent();
    // With fewer than two entries there is only position 0, and a count beyond the array would
    // index past its end. This return leaves m_currentObject as it was, unlike an ordinary miss.
    if (m_usedCount < 2 || m_usedCount > m_objects.GetSize())
        return nullptr;

    const int last = m_usedCount - 1;
    int position = last;
    int visits = last;
    if (cycle == kCycleDownToCurrent) {
        // With last 9 and current 7 there are 9 - 7 + 1 = 3 visits: 9, 8 and 7. Without a valid
        // current object the whole list is searched.
        int lowest = m_currentObject > 0 && m_currentObject <= last ? m_currentObject : 1;
        visits = last - lowest + 1;
    } else if (cycle != kCycleFromTop) {
        // With last 9, current 7 and cycle -1 the walk is 6 down to 1, then 9, 8 and finally 7, so
        // the current object is found again only if nothing else lies under the point. A start
        // outside the list becomes the top.
        int start = m_currentObject + cycle;
        position = start >= 1 && start <= last ? start : last;
    }

    CQELGeometry* skippedGeometry = skipped ? skipped->GetGeometry() : nullptr;
    CQELObject* hit = nullptr;
    int hitPosition = 0;
    for (int visit = 0; visit < visits && !hit; ++visit) {
        auto* object = static_cast<CQELObject*>(m_objects[position]);
        int visited = position;
        position = position > 1 ? position - 1 : last;
        if (!object || !object->IsShownInLayout() || object == skipped)
            continue;
        if (groupMode == 0 && object->GetEnclosingGroup())
            continue;
        const CQELGeometry* geometry = object->GetGeometry();
        // An object without geometry has kind 0 and so fails every non-zero mask; a zero mask lets
        // all kinds through.
        if (kindMask && !(kindMask & DWORD(geometry ? geometry->GetKind() : 0)))
            continue;
        // Passes over what the skipped object itself contains, so that its members are not
        // reported in its place.
        if (skippedGeometry && groupMode != kGroupModeMembersToo &&
            skippedGeometry->CountObjectUses(object) != 0)
            continue;
        // Cells are refused in every group mode; a point over a cell can still hit the table.
        if (IsTableCell(object) || !object->HitsBounds(point, 0))
            continue;
        hit = object;
        hitPosition = visited;
    }
    // A miss clears the current object, so a following step of -1 starts again at the top.
    if (updateCurrent)
        m_currentObject = hit ? hitPosition : 0;
    return hit;
}

CQELObject* CQELScene::FindObjectAt(POINT point, int cycle, int groupMode, CQELObject* skipped) {
    return HitTest(point, cycle, groupMode, skipped, 1, 0);
}

// Each call resumes below the object where the last one stopped, so repeated calls step through
// overlapping links. linkInfo is written only when a target is returned; after null it holds
// whatever the caller put there.
CQELAnchor* CQELScene::FindLinkTargetAt(POINT point, intptr_t& linkInfo) {
    bool pushed = false;
    if (GetCurrentSceneIndex() != m_storageIndex) {
        pushed = PushTransformLevel() != FALSE;
        SetMappingWindow(m_pageRect);
    }

    CQELAnchor* result = nullptr;
    if (m_usedCount >= 2 && m_usedCount <= m_objects.GetSize()) {
        const int last = m_usedCount - 1;
        // The cursor outlives the call, and the list may have shrunk since.
        if (m_linkHitCursor < 1 || m_linkHitCursor > last)
            m_linkHitCursor = last;
        for (int visit = 0; visit < last && !result; ++visit) {
            auto* object = static_cast<CQELObject*>(m_objects[m_linkHitCursor]);
            m_linkHitCursor = m_linkHitCursor > 1 ? m_linkHitCursor - 1 : last;
            if (!object || object->GetEnclosingGroup() || !object->HitsBounds(point, 0))
                continue;
            // The link target of an object that links to a page is that
            // page's title anchor.
            CQELScene* linkPage = object->GetLinkPage();
            CQELAnchor* target = linkPage ? linkPage->GetAnchor() : nullptr;
            if ((object->GetLinkFlags() & CQELObject::kLinkOption8) && target) {
                result = target;
                linkInfo = object->GetTargetWindow();
                break;
            }
            CQELGeometry* geometry = object->GetGeometry();
            if (!geometry || geometry->GetKind() != CQELGeometry::kKindMedia ||
                g_importDepth >= kMaxImportDepth)
                continue;
            CQELScene* imported = geometry->GetTargetPage();
            if (!imported)
                continue;
            RECT bounds = object->GetBoundRect();
            // The inner page has its origin at the object's top left corner: point (130, 90) in an
            // object at (100, 60) becomes (30, 30). Nothing is scaled.
            POINT inner = {point.x - bounds.left, point.y - bounds.top};
            intptr_t innerInfo = 0;
            ++g_importDepth;
            CQELAnchor* found = imported->FindLinkTargetAt(inner, innerInfo);
            --g_importDepth;
            // The nested search may have mapped its own page rectangle, and the next bounds test
            // needs this page's again.
            SetMappingWindow(m_pageRect);
            if (!found)
                continue;
            // Window codes count down by one for each level of embedding, so 3 arrives as 2. A
            // code that has reached 0 is replaced at the next level out by that level's media
            // geometry; larger values are passed on unchanged.
            if (innerInfo == 0)
                innerInfo = reinterpret_cast<intptr_t>(geometry);
            else if (innerInfo >= 1 && innerInfo <= kMaxWindowCode)
                --innerInfo;
            linkInfo = innerInfo;
            result = found;
        }
    }
    if (pushed)
        PopTransformLevel();
    return result;
}

// Sides are 0 left, 1 top, 2 right and 3 bottom. One pass finds all four; the comparisons are
// strict, so of equal objects the lowest in the list wins. The result is null if no displayed
// object beats the starting value.
CQELObject* CQELScene::FindOutermostObject(int side) {
    if (side < 0 || side > 3 || m_usedCount < 2)
        return nullptr;
    LONG left = kStartLeft;
    LONG top = kStartTop;
    LONG right = 0;
    LONG bottom = 0;
    CQELObject* outermost[4] = {};
    for (int position = 1; position < m_usedCount && position < m_objects.GetSize(); ++position) {
        auto* object = static_cast<CQELObject*>(m_objects[position]);
        if (!object || !object->IsDisplayed())
            continue;
        RECT bounds = object->GetBoundRect();
        if (bounds.left < left) {
            left = bounds.left;
            outermost[0] = object;
        }
        if (bounds.top < top) {
            top = bounds.top;
            outermost[1] = object;
        }
        if (bounds.right > right) {
            right = bounds.right;
            outermost[2] = object;
        }
        if (bounds.bottom > bottom) {
            bottom = bounds.bottom;
            outermost[3] = object;
        }
    }
    return outermost[side];
}
