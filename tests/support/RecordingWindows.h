// Recording fakes of the windows the document talks to: the main frame and
// the editing view. Each records what the document asked of it, so that a
// test sees which repaints, selections and buttons a command asked for;
// the answers are those of a window that shows the whole page at scale 1.
#pragma once

#include "document/DocumentWindows.h"
#include "document/VertexEditor.h"

#include <memory>
#include <utility>
#include <vector>

// Commands to the frame or the view are counted or appended to a public list, while queries answer
// from public fields or fixed values that no recorded command changes, save that closing the
// vertex editor empties its field. Each list keeps the order of its own kind of call, but nothing
// records the order between different kinds. Object and page pointers are stored without
// ownership, so they must not be followed once the model has deleted what they point to. The
// vertex editor is the exception: the view owns it.
class RecordingFrame : public CDocumentFrame {
public:
    void RefreshAll() override { ++refreshes; }
    void RefreshQuickEdit() override { ++quickEditRefreshes; }
    void SyncOutputModeCombo() override { ++comboSyncs; }
    void FillObjectList() override { ++objectListFills; }
    void AfterObjectListChanged() override { ++objectListChanges; }
    void NotifyNoCurrentObject() override { ++noCurrentObjectNotes; }
    void TakeFocus() override { ++focusTakes; }
    void SetLinksListCheck(BOOL checked) override { linksListChecked = checked; }
    void RulerTabsChanged() override { ++rulerChanges; }
    void ResetEmbeddedButton(int command) override { resetButtons.push_back(command); }
    void ShowSelectionStatus(CQELObject* object) override { selectionStatus.push_back(object); }
    void ShowPageName(CQELScene* page) override { pageNames.push_back(page); }
    void RefreshObjectCombo(int quiet) override { objectComboRefreshes.push_back(quiet); }
    void SetAlignButtons(const UINT (&row)[3], UINT pressed) override {
        // Only the first command stands for the row: {10, 11, 12} with 11 pressed is kept as {10,
        // 11}.
        alignRows.push_back({row[0], pressed});
    }
    void SetCommandButton(UINT command, BOOL pressed) override {
        commandButtons.push_back({command, pressed});
    }
    // Copies the guides a test put in `rulerGuides` and returns how many were written; entries of
    // `guides` past that count are left untouched.
    int GetRulerGuides(int ruler, int (&guides)[32]) const override {
        int count = 0;
        // Any nonzero `ruler` reads the second list, which keeps the index within the two there
        // are. With 40 guides in the list the first 32 are copied and 32 is returned, so the
        // caller's array never overflows.
        for (int guide : rulerGuides[ruler ? 1 : 0])
            if (count < 32)
                guides[count++] = guide;
        return count;
    }
    BOOL IsCommandBlocked() const override { return commandsBlocked; }
    void SetToolButton(int command) override { toolButtons.push_back(command); }
    void Beep() override { ++beeps; }

    int refreshes = 0;
    int quickEditRefreshes = 0;
    int comboSyncs = 0;
    int objectListFills = 0;
    int objectListChanges = 0;
    int noCurrentObjectNotes = 0;
    int focusTakes = 0;
    // Starts at -1, which is neither TRUE nor FALSE, so a test can tell that the check was never
    // set. Later calls overwrite it, and only the last value remains.
    BOOL linksListChecked = -1;
    int rulerChanges = 0;
    std::vector<int> resetButtons;
    std::vector<CQELObject*> selectionStatus;
    std::vector<CQELScene*> pageNames;
    std::vector<int> objectComboRefreshes;
    // The first button of each row and the one shown pressed.
    std::vector<std::pair<UINT, UINT>> alignRows;
    std::vector<std::pair<UINT, BOOL>> commandButtons;
    std::vector<int> rulerGuides[2];
    BOOL commandsBlocked = FALSE;
    std::vector<int> toolButtons;
    int beeps = 0;
};

