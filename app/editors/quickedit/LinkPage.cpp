/*
 * Carries an object's link between the quick edit sheet and the document. Refresh loads the
 * sheet's current object into the session, and commits and choices write straight back to it.
 * Typed addresses pass through ApplyPrefixRules, which may change the kind, and Exchange then
 * reports a change to the document. A refresh holds back commits until EndRefresh is called, so
 * the caller must pair the two.
 */
#include "app/editors/quickedit/LinkPage.h"

#include "app/editors/quickedit/QuickEditHost.h"
#include "app/editors/quickedit/QuickEditSheet.h"
#include "document/QELDoc.h"
#include "document/UrlHistorySetting.h"
#include "model/components/QELAnchor.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

#include <cctype>
#include <cstring>

namespace {

// An address of 80 characters is shown whole; one of 81 becomes the ellipsis and its last 76, 79
// in all.
constexpr int kTipLimit = 80;
// A longer address shows its end behind an ellipsis.
constexpr int kTipTail = 76;
constexpr const char* kPlaceholderAddress = "www.";
constexpr const char* kHostPrefix = "www.";
constexpr const char* kSchemeMark = "://";
// Flag 1 of the history: an address already there gets the new title.
constexpr int kUpdateHistoryEntry = 1;

// Set while a refresh runs anywhere in the program.
bool g_refreshing = false;

struct PrefixRule {
    const char* prefix;
    int minimumLength;
    int kind;
    int cut;
};
// The address's own scheme decides its kind; the rest is kept.
constexpr PrefixRule kPrefixRules[] = {
    {"ftp://", 7, kLinkFtp, 6},   {"page://", 8, kLinkPage, 7},   {"http://", 8, kLinkWeb, 7},
    {"file://", 8, kLinkFile, 7}, {"telnet:", 8, kLinkTelnet, 7}, {"mailto:", 8, kLinkMail, 7},
};

// A text shorter than the prefix ends the loop at its terminating zero, so nothing beyond it is
// read. The casts keep tolower from getting a negative char.
bool StartsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) !=
            std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

// Whether the text begins with one of the schemes the rules know, even
// without anything after it.
bool StartsWithKnownScheme(const char* text) {
    for (const PrefixRule& rule : kPrefixRules)
        if (StartsWithNoCase(text, rule.prefix))
            return true;
    return false;
}

CString TextOf(const char* text) {
    return CString(text ? text : "");
}

} // namespace

CString LinkPageTip(int id, const char* address) {
    if (id == kIdLinkAddress) {
        const CString text = TextOf(address);
        if (text.GetLength() <= kTipLimit)
            return text;
        return CString("...") + text.Mid(text.GetLength() - kTipTail);
    }
    static constexpr struct {
        int id;
        const char* text;
    } kTips[] = {
        {kIdLinkTitle, "The word used for Title and/or Alt text"},
        {kIdLinkCode, "This text will be placed 'as is' at end of 'href' tag"},
        {kIdLinkKey, "A single character, access key used to select the link"},
        {kIdLinkPopup, "Popup a full-sized version of the image"},
        {kIdLinkAlwaysAdd, "Save all urls used to url list"},
        {kIdLinkNewWindow, "Opens the link in a new Browser window"},
        {kIdLinkFindFile, "Browse for a file to link to."},
        {kIdLinkTest, "View this Link with your Browser"},
    };
    for (const auto& tip : kTips)
        if (tip.id == id)
            return CString(tip.text).Left(kTipLimit);
    return CString();
}

void CQuickLinkSession::ShowKind(int kind) {
    m_kinds.selection = -1;
    m_kinds.editText.Empty();
    SelectLinkTypeInCombo(m_kinds, kind);
}

// g_refreshing only stops a refresh inside another and is dropped at the end; m_refreshing stays
// on until EndRefresh, and CanCommit refuses commits until then. Loading is not read-only:
// FillAddresses and ApplyPrefixRules can change the object's kind, link and target page.
void CQuickLinkSession::Refresh() {
    if (g_refreshing)
        return;
    g_refreshing = true;
    m_refreshing = true;
    CQELObject* object = m_sheet.Current();
    if (object) {
        m_kind = object->GetLinkKind();
        ShowKind(m_kind);
        FillAddresses(m_kind);
        if (m_kind != kLinkPage)
            m_address = TextOf(object->GetLink());
        else if (object->GetLinkPage())
            m_address = TextOf(object->GetLinkPage()->GetName());
        ApplyPrefixRules();
        m_title = TextOf(object->GetLinkTitle());
        m_attributes = TextOf(object->GetLinkAttributes());
        m_key = object->GetAccessKey();
        m_newWindow = (object->GetLinkFlags() & CQELObject::kLinkNewWindow) != 0;
        m_popup = (object->GetLinkFlags() & CQELObject::kLinkPopup) != 0;
    } else {
        m_kind = kLinkNone;
        ShowKind(kLinkNone);
        m_addresses = LinkCombo();
        ++m_addressRevision;
        m_address.Empty();
        m_title.Empty();
        m_attributes.Empty();
        m_key.Empty();
        m_newWindow = false;
        m_popup = false;
    }
    m_alwaysAdd = false;
    m_linkEnabled = object && object->IsClickControl() != 0;
    m_othersEnabled = object != nullptr;
    g_refreshing = false;
}

