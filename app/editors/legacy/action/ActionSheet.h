// The action editor without its window: which action it edits (or the
// shared settings of a selection's actions), the working copy (action
// registry element 0) its pages change, the held name, applying, creating,
// deleting, following the document's current object, and the page it opens
// on and remembers.
#pragma once

#include "app/editors/legacy/TabMemory.h"
#include "app/editors/legacy/WorkingCopy.h"
#include "platform/base/CString.h"

#include <vector>

class CQELAction;
class CQELDoc;
class CQELGeometry;
class CQELObject;

inline constexpr const char* kAskCreateActionForObject =
    "Would you like to create a new Action definition?\nThere is no current Action associated "
    "with this Object.";
inline constexpr const char* kAskCreateFirstAction =
    "There is no current Action Component.\nWould you like to create an Action?";
inline constexpr const char* kAskCreateMemberAction =
    "Would you like to create a new Action definition for %s?\nThere is no current Action "
    "associated with this Object.";
inline constexpr const char* kAskCreateAction = "Would you like to CREATE a new Action?";
inline constexpr const char* kAskAttachAction =
    "Would you like to attach this Action to the selected Object?";
inline constexpr const char* kNoMoreActions = "No more Actions to delete";
inline constexpr const char* kAskDeleteLastAction = "This is your last Action\nDelete and Exit?";
inline constexpr const char* kAskDeleteAction = "Delete the current Action?";
inline constexpr const char* kSelectionActionName = "Selection";

// What the core asks of the sheet's window.
class CActionSheetWindow {
public:
    virtual ~CActionSheetWindow() = default;
    virtual void SetSheetTitle(const char* title) = 0;
    // The active page loads its controls from the working copy again.
    virtual void RefreshActivePage() = 0;
    virtual void FillNameList() = 0;
    // Ends the sheet with `code` (IDOK or IDCANCEL).
    virtual void CloseSheet(int code) = 0;
};

class CActionSheet {
public:
    static constexpr int kPageCount = 5;
    static constexpr int kPathsPage = 1;
    static constexpr int kNameLength = 9;
    static constexpr TabMemoryRule kTabRule{kSettingActionDlgTab, TabWrittenOn::kOk};

    CActionSheet(CQELObject* object, int startPage) : m_object(object), m_startPage(startPage) {}
    // Drops the preview object's reference to the working copy and the
    // selection's own action.
    ~CActionSheet();
    CActionSheet(const CActionSheet&) = delete;
    CActionSheet& operator=(const CActionSheet&) = delete;

    // The initialisation: the page to open, or -1 when the user cancelled
    // (a modal sheet ends; a modeless one stays empty and cancelled).
    int Open(CQELDoc* document, CActionSheetWindow* window, bool modal);

    void Refresh();
    void ApplyChanges();
    void CreateAction();
    void DeleteAction();
    void SetObject(CQELObject* object);
    void EndSelectionEdit();
    void MergeSelectionActions();
    void CreateMemberActions();
    // OK: the active page unless it is the fixed start page, then apply.
    void Ok(int activePage);
    // Cancel: the edits dropped.
    void Cancel() { Refresh(); }

    bool HasWorkingCopy() const;
    // Entry `entry` of a name list: action `entry + 1` after applying.
    void ChooseEntry(int entry);
    // The names of actions 1 onward in registry order.
    static std::vector<CString> NameEntries();
    // Typed into either name box: at most 9 characters, held until Apply.
    void TypeName(const char* text);
    const CString& NameText() const { return m_name.Text(); }

    CQELAction* Current() const { return m_current; }
    CQELAction* Working() const { return m_working; }
    CQELObject* Object() const { return m_object; }
    CQELGeometry* SelectionGroup() const { return m_selectionGroup; }
    bool IsMulti() const { return m_selectionGroup != nullptr; }
    bool IsCancelled() const { return m_cancelled; }
    int StartPage() const { return m_startPage; }
    CString Title() const;
    // The objects whose action is the current one, in registry order.
    std::vector<CString> AssignedObjects() const;

private:
    CQELAction* NewAction();
    // A selection's edit as SetObject starts it: the group, its own action
    // and the merged settings.
    void BeginSelectionEdit(CQELGeometry* group);

    CQELDoc* m_document = nullptr;
    CActionSheetWindow* m_window = nullptr;
    CQELObject* m_object;
    CQELObject* m_preview = nullptr;
    CQELAction* m_current = nullptr;
    CQELAction* m_working = nullptr;
    CQELGeometry* m_selectionGroup = nullptr;
    // The action the sheet made for a selection: the one its end deletes.
    CQELAction* m_selectionAction = nullptr;
    CHeldName m_name;
    int m_startPage;
    bool m_cancelled = false;
};
