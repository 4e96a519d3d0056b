/*
 * Works on records copied from the page table and on a list of indices into them, so edits in
 * either dialog touch no page until Commit or Apply. LoadPages builds both and has to come first;
 * renames change record names, deletions set flags and shorten the list, and CommitNamesAndOrder
 * carries names and positions to the pages still in the table. The selection session also stores
 * its marks in the profile and reports pages to add or remove, while the order session deletes its
 * flagged pages before it commits.
 */
#include "app/editors/pages/PageListSession.h"

#include "app/QELApp.h"
#include "document/DocUndo.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/system/Profile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kSettingsSection = "Settings";
constexpr int kMarksPerWord = 32;
// Marks of records from this one on are not stored.
constexpr int kStoredRecordLimit = 1024;
// ContainsObject modes: the object listed itself, every member listed.
constexpr int kListedItself = 1;
constexpr int kEveryMember = 4;
// The names pages carry between the two passes of a commit: they hold no
// character the name check warns about, so the title still follows.
constexpr const char* kPassingNameFormat = "qel-renaming-%d";

// Precision and buffer size both cut the name at kMaxNameLength, and snprintf adds the closing
// zero; a null name becomes an empty one.
void CopyName(char (&field)[CQELScene::kMaxNameLength + 1], const char* name) {
    std::snprintf(field, sizeof field, "%.*s", CQELScene::kMaxNameLength, name ? name : "");
}

// A name that no page bears, for the first pass of a commit.
CString PassingName(int& number) {
    CString name;
    // The counter belongs to the caller and keeps rising, so one commit never hands out the same
    // name twice.
    do {
        name.Format(kPassingNameFormat, ++number);
    } while (FindSceneByName(name.GetString()));
    return name;
}

bool SetNameTaken(int result) {
    return result == CQELScene::kNameSet || result == CQELScene::kNameSetWithWarning;
}

} // namespace

bool DropSelectedItems(std::vector<PageListItem>& items, PageDropPoint at) {
    const int count = int(items.size());
    if (at.item < 0 || at.item >= count)
        return false;
    int insertion = at.item + (at.lowerHalf ? 1 : 0);
    // With A, B, C, D and A selected, a drop on D's lower half gives 4, cut to 3 here, and the
    // list becomes B, C, A, D.
    if (insertion > count - 1)
        insertion = count - 1;
    // The insertion index counts places in the old list, selected items included. Splitting into
    // three groups keeps the relative order inside each of them.
    std::vector<PageListItem> before, selected, after;
    for (int i = 0; i < count; ++i) {
        const PageListItem& item = items[size_t(i)];
        if (item.selected)
            selected.push_back(item);
        else if (i < insertion)
            before.push_back(item);
        else
            after.push_back(item);
    }
    items = before;
    items.insert(items.end(), selected.begin(), selected.end());
    items.insert(items.end(), after.begin(), after.end());
    return true;
}

// Compares the pointer without reading through it, so a record whose page has since been deleted
// can still be asked about. The search starts at 1, so page 0 is never found.
bool IsPageInTable(const CQELScene* page) {
    if (!page)
        return false;
    for (int index = 1; index < CQELScene::GetCount(); ++index)
        if (CQELScene::GetAt(index) == page)
            return true;
    return false;
}

// ---- CPageListSession -------------------------------------------------------

void CPageListSession::LoadPages() {
    m_records.clear();
    m_order.clear();
    // Record r comes from position r + 1, which CommitNamesAndOrder uses to notice a changed
    // order. A position without a page still gets a record, with an empty name, to keep that
    // numbering.
    for (int position = 1; position < CQELScene::GetCount(); ++position) {
        SceneFlags record;
        record.page = GetScene(position);
        if (record.page)
            CopyName(record.name, record.page->GetName());
        m_order.push_back(int(m_records.size()));
        m_records.push_back(record);
    }
}

PageRenameVerdict CPageListSession::RenameRecord(int record, const char* text) {
    PageRenameVerdict verdict;
    if (record < 0 || record >= int(m_records.size()) || !text || text[0] == '\0')
        return verdict;
    // The check is given the edited names from the records, not the pages' present ones, because
    // earlier renames in the list have not reached the pages yet.
    CArray<PageNameEntry> entries;
    for (const SceneFlags& each : m_records) {
        PageNameEntry entry;
        entry.name = each.name;
        entry.removed = LeftOutOfNameCheck(each);
        entries.Add(entry);
    }
    SceneFlags& target = m_records[size_t(record)];
    const int result = ValidatePageName(target.name, text, entries, -1);
    verdict.accepted = CQELApp::FormatPageNameError(result, text, verdict.message) != FALSE;
    if (verdict.accepted)
        CopyName(target.name, text);
    return verdict;
}

