// Commands on the members of the current group and on the page list: same
// size, even spacing, attaching two objects, the page list order and text
// to path.
#include "document/DocUndo.h"
#include "document/QELDoc.h"

#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The view's edit mode that picks the object to attach to.
constexpr int kEditModePickAttachTarget = 5;
// A scale nearer to zero than this sizes as this (with its sign).
constexpr double kSmallestScale = 0.0001;
constexpr const char* kPagesSortingKey = "PagesSorting";
constexpr int kPageSortingMode = 1;

int RoundHalfAway(double value) {
    return int(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

// Keeps a divisor away from zero so that dividing by a scale stays finite. A scale of 0 gives
// 0.0001 and -0.00002 gives -0.0001, so a mirrored object stays mirrored.
double AtLeastSmallest(double scale) {
    if (std::fabs(scale) >= kSmallestScale)
        return scale;
    return scale < 0 ? -kSmallestScale : kSmallestScale;
}

// The members in member order; empty when any is missing.
std::vector<CQELObject*> CollectMembers(CQELObject* groupObject) {
    std::vector<CQELObject*> members;
    if (!groupObject || !IsGroup(groupObject->GetGeometry()))
        return members;
    // The cast is valid only because IsGroup has just accepted this geometry.
    auto* group = static_cast<CQELGroup*>(groupObject->GetGeometry());
    for (int i = 0; i < group->GetMemberCount(); ++i) {
        // One missing member discards the whole list. The callers compare the size with their
        // minimum and then leave the group unchanged, rather than arrange part of it.
        CQELObject* member = group->GetMemberObject(i);
        if (!member)
            return {};
        members.push_back(member);
    }
    return members;
}

} // namespace

// Gives the other members the size of the first one, which is the reference and is not changed.
// Mode 1 changes the height, -1 the width, and 0 both.
void CQELDoc::MatchMemberSize(int mode) {
    CQELObject* current = CurrentObject();
    if (!current || !CanArrangeGroupMembers(2))
        return;
    const std::vector<CQELObject*> members = CollectMembers(current);
    if (members.size() < 2)
        return;
    const bool altDown = GetUserInterface().IsKeyDown(VK_MENU) != FALSE;
    POINT corners[4];
    // The size comes from the opposite corners 0 and 2, so it is the size as placed, with the
    // scale included, not the geometry's own size.
    members[0]->GetCornerPoints(corners);
    const double width = corners[2].x - corners[0].x;
    const double height = corners[2].y - corners[0].y;

    for (size_t i = 1; i < members.size(); ++i) {
        CQELObject* member = members[i];
        double scaleX = 1;
        double scaleY = 1;
        member->GetScale(scaleX, scaleY);
        int geometryWidth = member->GetGeometryWidth();
        int geometryHeight = member->GetGeometryHeight();
        const int renderMode = member->GetRenderMode();
        // These members are sized through their scale and keep their geometry size; the others
        // keep their scale and get a new geometry size. Render mode 2 follows the first way while
        // Alt is held.
        if (renderMode == 1 || (renderMode == 2 && altDown)) {
            // The corrected sizes are divisors below, so a geometry size of 0 is raised to 1 and
            // also stored for the axis that changes.
            const int correctedWidth = geometryWidth ? geometryWidth : 1;
            const int correctedHeight = geometryHeight ? geometryHeight : 1;
            if (mode == 1)
                member->SetGeometrySize(geometryWidth, correctedHeight);
            else if (mode == -1)
                member->SetGeometrySize(correctedWidth, geometryHeight);
            else
                member->SetGeometrySize(correctedWidth, correctedHeight);
            // With a reference width of 200 and a geometry width of 50 the new scale is 4. The
            // axis that the mode leaves alone keeps its old scale.
            const double newX = mode == 1 ? scaleX : width / correctedWidth;
            const double newY = mode == -1 ? scaleY : height / correctedHeight;
            member->SetScale(newX, newY);
        } else {
            // The geometry size is multiplied by the scale when shown, so the scale is divided out
            // first: a width of 200 at scale 1.5 needs a geometry width of 133.
            const int newWidth = RoundHalfAway(width / AtLeastSmallest(scaleX));
            const int newHeight = RoundHalfAway(height / AtLeastSmallest(scaleY));
            member->SetGeometrySize(mode == 1 ? geometryWidth : newWidth,
                                    mode == -1 ? geometryHeight : newHeight);
        }
    }
    // The group's bounds depend on its members, so they are worked out again before the group is
    // redrawn and recorded for undo.
    current->GetGeometry()->RecalcBounds();
    InvalidateObject(current);
    RecordUndoObjectChanged(current);
    InvalidateObject(current);
    SetModifiedAndRefresh(FALSE);
}

// Makes the gaps between neighbouring members equal along one axis. The first and last member,
// ordered by centre, set the span that is shared out.
void CQELDoc::SpaceMembersEvenly(BOOL horizontal) {
    CQELObject* current = CurrentObject();
    if (!current)
        return;
    if (CanArrangeGroupMembers(3)) {
        std::vector<CQELObject*> members = CollectMembers(current);
        if (members.size() < 3)
            return;
        auto centre = [horizontal](const CQELObject* member) {
            const RECT box = member->GetBoundRect();
            return horizontal ? (box.left + box.right) / 2 : (box.top + box.bottom) / 2;
        };
        // Neighbours are decided by position, not by member order. The stable sort keeps member
        // order for equal centres, so the result is repeatable.
        std::stable_sort(
            members.begin(), members.end(),
            [&](const CQELObject* a, const CQELObject* b) { return centre(a) < centre(b); });
        // All boxes are measured before the first move, so the steps below work from the original
        // layout.
        std::vector<RECT> boxes;
        long sum = 0;
        for (const CQELObject* member : members) {
            const RECT box = member->GetBoundRect();
            boxes.push_back(box);
            sum += horizontal ? box.right - box.left : box.bottom - box.top;
        }
        const long start = horizontal ? boxes.front().left : boxes.front().top;
        const long end = horizontal ? boxes.back().right : boxes.back().bottom;
        // Whole units: the remainder of the division is dropped.
        const long gap = (end - start - sum) / long(members.size() - 1);
        long edge = start;
        for (size_t i = 1; i < members.size(); ++i) {
            const RECT& previous = boxes[i - 1];
            const long previousExtent =
                horizontal ? previous.right - previous.left : previous.bottom - previous.top;
            // Steps from the near edge of the previous member to that of this one. In the example
            // above the edges become 0 + 20 + 20 = 40 and then 40 + 30 + 20 = 90.
            edge = long(previousExtent + gap + edge);
            const RECT& own = boxes[i];
            const long half = (horizontal ? own.right - own.left : own.bottom - own.top) / 2;
            double x = 0;
            double y = 0;
            // Both coordinates are read so that the one across the spacing direction is written
            // back unchanged. The other becomes the member's centre, its new edge plus half its
            // extent.
            members[i]->GetViewPosition(x, y);
            if (horizontal)
                x = double(edge + half);
            else
                y = double(edge + half);
            members[i]->SetViewPosition(x, y);
        }
        current->GetGeometry()->RecalcBounds();
        InvalidateObject(current);
    }
    RecordUndoObjectChanged(current);
    InvalidateObject(current);
    SetModifiedAndRefresh(FALSE);
}

void CQELDoc::OnAttach() {
    // The temporary group is released before the current object is read, so the source is whatever
    // is current after the release.
    if (m_temporaryGroup)
        ReleaseTemporaryGroup(TRUE);
    if (CQELObject* current = CurrentObject())
        m_attachSource = current;
    SetViewEditMode(kEditModePickAttachTarget);
    m_attachPending = 1;
}

// Lets the user sort the pages and then shows the page that now stands at the position shown
// before, which may be a different page.
void CQELDoc::OnPageListOrder() {
    CQELScene* current = GetCurrentScene();
    const int position = current ? current->GetOrderPosition() : 0;
    if (CQELScene::GetCount() > 1 && m_dialogs) {
        BOOL changed = FALSE;
        if (m_dialogs->SortPages(m_lastSelected, kPagesSortingKey, kPageSortingMode, changed) ==
                IDOK &&
            changed)
            SetModifiedFlag(TRUE);
    }
    const int last = CQELScene::GetCount() - 1;
    // Position 0 is not a page to show, so the result is at least 1. With four scenes last is 3,
    // and a position of 0 becomes 1. The inner max keeps the upper limit from falling below the
    // lower one, which std::clamp does not allow.
    CQELScene* page = GetScene(std::clamp(position, 1, std::max(last, 1)));
    // The same page is still in place, so the object list is refilled without switching pages or
    // setting the modified flag here.
    if (page && page == GetCurrentScene()) {
        if (m_frame)
            m_frame->FillObjectList();
        return;
    }
    if (!page)
        page = GetScene(1);
    if (!page) {
        // With no page left to show, a new one is made, and it receives the object at index 0 when
        // there is one.
        page = new CQELScene;
        if (CQELObject* none = CQELObject::GetAt(0))
            page->AddObject(none);
    }
    SetCurrentScene(page);
    SetModifiedFlag(TRUE);
    if (m_frame)
        m_frame->RefreshAll();
}

void CQELDoc::OnTextToPath() {
    CQELObject* current = CurrentObject();
    // Just a missing geometry and an existing path are turned away here; other kinds are passed on
    // to ConvertTextToPath.
    if (!current || !current->GetGeometry() ||
        current->GetGeometry()->GetKind() == CQELGeometry::kKindPath)
        return;
    // Invalidated before the conversion, while the object still has its old outline, because the
    // path may cover a different area.
    InvalidateObject(current);
    current->ConvertTextToPath();
    if (m_frame)
        m_frame->ShowSelectionStatus(current);
    SetModifiedAndRefresh(FALSE);
    RecordUndoObjectChanged(current);
}
