// What the two action list windows draw: one row per action of the
// registry from 1 on, 18 pixels apart from y 10, with the action's path
// object beside it in the first window; the lists' scroll extent follows
// the registry's size.
#pragma once

#include "platform/base/CString.h"

#include <vector>

inline constexpr int kActionListRowHeight = 18;
inline constexpr int kActionListTop = 10;
inline constexpr int kActionListNameX = 10;
inline constexpr int kActionListPathObjectX = 60;
inline constexpr int kActionListWidth = 200;

struct ActionListRow {
    int y;
    CString name;
    // Empty for an action without a path object.
    CString pathObject;
};

std::vector<ActionListRow> ActionListRows();
// The row height times the registry's count (its default element included).
int ActionListHeight();
