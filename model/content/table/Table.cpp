// The table geometry: construction, the grid and its cells, merged blocks,
// the cell objects and their links to the table, references after a load,
// copies, and the kind table's entry.
#include "model/content/table/Table.h"

#include "model/core/Coordinates.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

// Keeps page objects in a row-major grid of cells with a caption, together with merged blocks and
// the links between objects and tables. A loaded table holds stored numbers until
// ResolveMemberRefs turns them into pointers, cuts rings and validates the cells; the recursive
// walks rely on that order. SetCell and InsertCell set an object's enclosing group, mark the
// shared index of places out of date and release pushed-out objects onto the current page. A
// deleted object is taken out through RemoveObjectFromAllTables, which the object code reaches as
// an installed service. The enclosing group also decides which table deletes an object, so copies
// that share objects set it with care.
IMPLEMENT_DYNAMIC(CQELTable, CQELGeometry)

namespace {

constexpr int kFormHolderSubtype = 10;

// Gives null both for an empty cell and for a stored number that is not resolved yet, so an
// unresolved table looks empty to its callers.
CQELObject* ObjectOf(const CQELTable::CellContent& content) {
    const auto* object = std::get_if<CQELObject*>(&content);
    return object ? *object : nullptr;
}

// Accepts null. The kind is tested first, so the cast runs for tables alone.
CQELTable* AsTable(CQELGeometry* geometry) {
    return geometry && geometry->GetKind() == CQELGeometry::kKindTable
               ? dynamic_cast<CQELTable*>(geometry)
               : nullptr;
}

// A form control other than a form element, and its form number.
bool IsFormControl(const CQELGeometry* geometry) {
    if (!geometry || geometry->GetKind() != CQELGeometry::kKindForm)
        return false;
    return geometry->GetFormType() != kFormHolderSubtype;
}

// Needs a non-null geometry; the callers here test IsFormControl first.
int FormNumberOf(const CQELGeometry* geometry) {
    return geometry->GetFormId();
}

// Cuts every ring of containers reachable from `root`: a member whose
// geometry is a container already on the walk closes a ring and leaves the
// container that holds it. Rings must go before anything measures or counts
// through the nested tables, which would never end. Returns the cuts.
int CutRingsBelow(CQELGeometry* root) {
    struct Step {
        CQELGeometry* container;
        int next;
    };
    // A depth-first walk with its own stack, so deep nesting does not use up the call stack.
    // onWalk holds the containers on the current path and done the finished ones, so a container
    // reached twice is walked once.
    std::vector<Step> walk{{root, 0}};
    std::unordered_set<const CQELGeometry*> onWalk{root};
    std::unordered_set<const CQELGeometry*> done;
    // The callback answers false on a match and so stops the walk; used after RemoveMember to see
    // whether the member really left.
    auto holds = [](const CQELGeometry* container, const CQELObject* member) {
        return !container->ForEachMember([&](CQELObject* each) { return each != member; });
    };
    int cut = 0;
    while (!walk.empty()) {
        CQELGeometry* container = walk.back().container;
        // Remembered because GetNextMember advances the step's own position through its reference
        // and sets it to -1 at the end.
        const int position = walk.back().next;
        CQELObject* member = container->GetNextMember(walk.back().next);
        if (walk.back().next < 0) {
            onWalk.erase(container);
            done.insert(container);
            walk.pop_back();
            continue;
        }
        // An empty cell gives a null member without ending the walk.
        CQELGeometry* inner = member ? member->GetGeometry() : nullptr;
        if (!IsContainer(inner) || done.count(inner))
            continue;
        if (!onWalk.count(inner)) {
            onWalk.insert(inner);
            walk.push_back({inner, 0});
            continue;
        }
        // If table A holds B and a cell of B holds A, the walk meets A while it is on the path and
        // empties that cell of B. The position then goes back, as a container may close the gap.
        // If the member could not be removed, the position stays advanced, so the walk still ends.
        container->RemoveMember(member);
        if (!holds(container, member)) {
            walk.back().next = position;
            ++cut;
        }
    }
    return cut;
}

// Where each object lies in the cells and captions of the tables that exist,
// so that an object that is deleted is looked for only where it can be, and
// deleting a large table or closing a project that holds one does not search
// every table for every cell object. The index may still name a place that
// an object has left (emptying a cell does not touch it), so every place is
// checked before it is used; it never misses one, because putting an object
// into a cell or moving cells marks it out of date, and it is built again at
// the next look-up.
class CellPlaces {
public:
    struct Place {
        CQELTable* table;
        int index; // kCaptionIndex for the caption
    };

    // Constructors join and the destructor leaves, so Exists can tell whether a place's table
    // pointer may still be followed.
    void Join(CQELTable* table) { m_tables.insert(table); }
    void Leave(CQELTable* table) { m_tables.erase(table); }
    bool Exists(CQELTable* table) const { return m_tables.count(table) != 0; }
    void MarkStale() { m_stale = true; }

