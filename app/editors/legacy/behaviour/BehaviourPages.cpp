/*
 * Edits the condition, action, link, formula and metamorph settings of one working CQELEvent and
 * answers what the pages show for them. A change goes through read, modify and write back: a
 * handler fetches a whole condition or action word, alters its own part and stores the result, so
 * the rest must be carried along unchanged. The editors for actions, links, formula and metamorph
 * share the triggered action word and each masks only its own bits. The formula and metamorph
 * editors also keep their check states in members, which Load() must fill before a toggle flips
 * them. Without a working copy, reads give defaults and nothing is stored.
 */
#include "app/editors/legacy/behaviour/BehaviourPages.h"

#include "app/editors/legacy/LegacyDrawing.h"
#include "app/frame/LinkTargets.h"
#include "imaging/QELDib.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A typed number as the page reads it: decimal, truncated to an integer.
bool ReadTruncated(const char* text, int32_t& value) {
    // Null or empty text leaves `value` as it was; TypeTime() relies on this to keep the last
    // time.
    if (!text || !*text)
        return false;
    // The fraction is cut towards zero, so "12.9" gives 12 and "-0.5" gives 0. Text that starts
    // with no number gives 0 and still counts as read.
    value = int32_t(std::strtod(text, nullptr));
    return true;
}

} // namespace

std::vector<CQELObject*> ListableObjects() {
    std::vector<CQELObject*> objects;
    // Slot 0 is left out because it is the object DrawPreview() dresses up to draw previews.
    for (int index = 1; index < CQELObject::GetCount(); ++index) {
        CQELObject* object = CQELObject::GetAt(index);
        if (object && !object->IsDeleted())
            objects.push_back(object);
    }
    return objects;
}

int FindNameEntry(const std::vector<CString>& names, const char* name) {
    if (!name)
        return -1;
    for (size_t i = 0; i < names.size(); ++i) {
        // With names that differ only in case, the first one wins.
        if (names[i].CompareNoCase(name) == 0)
            return int(i);
    }
    return -1;
}

// Names keep the order and count of `objects`, so entry i here belongs to objects[i]. The pointers
// must not be null, which ListableObjects() ensures.
std::vector<CString> ObjectNames(const std::vector<CQELObject*>& objects) {
    std::vector<CString> names;
    for (const CQELObject* object : objects)
        names.emplace_back(object->GetName());
    return names;
}

// ---- Triggers and Resets ----------------------------------------------------

CQELEvent::Condition CConditionEditor::Fields() const {
    if (!m_working)
        return {};
    return m_reset ? m_working->GetReset() : m_working->GetTrigger();
}

// Replaces the whole reset or trigger condition, so callers start from Fields() and change one
// member; a freshly built condition would wipe the others.
void CConditionEditor::Store(const CQELEvent::Condition& fields) {
    if (!m_working)
        return;
    if (m_reset)
        m_working->SetReset(fields);
    else
        m_working->SetTrigger(fields);
}

void CConditionEditor::Load() {
    const CQELEvent::Condition fields = Fields();
    // Time is stored in units of 10 ms: a stored 150 is shown as 1500.
    m_timeMs = int32_t(fields.time) * 10;
    m_value = int32_t(fields.value);
}

CString CConditionEditor::KeyText() const {
    const CQELEvent::Condition fields = Fields();
    // The key character may still be stored while its bit is off, so the bit decides whether it is
    // shown.
    if (!(fields.conditions & CQELEvent::kConditionKey))
        return CString();
    const char key[2] = {fields.key, 0};
    return CString(key);
}

bool CConditionEditor::ValueEnabled() const {
    // HasBit() with a combined mask is true as soon as one of the three comparison bits is set.
    return HasBit(CQELEvent::kConditionValueLess | CQELEvent::kConditionValueEqual |
                  CQELEvent::kConditionValueGreater);
}

void CConditionEditor::ToggleMember(DWORD bit) {
    // The present state comes from the stored condition, not from a member, so this works without
    // a prior Load().
    SetBit(bit, !HasBit(bit));
}

