// Page objects for the table tests: a table object and plain shapes of a
// given size.
#pragma once

#include "model/content/table/Table.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"

#include <string>

namespace table_test {

// A page object carrying a plain box `width` x `height` without a stroke.
inline CQELObject* Shape(const std::string& name, int width, int height) {
    auto* object = new CQELObject;
    object->SetName(name.c_str());
    auto* geometry = new CQELGeometry;
    geometry->SetName((name + "Box").c_str());
    geometry->SetBoundRect(RECT{-width / 2, -height / 2, width - width / 2, height - height / 2});
    geometry->SetStrokeWidth(0);
    object->SetGeometry(geometry);
    return object;
}

// A page object carrying a new table of `rows` x `columns`.
inline CQELObject* TableObject(const std::string& name, int rows, int columns,
                               CQELTable** table = nullptr) {
    auto* object = new CQELObject;
    object->SetName(name.c_str());
    auto* geometry = new CQELTable;
    geometry->SetName((name + "Grid").c_str());
    geometry->SetGridSize(rows, columns, false);
    object->SetGeometry(geometry);
    if (table)
        *table = geometry;
    return object;
}

inline CQELTable* TableOf(const CQELObject* object) {
    return object ? dynamic_cast<CQELTable*>(object->GetGeometry()) : nullptr;
}

} // namespace table_test
