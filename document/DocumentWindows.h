// What the document asks of the windows that show it: the main frame with
// its bars and rulers, the editing view, and the modal boxes that are more
// than a message box (tips with their check box, the warning boxes). The GUI
// implements them; without a window the document works on its own and the
// boxes fall back to plain message boxes of the installed user interface.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

class CDocumentFrame {
public:
    virtual ~CDocumentFrame() = default;
    virtual void RefreshAll() = 0;
    virtual void RefreshQuickEdit() = 0;
    // Selects the publish bar's output-mode entry for the document's flags.
    virtual void SyncOutputModeCombo() = 0;
    virtual void FillObjectList() = 0;
    virtual void AfterObjectListChanged() = 0;
    // The frame's hook for "no current object".
    virtual void NotifyNoCurrentObject() = 0;
    virtual void TakeFocus() = 0;
    // The check mark of the links-list switch (command 23315).
    virtual void SetLinksListCheck(BOOL checked) = 0;
    // The document's ruler tab stops changed (a load or a new project).
    virtual void RulerTabsChanged() = 0;
    // Turns the publish bar's embedded button of a command back into a
    // plain push button; nothing without a publish bar.
    virtual void ResetEmbeddedButton(int /*command*/) {}
};

class CDocumentView {
public:
    virtual ~CDocumentView() = default;
    virtual void SetEditMode(int mode) = 0;
    virtual DWORD GetDisplayFlags() const = 0;
    // Both page rectangles to the project's page, then the scroll sizes.
    virtual void SetPageRects(const RECT& page) = 0;
    virtual void UpdateScrollSizes() = 0;
    virtual BOOL IsZoomed() const = 0;
    // Posts command 22845 so that the zoom follows the new page.
    virtual void PostZoomedPage() = 0;
    virtual BOOL IsLeftButtonDown() const = 0;
    // Closes the per-object edit window when one is open.
    virtual void CloseObjectEditor() = 0;
    virtual void Update() = 0;
    // Posts a command to the view, carried out after the current one.
    virtual void PostCommand(int /*command*/) {}
};

// The warning box with a caption, a message, "Don't tell me again." and an
// optional second check box.
struct WarnAboutRequest {
    CString caption;
    CString message;
    CString secondCheckText;
    int checkValue = 0;
    int secondCheckValue = 0;
};

// The re-publishing warning's three texts and its "Don't tell me again".
struct RePublishingWarning {
    CString summary;
    CString details;
    CString closing;
    int dontTell = 0;
};

class CDocumentDialogs {
public:
    virtual ~CDocumentDialogs() = default;
    // The "Did you know ..." box: IDOK or IDCANCEL, the check box's state
    // in `dontShowAgain`.
    virtual int ShowTip(const char* text, BOOL& dontShowAgain) = 0;
    // The new-object tips box; its check box in `dontShowAgain`.
    virtual int ShowNewObjectTips(BOOL& dontShowAgain) = 0;
    virtual int WarnAbout(WarnAboutRequest& request) = 0;
    virtual int WarnRePublishing(RePublishingWarning& warning) = 0;
};