    // The places that named the object; the index forgets them.
    std::vector<Place> Take(const CQELObject* object) {
        // The rebuild waits for a look-up, so many changes in a row cost one rebuild.
        if (m_stale)
            Rebuild();
        const auto found = m_places.find(object);
        if (found == m_places.end())
            return {};
        // Moved out before the entry is erased, since erasing destroys the list.
        std::vector<Place> places = std::move(found->second);
        m_places.erase(found);
        return places;
    }

private:
    // Scans the cells and captions of the joined tables. An object shared by two tables, or lying
    // in two cells, gets a place for each.
    void Rebuild() {
        m_places.clear();
        for (CQELTable* table : m_tables) {
            for (int i = 0; i < table->GetCellCount(); ++i)
                if (const CQELObject* object = table->GetCellObjectAt(i))
                    m_places[object].push_back({table, i});
            if (const CQELObject* caption = table->GetCaptionObject())
                m_places[caption].push_back({table, CQELTable::kCaptionIndex});
        }
        m_stale = false;
    }

    std::unordered_set<CQELTable*> m_tables;
    std::unordered_map<const CQELObject*, std::vector<Place>> m_places;
    // Starts out of date, so the first look-up builds the index.
    bool m_stale = true;
};

// Tables go at the end of the program after the static objects; the index
// is never destroyed.
CellPlaces& Places() {
    static auto* places = new CellPlaces;
    return *places;
}

} // namespace

// ---- Construction -------------------------------------------------------------

CQELTable::CQELTable() {
    m_kind = kKindTable;
    SetStrokeColor(kWhite);
    m_transformFlags = kPlacementTypeWord;
    Places().Join(this);
    SetGridSize(2, 2, false);
}

// The cell objects get this table as their enclosing group, even when they are shared with the
// source. CopyFrom differs: there they stay with the source.
CQELTable::CQELTable(const CQELTable& source, bool deep) : CQELGeometry(&source) {
    m_kind = kKindTable;
    Places().Join(this);
    CopyTableFrom(source, deep, this);
}

// Deletes the cell objects and the caption that are still in the object table and name this table
// as their enclosing group. Shared objects that belong to another table are left alone.
CQELTable::~CQELTable() {
    // A cell object's destructor takes it out of every table; the cell is
    // emptied first so that this table does not release it onto a page.
    for (Cell& cell : m_cells) {
        CQELObject* object = ObjectOf(cell.content);
        if (!object || GetObjectIndex(object) == 0 || object->GetEnclosingGroup() != this)
            continue;
        cell.content = static_cast<CQELObject*>(nullptr);
        object->SetEnclosingGroup(nullptr);
        delete object;
    }
    CQELObject* caption = ObjectOf(m_caption);
    m_caption = static_cast<CQELObject*>(nullptr);
    if (caption && GetObjectIndex(caption) != 0 && caption->GetEnclosingGroup() == this) {
        caption->SetEnclosingGroup(nullptr);
        delete caption;
    }
    m_owner = nullptr;
    m_cells.clear();
    // Left last, so the destructors of the cell objects above still find this table in the index.
    Places().Leave(this);
}

// A source that is not a table gives its base values alone. The source is passed as the enclosing
// group, so it keeps the shared objects.
void CQELTable::CopyFrom(const CQELGeometry& other) {
    CopyBaseValues(other);
    auto* source = dynamic_cast<const CQELTable*>(&other);
    if (source)
        CopyTableFrom(*source, false, const_cast<CQELTable*>(source));
}

CQELObject* CQELTable::SetOwnerObject(CQELObject* owner) {
    CQELObject* previous = m_owner;
    // Another owner does not take the table over; a departing owner (null)
    // lets go of it.
    if (!m_owner || m_owner == owner || !owner)
        m_owner = owner;
    // The earlier owner is returned even when the new one was not accepted.
    return previous;
}

// ---- Cell queries ---------------------------------------------------------------

const CQELTable::Cell& CQELTable::CellAt(int index) const {
    // Throws on a bad index, unlike GetCellObjectAt, which gives null.
    if (index < 0 || index >= GetCellCount())
        AfxThrowInvalidArgException();
    return m_cells[size_t(index)];
}

CQELTable::Cell& CQELTable::CellAt(int index) {
    if (index < 0 || index >= GetCellCount())
        AfxThrowInvalidArgException();
    return m_cells[size_t(index)];
}

CQELObject* CQELTable::GetCellObjectAt(int index) const {
    if (index < 0 || index >= GetCellCount())
        return nullptr;
    return ObjectOf(m_cells[size_t(index)].content);
}

// An index outside the grid means the caption, so kCaptionIndex can be passed straight in.
CQELObject* CQELTable::GetCellObject(const int& index) const {
    if (index < 0 || index >= GetCellCount())
        return GetCaptionObject();
    return ObjectOf(m_cells[size_t(index)].content);
}

CQELObject* CQELTable::GetCaptionObject() const {
    return ObjectOf(m_caption);
}

void CQELTable::SetCaptionObject(CQELObject* caption) {
    // The old caption is not deleted. It loses its group only if that group is this table.
    if (CQELObject* old = GetCaptionObject(); old && old->GetEnclosingGroup() == this)
        old->SetEnclosingGroup(nullptr);
    m_caption = caption;
    if (caption) {
        caption->SetEnclosingGroup(this);
        Places().MarkStale();
    }
    RecalcBounds();
}

// The sum is clamped to the grid: in a 2 by 2 table column 5, row 5 gives 15 and so cell 3.
int CQELTable::GetCellIndex(int column, int row) const {
    const int count = GetCellCount();
    return std::clamp(column + row * m_columns, 0, std::max(count - 1, 0));
}