void CQuickLinkSession::EndRefresh() {
    m_refreshing = false;
}

// Rebuilds the list for the kind, and also sets the object's target page and m_address. A caller
// with an address to keep must store it in the object first or set m_address afterwards; the same
// goes for ApplyKind.
void CQuickLinkSession::FillAddresses(int kind) {
    CQELObject* object = m_sheet.Current();
    m_addresses = LinkCombo();
    ++m_addressRevision;
    m_sorted = kind != kLinkPage;
    if (!object)
        return;
    if (kind == kLinkPage) {
        for (int position = 1; CQELScene* page = GetScene(position); ++position)
            m_addresses.items.push_back({TextOf(page->GetName()), intptr_t(page), page});
        // With no target, or one whose name is not in the list, the first page is taken.
        int chosen = 0;
        if (const CQELScene* target = object->GetLinkPage()) {
            for (size_t index = 0; index < m_addresses.items.size(); ++index)
                if (m_addresses.items[index].text == TextOf(target->GetName())) {
                    chosen = int(index);
                    break;
                }
        }
        if (m_addresses.items.empty()) {
            m_address.Empty();
            return;
        }
        // A page link always points at a page.
        object->SetLinkPage(m_addresses.items[size_t(chosen)].page);
        m_addresses.selection = chosen;
    } else {
        // A link of another kind keeps no target page. The object's own link goes in first even
        // when empty, so the selection below has an entry.
        object->SetLinkPage(nullptr);
        m_addresses.items.push_back({TextOf(object->GetLink())});
        for (int index = 0; index < CQELAnchor::GetURLHistoryCount(); ++index)
            m_addresses.items.push_back({TextOf(CQELAnchor::GetURLAt(index))});
        // The link's own text, which was put in first, however the box
        // sorts its entries.
        m_addresses.selection = 0;
    }
    m_address = m_addresses.items[size_t(m_addresses.selection)].text;
}

// Rebuilds the list after the history changed. Unlike FillAddresses it leaves the object alone and
// keeps the shown text, as a selected entry where the list has it and as free text otherwise.
void CQuickLinkSession::RefillFromHistory() {
    CQELObject* object = m_sheet.Current();
    if (!object)
        return;
    const CString shown = m_address;
    m_addresses = LinkCombo();
    ++m_addressRevision;
    m_addresses.items.push_back({TextOf(object->GetLink())});
    for (int index = 0; index < CQELAnchor::GetURLHistoryCount(); ++index)
        m_addresses.items.push_back({TextOf(CQELAnchor::GetURLAt(index))});
    for (size_t index = 0; index < m_addresses.items.size(); ++index)
        if (m_addresses.items[index].text == shown) {
            m_addresses.selection = int(index);
            break;
        }
    if (m_addresses.selection < 0)
        m_addresses.editText = shown;
    m_address = shown;
}

void CQuickLinkSession::ApplyKind(int kind) {
    CQELObject* object = m_sheet.Current();
    if (!object)
        return;
    m_kind = kind;
    object->SetLinkKind(kind);
    ShowKind(kind);
    FillAddresses(kind);
}

