/*
 * Turns the registry of shadings into list entries and passes the user's choices on to the sheet,
 * which holds the working copy, the name and the modified mark. The position in the list picks an
 * entry, while the entry's data picks the shading. Choosing settles unapplied edits first, then
 * switches the sheet and loads the new shading into it.
 */
#include "app/editors/legacy/shading/ShadingSelection.h"

#include "app/editors/legacy/shading/ShadingSheet.h"
#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "platform/ui/UserInterface.h"

#include <cstring>
#include <strings.h>

std::vector<ShadingListEntry> CShadingSelection::ListEntries() {
    // Registry order whatever the list's sorted style: entry i is index i.
    std::vector<ShadingListEntry> entries{{kNoShadingLabel, 0}};
    for (int index = 1; index < CQELAttribute::GetCount(); ++index)
        entries.push_back({CQELAttribute::GetAt(index)->GetName(), uint32_t(index)});
    return entries;
}

int CShadingSelection::EntryForName(const std::vector<ShadingListEntry>& entries,
                                    const char* name) {
    // A null name is treated as empty. An empty name that equals no entry compares zero characters
    // in the second pass, so it selects the first entry of a non-empty list.
    const CString wanted = name ? name : "";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].text == wanted)
            return int(i);
    }
    // No exact match: the first entry that begins with the text, in any case.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (strncasecmp(entries[i].text, wanted, size_t(wanted.GetLength())) == 0)
            return int(i);
    }
    return -1;
}

bool CShadingSelection::ControlsEnabled() const {
    return !m_sheet.IsReadOnly();
}

CString CShadingSelection::TexturePath() const {
    const CQELAttribute* working = m_sheet.Working();
    return working && working->GetImage() ? CString(working->GetImage()->GetPath()) : CString();
}

int CShadingSelection::FillRule() const {
    const CQELAttribute* working = m_sheet.Working();
    return working && working->IsNonZeroFill() ? kFillRuleWinding : kFillRuleAlternate;
}

void CShadingSelection::Choose(int entry, const std::vector<ShadingListEntry>& entries) {
    if (entry < 0 || entry >= int(entries.size()))
        return;
    const int index = int(entries[size_t(entry)].data);
    // The entries come from the caller, so an index at or past the present registry count chooses
    // nothing instead of reading beyond the registry.
    CQELAttribute* chosen =
        index < CQELAttribute::GetCount() ? CQELAttribute::GetAt(index) : nullptr;
    // This must run before the switch below, because ApplyChanges writes to the shading that is
    // still chosen. After any other answer, LoadShading replaces the edits.
    if (m_sheet.IsModified() && !m_sheet.IsReadOnly() &&
        AfxMessageBox(kSaveShadingQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
        m_sheet.ApplyChanges();
    m_sheet.Choose(chosen);
    m_sheet.LoadShading();
}

CString CShadingSelection::Type(const char* typed) {
    m_sheet.SetModified();
    if (m_sheet.IsReadOnly())
        return m_sheet.Name().Text();
    m_sheet.Name().Hold(typed);
    return m_sheet.Name().Text();
}

void CShadingSelection::DropDown() {
    // Without edits the thumbnail needs no redrawing. A registry index above 0 redraws just that
    // one thumbnail, from the working copy.
    if (m_sheet.IsModified() && m_sheet.Current())
        m_sheet.BuildThumbnails(m_sheet.Current()->GetRegistryIndex());
}

void CShadingSelection::Create() {
    m_sheet.CreateShading();
}

void CShadingSelection::Delete() {
    m_sheet.DeleteShading(false);
}

void CShadingSelection::SetFillRule(int rule) {
    CQELAttribute* working = m_sheet.Working();
    if (!working || m_sheet.IsReadOnly())
        return;
    const DWORD flags = working->GetFlags();
    // Only the one flag bit changes; the other flags keep their values.
    working->SetFlags(rule == kFillRuleWinding ? flags | CQELAttribute::kFlagNonZeroFill
                                               : flags & ~CQELAttribute::kFlagNonZeroFill);
    // A changed fill rule is an edit like any other: choosing another
    // shading asks before dropping it.
    m_sheet.SetModified();
}