int CQELTable::GetCellRow(int index) const {
    const int count = GetCellCount();
    if (count == 0)
        return 0;
    // Equals index / columns for a full grid: cell 7 of 3 rows by 4 columns gives 7 * 3 / 12 =
    // 1.75, so row 1. The double keeps the product from overflowing.
    return int(double(index) * m_rows / count);
}

int CQELTable::GetCellColumn(int index) const {
    return m_columns == 0 ? 0 : index % m_columns;
}

// The caption is tested before the cells, and of several cells with the same object the first one
// wins.
int CQELTable::FindCellObject(const CQELObject* object) const {
    if (!object)
        return kNoCell;
    if (object == GetCaptionObject())
        return kCaptionIndex;
    for (int i = 0; i < GetCellCount(); ++i)
        if (GetCellObjectAt(i) == object)
            return i;
    return kNoCell;
}

DWORD CQELTable::GetCellFlags(int index) const {
    // A negative index reads the caption's flags; one past the grid throws in CellAt.
    return index < 0 ? m_captionFlags : CellAt(index).flags;
}

COLORREF CQELTable::GetCellColor(const CQELObject* object) const {
    const int index = FindCellObject(object);
    // The caption and objects that are not in the table have no cell colour and give COLORREF(-1).
    if (index < 0)
        return COLORREF(-1);
    const Cell& cell = m_cells[size_t(index)];
    return (cell.flags & kNoBackground) ? GetBackgroundColour() : cell.colour;
}

COLORREF CQELTable::GetGridColour() const {
    return (m_tableFlags & kNoBorderColour) ? kGridGrey : m_borderColour;
}

bool CQELTable::IsMergedCell(int index) const {
    return (CellAt(index).flags & kCellCovered) != 0;
}

// In a covered cell the span is not a size but the position of the covering cell, cx its column
// and cy its row. With 4 columns, {1, 2} leads to cell 2 * 4 + 1 = 9. Other cells resolve to
// themselves.
int CQELTable::ResolveMergedCell(int index) const {
    if (index < 0 || index >= GetCellCount())
        return index;
    const Cell& cell = m_cells[size_t(index)];
    if (!(cell.flags & kCellCovered))
        return index;
    // A damaged file's span may name a cell past any int: none then.
    const int64_t covering = int64_t(cell.span.cy) * m_columns + cell.span.cx;
    return covering >= INT32_MIN && covering <= INT32_MAX ? int(covering) : kNoCell;
}

SIZE CQELTable::GetCaptionSize() const {
    // The fixed-size flag on the table or on the caption makes the stored size win over the
    // caption's bounds.
    if ((m_tableFlags & kFixedSize) || (m_captionFlags & kFixedSize))
        return m_captionSize;
    const CQELObject* caption = GetCaptionObject();
    if (!caption)
        return SIZE{5, 20};
    const RECT bounds = caption->GetPenBoundRect();
    // A damaged caption's bounds wrap (see WrappingSub).
    return SIZE{WrappingSub(bounds.right, bounds.left), WrappingSub(bounds.bottom, bounds.top)};
}

// The caption does not count here, unlike in FindCellObject.
bool CQELTable::IsCellObject(const CQELObject* object) const {
    if (!object)
        return false;
    for (int i = 0; i < GetCellCount(); ++i)
        if (GetCellObjectAt(i) == object)
            return true;
    return false;
}

// A form number of -1 counts the controls of all forms. Nested tables are not entered.
int CQELTable::CountFormCells(int formNumber) const {
    int count = 0;
    for (int i = 0; i < GetCellCount(); ++i) {
        const CQELObject* object = GetCellObjectAt(i);
        const CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
        if (IsFormControl(geometry) && (formNumber == -1 || FormNumberOf(geometry) == formNumber))
            ++count;
    }
    return count;
}

int CQELTable::GetFirstFormNumber() const {
    for (int i = 0; i < GetCellCount(); ++i) {
        const CQELObject* object = GetCellObjectAt(i);
        const CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
        if (IsFormControl(geometry))
            return FormNumberOf(geometry);
    }
    return -1;
}

// ---- Merged cells -----------------------------------------------------------------

