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
#include "platform/ui/UserInterface.h"

#include <vector>

class CDocumentClipboard;
class CQELGeometry;
class CQELObject;
class CQELScene;
class CVertexEditor;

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
    // plain push button.
    virtual void ResetEmbeddedButton(int command) = 0;

    // What the editing commands ask of the frame.
    virtual void ShowSelectionStatus(CQELObject* object) = 0;
    virtual void ShowPageName(CQELScene* page) = 0;
    virtual void RefreshObjectCombo(int quiet) = 0;
    // The arrange bar's row of three alignment buttons, `pressed` the one
    // shown down (0 for none).
    virtual void SetAlignButtons(const UINT (&row)[3], UINT pressed) = 0;
    // A toggle button of the arrange bar shown pressed or released.
    virtual void SetCommandButton(UINT command, BOOL pressed) = 0;
    // The guide positions of a ruler (0 horizontal, 1 vertical) with the
    // ruler's origin offset added; how many were written (at most 32).
    virtual int GetRulerGuides(int ruler, int (&guides)[32]) const = 0;
    // While the frame blocks object commands (a modal editor is open).
    virtual BOOL IsCommandBlocked() const = 0;
    // Shows the tool button of a command pressed; -1 shows none.
    virtual void SetToolButton(int command) = 0;
    // The system's beep (a page step that wraps or cannot move).
    virtual void Beep() = 0;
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
    virtual void PostCommand(int command) = 0;

    // What the editing commands ask of the view.
    virtual int GetEditMode() const = 0;
    // Repaints the page rectangle (page pixels), or the whole view.
    virtual void InvalidateArea(const RECT& page) = 0;
    virtual void InvalidateAll() = 0;
    // Hint 0 repaints everything, hint 1 with an object repaints that
    // object; other hints do nothing.
    virtual void UpdateAllViews(int hint, CQELObject* object) = 0;
    virtual void EnsureObjectVisible(CQELObject* object) = 0;
    virtual void ShowLockedCursor() = 0;
    // The object the open vertex editor edits, null without one, and its
    // closing.
    virtual CQELObject* GetVertexEditorObject() const = 0;
    virtual void CloseVertexEditor() = 0;
    // The open vertex editor that the vertex commands keep in step, null
    // without one.
    virtual CVertexEditor* GetVertexEditor() const = 0;
    virtual BOOL SuppressesQuickEdit() const = 0;
    // The centre of the visible page area, and whether a page point lies in
    // the view's client area.
    virtual POINT GetViewCenter() const = 0;
    virtual BOOL IsPagePointVisible(POINT point) const = 0;
    // The view starts drawing a new shape of the type (15, 16, 17, 19).
    virtual void BeginDrawing(int type) = 0;
    // The view's drop handling for clipboard content that is not ours (a
    // picture or text of another program), placed at `position`.
    virtual void DropClipboardContent(CDocumentClipboard& clipboard, POINT position) = 0;
    // An editor dropped the key frames of an action (FALSE), or saved a new
    // key-frame action whose path the view is to edit (TRUE).
    virtual void NotifyKeyFramesChanged(BOOL opened) = 0;
    // The geometry editor on its colour-enhancement page for the current
    // image object.
    virtual void OpenImageEnhance() = 0;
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
    // The Delete Object box with its "Don't tell me again." check box.
    virtual int ConfirmDelete(const char* text, BOOL& dontTellAgain) = 0;
    // The page selection of Include on selected pages, for the object (and
    // whether it is the temporary group), with the settings name and mode:
    // IDOK with the pages to add it to and those to take it from.
    virtual int SelectIncludePages(CQELObject* object, BOOL temporaryGroup,
                                   const char* settingsName, int mode, std::vector<CQELScene*>& add,
                                   std::vector<CQELScene*>& remove) = 0;
    // The title dialog and the text editor over a text object (kind in the
    // text): IDOK or IDCANCEL, `result` the object to place (it may be
    // another one). `loadMode` opens the editor on a file to import.
    virtual int EditTitle(CQELObject* object, CQELObject*& result) = 0;
    virtual int EditText(CQELObject* object, const RECT& rect, BOOL loadMode,
                         CQELObject*& result) = 0;
    // The embed dialog over a media geometry: IDOK or IDCANCEL.
    virtual int EditImport(CQELGeometry* geometry) = 0;
    // The page sorting dialog over the page order, with the settings key of
    // its placement and its mode; IDOK or IDCANCEL, `changed` when it
    // reordered, renamed or deleted pages.
    virtual int SortPages(CQELObject* object, const char* settingsKey, int mode, BOOL& changed) = 0;
};
