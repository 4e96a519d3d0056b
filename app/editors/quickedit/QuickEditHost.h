// What the Quick Properties pages ask of the program around them: the
// editing view's repaints and high-render mode, the frame's rename report
// and refresh, the opener and the file picker for links, and the state of
// the Ctrl key, the view's edit mode and the colour dialog. The program's
// frame answers; tests record.
#pragma once

#include "platform/base/Color.h"

class CQELAttribute;
class CQELGeometry;
class CQELObject;

class CQuickEditHost {
public:
    virtual ~CQuickEditHost() = default;
    // Whether an editing view is there to show the changes.
    virtual bool HasView() const = 0;
    // The view repaints the object's area at once.
    virtual void InvalidateObjectArea(CQELObject* object) = 0;
    // The view repaints every object of the current page that uses the
    // shape or the shading.
    virtual void InvalidateObjectsWithGeometry(CQELGeometry* geometry) = 0;
    virtual void InvalidateObjectsWithAttribute(CQELAttribute* shading) = 0;
    // The editing view's edit mode (7 while vertices are edited).
    virtual int ViewEditMode() const = 0;
    // The colour dialog over the editing view, starting from `colour`; the
    // chosen one back in it. False when the user cancelled.
    virtual bool PickColor(COLORREF& colour) = 0;
    // The view's High Render command: the mode toggled and the view
    // repainted.
    virtual void ToggleHighRender() = 0;
    // A rename's result in the status bar, with a beep (never a box).
    virtual void ReportObjectNameError(int result, const char* typed, const char* stored) = 0;
    // The frame's lists and bars, and the sheet, brought up to date.
    virtual void RefreshAll() = 0;
    // Opens the link of the kind for viewing.
    virtual void TestLink(const char* address, int kind) = 0;
    // The file picker, offered `path` (260 bytes) and no filter; the
    // chosen path back in it. False when the user cancelled.
    virtual bool PickLinkFile(char* path) = 0;
    virtual bool IsControlKeyDown() const = 0;
};