SIZE CQELTable::SetCellSpan(int index, int extraColumns, int extraRows) {
    // A covered cell cannot start a block of its own; it answers {0, 0} and nothing changes.
    if (index < 0 || index >= GetCellCount() || (m_cells[size_t(index)].flags & kCellCovered))
        return SIZE{0, 0};
    const int column = GetCellColumn(index);
    const int row = GetCellRow(index);
    // The block is cut at the grid's edge. With 4 columns, cell 1 and 5 extra columns give min(5,
    // 4 - 1 - 1) = 2, so cells 1 to 3 are merged and {2, 0} is returned.
    extraColumns = std::min(extraColumns, m_columns - column - 1);
    extraRows = std::min(extraRows, m_rows - row - 1);
    for (int r = row; r <= row + extraRows; ++r) {
        for (int c = column; c <= column + extraColumns; ++c) {
            const int i = r * m_columns + c;
            if (i < 0 || i >= GetCellCount())
                continue;
            Cell& cell = m_cells[size_t(i)];
            // A block that overlaps an older one dissolves the whole older block first; otherwise
            // cells outside the new block would still point at a covering cell that is gone.
            if (cell.flags & kCellCovering) {
                ClearCellSpan(i);
            } else if (cell.flags & kCellCovered) {
                const int64_t covering = int64_t(cell.span.cy) * m_columns + cell.span.cx;
                ClearCellSpan(int(std::clamp<int64_t>(covering, 0, GetCellCount() - 1)));
            }
            // Marks the cell as covered and stores the position of the covering cell, column
            // first.
            cell.span = SIZE{column, row};
            cell.flags |= kCellCovered;
        }
    }
    // The loop marked the first cell as covered too; here it gets the real span and becomes the
    // covering cell, or a plain cell again when nothing extra is merged.
    Cell& cell = m_cells[size_t(index)];
    cell.span = SIZE{extraColumns, extraRows};
    if (extraColumns > 0 || extraRows > 0)
        cell.flags = (cell.flags & ~kCellCovered) | kCellCovering;
    else
        cell.flags &= ~(kCellCovered | kCellCovering);
    return cell.span;
}

void CQELTable::ClearCellSpan(int index) {
    if (index < 0 || index >= GetCellCount())
        return;
    Cell& cell = m_cells[size_t(index)];
    // A covered cell frees itself alone and the rest of its block stays merged. Dissolving a whole
    // block needs the index of its covering cell.
    if (cell.flags & kCellCovered) {
        cell.flags &= ~kCellCovered;
        cell.span = SIZE{0, 0};
        return;
    }
    const int column = GetCellColumn(index);
    const int row = GetCellRow(index);
    // A damaged file's span may reach past any int.
    const int lastRow = int(std::min<int64_t>(int64_t(row) + cell.span.cy, m_rows - 1));
    const int lastColumn = int(std::min<int64_t>(int64_t(column) + cell.span.cx, m_columns - 1));
    for (int r = row; r <= lastRow; ++r) {
        for (int c = column; c <= lastColumn; ++c) {
            Cell& member = m_cells[size_t(r * m_columns + c)];
            member.span = SIZE{0, 0};
            member.flags &= ~(kCellCovered | kCellCovering);
        }
    }
}

// ---- Grid size ------------------------------------------------------------------------

void CQELTable::DetachDropped(const Cell& cell) {
    // The object is not deleted; it just stops naming this table as its group.
    if (CQELObject* object = ObjectOf(cell.content))
        object->SetEnclosingGroup(nullptr);
}

int CQELTable::SetGridSize(int rows, int columns, bool keepCurrent) {
    const int oldCount = GetCellCount();
    const int oldRows = m_rows;
    const int oldColumns = m_columns;
    // The current cell's row and column are worked out before the grid size changes, as its index
    // has meaning only with the old column count.
    const int currentRow = oldCount > 0 ? int(double(m_currentCell) * oldRows / oldCount) : 0;
    const int currentColumn = oldColumns != 0 ? m_currentCell % oldColumns : 0;
    const bool currentInside = m_currentCell >= 0 && m_currentCell < oldCount;

    m_rows = std::clamp(rows, kMinGridSize, kMaxGridSize);
    m_columns = std::clamp(columns, kMinGridSize, kMaxGridSize);
    const int newCount = m_rows * m_columns;
    if (newCount == oldCount)
        return oldCount;

    // Rebuild row by row from the old grid; only whole rows of the old
    // column count are carried over.
    const int columnInsert = keepCurrent && currentInside ? currentColumn : oldColumns;
    // With keepCurrent new rows and columns go in before the current cell, otherwise at the end.
    // When the grid shrinks nothing is inserted, and the last rows or columns fall away.
    const int rowInsert = keepCurrent && currentInside ? currentRow : oldRows;
    const int addedColumns = std::max(m_columns - oldColumns, 0);
    const int addedRows = std::max(m_rows - oldRows, 0);
    std::vector<Cell> grid;
    grid.reserve(size_t(newCount));
    std::vector<bool> kept(size_t(oldCount), false);
    auto oldRowAt = [&](int newRow) {
        if (newRow < rowInsert)
            return newRow;
        if (newRow < rowInsert + addedRows)
            return -1;
        return newRow - addedRows;
    };
    // Maps a new column to the old one it takes its cells from, or to -1 for a blank one. Growing
    // from 3 to 5 columns at column 1 maps 0 to 0, 1 and 2 to -1, 3 to 1 and 4 to 2.
    auto oldColumnAt = [&](int newColumn) {
        if (newColumn < columnInsert)
            return newColumn;
        if (newColumn < columnInsert + addedColumns)
            return -1;
        return newColumn - addedColumns;
    };
    for (int r = 0; r < m_rows; ++r) {
        const int oldRow = oldRowAt(r);
        for (int c = 0; c < m_columns; ++c) {
            const int oldColumn = oldColumnAt(c);
            const int oldIndex = oldRow * oldColumns + oldColumn;
            if (oldRow < 0 || oldColumn < 0 || oldRow >= oldRows || oldColumn >= oldColumns ||
                oldIndex >= oldCount) {
                grid.emplace_back();
                continue;
            }
            grid.push_back(m_cells[size_t(oldIndex)]);
            kept[size_t(oldIndex)] = true;
        }
    }
    // Objects in cells that found no place in the new grid let go of the table.
    for (int i = 0; i < oldCount; ++i)
        if (!kept[size_t(i)])
            DetachDropped(m_cells[size_t(i)]);
    m_cells = std::move(grid);
    // The remaining cells may have new indices, so the index of places no longer fits.
    if (oldCount > 0)
        Places().MarkStale();

    if (oldCount > 0) {
        const int common = std::min(oldCount, newCount);
        // Covered marks go first, because they name positions in the old grid and SetCellSpan
        // would follow them to the wrong blocks.
        for (int i = 0; i < common; ++i)
            if (m_cells[size_t(i)].flags & kCellCovered)
                ClearCellSpan(i);
        // The covering cells then lay their blocks out again, cut to the new grid. The span is
        // passed as two values because SetCellSpan overwrites it while it works.
        for (int i = 0; i < common; ++i) {
            const Cell& cell = m_cells[size_t(i)];
            if (cell.flags & kCellCovering)
                SetCellSpan(i, cell.span.cx, cell.span.cy);
        }
    }
    // The current cell keeps its row and column under a new index: row 1, column 1 is cell 4 with
    // 3 columns and cell 6 with 5. If that position is gone the caption becomes current.
    m_currentCell = currentRow < m_rows && currentColumn < m_columns && m_currentCell >= 0
                        ? currentRow * m_columns + currentColumn
                        : kCaptionIndex;
    RecalcBounds();
    return newCount;
}

