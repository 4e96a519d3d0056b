// The frame's showing and hiding of the Quick Properties window, as steps
// over what the frame offers: the window placed before it is first shown,
// the page asked for, a point to show it at, the refresh, and the check
// mark of the command that toggles it.
#pragma once

#include "platform/base/Geometry.h"

// What the steps ask of the frame and its sheet.
class CQuickEditFrameSide {
public:
    virtual ~CQuickEditFrameSide() = default;
    // Gives the sheet the open document; false without one.
    virtual bool GiveSheetDocument() = 0;
    virtual bool IsSheetVisible() const = 0;
    // The sheet shows no object any more.
    virtual void ClearSheetSelection() = 0;
    virtual void HideSheet() = 0;
    // The menu entry of the toggle and its Tools bar button.
    virtual void CheckQuickEditCommand(bool checked) = 0;
    // The sheet gets the document, the view and the frame and is placed.
    virtual void AttachQuickEdit() = 0;
    virtual void SelectPageByKind(int kind) = 0;
    // The window keeps its size and moves to the point, kept on the
    // monitor's work area.
    virtual void MoveSheetNear(POINT point) = 0;
    virtual void ShowSheet() = 0;
    // The active page brought up to date.
    virtual void RefreshSheet() = 0;
    // Draws the eye to a window that was shown already.
    virtual void FlashSheet() = 0;
};

// Shows or hides the window (kind -1 keeps the page; `point` may be null).
// Whether it was visible before; false without a document.
bool ShowQuickEdit(CQuickEditFrameSide& frame, bool show, int kind, const POINT* point);
