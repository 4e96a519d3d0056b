// The geometry of a page object that shows a grid of cells. Each cell holds
// at most one ordinary page object (a nested table included), and the table
// may hold one more as its caption. The table keeps per-cell colour, stored
// size, flags and merge data, lays the cell objects out into the grid, draws
// the grid and stores itself in the geometry section. Cell objects name the
// table as their enclosing geometry; the table owns and deletes them.
#pragma once

#include "model/geometry/GeometryKinds.h"
#include "model/geometry/QELGeometry.h"

#include <cstdint>
#include <variant>
#include <vector>

class CArchive;
class CDC;
class CQELObject;

class CQELTable : public CQELGeometry {
    DECLARE_DYNAMIC(CQELTable)

public:
    static constexpr const char* kTypeName = "Table";
    static constexpr int kMinGridSize = 1;
    static constexpr int kMaxGridSize = 99;
    static constexpr DWORD kPlacementTypeWord = 1798;

    // Bits of a cell's flag word and of the caption's.
    static constexpr DWORD kCellUseTableAlign = 0x2;
    static constexpr DWORD kAlignLeft = 0x4;
    static constexpr DWORD kAlignCentre = 0x8;
    static constexpr DWORD kAlignRight = 0x10;
    static constexpr DWORD kAlignTop = 0x40;
    static constexpr DWORD kAlignMiddle = 0x80;
    static constexpr DWORD kAlignBottom = 0x100;
    static constexpr DWORD kNoBackground = 0x200;
    static constexpr DWORD kFixedSize = 0x400;
    static constexpr DWORD kCellCovered = 0x800;
    static constexpr DWORD kCellCovering = 0x1000;
    static constexpr DWORD kCellWidthPercent = 0x4000;
    static constexpr DWORD kCellHeightPercent = 0x8000;
    // Bits of the table's own word that differ from the cell word.
    static constexpr DWORD kNoBorderColour = 0x800;
    static constexpr DWORD kTableWidthPercent = 0x1000;
    static constexpr DWORD kTableHeightPercent = 0x2000;

    static constexpr DWORD kNewCellFlags = 0x28A;
    static constexpr DWORD kNewTableFlags = 0x288;
    static constexpr COLORREF kWhite = 0xFFFFFF;
    static constexpr COLORREF kGridGrey = 0xC0C0C0;

    // Current-cell values that are no cell.
    static constexpr int kCaptionIndex = -1;
    static constexpr int kNoCell = -2;

    // An object index read from a record, which ResolveMemberRefs turns into
    // an object once the project's objects exist.
    struct StoredIndex {
        int32_t value = 0;
    };
    // A cell's object, or its stored index while the table is unresolved;
    // null is an empty cell.
    using CellContent = std::variant<CQELObject*, StoredIndex>;

    struct Cell {
        CellContent content = static_cast<CQELObject*>(nullptr);
        COLORREF colour = kWhite;
        DWORD flags = kNewCellFlags;
        SIZE size = {0, 0};
        // Covering cell: extra columns and rows; covered cell: the column and
        // row of its covering cell.
        SIZE span = {0, 0};
    };

    // An empty 2 x 2 table.
    CQELTable();
    // A copy of the source; `deep` copies the cell objects too.
    CQELTable(const CQELTable& source, bool deep);
    ~CQELTable() override;

    // ---- Grid and cells -------------------------------------------------

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    int GetCellCount() const { return int(m_cells.size()); }
    const Cell& GetCell(int index) const { return CellAt(index); }
    bool NeedsResolve() const { return m_needsResolve != 0; }
    // The resolved object of the cell; null for an empty or unresolved cell
    // and for an index outside the cells.
    CQELObject* GetCellObjectAt(int index) const;
    // The cell's object, or the caption for an index outside the cells.
    CQELObject* GetCellObject(const int& index) const;
    CQELObject* GetCaptionObject() const;
    void SetCaptionObject(CQELObject* caption);

    int GetCellIndex(int column, int row) const;
    int GetCellRow(int index) const;
    int GetCellColumn(int index) const;
    int SetCurrentCell(int index) {
        m_currentCell = index;
        return 1;
    }
    int GetCurrentCell() const { return m_currentCell; }
    int FindCellObject(const CQELObject* object) const;
    DWORD GetCellFlags(int index) const;
    void SetCellFlags(int index, DWORD flags) { CellAt(index).flags = flags; }
    void SetCellColour(int index, COLORREF colour) { CellAt(index).colour = colour; }
    void SetCellSize(int index, SIZE size) { CellAt(index).size = size; }
    // -1 for the caption and objects in no cell; else 0x00BBGGRR.
    COLORREF GetCellColor(const CQELObject* object) const;
    bool IsMergedCell(int index) const;
    int ResolveMergedCell(int index) const;
    SIZE GetCaptionSize() const;
    SIZE SetCellSpan(int index, int extraColumns, int extraRows);
    void ClearCellSpan(int index);