// ---- Cell objects -----------------------------------------------------------------------

bool CQELTable::IsEnclosingGeometry(const CQELGeometry* geometry) const {
    if (!geometry)
        return false;
    // The climb is no longer than the object table, so links that loop end it.
    const CQELGeometry* level = this;
    // Climbs from this table through its owner object to the group around it, and so on outwards.
    // The table itself counts as enclosing, which is how SetCell keeps a table out of its own
    // cells.
    for (int steps = CQELObject::GetCount() + 1; level && steps > 0; --steps) {
        if (level == geometry)
            return true;
        const CQELObject* owner = level->GetOwnerObject();
        level = owner ? owner->GetEnclosingGroup() : nullptr;
    }
    return false;
}

// Puts an object, or null, into a cell. Answers -1 for a bad index, the released object's position
// on the current page when one was put there, and 0 otherwise, including when the object is
// refused.
int CQELTable::SetCell(int index, CQELObject* object, bool recalc) {
    if (index < 0 || index >= GetCellCount())
        return -1;
    if (object) {
        // Attached objects are refused, and so is a geometry that encloses this table, since that
        // would close a ring.
        if (object->GetAttachedTo() || IsEnclosingGeometry(object->GetGeometry()))
            return 0;
        object->SetEnclosingGroup(this);
        Places().MarkStale();
    }
    Cell& cell = m_cells[size_t(index)];
    CQELObject* previous = ObjectOf(cell.content);
    // Written before the uses are counted, so the count below no longer includes this cell.
    cell.content = object;
    int position = 0;
    CQELObject* released = nullptr;
    // An object that still lies in another cell, in the caption or in a nested table stays where
    // it is; only one without further uses goes to the page.
    if (previous && previous != object && CountObjectUses(previous) == 0) {
        released = previous;
        if (previous->GetEnclosingGroup() == this)
            previous->SetEnclosingGroup(nullptr);
        // During a reset there is no page to take the object, so it just loses its group.
        if (CQELScene* page = CQELMain::IsResetting() ? nullptr : GetCurrentScene()) {
            page->AddObject(previous);
            position = page->FindObject(previous);
        }
    }
    if (recalc) {
        RecalcBounds();
        // The table around this one is laid out after it, as it depends on this table's new size.
        // A released table is laid out for itself.
        CQELGeometry* around = m_owner ? m_owner->GetEnclosingGroup() : nullptr;
        if (CQELTable* outer = AsTable(around))
            outer->RecalcBounds();
        if (CQELTable* releasedTable = released ? AsTable(released->GetGeometry()) : nullptr)
            releasedTable->RecalcBounds();
    }
    return position;
}

int CQELTable::InsertCell(int index, CQELObject* object, bool recalc) {
    const int count = GetCellCount();
    // An index equal to the count passes: the object then goes straight to the pushed-out slot and
    // on to the page.
    if (index < 0 || index > count || count == 0)
        return 0;
    // The object must not belong to a group yet; one that does has to be released first.
    if (!object || object->GetGeometry() == this || object->GetEnclosingGroup())
        return 0;
    object->SetEnclosingGroup(this);
    Places().MarkStale();
    // Only the objects shift; the last one is pushed out of the grid.
    CellContent pushed = m_cells[size_t(count - 1)].content;
    // Runs from the end so that no content is overwritten before it has moved. Inserting X at 1
    // into A B C D gives A X B C and pushes D out. Colours, flags and spans stay with their cells.
    for (int i = count - 1; i > index; --i)
        m_cells[size_t(i)].content = m_cells[size_t(i - 1)].content;
    if (index < count)
        m_cells[size_t(index)].content = object;
    if (index == count)
        pushed = object;
    if (CQELObject* out = ObjectOf(pushed); out && CountObjectUses(out) == 0) {
        out->SetEnclosingGroup(nullptr);
        if (CQELScene* page = GetCurrentScene())
            page->AddObject(out);
    }
    if (recalc)
        RecalcBounds();
    return index;
}