void CConditionEditor::SetBit(DWORD bit, bool checked) {
    CQELEvent::Condition fields = Fields();
    fields.conditions = checked ? (fields.conditions | bit) : (fields.conditions & ~bit);
    Store(fields);
}

void CConditionEditor::TypeKey(const char* text) {
    CQELEvent::Condition fields = Fields();
    if (text && *text) {
        fields.conditions |= CQELEvent::kConditionKey;
        // Only the first character counts: "ab" stores 'a'.
        fields.key = text[0];
    } else {
        // Just the bit is cleared; the old character stays in `key`, hidden by KeyText().
        fields.conditions &= ~CQELEvent::kConditionKey;
    }
    Store(fields);
}

void CConditionEditor::TypeTime(const char* text) {
    // The result is ignored on purpose of the flow below: for an emptied box m_timeMs keeps its
    // last value and that is stored again.
    ReadTruncated(text, m_timeMs);
    CQELEvent::Condition fields = Fields();
    // The last digit of the milliseconds is lost in the store only: typing 1234 stores 123, while
    // TimeMs() still answers 1234 until Load() or SpinTime() makes it 1230.
    fields.time = DWORD(m_timeMs / 10);
    Store(fields);
}

void CConditionEditor::TypeValue(const char* text) {
    if (!ReadTruncated(text, m_value))
        return;
    CQELEvent::Condition fields = Fields();
    // Negative values survive the unsigned field: -1 is stored as 0xFFFFFFFF and Load() casts it
    // back to -1.
    fields.value = DWORD(m_value);
    Store(fields);
}

void CConditionEditor::SpinTime(int step) {
    CQELEvent::Condition fields = Fields();
    // Steps start from the stored time, not the typed one: a stored 123 and one step up give 1230
    // + 500 = 1730, stored as 173. From 200 ms a step down gives -300, which is raised to 0. A
    // step of 0 just brings m_timeMs back in line with the store.
    int32_t ms = int32_t(fields.time) * 10 + step * kTimeStepMs;
    if (ms < 0)
        ms = 0;
    fields.time = DWORD(ms / 10);
    m_timeMs = int32_t(fields.time) * 10;
    Store(fields);
}

void CConditionEditor::SpinValue(int step) {
    CQELEvent::Condition fields = Fields();
    // Unlike the time, the value has no floor: a step down from 0 gives -1.
    m_value = int32_t(fields.value) + step;
    fields.value = DWORD(m_value);
    Store(fields);
}

void CConditionEditor::ChooseEnter(CQELObject* object) {
    CQELEvent::Condition fields = Fields();
    // The condition bit is not touched, so a chosen object is kept even while EnterEnabled() is
    // false.
    fields.enterObject = object;
    Store(fields);
}

void CConditionEditor::ChooseLeave(CQELObject* object) {
    CQELEvent::Condition fields = Fields();
    fields.leaveObject = object;
    Store(fields);
}

// ---- Actions ----------------------------------------------------------------

bool CActionsEditor::HasBit(bool reset, DWORD bit) const {
    if (!m_working)
        return false;
    return ((reset ? m_working->GetResetActions() : m_working->GetTriggeredActions()) & bit) != 0;
}

void CActionsEditor::RewriteFromBoxes(const std::function<bool(int id)>& checked) {
    if (!m_working)
        return;
    // Both words are read before the loop so that bits without a box, such as the link and formula
    // bits, pass through unchanged.
    DWORD words[2] = {m_working->GetTriggeredActions(), m_working->GetResetActions()};
    for (const ActionBox& box : kActionBoxes) {
        DWORD& word = words[box.reset ? 1 : 0];
        // `checked` is asked about every id in kActionBoxes, the hidden pair included; answering
        // false for a box clears its bit.
        word = checked(box.id) ? (word | box.bit) : (word & ~box.bit);
    }
    m_working->SetTriggeredActions(words[0]);
    m_working->SetResetActions(words[1]);
}

