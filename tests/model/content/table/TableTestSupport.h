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

// Border widths, cell spacings and paddings a damaged file may hold: each
// end of the int range alone, all three together and mixed.
struct FrameSizes {
    const char* what;
    int border;
    int spacing;
    int padding;
};
inline constexpr int kLargest = 2147483647;
inline constexpr int kSmallest = -kLargest - 1;
inline constexpr FrameSizes kDamagedFrameSizes[] = {
    {"the widest border", kLargest, 1, 1},
    {"the most negative border", kSmallest, 1, 1},
    {"the widest spacing", 1, kLargest, 1},
    {"the most negative spacing", 1, kSmallest, 1},
    {"the widest padding", 1, 1, kLargest},
    {"the most negative padding", 1, 1, kSmallest},
    {"all three the largest", kLargest, kLargest, kLargest},
    {"all three the most negative", kSmallest, kSmallest, kSmallest},
    {"no border between the widest spacing and padding", 0, kLargest, kLargest},
    {"ends mixed", kLargest, kSmallest, kLargest},
    {"ends mixed the other way", kSmallest, kLargest, kSmallest},
};

// Where a damaged table's caption may stand.
struct CaptionPlace {
    const char* what;
    bool present;
    DWORD flags;
};
inline constexpr CaptionPlace kCaptionPlaces[] = {
    {"without a caption", false, 0},
    {"with a caption above", true, CQELTable::kAlignTop},
    {"with a caption below", true, CQELTable::kAlignBottom},
};

// Gives a table the damaged sizes of one case, its caption where the case
// puts it, and a 100 x 80 box.
inline void ApplyDamagedFrame(CQELTable& table, const FrameSizes& sizes,
                              const CaptionPlace& place) {
    if (place.present) {
        table.SetCaptionObject(Shape("Title", 40, 10));
        table.SetCaptionFlags(place.flags);
    }
    table.SetBorderWidth(sizes.border);
    table.SetCellSpacing(sizes.spacing);
    table.SetCellPadding(sizes.padding);
    table.SetSize(100, 80);
}

inline CQELTable* TableOf(const CQELObject* object) {
    return object ? dynamic_cast<CQELTable*>(object->GetGeometry()) : nullptr;
}

} // namespace table_test
