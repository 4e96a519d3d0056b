/*
 * Turns the action registry into rows to draw, read afresh at each call.
 */
#include "app/editors/legacy/action/ActionLists.h"

#include "model/components/QELAction.h"
#include "model/object/QELObject.h"

std::vector<ActionListRow> ActionListRows() {
    std::vector<ActionListRow> rows;
    int y = kActionListTop;
    for (int index = 1; index < CQELAction::GetCount(); ++index, y += kActionListRowHeight) {
        const CQELAction* action = CQELAction::GetAt(index);
        const CQELObject* path = action->GetObject();
        rows.push_back({y, action->GetName(), path ? CString(path->GetName()) : CString()});
    }
    return rows;
}

int ActionListHeight() {
    // Three registry entries give two rows, at y 10 and 28, and a height of 54.
    return kActionListRowHeight * CQELAction::GetCount();
}