void CActionsEditor::SetObjectBit(int box, bool checked) {
    if (!m_working)
        return;
    for (const ActionObjectBox& entry : kActionObjectBoxes) {
        // Each box id occurs once in the table, so at most one word is rewritten, and an unknown
        // id changes nothing.
        if (entry.box != box)
            continue;
        DWORD word = entry.reset ? m_working->GetResetActions() : m_working->GetTriggeredActions();
        word = checked ? (word | entry.bit) : (word & ~entry.bit);
        if (entry.reset)
            m_working->SetResetActions(word);
        else
            m_working->SetTriggeredActions(word);
    }
}

CQELObject* CActionsEditor::ComboObject(int combo) const {
    if (!m_working)
        return nullptr;
    switch (combo) {
    case 1262:
        return m_working->GetTriggeredTriggerObject();
    case 1263:
        return m_working->GetTriggeredResetObject();
    case 1590:
        return m_working->GetResetTriggerObject();
    case 1591:
        return m_working->GetResetResetObject();
    default:
        return nullptr;
    }
}

// The setters take trigger and reset object as a pair, so the half that is not being chosen is
// read back and passed in again; otherwise choosing one list would overwrite the other. Ids
// outside the four lists are ignored.
void CActionsEditor::ChooseObject(int combo, CQELObject* object) {
    if (!m_working)
        return;
    switch (combo) {
    case 1262:
        m_working->SetTriggeredObjects(object, m_working->GetTriggeredResetObject());
        break;
    case 1263:
        m_working->SetTriggeredObjects(m_working->GetTriggeredTriggerObject(), object);
        break;
    case 1590:
        m_working->SetResetObjects(object, m_working->GetResetResetObject());
        break;
    case 1591:
        m_working->SetResetObjects(m_working->GetResetTriggerObject(), object);
        break;
    default:
        break;
    }
}

bool CActionsEditor::ComboEnabled(int combo) const {
    for (const ActionObjectBox& entry : kActionObjectBoxes) {
        // A list is enabled by the bit of its own box: list 1590 follows kActionTriggerBehaviour
        // in the reset word, which SetObjectBit() changes for box 1259.
        if (entry.combo == combo)
            return HasBit(entry.reset, entry.bit);
    }
    return false;
}

// ---- Links ------------------------------------------------------------------

int CLinksEditor::RadioChoice() const {
    // The link bit is tested first, so a word with both bits set shows as kUrl.
    const DWORD actions = m_working ? m_working->GetTriggeredActions() : 0;
    if (actions & CQELEvent::kActionOpenLink)
        return kUrl;
    if (actions & CQELEvent::kActionOpenPage)
        return kPage;
    return kNone;
}

void CLinksEditor::ChooseRadio(int choice) {
    if (!m_working)
        return;
    // Clearing both bits first keeps the choices exclusive, and kNone or any unknown choice then
    // leaves neither. The stored URL and page link are not touched.
    DWORD actions = m_working->GetTriggeredActions() &
                    ~(CQELEvent::kActionOpenLink | CQELEvent::kActionOpenPage);
    if (choice == kUrl)
        actions |= CQELEvent::kActionOpenLink;
    else if (choice == kPage)
        actions |= CQELEvent::kActionOpenPage;
    m_working->SetTriggeredActions(actions);
}

std::vector<CLinksEditor::PageEntry> CLinksEditor::PageEntries() {
    std::vector<PageEntry> entries;
    for (int position = 1; position < CQELScene::GetCount(); ++position) {
        if (CQELScene* page = GetScene(position))
            entries.push_back({CString(GetPageDisplayName(page)), page});
    }
    // Sorting loses the page positions, so each entry carries its page pointer. Pages whose names
    // match ignoring case stay in page order because the sort is stable.
    std::stable_sort(entries.begin(), entries.end(), [](const PageEntry& a, const PageEntry& b) {
        return a.text.CompareNoCase(b.text) < 0;
    });
    return entries;
}

void CLinksEditor::ChoosePage(CQELScene* page) {
    // A null page is ignored, so the stored link stays.
    if (m_working && page)
        m_working->SetPageLink(page);
}

CString CLinksEditor::Url() const {
    return CString(m_working && m_working->GetLinkText() ? m_working->GetLinkText() : "");
}