int CQELTable::RemoveObjectFromCells(CQELObject* object, bool recalc) {
    if (!object)
        return GetCellCount();
    // An object may lie in several cells. SetCell releases it onto the current page once its last
    // use is gone.
    for (int i = 0; i < GetCellCount(); ++i)
        if (GetCellObjectAt(i) == object)
            SetCell(i, nullptr, !CQELMain::IsResetting());
    if (object == GetCaptionObject()) {
        if (object->GetEnclosingGroup() == this)
            object->SetEnclosingGroup(nullptr);
        m_caption = static_cast<CQELObject*>(nullptr);
    }
    if (recalc && !CQELMain::IsResetting())
        RecalcBounds();
    return GetCellCount();
}

// Bypasses SetCell, so there is no release and no layout; CutRingsBelow calls this while other
// rings may still exist, and a layout could then run through them.
int CQELTable::RemoveMember(CQELObject* object) {
    // Cutting a ring of nested tables: the cell empties and nothing is
    // released, as the load keeps the pages as they were stored.
    if (!object)
        return GetCellCount();
    for (Cell& cell : m_cells)
        if (ObjectOf(cell.content) == object)
            cell.content = static_cast<CQELObject*>(nullptr);
    if (object->GetEnclosingGroup() == this)
        object->SetEnclosingGroup(nullptr);
    return GetCellCount();
}

void CQELTable::RemoveObjectFromAllTables(CQELObject* object) {
    if (!object)
        return;
    CellPlaces& index = Places();
    // Take also forgets the object, so a second call finds nothing unless the index has been
    // rebuilt meanwhile.
    std::vector<CellPlaces::Place> places = index.Take(object);
    // Only places that still hold the object count; the tables in the order
    // of the geometry table.
    std::erase_if(places, [&](const CellPlaces::Place& place) {
        // Exists is asked first, because a place may name a table that has been destroyed.
        return !index.Exists(place.table) ||
               (place.index == kCaptionIndex ? place.table->GetCaptionObject()
                                             : place.table->GetCellObjectAt(place.index)) != object;
    });
    if (places.empty())
        return;
    // Sorting also brings the places of one table together, which the grouping below needs to lay
    // each table out once.
    std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
        return a.table->GetRegistryIndex() < b.table->GetRegistryIndex();
    });
    const bool resetting = CQELMain::IsResetting();
    for (size_t first = 0; first < places.size();) {
        CQELTable* table = places[first].table;
        size_t end = first;
        for (; end < places.size() && places[end].table == table; ++end) {
            // Written directly rather than through SetCell, which would put the departing object
            // onto a page.
            if (places[end].index == kCaptionIndex)
                table->m_caption = static_cast<CQELObject*>(nullptr);
            else
                table->m_cells[size_t(places[end].index)].content =
                    static_cast<CQELObject*>(nullptr);
        }
        first = end;
        if (object->GetEnclosingGroup() == table)
            object->SetEnclosingGroup(nullptr);
        if (resetting)
            continue;
        // The emptied table and every table around it are laid out again,
        // inner ones first.
        CQELGeometry* level = table;
        // The same bound as in IsEnclosingGeometry, so a loop in the links ends the climb.
        for (int steps = CQELObject::GetCount() + 1; level && steps > 0; --steps) {
            if (CQELTable* around = AsTable(level))
                around->RecalcBounds();
            const CQELObject* owner = level->GetOwnerObject();
            level = owner ? owner->GetEnclosingGroup() : nullptr;
        }
    }
    // A table object that leaves its cells is laid out for itself again.
    if (CQELTable* released = resetting ? nullptr : AsTable(object->GetGeometry()))
        released->RecalcBounds();
}

void CQELTable::RecalcNestedTables() {
    for (int i = 0; i < GetCellCount(); ++i) {
        CQELObject* object = GetCellObjectAt(i);
        if (CQELTable* nested = object ? AsTable(object->GetGeometry()) : nullptr)
            nested->RecalcBounds();
    }
}

// Start at 0 and call until the index is -1. A null result alone means an empty cell, not the end.
// With 4 cells the fifth call sets -1. The caption is not visited.
CQELObject* CQELTable::GetNextMember(int& index) const {
    if (index < 0 || index >= GetCellCount()) {
        index = -1;
        return nullptr;
    }
    CQELObject* object = GetCellObjectAt(index);
    ++index;
    return object;
}

int CQELTable::VisitMembers(int) {
    int index = 0;
    while (index >= 0)
        GetNextMember(index);
    return 0;
}

int CQELTable::TransformMembers(double dx, double dy) {
    for (int i = 0; i < GetCellCount(); ++i)
        if (CQELObject* object = GetCellObjectAt(i))
            object->MoveByPoint(DoublePoint{dx, dy});
    RecalcBounds();
    return 1;
}

int CQELTable::ForEachMemberCall(CQELObject* object) {
    if (object)
        for (int i = 0; i < GetCellCount(); ++i)
            if (CQELObject* cell = GetCellObjectAt(i))
                object->CombineTransform(*cell);
    RecalcBounds();
    return 1;
}

