// The windowless half of the two page-list dialogs: the record of each page
// (page, edited name, one flag), the list order over the records, renames
// with their verdicts, the drop of a selection, and the commit of names and
// order into the project. The page selection session adds the include marks
// and their stored value; the page order session the deletion marks and the
// project's page deletions.
#pragma once

#include "model/page/QELScene.h"
#include "platform/base/CString.h"

#include <vector>

class CQELObject;

// One page of a page-list dialog. The flag is the include mark in the page
// selection dialog and the deletion mark in the page order dialog.
struct SceneFlags {
    CQELScene* page = nullptr;
    char name[CQELScene::kMaxNameLength + 1] = {};
    int flag = 0;
};

// The in-place editor of a list label takes this many characters.
inline constexpr int kPageLabelEditLimit = 48;

// What became of a typed label: whether the record took it, and the text
// to show in a plain box afterwards (also for an accepted name with a
// warning; empty for none).
struct PageRenameVerdict {
    bool accepted = false;
    CString message;
};

// An item of the list as the window shows it: its record and whether it is
// selected.
struct PageListItem {
    int record = 0;
    bool selected = false;
};

// Where the cursor lies at a drop: the item under it (-1 on none) and
// whether it is in that item's lower half.
struct PageDropPoint {
    int item = -1;
    bool lowerHalf = false;
};

// The list rewritten for a drop: the unselected items before the insertion
// index, then the selected ones, then the other unselected ones, each with
// its record and selection. The insertion index is the hit item, the next
// one for its lower half, never past the last item. False (the list as it
// was) when the drop is on no item.
bool DropSelectedItems(std::vector<PageListItem>& items, PageDropPoint at);

class CPageListSession {
public:
    virtual ~CPageListSession() = default;

    // The records of the project's pages in page order, the list in the
    // same order.
    void LoadPages();
    const std::vector<SceneFlags>& Records() const { return m_records; }
    std::vector<SceneFlags>& Records() { return m_records; }
    // Record indices in list order.
    const std::vector<int>& ListOrder() const { return m_order; }
    void SetListOrder(std::vector<int> order) { m_order = std::move(order); }

    // A label typed for the record: an empty text is refused without a
    // message; otherwise the project's name check against the record's own
    // name and the other records decides, and an accepted text becomes the
    // record's name.
    PageRenameVerdict RenameRecord(int record, const char* text);

protected:
    // Whether the name check passes over a record (the page order dialog's
    // pages marked for deletion).
    virtual bool LeftOutOfNameCheck(const SceneFlags& record) const = 0;
    // Gives each page that the list still holds (in the page table and not
    // left out) its record's name and its list place in the page order,
    // from position 1. Renames go in two passes through names no page
    // bears, so that pages may swap names among themselves. Answers whether
    // a name or a position changed.
    bool CommitNamesAndOrder(bool (*keep)(const SceneFlags& record));

    std::vector<SceneFlags> m_records;
    std::vector<int> m_order;
};

// Whether the page is still in the page table.
bool IsPageInTable(const CQELScene* page);

// ---- Page selection ---------------------------------------------------------

// The stored choice: "%x,%x," with the remove option and the record count,
// then one "%x," word per group of 32 records (bit i of word k the mark of
// record 32k + i) up to the group in which the records end, never for
// record 1024 or later.
CString FormatIncludeSetting(int removeOption, const std::vector<SceneFlags>& records);
// The remove option of a stored value: its first number, nonzero for on.
int ReadIncludeRemoveOption(const char* stored);

class CPageSelectionSession : public CPageListSession {
public:
    CPageSelectionSession(CQELObject* object, bool temporaryGroup, const char* settingsKey);

    // The window's title for the object or the temporary group.
    CString Title() const;
    // The records and the remove option as the settings left it.
    void Open();
    int RemoveOption() const { return m_removeOption; }
    void SetRemoveOption(int option) { m_removeOption = option ? 1 : 0; }

    // Each record marked by whether its page already holds the object (for
    // the temporary group: every member). False, with the marks unchanged,
    // when the object is element 0 or no longer registered.
    bool MarkCurrentIncludes();
    void MarkRecord(int record, int mark) { m_records[size_t(record)].flag = mark ? 1 : 0; }
    void MarkAll(int mark);

    // OK: the stored choice (with a settings key), then names and order.
    void Commit();
    // After OK: the pages to add the object to, and (with the remove option)
    // those to take it from, in record order.
    void Results(std::vector<CQELScene*>& add, std::vector<CQELScene*>& remove) const;

    const CString& SettingsKey() const { return m_settingsKey; }

protected:
    bool LeftOutOfNameCheck(const SceneFlags&) const override { return false; }

private:
    CQELObject* m_object;
    bool m_temporaryGroup;
    CString m_settingsKey;
    CString m_objectName;
    int m_removeOption = 0;
};

// ---- Page order -------------------------------------------------------------

class CPageOrderSession : public CPageListSession {
public:
    // " Page Order  -  %d page%c" for the project's pages.
    CString Caption() const;
    // Marks the records of the selected items for deletion and takes the
    // items from the list.
    void DeleteItems(const std::vector<PageListItem>& items);
    // OK: marked pages deleted, the others renamed and ordered; a project
    // left without pages gets one new page holding the object registry's
    // first entry, and after a deletion the default page names count from
    // 1 again. Answers whether anything changed.
    bool Apply();

protected:
    bool LeftOutOfNameCheck(const SceneFlags& record) const override { return record.flag != 0; }
};