void CLinksEditor::LeaveUrlBox(const char* text) {
    // Leaving the box empty keeps the stored URL instead of clearing it.
    if (!m_working || !text || !*text)
        return;
    CString typed(text);
    // Longer text is cut, not refused: of 1280 characters the first 1279 are stored.
    if (typed.GetLength() > kUrlLimit)
        typed = typed.Left(kUrlLimit);
    m_working->SetLinkText(typed);
}

bool CLinksEditor::PageComboEnabled() const {
    return m_working && (m_working->GetTriggeredActions() & CQELEvent::kActionOpenPage);
}

bool CLinksEditor::UrlEnabled() const {
    // Tests its own bit rather than RadioChoice(), so with both bits set the URL box and the page
    // list are both enabled.
    return m_working && (m_working->GetTriggeredActions() & CQELEvent::kActionOpenLink);
}

// ---- Formula ----------------------------------------------------------------

DWORD CFormulaEditor::RowBit(int row) {
    switch (row) {
    case kApply:
        return CQELEvent::kActionApplyFormula;
    case kGet:
        return CQELEvent::kActionGetValue;
    default:
        return CQELEvent::kActionSendResult;
    }
}

void CFormulaEditor::Load() {
    // Without a working copy the word is 0, so all three rows load as off.
    const DWORD actions = m_working ? m_working->GetTriggeredActions() : 0;
    for (int row : {kApply, kGet, kSend})
        m_on[size_t(row)] = (actions & RowBit(row)) != 0;
    m_operand = m_working ? m_working->GetParameter(CQELEvent::kApplyOperand) : 0;
}

// The number is an index into kOperatorNames; without a working copy the answer is 0, "Replace".
int CFormulaEditor::Operator(int row) const {
    if (!m_working)
        return 0;
    switch (row) {
    case kApply:
        return m_working->GetParameter(CQELEvent::kApplyOperator);
    case kGet:
        return m_working->GetParameter(CQELEvent::kGetValueOperator);
    default:
        return m_working->GetParameter(CQELEvent::kSendResultOperator);
    }
}

CQELObject* CFormulaEditor::RowObject(int row) const {
    // The Apply row has an operand in place of an object.
    if (!m_working || row == kApply)
        return nullptr;
    return m_working->GetFurtherObject(row == kGet ? CQELEvent::kGetValueObject
                                                   : CQELEvent::kSendResultObject);
}

CString CFormulaEditor::CurrentValueText() const {
    const CQELObject* found = nullptr;
    int count = 0;
    if (m_current) {
        for (const CQELObject* object : ListableObjects()) {
            // Objects are matched against m_current, not the working copy. Two or more matches end
            // as "multiple values", and with m_current null nothing is counted.
            if (object->GetEvent() == m_current) {
                found = object;
                ++count;
            }
        }
    }
    if (count == 0)
        return CString("no object");
    if (count > 1)
        return CString("multiple values");
    CString text;
    // Exactly one object matched here, so `found` is not null.
    text.Format("%d", found->GetInitialValue());
    return text;
}

void CFormulaEditor::ClickApply(bool checked) {
    m_on[kApply] = checked;
    if (m_working) {
        const DWORD actions = m_working->GetTriggeredActions();
        m_working->SetTriggeredActions(checked ? actions | RowBit(kApply)
                                               : actions & ~RowBit(kApply));
    }
}

void CFormulaEditor::ToggleRow(int row) {
    if (row == kApply) {
        ClickApply(!m_on[kApply]);
        return;
    }
    // Flips the member, not the stored bit. Before Load() the member is false, so a toggle would
    // set a bit that is already set instead of clearing it.
    const bool on = !m_on[size_t(row)];
    m_on[size_t(row)] = on;
    if (m_working) {
        const DWORD actions = m_working->GetTriggeredActions();
        m_working->SetTriggeredActions(on ? actions | RowBit(row) : actions & ~RowBit(row));
    }
}

void CFormulaEditor::TypeOperand(const char* text) {
    // Empty text keeps the last operand, which is then stored again; text without a leading number
    // gives 0.
    if (text && *text)
        m_operand = int32_t(std::atoi(text));
    if (m_working)
        m_working->SetParameter(CQELEvent::kApplyOperand, m_operand);
}