void CQELTable::SetSize(int width, int height) {
    // A size of 0 is stored as 1. Both values are requests, which the layout may raise to the
    // least size the grid needs.
    m_requestedWidth = width == 0 ? 1 : width;
    m_requestedHeight = height == 0 ? 1 : height;
    RecalcBounds();
}

int CQELTable::MoveHandle(int handle, POINT point, int) {
    if (handle < 0 || handle > 3)
        return 0;
    const POINT page = CQELMain::ScreenToModelPoint(point);
    RECT box = m_box;
    // Handles run clockwise from the top left: 0 and 3 move the left edge, 0 and 1 the top one.
    // Just the resulting size is passed on; m_box is left to the layout.
    if (handle == 0 || handle == 3)
        box.left = page.x;
    else
        box.right = page.x;
    if (handle == 0 || handle == 1)
        box.top = page.y;
    else
        box.bottom = page.y;
    // The differences are taken in 64 bits and then limited to the coordinate range, so far-apart
    // edges do not overflow.
    SetSize(SaturateCoordinate(int64_t(box.right) - box.left),
            SaturateCoordinate(int64_t(box.bottom) - box.top));
    return handle;
}

// ---- References ----------------------------------------------------------------------

int CQELTable::ResolveMemberRefs() {
    // The flag lets the work run once; later calls return here, so callers may ask at any time.
    if (!m_needsResolve)
        return 1;
    // An appended project's objects come after the ones already there.
    const long long offset = std::max(CQELMain::GetAppendOffset(kRegistryObjects) - 1, 0);
    auto objectAt = [&](int32_t value) -> CQELObject* {
        // With an append offset of 11 the stored 3 becomes 3 + 10 = 13; an offset of 0 or 1 leaves
        // it at 3. A position outside the object table gives null.
        const long long position = value + offset;
        return position >= 0 && position < CQELObject::GetCount() ? CQELObject::GetAt(int(position))
                                                                  : nullptr;
    };
    for (Cell& cell : m_cells) {
        // A stored 0 means an empty cell, so it is not looked up as an object.
        const auto* stored = std::get_if<StoredIndex>(&cell.content);
        cell.content = stored && stored->value != 0 ? objectAt(stored->value) : nullptr;
    }
    if (const auto* stored = std::get_if<StoredIndex>(&m_caption))
        m_caption = stored->value != 0 ? objectAt(stored->value) : nullptr;
    // Cleared before the steps below, so a call that comes back to this table returns at once.
    m_needsResolve = 0;
    Places().MarkStale();
    // Must come before ValidateCells and the layout, which go through nested tables and would not
    // end in a ring.
    CutRingsBelow(this);
    ValidateCells(nullptr);
    // Cell objects reach a page's list only with their table. Objects that
    // a damaged file names but no cell keeps stay where they were listed.
    for (int i = 0; i < GetCellCount(); ++i) {
        CQELObject* object = GetCellObjectAt(i);
        if (!object)
            continue;
        // The page lists are searched in full, as a cell does not record where its object was
        // listed.
        for (int page = 0; page < CQELScene::GetCount(); ++page)
            if (CQELScene* scene = CQELScene::GetAt(page))
                scene->RemoveObject(object);
    }
    RecalcBounds();
    return 1;
}

int CQELTable::ValidateCells(CQELGeometry* excluded) {
    for (int i = 0; i < GetCellCount(); ++i) {
        CQELObject* object = GetCellObjectAt(i);
        if (!object)
            continue;
        CQELGeometry* geometry = object->GetGeometry();
        // The object must be in the object table and have a geometry that is neither this table
        // nor the one that called. Passing this table down as the excluded one drops a nested
        // table's direct link back to its parent.
        bool keep =
            GetObjectIndex(object) > 0 && geometry && geometry != this && geometry != excluded;
        if (keep) {
            try {
                // A nested geometry that answers 0 or throws a CException costs its own cell, not
                // the whole load.
                keep = geometry->ValidateCells(this) != 0;
            } catch (const CException&) {
                keep = false;
            }
        }
        // Goes through SetCell, so an object without further uses gets a place on the current
        // page.
        if (!keep)
            SetCell(i, nullptr, true);
    }
    return GetCellCount();
}

// Counts the caption, the cells and whatever the cells' geometries hold, at any depth; one object
// in two cells counts twice. SetCell and InsertCell release an object only at 0. Ends only because
// rings have been cut.
int CQELTable::CountObjectUses(const CQELObject* object) const {
    int uses = object && object == GetCaptionObject() ? 1 : 0;
    for (int i = 0; i < GetCellCount(); ++i) {
        const CQELObject* cell = GetCellObjectAt(i);
        if (!cell)
            continue;
        if (cell == object)
            ++uses;
        const CQELGeometry* geometry = cell->GetGeometry();
        if (geometry && geometry != this)
            uses += geometry->CountObjectUses(object);
    }
    return uses;
}