class RecordingView : public CDocumentView {
public:
    // Records the request without touching `editMode`: GetEditMode keeps its answer until the test
    // itself changes that field.
    void SetEditMode(int mode) override { modes.push_back(mode); }
    DWORD GetDisplayFlags() const override { return 0x55; }
    void SetPageRects(const RECT& page) override { pageRects.push_back(page); }
    void UpdateScrollSizes() override { ++scrollSizeUpdates; }
    BOOL IsZoomed() const override { return FALSE; }
    void PostZoomedPage() override { ++zoomedPagePosts; }
    BOOL IsLeftButtonDown() const override { return leftButtonDown; }
    void CloseObjectEditor() override { ++objectEditorCloses; }
    void Update() override { ++updates; }
    void PostCommand(int command) override { postedCommands.push_back(command); }
    // The mode a test gives (the select tool unless told).
    int GetEditMode() const override { return editMode; }
    void InvalidateArea(const RECT& page) override { invalidated.push_back(page); }
    void InvalidateAll() override { ++fullInvalidations; }
    void UpdateAllViews(int hint, CQELObject* object) override {
        viewUpdates.push_back({hint, object});
    }
    void EnsureObjectVisible(CQELObject* object) override { shownObjects.push_back(object); }
    void ShowLockedCursor() override { ++lockedCursors; }
    // Asks the editor the view holds, and answers null when there is none.
    CQELObject* GetVertexEditorObject() const override {
        return vertexEditor ? vertexEditor->GetObject() : nullptr;
    }
    // Destroys the editor, so a pointer obtained earlier from GetVertexEditor dangles afterwards.
    // Without an editor this does nothing.
    void CloseVertexEditor() override { vertexEditor.reset(); }
    CVertexEditor* GetVertexEditor() const override { return vertexEditor.get(); }
    // Reads the same field as IsLeftButtonDown, so a test that presses the button changes both
    // answers together.
    BOOL SuppressesQuickEdit() const override { return leftButtonDown; }
    POINT GetViewCenter() const override { return POINT{0, 0}; }
    BOOL IsPagePointVisible(POINT) const override { return TRUE; }
    void BeginDrawing(int type) override { drawings.push_back(type); }
    void DropClipboardContent(CDocumentClipboard&, POINT position) override {
        // Only the position is kept; the clipboard is neither read nor changed.
        drops.push_back(position);
    }
    void NotifyKeyFramesChanged(BOOL opened) override { keyFrameNotices.push_back(opened); }
    void OpenImageEnhance() override { ++imageEnhanceOpenings; }

    // Whether anything repainted since the recording was last cleared.
    bool Repainted() const {
        // Counts area, whole-view and all-views requests. A call to Update or UpdateScrollSizes
        // alone leaves the answer false.
        return !invalidated.empty() || fullInvalidations > 0 || !viewUpdates.empty();
    }
    // Resets exactly the three recordings that Repainted reads, so it answers false right after.
    // The other lists and counters, `updates` among them, keep their values.
    void ClearRepaints() {
        invalidated.clear();
        fullInvalidations = 0;
        viewUpdates.clear();
    }

    std::vector<int> modes;
    int editMode = 1;
    std::vector<RECT> pageRects;
    int scrollSizeUpdates = 0;
    int zoomedPagePosts = 0;
    BOOL leftButtonDown = FALSE;
    int objectEditorCloses = 0;
    int updates = 0;
    std::vector<int> postedCommands;
    std::vector<RECT> invalidated;
    int fullInvalidations = 0;
    std::vector<std::pair<int, CQELObject*>> viewUpdates;
    std::vector<CQELObject*> shownObjects;
    int lockedCursors = 0;
    // A test places an editor here to make the view answer as if one were open; it is deleted with
    // the view or by CloseVertexEditor.
    std::unique_ptr<CVertexEditor> vertexEditor;
    std::vector<int> drawings;
    std::vector<POINT> drops;
    std::vector<BOOL> keyFrameNotices;
    int imageEnhanceOpenings = 0;
};
