/*
 * Computes which buttons end a row: with 5 buttons in 2 columns, the 2nd and 4th do.
 */
#include "app/editors/legacy/object/ObjectBar.h"

std::vector<bool> CObjectBarLayout::RowEnds(int buttonCount) const {
    std::vector<bool> ends(size_t(buttonCount > 0 ? buttonCount : 0), false);
    if (m_columns <= 0)
        return ends;
    for (size_t i = 0; i < ends.size(); ++i)
        ends[i] = (int(i) + 1) % m_columns == 0;
    return ends;
}