bool CQuickLinkSession::ApplyPrefixRules() {
    CQELObject* object = m_sheet.Current();
    if (!object)
        return false;
    const CString text = m_address;
    for (const PrefixRule& rule : kPrefixRules) {
        if (text.GetLength() < rule.minimumLength || !StartsWithNoCase(text, rule.prefix))
            continue;
        const CString rest = text.Mid(rule.cut);
        int kind = rule.kind;
        // A page address is looked up by name. Without such a page the link falls to kLinkNone
        // with the name kept as its text.
        if (kind == kLinkPage) {
            if (CQELScene* page = FindSceneByName(rest))
                object->SetLinkPage(page);
            else
                kind = kLinkNone;
        }
        m_kind = kind;
        ShowKind(kind);
        m_address = rest;
        object->SetLinkKind(kind);
        object->SetLink(rest);
        return true;
    }
    if (text.Find(kSchemeMark) >= 0) {
        object->SetLinkKind(kLinkNone);
        // Stored before ApplyKind, which refills m_address from the object.
        object->SetLink(text);
        int kind = int(GetComboSelDataOrZero(m_kinds));
        // An address of a scheme the rules do not know (https://, …) is
        // kept whole as a link of its own kind: another kind's prefix in
        // front of it would make it unreachable.
        if (!StartsWithKnownScheme(text))
            kind = kLinkNone;
        ApplyKind(kind);
        return true;
    }
    if (m_kind == kLinkNone && text.GetLength() > 4 && StartsWithNoCase(text, kHostPrefix)) {
        m_kind = kLinkWeb;
        ShowKind(kLinkWeb);
        object->SetLinkKind(kLinkWeb);
        object->SetLink(text);
        return true;
    }
    return false;
}

void CQuickLinkSession::SetLinkFlag(DWORD flag, bool on) {
    CQELObject* object = m_sheet.Current();
    if (!object)
        return;
    const DWORD flags = object->GetLinkFlags();
    object->SetLinkFlags(on ? (flags | flag) : (flags & ~flag));
}

// The history setting must be on, and the link non-empty, not the placeholder and switched on.
// Link, title and kLinkOn are read from the object, so callers must store them first.
void CQuickLinkSession::AddToHistory() {
    CQELObject* object = m_sheet.Current();
    if (!GetAddURLsToHistory() || !object)
        return;
    const CString link = TextOf(object->GetLink());
    if (link.IsEmpty() || link == kPlaceholderAddress ||
        !(object->GetLinkFlags() & CQELObject::kLinkOn))
        return;
    CQELAnchor::AddToURLHistory(link, object->GetLinkTitle(), kUpdateHistoryEntry);
    if (m_kind != kLinkPage)
        RefillFromHistory();
}

void CQuickLinkSession::Exchange() {
    if (m_modified)
        if (CQELDoc* document = m_sheet.Document())
            document->SetModifiedFlag(TRUE);
    m_modified = false;
}

// The commits fetch the object before they ask this, so it also stands as their null check.
bool CQuickLinkSession::CanCommit() const {
    return m_visible && m_sheet.Current() && !m_refreshing;
}

void CQuickLinkSession::CommitAddress(const char* typed) {
    CQELObject* object = m_sheet.Current();
    if (!CanCommit())
        return;
    CString text = TextOf(typed);
    text.Trim();
    // Compared before the prefix rules run, as they may write the object's link themselves.
    const bool changed = text != TextOf(object->GetLink());
    m_address = text;
    const int kindBefore = m_kind;
    ApplyPrefixRules();
    // Stores what the rules left: the cut text after a match, the typed text when none applied. A
    // page link is held by its target page, so the page's name is not written as a link.
    if (kindBefore != kLinkPage)
        object->SetLink(m_address);
    if (changed) {
        if (m_address.IsEmpty() || m_address == kPlaceholderAddress) {
            SetLinkFlag(CQELObject::kLinkOn, false);
        } else {
            SetLinkFlag(CQELObject::kLinkOn, true);
            AddToHistory();
        }
        m_modified = true;
    }
    Exchange();
}

void CQuickLinkSession::CommitTitle(const char* typed) {
    CQELObject* object = m_sheet.Current();
    if (!CanCommit())
        return;
    const CString text = TextOf(typed);
    if (text != m_title)
        m_modified = true;
    m_title = text;
    // A title of blanks alone counts as none and clears kLinkWriteTitle; another title keeps its
    // trailing blanks. The object gets the title before AddToHistory reads it there.
    CString trimmed = text;
    trimmed.TrimRight();
    if (!trimmed.IsEmpty()) {
        object->SetLinkTitle(m_title);
        SetLinkFlag(CQELObject::kLinkWriteTitle, true);
        AddToHistory();
    } else {
        object->SetLinkTitle("");
        SetLinkFlag(CQELObject::kLinkWriteTitle, false);
    }
    Exchange();
}

void CQuickLinkSession::CommitAttributes(const char* typed) {
    CQELObject* object = m_sheet.Current();
    if (!CanCommit())
        return;
    const CString text = TextOf(typed);
    if (text != m_attributes)
        m_modified = true;
    m_attributes = text;
    CString trimmed = text;
    trimmed.TrimRight();
    object->SetLinkAttributes(trimmed.IsEmpty() ? "" : m_attributes.GetString());
    Exchange();
}

