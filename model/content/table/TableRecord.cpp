// The table's record after the base geometry record: the cells with their
// object indices, colours, flags, sizes and merge data, the caption, the grid
// and the table's own settings. Object indices are kept as they are read and
// become objects once the project's objects exist (ResolveMemberRefs).
#include "model/content/table/Table.h"

#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "model/object/QELObject.h"
#include "platform/base/CArchive.h"

namespace {

constexpr int kBaseRecordFailed = 1;
// The size a cell of an old record gets.
constexpr SIZE kOldCellSize = {10, 10};

// Colours are stored red, green, blue.
void WriteColour(CArchive& archive, COLORREF colour) {
    archive << BYTE(GetRValue(colour)) << BYTE(GetGValue(colour)) << BYTE(GetBValue(colour));
}

COLORREF ReadColour(CArchive& archive) {
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    archive >> red >> green >> blue;
    return RGB(red, green, blue);
}

ULONGLONG CellRecordSize(int version) {
    return 4 + 3 + 4 + (version >= kTableCellSizesFrom ? 16 : 0);
}

bool IsGridSize(int32_t value) {
    return value >= CQELTable::kMinGridSize && value <= CQELTable::kMaxGridSize;
}

} // namespace

int CQELTable::Write(CArchive& archive, int version) {
    if (CQELGeometry::Write(archive, version) != 0)
        return kBaseRecordFailed;
    ResolveMemberRefs();
    archive << m_reserved1 << int32_t(m_cells.size());
    for (const Cell& cell : m_cells) {
        archive << int32_t(GetObjectIndex(GetCellObjectAt(int(&cell - m_cells.data()))));
        WriteColour(archive, cell.colour);
        archive << uint32_t(cell.flags);
        if (version >= kTableCellSizesFrom)
            archive << int32_t(cell.size.cx) << int32_t(cell.size.cy) << int32_t(cell.span.cx)
                    << int32_t(cell.span.cy);
    }
    archive << int32_t(GetObjectIndex(GetCaptionObject()));
    archive << m_rows << m_columns << m_requestedWidth << m_requestedHeight;
    WriteColour(archive, m_borderColour);
    WriteColour(archive, m_captionColour);
    WriteColour(archive, m_borderColour);
    archive << uint32_t(m_tableFlags) << m_borderWidth << m_cellSpacing << m_cellPadding
            << m_reserved2;
    return 0;
}

int CQELTable::Read(CArchive& archive, int version) {
    if (CQELGeometry::Read(archive, version) != 0)
        return kBaseRecordFailed;
    const int32_t reserved1 = ReadInt(archive);
    const int32_t count = ReadInt(archive);
    // A grid holds at most 99 x 99 cells; the count is checked against the
    // bytes left before anything is allocated, and against the grid below.
    if (count < 1 || count > kMaxGridSize * kMaxGridSize ||
        ULONGLONG(count) > archive.GetBytesLeft() / CellRecordSize(version))
        return kResultReadFailure;
    std::vector<Cell> cells(static_cast<size_t>(count));
    for (Cell& cell : cells) {
        cell.content = StoredIndex{ReadInt(archive)};
        cell.colour = ReadColour(archive);
        cell.flags = ReadWord(archive);
        if (version >= kTableCellSizesFrom) {
            cell.size.cx = ReadInt(archive);
            cell.size.cy = ReadInt(archive);
            cell.span.cx = ReadInt(archive);
            cell.span.cy = ReadInt(archive);
        } else {
            cell.size = kOldCellSize;
            cell.span = SIZE{0, 0};
        }
    }
    const int32_t caption = ReadInt(archive);
    const int32_t rows = ReadInt(archive);
    const int32_t columns = ReadInt(archive);
    if (!IsGridSize(rows) || !IsGridSize(columns) || rows * columns != count)
        return kResultReadFailure;
    // Drop the cells of the empty grid the table was built with; their
    // objects are none.
    m_reserved1 = reserved1;
    m_cells = std::move(cells);
    m_caption = StoredIndex{caption};
    m_rows = rows;
    m_columns = columns;
    m_requestedWidth = ReadInt(archive);
    m_requestedHeight = ReadInt(archive);
    m_borderColour = ReadColour(archive);
    m_captionColour = ReadColour(archive);
    ReadColour(archive); // the border colour again
    m_tableFlags = ReadWord(archive);
    m_borderWidth = ReadInt(archive);
    m_cellSpacing = ReadInt(archive);
    m_cellPadding = ReadInt(archive);
    m_reserved2 = ReadInt(archive);
    m_needsResolve = 1;
    return 0;
}

int CQELTable::WriteRecord(CArchive& archive, int version, DWORD) {
    return Write(archive, version);
}

int CQELTable::ReadRecord(CArchive& archive, int version, DWORD) {
    return Read(archive, version);
}
