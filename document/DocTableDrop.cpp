// Dropping a dragged object into a table cell: while the drag goes on, the
// table under the mouse shows the cell that would take the object; when it
// ends, the object goes into that cell (or becomes the caption).
#include "document/DocUndo.h"
#include "document/QELDoc.h"
#include "model/content/table/Table.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

namespace {

constexpr int kCycleFromTop = 0;
// The hit mode that a drag of a given object uses instead of 0.
constexpr int kDragHitMode = -1;
constexpr int kNoCell = -2;

CQELTable* TableGeometryOf(CQELObject* object) {
    CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
    return geometry && geometry->GetKind() == CQELGeometry::kKindTable
               ? static_cast<CQELTable*>(geometry)
               : nullptr;
}

CQELObject* TableUnder(POINT point, int hitMode, CQELObject* dragged) {
    CQELScene* page = GetCurrentScene();
    if (!page)
        return nullptr;
    if (dragged && hitMode == 0)
        hitMode = kDragHitMode;
    return page->HitTest(point, kCycleFromTop, hitMode, dragged, 0,
                         DWORD(CQELGeometry::kKindTable));
}

} // namespace

CQELObject* CQELDoc::TrackTableUnderPoint(POINT point, int hitMode, CQELObject* dragged) {
    CQELObject* table = TableUnder(point, hitMode, dragged);
    if (table && table != dragged) {
        m_dropTargetTable = table;
        const int cell = table->HitTest(point);
        if (cell >= -1) {
            TableGeometryOf(table)->SetCurrentCell(cell);
            InvalidateObject(table);
        }
        return table;
    }
    CQELObject* previous = IsRegisteredObject(m_dropTargetTable) ? m_dropTargetTable : nullptr;
    if (CQELTable* grid = TableGeometryOf(previous)) {
        grid->SetCurrentCell(kNoCell);
        InvalidateObject(previous);
    }
    m_dropTargetTable = nullptr;
    return previous;
}

CQELObject* CQELDoc::DropObjectIntoTableCell(POINT point, int hitMode, CQELObject* object,
                                             int* cell) {
    if (!IsRegisteredObject(object) || object->GetLock())
        return nullptr;
    if (IsGroup(object->GetGeometry()) && m_temporaryGroup)
        return nullptr;
    CQELObject* hit = TableUnder(point, hitMode, object);
    if (!hit || hit == object || hit->GetLock())
        return nullptr;
    CQELTable* table = TableGeometryOf(hit);
    if (!table)
        return nullptr;
    const int index = hit->HitTest(point);
    if (cell)
        *cell = index;
    if (index < -1)
        return nullptr;
    InvalidateObject(hit);
    if (index == CQELTable::kCaptionIndex) {
        table->SetCaptionObject(object);
    } else {
        int position = table->SetCell(index, object, true);
        CQELScene* page = GetCurrentScene();
        if (position > 0 && page)
            if (CQELObject* displaced = page->GetObjectAt(position))
                InvalidateObject(displaced);
    }
    return hit;
}