void CQuickLinkSession::CommitKey(const char* typed) {
    CQELObject* object = m_sheet.Current();
    if (!CanCommit())
        return;
    CString text = TextOf(typed);
    text.Trim();
    // Ctrl held keeps a longer key that was set elsewhere.
    const CString kept = m_host.IsControlKeyDown() ? text : text.Left(kLinkKeyLimit);
    if (kept != m_key)
        m_modified = true;
    m_key = kept;
    object->SetAccessKey(kept);
    Exchange();
}

// The address goes first: it may set or clear kLinkOn, which AddToHistory checks when the title is
// committed.
void CQuickLinkSession::Commit(const char* address, const char* title, const char* attributes,
                               const char* key) {
    m_modified = false;
    CommitAddress(address);
    CommitTitle(title);
    CommitAttributes(attributes);
    CommitKey(key);
}

void CQuickLinkSession::SetVisible(bool visible, const char* address, const char* title,
                                   const char* attributes, const char* key) {
    // Showing ignores the four texts and loads the object; m_modified is cleared so that loading
    // alone does not mark the document.
    if (visible) {
        m_visible = true;
        Refresh();
        m_modified = false;
        Exchange();
        return;
    }
    // Hiding commits while the page still counts as shown.
    m_modified = false;
    Commit(address, title, attributes, key);
    m_visible = false;
}

void CQuickLinkSession::ChooseKind(int index) {
    if (!m_sheet.Current())
        return;
    const bool chosen = index >= 0 && index < int(m_kinds.items.size());
    if (chosen)
        m_kinds.selection = index;
    ApplyKind(chosen ? int(m_kinds.items[size_t(index)].data) : kLinkNone);
    m_modified = true;
    Exchange();
}

// Takes the pick as it stands: no prefix rules and no history entry, unlike CommitAddress. For a
// page link the page pointer decides, and a null one leaves the target unchanged.
void CQuickLinkSession::ChooseAddress(const char* text, CQELScene* page) {
    CQELObject* object = m_sheet.Current();
    if (!object)
        return;
    m_address = TextOf(text);
    for (size_t index = 0; index < m_addresses.items.size(); ++index)
        if (m_addresses.items[index].text == m_address) {
            m_addresses.selection = int(index);
            break;
        }
    if (m_kind == kLinkPage) {
        if (page)
            object->SetLinkPage(page);
    } else {
        object->SetLink(m_address);
    }
    SetLinkFlag(CQELObject::kLinkOn, true);
    m_modified = true;
    Exchange();
}

void CQuickLinkSession::ToggleNewWindow() {
    CQELObject* object = m_sheet.Current();
    if (!object)
        return;
    // The object's flag is flipped, not m_newWindow, so the page falls in line with the object if
    // the two differ.
    m_newWindow = !(object->GetLinkFlags() & CQELObject::kLinkNewWindow);
    SetLinkFlag(CQELObject::kLinkNewWindow, m_newWindow);
    m_modified = true;
    Exchange();
}

void CQuickLinkSession::TogglePopup() {
    CQELObject* object = m_sheet.Current();
    if (!object)
        return;
    m_popup = !(object->GetLinkFlags() & CQELObject::kLinkPopup);
    SetLinkFlag(CQELObject::kLinkPopup, m_popup);
    m_modified = true;
    Exchange();
}

void CQuickLinkSession::ToggleAlwaysAdd() {
    if (!m_sheet.Current())
        return;
    m_alwaysAdd = !m_alwaysAdd;
    SetAddURLsToHistory(m_alwaysAdd ? TRUE : FALSE);
    m_modified = true;
    Exchange();
}

// Hands over the text as typed, with the session's current kind; nothing is stored in the object.
void CQuickLinkSession::TestLink(const char* typed) {
    if (!m_sheet.Current())
        return;
    m_host.TestLink(typed ? typed : "", m_kind);
}

void CQuickLinkSession::FindFile(const char* typed) {
    if (!m_sheet.Current())
        return;
    char path[kLinkPathRoom] = {};
    // One byte less than the room is copied into a zeroed array, so a long text is cut and still
    // ends in a zero.
    std::strncpy(path, typed ? typed : "", sizeof path - 1);
    if (!m_host.PickLinkFile(path))
        return;
    // Must come before m_address is set, since ApplyKind refills it from the object's old link.
    ApplyKind(kLinkFile);
    m_modified = true;
    m_address = path;
    m_addresses.selection = -1;
    m_addresses.editText.Empty();
    for (size_t index = 0; index < m_addresses.items.size(); ++index)
        if (m_addresses.items[index].text == m_address) {
            m_addresses.selection = int(index);
            break;
        }
    if (m_addresses.selection < 0)
        m_addresses.editText = m_address;
    CommitAddress(m_address);
}
