/*
 * Turns link edits into changes of the sheet's working copy and keeps the type list, target list
 * and text box consistent with them. Show loads everything from the copy: it selects the type,
 * lets LinkTypeChanged rebuild the targets and the text, and then has SplitLinkPrefix move a
 * prefix out of that text into the type. The choose, type and toggle methods store their change
 * and mark the sheet modified; the add-URLs switch is held by the sheet itself. Without a working
 * copy the page still keeps its own fields.
 */
#include "app/editors/legacy/object/ObjectLink.h"

#include "app/editors/legacy/object/ObjectSheet.h"
#include "model/components/QELAnchor.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

#include <cstring>
#include <strings.h>

namespace {

// A text shorter than the prefix fails, since its end already differs from the prefix's next
// character.
bool StartsWith(const CString& text, const char* prefix) {
    return strncasecmp(text.GetString(), prefix, std::strlen(prefix)) == 0;
}

// Each of these switches is one bit of the copy's link flags. The add-URLs switch is missing
// because it has no such bit, so Ticked and Toggle handle it first.
struct LinkFlagBox {
    int id;
    DWORD flag;
};
constexpr LinkFlagBox kFlagBoxes[] = {
    {kIdAnchorNewWindow, CQELObject::kLinkNewWindow},
    {kIdAnchorOn, CQELObject::kLinkOn},
    {kIdAnchorPageInWork, CQELObject::kLinkOption8},
    {kIdAnchorPopup, CQELObject::kLinkPopup},
};

// Every type the table knows, so that a stored page, ftp, telnet or file
// link keeps its type when the page is shown.
void FillAllLinkTypes(LinkCombo& combo) {
    combo = LinkCombo();
    for (const LinkTypeRecord& record : GetLinkTypeTable()) {
        if (record.type == kLinkTableEnd)
            break;
        combo.items.push_back({CString(record.text), record.type, nullptr});
    }
}

} // namespace

LinkPrefixSplit SplitLinkText(const char* text, int currentType) {
    const CString whole = text ? text : "";
    LinkPrefixSplit split;
    split.rest = whole;
    const int length = whole.GetLength();
    const auto cut = [&](int type, int prefix) {
        split.changed = true;
        split.type = type;
        split.rest = whole.Mid(prefix);
    };
    if (length >= 7 && StartsWith(whole, "ftp://")) {
        cut(kLinkFtp, 6);
        return split;
    }
    if (length >= 8) {
        if (StartsWith(whole, "page://")) {
            cut(kLinkPage, 7);
            split.page = true;
            return split;
        }
        const struct {
            const char* prefix;
            int type;
        } prefixes[] = {
            {"http://", kLinkWeb},
            {"file://", kLinkFile},
            {"telnet:", kLinkTelnet},
            {"mailto:", kLinkMail},
        };
        // These prefixes are all 7 characters long, which is why one cut length serves them; a
        // prefix of another length needs its own.
        for (const auto& entry : prefixes) {
            if (StartsWith(whole, entry.prefix)) {
                cut(entry.type, 7);
                return split;
            }
        }
    }
    if (currentType == kLinkNone && length >= 5 && StartsWith(whole, "www.")) {
        split.changed = true;
        split.type = kLinkWeb;
    }
    return split;
}

CObjectLinkPage::CObjectLinkPage(CObjectSheet& sheet) : m_sheet(sheet) {
    FillAllLinkTypes(m_types);
}

CQELObject* CObjectLinkPage::Copy() const {
    return m_sheet.WorkingCopy();
}

void CObjectLinkPage::Modified() {
    // A switch to another object must offer to apply what was typed here.
    m_sheet.MarkModified();
}

void CObjectLinkPage::SetFlag(unsigned long flag, bool on) {
    if (CQELObject* copy = Copy())
        copy->SetLinkFlags(on ? copy->GetLinkFlags() | flag : copy->GetLinkFlags() & ~flag);
}

