/*
 * Writes a table's own fields: its measures, flags and colours, then its caption and owner, then
 * one object for each cell. The caption and the cells' contents are given as object indexes, so
 * two dumps can be compared without regard to addresses.
 */
#include "model/content/table/Table.h"
#include "model/object/QELObject.h"
#include "tools/qeltool/GeometryDump.h"
#include "tools/qeltool/JsonWriter.h"

#include <variant>

namespace {

// Writes a size as a two-number array under the given key, width first: 120 by 40 under "size"
// gives [120,40].
void DumpSize(JsonWriter& json, const char* key, SIZE size) {
    json.Open(key, '[');
    json.Number(nullptr, size.cx);
    json.Number(nullptr, size.cy);
    json.Close(']');
}

} // namespace

void DumpTableFields(JsonWriter& json, const CQELTable& table) {
    json.Number("rows", table.GetRows());
    json.Number("columns", table.GetColumns());
    json.Number("cellCount", table.GetCellCount());
    json.Number("tableFlags", table.GetTableFlags());
    json.Number("borderWidth", table.GetBorderWidth());
    json.Number("borderColor", table.GetBorderColour());
    json.Number("cellSpacing", table.GetCellSpacing());
    json.Number("cellPadding", table.GetCellPadding());
    json.Number("requestedWidth", table.GetRequestedWidth());
    json.Number("requestedHeight", table.GetRequestedHeight());
    json.Number("captionFlags", table.GetCaptionFlags());
    json.Number("captionColor", table.GetCaptionColour());
    DumpSize(json, "captionSize", table.GetStoredCaptionSize());
    json.Number("caption", GetObjectIndex(table.GetCaptionObject()));
    json.Number("currentCell", table.GetCurrentCell());
    json.Number("reserved1", table.GetReserved1());
    json.Number("reserved2", table.GetReserved2());
    if (const CQELObject* owner = table.GetOwnerObject())
        json.Text("owner", owner->GetName());
    // Each cell by its object index (0 for an empty cell), or the stored
    // index while the table is unresolved.
    json.Open("cells", '[');
    // Cells form one flat list of GetCellCount() entries in storage order; the list is not split
    // into rows.
    for (int i = 0; i < table.GetCellCount(); ++i) {
        const CQELTable::Cell& cell = table.GetCell(i);
        json.Open(nullptr, '{');
        // A cell's content is a variant, and get_if gives null unless it holds a stored index. The
        // two cases use different keys, "stored" and "object", so an index that is still to be
        // resolved cannot be mistaken for a live object with the same number.
        if (const auto* stored = std::get_if<CQELTable::StoredIndex>(&cell.content)) {
            json.Number("stored", stored->value);
        } else {
            const CQELObject* object = table.GetCellObjectAt(i);
            json.Number("object", GetObjectIndex(object));
            // An empty cell has no object to ask for a name, so the key is left out.
            if (object)
                json.Text("name", object->GetName());
        }
        json.Number("color", cell.colour);
        json.Number("flags", cell.flags);
        DumpSize(json, "size", cell.size);
        DumpSize(json, "span", cell.span);
        json.Close('}');
    }
    json.Close(']');
}
