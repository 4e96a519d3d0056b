/*
 * Translates between a link's stored target and what a dialog shows. The fill functions build
 * combo entries from the pseudo pages, the page table and the link types; the select functions
 * find the entry for a stored value, and the item lookups turn an entry back into a value. They
 * depend on one another's entry order, so filling must come before selecting. Opening a link first
 * builds the full address, then checks its scheme, and asks the user before handing over any
 * scheme not on the short list.
 */
#include "app/frame/LinkTargets.h"

#include "model/components/QELAnchor.h"
#include "model/page/QELScene.h"
#include "platform/system/Launcher.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// Indexed by the negated pseudo id, so the order is fixed: -3 gives entry 3, "[next]".
constexpr const char* kPseudoPageTexts[] = {"[none]", "[home]", "[previous]", "[next]", "[last]"};
// The pseudo ids -1 to -4 fill entries 0 to 3 in FillPageTargetCombo, so pages start at 4.
constexpr int kFirstPageEntry = 4;

bool IsPseudoPage(int id) {
    // The ids run downward, so the "last" id is the lower bound. 0 is excluded although it has a
    // text.
    return id >= kPseudoPageLast && id <= kPseudoPageHome;
}

const LinkTypeRecord* FindLinkType(int type) {
    for (const LinkTypeRecord& record : GetLinkTypeTable()) {
        // Stopping before the comparison means that asking for type -1 finds nothing.
        if (record.type == kLinkTableEnd)
            break;
        if (record.type == type)
            return &record;
    }
    return nullptr;
}

void AddItem(LinkCombo& combo, const char* text, intptr_t data, CQELScene* page = nullptr) {
    combo.items.push_back({CString(text), data, page});
}

} // namespace

const std::vector<LinkTypeRecord>& GetLinkTypeTable() {
    static const std::vector<LinkTypeRecord> table = {
        {kLinkNone, "    "},          {kLinkPage, "[ page ] "},       {kLinkWeb, "http://"},
        {kLinkFile, "[   file   ] "}, {kLinkMail, "mailto://"},       {kLinkFtp, "ftp://"},
        {kLinkTelnet, "telnet://"},   {kLinkTableEnd, "END OF LIST"},
    };
    return table;
}

const char* GetPseudoPageText(int pseudoId) {
    return pseudoId <= 0 && pseudoId >= kPseudoPageLast ? kPseudoPageTexts[-pseudoId] : nullptr;
}

int GetPageId(const CQELScene* page) {
    return page ? page->GetStorageIndex() : 0;
}

const char* GetPageDisplayName(const CQELScene* page) {
    if (!page)
        return "";
    const CQELAnchor* anchor = page->GetAnchor();
    return GetUseAnchorNames() && anchor ? anchor->GetName() : page->GetName();
}

void FillPageTargetCombo(LinkCombo& combo) {
    combo = LinkCombo();
    for (int id = kPseudoPageHome; id >= kPseudoPageLast; --id)
        AddItem(combo, GetPseudoPageText(id), id);
    // Position 0 and empty slots get no entry. A page entry keeps data 0 and is recognized by its
    // page pointer.
    for (int position = 1; position < CQELScene::GetCount(); ++position) {
        CQELScene* page = GetScene(position);
        if (page)
            AddItem(combo, GetPageDisplayName(page), 0, page);
    }
}

int GetPageIdOfComboItem(const LinkCombo& combo, int index) {
    if (index < 0 || index >= int(combo.items.size()))
        return 0;
    const LinkComboItem& item = combo.items[size_t(index)];
    return item.page ? GetPageId(item.page) : int(item.data);
}

int SelectPageIdInCombo(LinkCombo& combo, int pageId) {
    const int size = int(combo.items.size());
    int found = -1;
    if (pageId < 0) {
        for (int i = 0; i < 4 && i < size && found < 0; ++i) {
            const LinkComboItem& item = combo.items[size_t(i)];
            if (!item.page && IsPseudoPage(int(item.data)) && item.data == pageId)
                found = i;
        }
    } else if (pageId > 0) {
        // Without empty slots, table position p is entry p + 3, so the last page, count - 1, is
        // entry count + 2: a count of 4 gives entries 4 to 6. The size bounds the search when
        // slots were skipped.
        const int last = std::min(CQELScene::GetCount() + 2, size - 1);
        for (int i = kFirstPageEntry; i <= last && found < 0; ++i) {
            const LinkComboItem& item = combo.items[size_t(i)];
            if (item.page && GetPageId(item.page) == pageId)
                found = i;
        }
    }
    // A combo holding only pseudo pages has no entry 4, so its selection becomes -1.
    if (found < 0)
        found = kFirstPageEntry < size ? kFirstPageEntry : -1;
    combo.selection = found;
    return found;
}