bool CPageListSession::CommitNamesAndOrder(bool (*keep)(const SceneFlags& record)) {
    std::vector<int> kept;
    for (int record : m_order) {
        const SceneFlags& each = m_records[size_t(record)];
        // A null page, or one gone from the table, drops out here; the loops below use the page
        // pointers without a further check.
        if (keep(each) && IsPageInTable(each.page))
            kept.push_back(record);
    }
    // First pass: every page that takes a new name lets go of its old one,
    // so that no new name is still borne by another page of the list.
    struct Renaming {
        CQELScene* page;
        CString original;
        // Points into the record's own name buffer, so m_records must not be resized while the
        // renamings are in use. The original is held as a string of its own because the first pass
        // changes the page's name.
        const char* wanted;
    };
    std::vector<Renaming> renamings;
    int passing = 0;
    for (int record : kept) {
        SceneFlags& each = m_records[size_t(record)];
        if (std::strcmp(each.page->GetName(), each.name) == 0)
            continue;
        renamings.push_back({each.page, each.page->GetName(), each.name});
        // Two pages swapping the names home and news become qel-renaming-1 and qel-renaming-2
        // here, if those are free, and then take each other's name below without a clash.
        each.page->SetName(PassingName(passing).GetString(), -1);
    }
    bool changed = false;
    for (const Renaming& renaming : renamings) {
        CQELScene* page = renaming.page;
        int result = page->SetName(renaming.wanted, -1);
        if (!SetNameTaken(result)) {
            // A name the list let through but the page refuses: the page
            // keeps its own, or the nearest free one to it.
            result = page->SetName(renaming.original.GetString(), -1);
            if (!SetNameTaken(result))
                page->MakeUniqueName(renaming.original.GetString());
        }
        // The title follows the name as a rename makes it follow.
        const char* title = page->GetTitle();
        // A title equal to the old name is replaced, and one that differs from it stays. It also
        // stays after a name set with a warning, since only kNameSet passes.
        if (result == CQELScene::kNameSet && title && renaming.original == title)
            page->SetTitle(page->GetName());
        // Looks at the name the page ended up with, so a rename that fell back to the original
        // does not count as a change.
        if (renaming.original != page->GetName())
            changed = true;
    }
    int position = 1;
    for (int record : kept) {
        CQELScene* page = m_records[size_t(record)].page;
        // In an untouched list record + 1 equals the position throughout; with the order 1, 0 the
        // first step compares 2 with 1 and reports a change. The second test catches a page whose
        // own position disagrees with the list.
        if (record + 1 != position || page->GetOrderPosition() != position)
            changed = true;
        // The page's own position and the order table's entry are set together so that they stay
        // in step.
        page->SetOrderPosition(position);
        SetSceneOrderEntry(position, page);
        ++position;
    }
    return changed;
}

// ---- Page selection ---------------------------------------------------------

CString FormatIncludeSetting(int removeOption, const std::vector<SceneFlags>& records) {
    const int count = int(records.size());
    CString text;
    text.Format("%x,%x,", removeOption, count);
    // 40 records give 40 / 32 = 1, so words 0 and 1 are written. 32 records also give 1, and the
    // second word is then 0. From 1023 records on the last word is 31, whose final bit is record
    // 1023.
    const int lastWord = std::min(count, kStoredRecordLimit - 1) / kMarksPerWord;
    for (int word = 0; word <= lastWord; ++word) {
        DWORD bits = 0;
        for (int bit = 0; bit < kMarksPerWord; ++bit) {
            const int record = word * kMarksPerWord + bit;
            if (record < count && records[size_t(record)].flag)
                bits |= DWORD(1) << bit;
        }
        CString part;
        part.Format("%x,", unsigned(bits));
        text += part;
    }
    return text;
}

int ReadIncludeRemoveOption(const char* stored) {
    if (!stored || !*stored)
        return 0;
    // The number is hexadecimal and strtol stops at the comma, so "1,28," gives 1. Text without a
    // leading number gives 0, the option off.
    return std::strtol(stored, nullptr, 16) != 0 ? 1 : 0;
}