    int SetGridSize(int rows, int columns, bool keepCurrent);
    int ResizeGrid(int deltaRows, int deltaColumns, int flag) {
        return SetGridSize(m_rows + deltaRows, m_columns + deltaColumns, flag == 0);
    }
    // Refused: nothing in the program appends cells to a table.
    int AppendCell(CQELObject*, bool) { return 0; }
    int SetCell(int index, CQELObject* object, bool recalc);
    int InsertCell(int index, CQELObject* object, bool recalc);
    int RemoveObjectFromCells(CQELObject* object, bool recalc);
    bool IsCellObject(const CQELObject* object) const;
    int CountFormCells(int formNumber) const;
    int GetFirstFormNumber() const;
    void RecalcNestedTables();
    void CopyTableFrom(const CQELTable& source, bool deep, CQELGeometry* enclosing);
    static void RemoveObjectFromAllTables(CQELObject* object);

    // ---- Fields ---------------------------------------------------------

    DWORD GetTableFlags() const override { return m_tableFlags; }
    void SetTableFlags(DWORD flags) { m_tableFlags = flags; }
    DWORD GetCaptionFlags() const { return m_captionFlags; }
    void SetCaptionFlags(DWORD flags) { m_captionFlags = flags; }
    COLORREF GetCaptionColour() const { return m_captionColour; }
    SIZE GetStoredCaptionSize() const { return m_captionSize; }
    void SetStoredCaptionSize(SIZE size) { m_captionSize = size; }
    int GetBorderWidth() const override { return m_borderWidth; }
    void SetBorderWidth(int width) { m_borderWidth = width; }
    COLORREF GetBorderColour() const { return m_borderColour; }
    void SetBorderColour(COLORREF colour) { m_borderColour = colour; }
    // The border colour, or grey when the table has no border colour.
    COLORREF GetGridColour() const override;
    int GetCellSpacing() const { return m_cellSpacing; }
    void SetCellSpacing(int spacing) { m_cellSpacing = spacing; }
    int GetCellPadding() const { return m_cellPadding; }
    void SetCellPadding(int padding) { m_cellPadding = padding; }
    int GetRequestedWidth() const { return m_requestedWidth; }
    int GetRequestedHeight() const { return m_requestedHeight; }
    float GetColumnScale() const { return m_columnScale; }
    float GetRowScale() const { return m_rowScale; }
    // The base colour, which is the table's background.
    COLORREF GetBackgroundColour() const { return GetStrokeColor(); }
    int32_t GetReserved1() const { return m_reserved1; }
    int32_t GetReserved2() const { return m_reserved2; }

    // ---- Layout (sizes in page units; negative natural sizes are fixed) --

    // The two axes of the grid: across the columns (widths) and down the
    // rows (heights).
    enum class Axis { kAcross, kDown };
    int GetCellNaturalWidth(int index) const;
    int GetCellNaturalHeight(int index) const;
    int GetColumnNaturalWidth(int column) const;
    int GetRowNaturalHeight(int row) const;
    struct SizeSums {
        int total = 0;
        int automatic = 0;
        int fixed = 0;
        int automaticCount = 0;
    };
    SizeSums SumColumnWidths() const;
    SizeSums SumRowHeights() const;
    // Both sums in one walk over the cells, row by row, measuring each cell
    // once: what the layout runs on every change of a cell.
    void SumNaturalSizes(SizeSums& columns, SizeSums& rows) const;
    int GetColumnWidth(int column, float* carry) const;
    int GetRowHeight(int row, float* carry) const;
    int GetCellSpanWidth(int index, float* carry) const;
    int GetCellSpanHeight(int index, float* carry) const;
    void PlaceCellObject(int index, double x, double y, double width, double height);
    int DrawGrid(CDC* dc, CQELObject* tableObject);
    // The grid and cells (DrawGrid) drawn for the table's object.
    int DrawContent(CQELObject* object, CDC* dc, const RECT&, const RECT&, const SIZE*, CDC*,
                    bool) override {
        return DrawGrid(dc, object);
    }
    // A cell that is not covered and its rectangle in the table's box
    // coordinates, as the drawing lays the grid out.
    struct CellRect {
        int index = 0;
        RECT rect = {0, 0, 0, 0};
    };
    std::vector<CellRect> GetCellRects() const;