intptr_t GetComboSelDataOrZero(const LinkCombo& combo) {
    if (combo.selection < 0 || combo.selection >= int(combo.items.size()))
        return 0;
    return combo.items[size_t(combo.selection)].data;
}

void FillLinkTypeCombo(LinkCombo& combo) {
    combo = LinkCombo();
    for (const LinkTypeRecord& record : GetLinkTypeTable()) {
        if (record.type == kLinkNone || record.type == kLinkWeb || record.type == kLinkMail)
            AddItem(combo, record.text, record.type);
    }
}

int SelectLinkTypeInCombo(LinkCombo& combo, int linkType) {
    for (size_t i = 0; i < combo.items.size(); ++i) {
        if (combo.items[i].data == linkType) {
            combo.selection = int(i);
            return 1;
        }
    }
    if (const LinkTypeRecord* record = FindLinkType(linkType)) {
        combo.editText = record->text;
        return 1;
    }
    int last = 0;
    for (size_t i = 0; i < combo.items.size(); ++i) {
        if (combo.items[i].data == 0)
            last = int(i);
    }
    combo.selection = combo.items.empty() ? -1 : last;
    return 0;
}

BOOL GetPseudoPageName(int pageId, int mode, CString& text) {
    if (IsPseudoPage(pageId)) {
        text = GetPseudoPageText(pageId);
        return TRUE;
    }
    if (pageId <= 0)
        return FALSE;
    int index = pageId;
    // The text is input and output: its content goes into the lookup, and it is overwritten only
    // once a page is found.
    const CString current = text;
    const CQELScene* page = FindScene(index, current.GetString());
    if (!page)
        return FALSE;
    text = mode == 1 ? GetPageDisplayName(page) : page->GetName();
    return TRUE;
}

BOOL GetLinkTargetName(int pageId, CString& text) {
    return GetPseudoPageName(pageId, 0, text);
}

BOOL GetLinkTargetDisplayName(int pageId, CString& text) {
    return GetPseudoPageName(pageId, 1, text);
}

CString MakeLinkAddress(const char* address, int linkType) {
    const char* prefix = "";
    switch (linkType) {
    case kLinkWeb:
        prefix = "http://";
        break;
    case kLinkMail:
        prefix = "mailto:";
        break;
    case kLinkFtp:
        prefix = "ftp://";
        break;
    case kLinkTelnet:
        prefix = "telnet:";
        break;
    case kLinkFile:
        prefix = "file://";
        break;
    default:
        break;
    }
    CString result = prefix;
    result += address ? address : "";
    return result;
}

bool IsTrustedLinkScheme(const char* address) {
    if (!address || !std::isalpha(static_cast<unsigned char>(address[0])))
        return false;
    // The scan stops at the closing zero, so a text without a colon fails the next test. The casts
    // keep negative char values out of the ctype calls, where they are undefined.
    size_t length = 0;
    while (std::isalnum(static_cast<unsigned char>(address[length])) || address[length] == '+' ||
           address[length] == '-' || address[length] == '.')
        ++length;
    if (address[length] != ':')
        return false;
    for (const char* scheme : {"http", "https", "mailto", "ftp"}) {
        // Comparing the lengths keeps "httpx:" from matching "http"; case is ignored.
        if (std::strlen(scheme) == length && strncasecmp(address, scheme, length) == 0)
            return true;
    }
    return false;
}

BOOL OpenLinkTarget(void* /*window*/, const char* address, int linkType) {
    const CString target = MakeLinkAddress(address, linkType);
    if (target.IsEmpty())
        return FALSE;
    // The finished address is tested, prefix included: type 2 starts with "http:" and opens
    // without a question, while type 6 starts with "file:" and asks. Any answer but Yes opens
    // nothing.
    if (!IsTrustedLinkScheme(target.GetString())) {
        CString question;
        question.Format("This link is not a web or mail address:\n\n%s\n\nOpen it anyway?",
                        target.GetString());
        if (GetUserInterface().MessageBox(question.GetString(), "Open link",
                                          MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
    }
    return OpenDocument(target.GetString(), "open");
}
