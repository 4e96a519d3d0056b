// The object editor's small tool bar without its window: its borders and
// the rule that breaks its buttons into rows of a given number of columns.
// No window of the program shows the bar.
#pragma once

#include <vector>

class CObjectBarLayout {
public:
    static constexpr int kBorder = 5;
    static constexpr int kDefaultColumns = 2;

    int Columns() const { return m_columns; }
    void SetColumns(int columns) { m_columns = columns; }
    // For each of `buttonCount` buttons whether a row ends after it: every
    // button whose place from 1 is a multiple of the columns. With no
    // columns (0 or fewer) no row ends.
    std::vector<bool> RowEnds(int buttonCount) const;

private:
    int m_columns = kDefaultColumns;
};