void CFormulaEditor::ChooseOperator(int row, int index) {
    if (!m_working || index < 0 || index >= int(kOperatorNames.size()))
        return;
    const int which = row == kApply ? CQELEvent::kApplyOperator
                      : row == kGet ? CQELEvent::kGetValueOperator
                                    : CQELEvent::kSendResultOperator;
    // The list position itself is stored ("Divide" is 4), so reordering kOperatorNames would
    // change what stored numbers are shown as.
    m_working->SetParameter(which, index);
}

void CFormulaEditor::ChooseObject(int row, CQELObject* object) {
    if (!m_working || row == kApply)
        return;
    m_working->SetFurtherObject(
        row == kGet ? CQELEvent::kGetValueObject : CQELEvent::kSendResultObject, object);
}

// ---- Metamorph --------------------------------------------------------------

namespace {

constexpr DWORD kChangeThisObject = CQELEvent::kActionMetamorph;
// In a raster of 100 by 80 the preview gets the rectangle 4, 4, 96, 76.
constexpr int kPreviewInset = 4;

// Element 0 is skipped, so list entry i stands for registry index i + 1. EntryOf() and
// ComponentAtEntry() must keep the same shift.
template <class Component> std::vector<CString> RegistryNames() {
    std::vector<CString> names;
    for (int index = 1; index < Component::GetCount(); ++index)
        names.emplace_back(Component::GetAt(index)->GetName());
    return names;
}

template <class Component> int EntryOf(const Component* component) {
    // Registry index 1 is entry 0. Index 0 gives -1, the same answer as no component, since it is
    // not listed.
    return component ? component->GetRegistryIndex() - 1 : -1;
}

template <class Component> Component* ComponentAtEntry(int entry) {
    // With a count of 5, entries 0 to 3 reach elements 1 to 4. Entry -1 becomes index 0 and entry
    // 4 becomes index 5, and both give null.
    const int index = entry + 1;
    return index >= 1 && index < Component::GetCount() ? Component::GetAt(index) : nullptr;
}

} // namespace

DWORD CMetamorphEditor::PartBit(int part) {
    switch (part) {
    case kGeometry:
        return CQELEvent::kActionChangeGeometry;
    case kAction:
        return CQELEvent::kActionChangeAction;
    default:
        return CQELEvent::kActionChangeBehaviour;
    }
}

void CMetamorphEditor::Load() {
    const DWORD actions = m_working ? m_working->GetTriggeredActions() : 0;
    m_thisObject = (actions & kChangeThisObject) != 0;
    for (int part : {kGeometry, kAction, kBehaviour})
        m_parts[size_t(part)] = (actions & PartBit(part)) != 0;
    // A pick belongs to the session on the page, not to the working copy, so loading drops it with
    // its preview.
    m_picked = nullptr;
    m_preview = nullptr;
}

void CMetamorphEditor::ToggleThisObject() {
    m_thisObject = !m_thisObject;
    if (m_working) {
        const DWORD actions = m_working->GetTriggeredActions();
        m_working->SetTriggeredActions(m_thisObject ? actions | kChangeThisObject
                                                    : actions & ~kChangeThisObject);
    }
}

void CMetamorphEditor::TogglePart(int part) {
    // As in the formula editor, the member is flipped and the stored bit follows it, so Load() has
    // to come first.
    const bool on = !m_parts[size_t(part)];
    m_parts[size_t(part)] = on;
    if (m_working) {
        const DWORD actions = m_working->GetTriggeredActions();
        m_working->SetTriggeredActions(on ? actions | PartBit(part) : actions & ~PartBit(part));
    }
}

std::vector<CString> CMetamorphEditor::Entries(int part) {
    switch (part) {
    case kGeometry:
        return RegistryNames<CQELGeometry>();
    case kAction:
        return RegistryNames<CQELAction>();
    default:
        return RegistryNames<CQELEvent>();
    }
}