// The order matters: LinkTypeChanged fills m_url from the copy, and SplitLinkPrefix reads it. Both
// may write to the copy, yet the sheet is not marked modified, so merely showing the page does not
// count as an edit.
void CObjectLinkPage::Show() {
    CQELObject* copy = Copy();
    m_type = copy ? copy->GetLinkKind() : kLinkNone;
    m_types.editText.Empty();
    SelectLinkTypeInCombo(m_types, m_type);
    LinkTypeChanged();
    SplitLinkPrefix();
    m_title = copy && copy->GetLinkTitle() ? copy->GetLinkTitle() : "";
    m_code = copy && copy->GetLinkAttributes() ? copy->GetLinkAttributes() : "";
    m_key = copy ? copy->GetAccessKey() : CString();
}

LinkEnabling CObjectLinkPage::Enabling() const {
    LinkEnabling enabling;
    const CQELObject* copy = Copy();
    // A popup link switches these controls off, and so does a copy that is no click control.
    // Without a copy they remain usable.
    enabling.usable = !Ticked(kIdAnchorPopup) && (!copy || copy->IsClickControl() != 0);
    enabling.pageInWork = enabling.usable && m_type == kLinkPage;
    enabling.test = enabling.usable && m_type != kLinkPage;
    return enabling;
}

bool CObjectLinkPage::Ticked(int id) const {
    if (id == kIdAnchorAddURLs)
        return m_sheet.AddsURLsToHistory() != FALSE;
    const CQELObject* copy = Copy();
    for (const LinkFlagBox& box : kFlagBoxes)
        if (box.id == id)
            return copy && (copy->GetLinkFlags() & box.flag) != 0;
    return false;
}

// Rebuilds the target list for the selected type and writes the type, and for page links the
// target, back to the copy. Callers must set the type list's selection first, as m_type is read
// from it.
void CObjectLinkPage::LinkTypeChanged() {
    CQELObject* copy = Copy();
    m_type = int(GetComboSelDataOrZero(m_types));
    if (copy)
        copy->SetLinkKind(m_type);
    m_targets = LinkCombo();
    int index = 0;
    if (m_type == kLinkPage) {
        // An index of -1 means the copy's target has not been found yet. Without a target the
        // index stays 0, so a new page link takes the first listed page.
        const CQELScene* target = copy ? copy->GetLinkPage() : nullptr;
        if (target)
            index = -1;
        for (int position = 1; position < CQELScene::GetCount(); ++position) {
            CQELScene* page = GetScene(position);
            if (!page)
                continue;
            const char* text = GetPageDisplayName(page);
            // Pages are compared by display name, and the test on index keeps the first of several
            // equal names. The list's size before the push is the position this page is about to
            // get.
            if (target && index < 0 && std::strcmp(text, GetPageDisplayName(target)) == 0)
                index = int(m_targets.items.size());
            m_targets.items.push_back({CString(text), 0, page});
        }
        // A target that is not listed (or no page at all) leaves the link
        // without a target rather than with whatever no entry holds.
        if (index >= int(m_targets.items.size()))
            index = -1;
        if (copy)
            copy->SetLinkPage(index >= 0 ? m_targets.items[size_t(index)].page : nullptr);
    } else {
        // The copy's own link comes first, even when empty, so index 0 is valid for these types
        // and the history cannot replace the stored text.
        m_targets.items.push_back({CString(copy && copy->GetLink() ? copy->GetLink() : ""), 0});
        for (int i = 0; i < CQELAnchor::GetURLHistoryCount(); ++i)
            if (const char* url = CQELAnchor::GetURLAt(i))
                m_targets.items.push_back({CString(url), 0});
    }
    m_targets.selection = index;
    m_url = index >= 0 ? m_targets.items[size_t(index)].text : CString();
}

