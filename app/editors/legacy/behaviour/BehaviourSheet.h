// The behaviour editor without its window: which behaviour it edits, the
// working copy (behaviour registry element 0) its seven pages change, the
// held name, loading and committing, creating, deleting, the Selection
// page's lists and the page it opens on and remembers.
#pragma once

#include "app/editors/legacy/TabMemory.h"
#include "app/editors/legacy/WorkingCopy.h"
#include "platform/base/CString.h"

#include <vector>

class CQELDoc;
class CQELEvent;
class CQELObject;

inline constexpr const char* kAskCreateBehaviourForObject =
    "Would you like to create a new Behavior?\nThere is no current Behavior associated with this "
    "Object.";
inline constexpr const char* kAskCreateFirstBehaviour =
    "There are no current Behavior components.\nWould you like to create one?";
inline constexpr const char* kAskCreateBehaviour = "Create a new Behavior?";
inline constexpr const char* kAskDeleteBehaviour = "Delete the current behavior?";
inline constexpr const char* kAskDeleteLastBehaviour =
    "This is your last Behavior\nDelete and Exit?";
inline constexpr const char* kNoMoreBehaviours = "No more behaviors to delete";

// What the core asks of the sheet's window.
class CBehaviourSheetWindow {
public:
    virtual ~CBehaviourSheetWindow() = default;
    virtual void SetSheetTitle(const char* title) = 0;
    // The Selection page's name list and assigned objects, again.
    virtual void FillLists() = 0;
    // The active page loads its controls from the working copy again.
    virtual void RefreshActivePage() = 0;
    // Ends the sheet with `code` (IDOK or IDCANCEL).
    virtual void CloseSheet(int code) = 0;
};

class CBehaviourSheet {
public:
    static constexpr int kPageCount = 7;
    static constexpr int kSelectionPage = 0;
    static constexpr int kTriggersPage = 1;
    static constexpr int kNameLength = 9;
    static constexpr TabMemoryRule kTabRule{kSettingEventDlgTab, TabWrittenOn::kOk};

    CBehaviourSheet(CQELObject* object, int startPage) : m_object(object), m_startPage(startPage) {}
    CBehaviourSheet(const CBehaviourSheet&) = delete;
    CBehaviourSheet& operator=(const CBehaviourSheet&) = delete;

    // The initialisation: the page to open, or -1 when the user cancelled
    // (the window was told to close).
    int Open(CQELDoc* document, CBehaviourSheetWindow* window);

    // The current behaviour into the working copy, its name held, the
    // lists and the title again.
    void LoadBehavior();
    // The working copy into the current behaviour, then the held name
    // unless another behaviour has it (then the clash message and FALSE).
    BOOL CommitBehavior();
    void CreateBehavior();
    void DeleteBehavior();
    // OK: the active page unless it is the fixed start page, then the
    // commit that the sheet's opener would otherwise have to make.
    void Ok(int activePage);

    // Entry `entry` of the name list: behaviour `entry + 1` after a commit.
    void ChooseEntry(int entry);
    // The names of behaviours 1 onward in registry order.
    static std::vector<CString> NameEntries();
    // The entry whose name equals the held name ignoring case, -1 for none.
    int SelectedEntry() const;
    // Typed into the name box: at most 9 characters, held until a commit.
    void TypeName(const char* text);
    const CString& NameText() const { return m_name.Text(); }
    // The listable objects whose behaviour is the current one.
    std::vector<CString> AssignedObjects() const;

    CQELEvent* Current() const { return m_current; }
    CQELEvent* Working() const { return m_working; }
    CQELObject* Object() const { return m_object; }
    CQELDoc* Document() const { return m_document; }
    int StartPage() const { return m_startPage; }
    CString Title() const;

private:
    void Close(int code);

    CQELDoc* m_document = nullptr;
    CBehaviourSheetWindow* m_window = nullptr;
    CQELObject* m_object;
    CQELEvent* m_current = nullptr;
    CQELEvent* m_working = nullptr;
    CHeldName m_name;
    int m_startPage;
};