int CMetamorphEditor::SelectedEntry(int part) const {
    if (!m_working)
        return -1;
    switch (part) {
    case kGeometry:
        return EntryOf(m_working->GetGeometry());
    case kAction:
        return EntryOf(m_working->GetAction());
    default:
        // The behaviour list shows the event's chain, which ChooseEntry() sets.
        return EntryOf(m_working->GetChain());
    }
}

void CMetamorphEditor::ChooseEntry(int part, int entry) {
    if (!m_working)
        return;
    switch (part) {
    case kGeometry:
        m_working->SetGeometry(ComponentAtEntry<CQELGeometry>(entry));
        // Read back from the working copy, so the preview shows what was stored. The picked object
        // stays, and Include() and Remove() still act on it.
        m_preview = m_working->GetGeometry();
        break;
    case kAction:
        m_working->SetAction(ComponentAtEntry<CQELAction>(entry));
        break;
    default:
        m_working->SetChain(ComponentAtEntry<CQELEvent>(entry));
        break;
    }
}

void CMetamorphEditor::PickObject(CQELObject* object) {
    m_picked = object;
    // Replaces any geometry previewed through ChooseEntry(); a null object clears the preview.
    m_preview = object ? object->GetGeometry() : nullptr;
}

void CMetamorphEditor::PickTarget(int index) {
    if (m_working)
        PickObject(m_working->GetTarget(index));
}

std::vector<CString> CMetamorphEditor::TargetNames() const {
    std::vector<CString> names;
    if (!m_working)
        return names;
    for (int i = 0; i < m_working->GetTargetCount(); ++i)
        names.emplace_back(m_working->GetTarget(i)->GetName());
    return names;
}

BOOL CMetamorphEditor::Include() {
    if (!m_working || !m_picked)
        return TRUE;
    // Duplicates are looked for before the limit, so including a target that is already listed
    // succeeds without a message even when the list is full.
    for (int i = 0; i < m_working->GetTargetCount(); ++i) {
        if (m_working->GetTarget(i) == m_picked)
            return TRUE;
    }
    // The list shows the targets themselves: a refused 101st is no entry.
    if (m_working->GetTargetCount() >= CQELEvent::kMaxTargets) {
        AfxMessageBox(kTooManyTargets, MB_OK);
        return FALSE;
    }
    m_working->SetTarget(TRUE, m_picked);
    return TRUE;
}

void CMetamorphEditor::Remove() {
    // m_picked is kept, so Include() can put the same object back.
    if (m_working && m_picked)
        m_working->SetTarget(FALSE, m_picked);
}

void CMetamorphEditor::DrawPreview(CQELDib& raster, COLORREF background) const {
    // Filled before the early return, so without a preview geometry the raster still shows a plain
    // background.
    raster.Fill(background);
    CQELObject* carrier = CQELObject::GetCount() > 0 ? CQELObject::GetAt(0) : nullptr;
    if (!m_preview || !carrier)
        return;
    // The carrier is the shared object 0 and keeps the geometry and shading from the last preview,
    // so the transform, geometry and shading are all set anew each time.
    carrier->ResetTransform();
    carrier->SetGeometry(m_preview);
    if (m_preview->GetKind() == CQELGeometry::kKindImage) {
        // An image is drawn through a shading, so element 0 is borrowed and given the geometry's
        // image. Its fill and colour stay changed after the call.
        CQELAttribute* shading = CQELAttribute::GetCount() > 0 ? CQELAttribute::GetAt(0) : nullptr;
        carrier->SetAttribute(shading);
        if (shading) {
            shading->SetImageFill7(m_preview->GetImage());
            // Keeps the top byte of the colour and zeroes the other three: 0x80FF4020 becomes
            // 0x80000000.
            shading->SetColor(0, shading->GetColor(0) & 0xFF000000);
        }
    } else {
        // Takes off the shading that an earlier image preview may have left on the carrier.
        carrier->SetAttribute(nullptr);
    }
    // The frame's inside, 4 pixels in from each side.
    const RECT inside{kPreviewInset, kPreviewInset, raster.GetWidth() - kPreviewInset,
                      raster.GetHeight() - kPreviewInset};
    DrawLegacyFitted(*carrier, raster, carrier->GetBoundRect(CQELObject::kAllTransformBits),
                     inside);
}