    // ---- Record ---------------------------------------------------------

    int Write(CArchive& archive, int version);
    // 0; 1 when the base record fails; 5 for grid counts the table cannot
    // hold.
    int Read(CArchive& archive, int version);

    // ---- Base operations ------------------------------------------------

    const char* GetTypeName() const override { return kTypeName; }
    void CopyFrom(const CQELGeometry& other) override;
    CQELObject* SetOwnerObject(CQELObject* owner) override;
    CQELObject* GetOwnerObject() const override { return m_owner; }
    int HitTestCell(POINT point) override;
    int MoveHandle(int handle, POINT point, int moveNeighbours) override;
    int RemoveMember(CQELObject* object) override;
    int TransformMembers(double dx, double dy) override;
    int ForEachMemberCall(CQELObject* object) override;
    int GetMemberCount() const override { return GetCellCount(); }
    CQELObject* GetNextMember(int& index) const override;
    void RecalcBounds() override;
    int ResolveMemberRefs() override;
    int ValidateCells(CQELGeometry* excluded) override;
    int CountObjectUses(const CQELObject* object) const override;
    int CountGeometryUses(const CQELGeometry* geometry) const override;
    void SetSize(int width, int height) override;
    int CanResize() const override { return 0; }
    int CanRotate() const override { return 0; }
    int GetRenderMode() const override { return 0; }
    int CanSkew() const override { return 1; }
    int VisitMembers(int) override;
    int WriteRecord(CArchive& archive, int version, DWORD saveFlags) override;
    int ReadRecord(CArchive& archive, int version, DWORD saveFlags) override;

    // ---- Publishing (TableHtml.cpp, TableSvg.cpp) ------------------------

    int WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteImageInitJS(FILE*, const char*, int, DWORD) override { return 1; }
    int WriteGeometryInitJS(FILE* file, int value, DWORD outputFlags) override;
    int WriteGroupJS(FILE* file, int objectIndex) override;
    // True while a table writes the objects of its cells: they are written
    // in the document flow then.
    static bool IsFlowLayout();
    // ---- Releasing the cells onto the pages -----------------------------

    // Places every cell object where its cell lies, folds the table
    // object's position, scale and rotation into it, takes it out of the
    // table and lists it on the pages that hold the table object. The
    // caption stays. Returns 0.
    int ReleaseMembers(CQELObject* tableObject, int first, int end) override;

private:
    // A bad index raises the class library's invalid-argument exception.
    const Cell& CellAt(int index) const;
    Cell& CellAt(int index);
    // True when the geometry is this table or a table or group around it.
    bool IsEnclosingGeometry(const CQELGeometry* geometry) const;
    // Releases the object of a cell that is dropped from the grid.
    static void DetachDropped(const Cell& cell);

    // The layout along one axis; the Get… functions above name the axis.
    int LineCount(Axis axis) const { return axis == Axis::kAcross ? m_columns : m_rows; }
    float Scale(Axis axis) const { return axis == Axis::kAcross ? m_columnScale : m_rowScale; }
    template <Axis axis> int CellNaturalSize(int index) const;
    template <Axis axis> int LineNaturalSize(int line) const;
    template <Axis axis> SizeSums SumLineSizes() const;
    template <Axis axis> int LaidOutLineSize(int line, float* carry) const;
    template <Axis axis> int CellSpanSize(int index, float* carry) const;

    CQELObject* m_owner = nullptr;
    int32_t m_reserved1 = 0;
    std::vector<Cell> m_cells;
    int32_t m_needsResolve = 0;
    DWORD m_tableFlags = kNewTableFlags;
    int32_t m_borderWidth = 1;
    COLORREF m_borderColour = 0;
    CellContent m_caption = static_cast<CQELObject*>(nullptr);
    COLORREF m_captionColour = kWhite;
    DWORD m_captionFlags = kNewCellFlags;
    SIZE m_captionSize = {1, 1};
    int32_t m_currentCell = 0;
    int32_t m_cellSpacing = 1;
    int32_t m_cellPadding = 1;
    int32_t m_reserved2 = 0;
    int32_t m_rows = 0;
    int32_t m_columns = 0;
    int32_t m_requestedWidth = 10;
    int32_t m_requestedHeight = 40;
    float m_columnScale = 1.0f;
    float m_rowScale = 1.0f;
};

// The entry of kind 256 in the kind table.
GeometryKindEntry TableGeometryKind();
// Gives page objects the table's services: removal from every table, the
// grid drawing, the grid colour and the table's flag word.
void InstallTableObjectServices();
// Lets page objects ask whether a table is writing its cells.
void InstallTablePublishServices();