CPageSelectionSession::CPageSelectionSession(CQELObject* object, bool temporaryGroup,
                                             const char* settingsKey)
    : m_object(object), m_temporaryGroup(temporaryGroup),
      m_settingsKey(settingsKey ? settingsKey : ""), m_objectName(object ? object->GetName() : "") {
}

CString CPageSelectionSession::Title() const {
    CString title;
    if (m_temporaryGroup) {
        // The object may have left the registry since the session was made, so it is checked
        // before use; the title then counts 0 items.
        CQELGeometry* group = IsRegisteredObject(m_object) ? m_object->GetGeometry() : nullptr;
        title.Format(" Page Selection  -  Include selection: %d items",
                     group ? group->GetMemberCount() : 0);
    } else {
        title.Format(" Page Selection  - Include '%s'", m_objectName.GetString());
    }
    return title;
}

void CPageSelectionSession::Open() {
    // Only the remove option comes back from the stored value; the marks start clear with the
    // fresh records.
    if (!m_settingsKey.IsEmpty())
        m_removeOption = ReadIncludeRemoveOption(
            GetProfileString(kSettingsSection, m_settingsKey.GetString(), "").GetString());
    LoadPages();
}

bool CPageSelectionSession::MarkCurrentIncludes() {
    if (!IsRegisteredObject(m_object) || m_object == CQELObject::GetAt(0))
        return false;
    const int mode = m_temporaryGroup ? kEveryMember : kListedItself;
    for (SceneFlags& record : m_records)
        record.flag =
            record.page && IsPageInTable(record.page) && record.page->ContainsObject(m_object, mode)
                ? 1
                : 0;
    return true;
}

void CPageSelectionSession::MarkAll(int mark) {
    for (SceneFlags& record : m_records)
        record.flag = mark ? 1 : 0;
}

void CPageSelectionSession::Commit() {
    // Marks are stored by record index, that is by the page order at loading, even when the list
    // has been rearranged since.
    if (!m_settingsKey.IsEmpty())
        WriteProfileString(kSettingsSection, m_settingsKey.GetString(),
                           FormatIncludeSetting(m_removeOption, m_records).GetString());
    CommitNamesAndOrder([](const SceneFlags&) { return true; });
}

void CPageSelectionSession::Results(std::vector<CQELScene*>& add,
                                    std::vector<CQELScene*>& remove) const {
    add.clear();
    remove.clear();
    for (const SceneFlags& record : m_records) {
        if (!IsPageInTable(record.page))
            continue;
        // An unmarked page without the remove option lands in neither list and is left as it is.
        if (record.flag)
            add.push_back(record.page);
        else if (m_removeOption)
            remove.push_back(record.page);
    }
}

// ---- Page order -------------------------------------------------------------

CString CPageOrderSession::Caption() const {
    const int pages = int(m_records.size());
    CString caption;
    // Below two pages the %c prints a space, so the caption for one page ends in a blank.
    caption.Format(" Page Order  -  %d page%c", pages, pages < 2 ? ' ' : 's');
    return caption;
}

void CPageOrderSession::DeleteItems(const std::vector<PageListItem>& items) {
    // The new order is taken from the items, so an arrangement made in the window is adopted too.
    // The records stay where they are, because the list refers to them by index.
    std::vector<int> order;
    for (const PageListItem& item : items) {
        if (item.selected)
            m_records[size_t(item.record)].flag = 1;
        else
            order.push_back(item.record);
    }
    m_order = order;
}

bool CPageOrderSession::Apply() {
    bool changed = false;
    bool deleted = false;
    // Deletion comes before the names are committed, because RenameRecord lets a kept page take
    // the name of one marked for deletion.
    for (SceneFlags& record : m_records) {
        if (!record.flag)
            continue;
        if (IsPageInTable(record.page)) {
            delete record.page;
            deleted = true;
            changed = true;
        }
        // Cleared even when the page was already gone, so the record keeps no stale pointer.
        record.page = nullptr;
    }
    if (CommitNamesAndOrder([](const SceneFlags& record) { return record.flag == 0; }))
        changed = true;
    // Page 0 is included in the count, so below 2 no page of the project is left.
    if (CQELScene::GetCount() < 2) {
        auto* page = new CQELScene;
        page->AddObject(CQELObject::GetAt(0));
    }
    if (deleted)
        SetNextPageNumber(1);
    return changed;
}
