// The object editor without its window: the object it edits, the working
// copy (registry element 0) that every page edits in its place, loading the
// object into the copy and applying the copy back, deleting the object and
// moving to the previous live one, and the page the sheet opens on.
#pragma once

#include "app/editors/legacy/TabMemory.h"
#include "platform/base/CString.h"

class CQELDoc;
class CQELObject;

inline constexpr const char* kNoObjectsToDelete = "You have no objects to delete.\n";
inline constexpr const char* kNoObjectSelected = "You have no object selected.\n";
inline constexpr const char* kConfirmDeleteObject = "Press OK to confirm deleting this Object.\n";
inline constexpr const char* kNoURLHistoryText = "www.";

// The nearest object at or below `index` that exists and is not deleted
// (element 0 counts); an index outside the registry starts at its last
// element. Null when none qualifies.
CQELObject* FindPreviousLiveObject(int index);

// What the sheet asks of its window.
class CObjectSheetWindow {
public:
    virtual ~CObjectSheetWindow() = default;
    // Every page shows the working copy again.
    virtual void RefreshPages() = 0;
};

class CObjectSheet {
public:
    static constexpr int kComponentsPage = 0;
    static constexpr int kTransformationsPage = 1;
    static constexpr int kLinkPage = 2;
    static constexpr int kOptionsPage = 3;
    static constexpr int kPageCount = 4;
    static constexpr int kNameLimit = 22;
    static constexpr TabMemoryRule kTabRule{kSettingObjDlgTab, TabWrittenOn::kOkAndCancel,
                                            /*fixedStartKept=*/false, /*startPageIgnored=*/true};

    // `object` may be null: the document's current object, else the
    // working copy itself.
    explicit CObjectSheet(CQELObject* object) : m_current(object) {}

    // The sheet's start; answers the page to open.
    int Open(CQELDoc* document, CObjectSheetWindow* window);
    // OK or Cancel: remembers the page. OK applies first.
    void Close(SheetClosing closing, int activePage);

    void LoadObject();
    void ApplyToObject();
    void DeleteCurrentObject(bool confirm);

    CQELDoc* Document() const { return m_document; }
    CQELObject* Current() const { return m_current; }
    CQELObject* WorkingCopy() const { return m_copy; }
    // The copy is edited in place of no object at all.
    bool EditsTheCopyItself() const { return m_current == m_copy; }
    // Chooses another object to edit (null: the working copy itself).
    void SetCurrent(CQELObject* object);
    const CString& Name() const { return m_name; }
    // The typed name, cut to the limit.
    void SetName(const char* name);
    bool IsModified() const { return m_modified; }
    void MarkModified() { m_modified = true; }
    BOOL AddsURLsToHistory() const { return m_addURLs; }
    void SetAddsURLsToHistory(BOOL on) { m_addURLs = on; }

private:
    void MarkDocumentModified();

    CQELDoc* m_document = nullptr;
    CObjectSheetWindow* m_window = nullptr;
    CQELObject* m_current;
    CQELObject* m_copy = nullptr;
    CString m_name;
    bool m_modified = false;
    BOOL m_addURLs = FALSE;
};