// Matches by geometry instead of by object and goes down into nested tables alone; other
// containers are not searched.
int CQELTable::CountGeometryUses(const CQELGeometry* geometry) const {
    const CQELObject* caption = GetCaptionObject();
    int uses = caption && caption->GetGeometry() == geometry ? 1 : 0;
    for (int i = 0; i < GetCellCount(); ++i) {
        const CQELObject* cell = GetCellObjectAt(i);
        const CQELGeometry* inner = cell ? cell->GetGeometry() : nullptr;
        if (!inner)
            continue;
        if (inner == geometry)
            ++uses;
        if (inner != this && inner->GetKind() == kKindTable)
            uses += inner->CountGeometryUses(geometry);
    }
    return uses;
}

// ---- Copies ---------------------------------------------------------------------------

void CQELTable::CopyTableFrom(const CQELTable& source, bool deep, CQELGeometry* enclosing) {
    // The source must hold pointers before it is read, as stored numbers would be copied as empty
    // cells. The const_cast is needed because resolving changes the source.
    const_cast<CQELTable&>(source).ResolveMemberRefs();
    m_reserved1 = source.m_reserved1;
    m_tableFlags = source.m_tableFlags;
    m_transformFlags = source.m_transformFlags;
    m_captionColour = source.m_captionColour;
    m_captionFlags = source.m_captionFlags;
    m_captionSize = source.m_captionSize;
    m_borderWidth = source.m_borderWidth;
    m_cellSpacing = source.m_cellSpacing;
    m_cellPadding = source.m_cellPadding;
    m_reserved2 = source.m_reserved2;
    m_requestedWidth = source.m_requestedWidth;
    m_requestedHeight = source.m_requestedHeight;
    m_needsResolve = source.m_needsResolve;
    m_borderColour = source.m_borderColour;
    SetStrokeColor(source.GetStrokeColor());
    m_caption = static_cast<CQELObject*>(nullptr);

    // Emptied first so that SetGridSize finds no old grid and builds blank cells; otherwise it
    // would carry the current ones over.
    m_rows = 0;
    m_columns = 0;
    m_cells.clear();
    SetGridSize(std::max(source.m_rows, 1), std::max(source.m_columns, 1), false);
    const int count = std::min(GetCellCount(), source.GetCellCount());
    for (int i = 0; i < count; ++i) {
        const Cell& from = source.m_cells[size_t(i)];
        Cell& to = m_cells[size_t(i)];
        to.colour = from.colour;
        to.flags = from.flags;
        to.size = from.size;
        to.span = from.span;
    }
    // The cells are filled without a layout each: a layout depends only on
    // the cells and the grid (the requested size it raises to the least one
    // depends on the grid alone), so the one at the end gives what a layout
    // after every cell would, without a whole-table layout per cell.
    if (deep) {
        for (int i = 0; i < count; ++i) {
            const CQELObject* object = source.GetCellObjectAt(i);
            if (!object)
                continue;
            // Each cell gets an object of its own. SetCell names this table as the group, and the
            // line after it sets the group the caller asked for.
            auto* copy = new CQELObject(*object);
            SetCell(i, copy, false);
            copy->SetEnclosingGroup(enclosing);
        }
        if (const CQELObject* caption = source.GetCaptionObject()) {
            auto* copy = new CQELObject(*caption);
            m_caption = copy;
            // Needed by hand because the caption is assigned without SetCaptionObject.
            Places().MarkStale();
            copy->SetEnclosingGroup(enclosing);
        }
    } else {
        // SetCell makes this table the group of the shared objects for a moment; the loop below
        // hands them to the requested group. It reads the cells again because SetCell may have
        // refused an object.
        for (int i = 0; i < count; ++i)
            SetCell(i, source.GetCellObjectAt(i), false);
        // The shared objects stay with the source, which deletes them.
        for (int i = 0; i < count; ++i)
            if (CQELObject* object = GetCellObjectAt(i))
                object->SetEnclosingGroup(enclosing);
        if (CQELObject* caption = source.GetCaptionObject())
            caption->SetEnclosingGroup(enclosing);
    }
    // The copy is laid out before the table around it, which depends on its size.
    RecalcBounds();
    if (count > 0)
        if (CQELTable* outer = AsTable(m_owner ? m_owner->GetEnclosingGroup() : nullptr))
            outer->RecalcBounds();
}

// ---- Kind table and page-object services ------------------------------------------

GeometryKindEntry TableGeometryKind() {
    GeometryKindEntry entry;
    entry.kind = CQELGeometry::kKindTable;
    entry.traits = kGeometryTraitOwnRecord | kGeometryTraitContainer;
    entry.runtimeClass = RUNTIME_CLASS(CQELTable);
    // Makes an empty default table and reads nothing from the archive.
    entry.create = [](CArchive&, int) -> CQELGeometry* { return new CQELTable; };
    // A deep copy, so the new page object does not share cell objects with the source. A geometry
    // that is not a table gives null.
    entry.copy = [](const CQELGeometry& source, CQELObject*) -> CQELGeometry* {
        const auto* table = dynamic_cast<const CQELTable*>(&source);
        return table ? new CQELTable(*table, true) : nullptr;
    };
    return entry;
}

void InstallTableObjectServices() {
    // Takes the current services, changes one entry and installs them again, so hooks set by
    // others survive. Until this has run, this hook does not take deleted objects out of their
    // cells.
    ObjectShapeServices services = GetObjectShapeServices();
    services.removeObjectFromTables = &CQELTable::RemoveObjectFromAllTables;
    InstallObjectShapeServices(services);
}
