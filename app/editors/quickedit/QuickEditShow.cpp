/*
 * Runs the steps that show or hide the properties window, and reports whether it was visible
 * before.
 */
#include "app/editors/quickedit/QuickEditShow.h"

bool ShowQuickEdit(CQuickEditFrameSide& frame, bool show, int kind, const POINT* point) {
    if (!frame.GiveSheetDocument())
        return false;
    const bool wasVisible = frame.IsSheetVisible();
    if (!show) {
        if (wasVisible) {
            frame.ClearSheetSelection();
            frame.HideSheet();
            frame.CheckQuickEditCommand(false);
        }
        return wasVisible;
    }
    // A hidden window is attached and placed before the page choice and the optional move, so an
    // explicit point overrides the saved place.
    if (!wasVisible)
        frame.AttachQuickEdit();
    frame.SelectPageByKind(kind);
    if (point)
        frame.MoveSheetNear(*point);
    frame.ShowSheet();
    frame.RefreshSheet();
    frame.CheckQuickEditCommand(true);
    if (wasVisible)
        frame.FlashSheet();
    return wasVisible;
}