void CObjectLinkPage::SplitLinkPrefix() {
    CQELObject* copy = Copy();
    const LinkPrefixSplit split = SplitLinkText(m_url, m_type);
    if (!split.changed)
        return;
    if (split.page) {
        // The page named after the prefix, shown as a page link with the
        // list of pages.
        if (copy)
            copy->SetLinkPage(FindSceneByName(split.rest));
        // The copy's target must be set before this point, because LinkTypeChanged reads it to
        // select the page and would otherwise pick from the old one.
        SelectLinkTypeInCombo(m_types, kLinkPage);
        LinkTypeChanged();
        return;
    }
    m_type = split.type;
    SelectLinkTypeInCombo(m_types, m_type);
    m_url = split.rest;
    if (copy) {
        // The text loses its prefix: the type must say what it was.
        copy->SetLinkKind(m_type);
        copy->SetLink(m_url);
    }
}

void CObjectLinkPage::ChooseType(int index) {
    if (index < 0 || index >= int(m_types.items.size()))
        return;
    m_types.selection = index;
    m_types.editText.Empty();
    LinkTypeChanged();
    Modified();
}

void CObjectLinkPage::ChooseTarget(int index) {
    CQELObject* copy = Copy();
    if (index < 0 || index >= int(m_targets.items.size()))
        return;
    m_targets.selection = index;
    m_url = m_targets.items[size_t(index)].text;
    if (copy) {
        if (m_type == kLinkPage)
            copy->SetLinkPage(m_targets.items[size_t(index)].page);
        else
            copy->SetLink(m_url);
    }
    SetFlag(CQELObject::kLinkOn, true);
    Modified();
}

void CObjectLinkPage::TypeTarget(const char* text) {
    CQELObject* copy = Copy();
    m_url = text ? text : "";
    // For a page link typed text changes only the box; the target page is set by picking from the
    // list.
    if (copy && m_type != kLinkPage)
        copy->SetLink(m_url);
    CString trimmed = m_url;
    trimmed.Trim();
    // Blank text or the empty-history text turns the link off, anything else turns it on. The
    // trimmed text serves only this test; the copy gets the text as typed.
    SetFlag(CQELObject::kLinkOn,
            !trimmed.IsEmpty() && std::strcmp(trimmed.GetString(), kNoURLHistoryText) != 0);
    Modified();
}

void CObjectLinkPage::TypeTitle(const char* text) {
    m_title = text ? text : "";
    if (CQELObject* copy = Copy())
        copy->SetLinkTitle(m_title);
    // The flag follows the text: clearing the title also stops it from being written with the
    // link.
    SetFlag(CQELObject::kLinkWriteTitle, !m_title.IsEmpty());
    Modified();
}

void CObjectLinkPage::TypeCode(const char* text) {
    m_code = text ? text : "";
    if (CQELObject* copy = Copy())
        copy->SetLinkAttributes(m_code);
    Modified();
}

void CObjectLinkPage::TypeKey(const char* text) {
    m_key = text ? text : "";
    if (CQELObject* copy = Copy())
        copy->SetAccessKey(m_key);
    Modified();
}

void CObjectLinkPage::Toggle(int id) {
    if (id == kIdAnchorAddURLs) {
        m_sheet.SetAddsURLsToHistory(m_sheet.AddsURLsToHistory() ? FALSE : TRUE);
        Modified();
        return;
    }
    for (const LinkFlagBox& box : kFlagBoxes) {
        if (box.id == id) {
            SetFlag(box.flag, !Ticked(id));
            Modified();
            return;
        }
    }
}

// LinkTypeChanged comes before the search because it rebuilds the targets, and TypeTarget comes
// last because that rebuild puts the copy's old link into m_url. TypeTarget then stores the path,
// sets the link switch and marks the sheet. A path not in the list leaves the selection at 0.
void CObjectLinkPage::ChooseFile(const char* path) {
    SelectLinkTypeInCombo(m_types, kLinkFile);
    m_types.editText.Empty();
    LinkTypeChanged();
    const CString chosen = path ? path : "";
    for (size_t i = 0; i < m_targets.items.size(); ++i) {
        if (m_targets.items[i].text == chosen) {
            m_targets.selection = int(i);
            break;
        }
    }
    TypeTarget(chosen);
}
