/*
 * Creates, names, configures, copies and destroys the shared behaviours that page objects point
 * at. Both constructors enter the new behaviour in one registry, settle a unique name and then
 * call Init; the copying one lays the source's settings over those defaults. Usage counts combine
 * page-object users with chains from other behaviours, and the destructor cuts such links.
 * Targets, chains and other linked model items are borrowed pointers, while the link text and the
 * stored target array are owned here.
 */
#include "model/components/QELEvent.h"

#include "model/core/TextHelpers.h"
#include "model/object/QELObject.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNCREATE(CQELEvent, CQELMain)

namespace {

constexpr const char* kNamePattern = "bhv%d";
constexpr const char* kNameBase = "bhv"; // the pattern's text before the number

} // namespace

CQELRegistry<CQELEvent>& CQELEvent::Registry() {
    static CQELRegistry<CQELEvent> registry(kRegistryGrowth);
    return registry;
}

CQELEvent::CQELEvent() {
    // Filed by name once it has its name: the one made below, or the one a
    // record gives it when the behaviour is read.
    Registry().InsertUnfiled(this);
    // 16 bytes are enough for any int: "bhv2147483647" takes 13 characters and the terminator.
    char name[kNameSize];
    FormatNumberedName(name, sizeof name, kNameBase, Registry().TakeCreationNumber());
    Registry().MakeUniqueName(this, m_name, sizeof m_name, name);
    Init();
}

CQELEvent::CQELEvent(const CQELEvent* source) {
    Registry().Insert(this);
    // Taken even when the source supplies the name, so a copy uses up a number too.
    int number = Registry().TakeCreationNumber();
    if (source) {
        MakeUniqueName(source->m_name);
    } else {
        CString name;
        name.Format(kNamePattern, number);
        MakeUniqueName(name);
    }
    // Init leaves the name alone, so it can follow the naming, but it must precede CopySettings or
    // it would wipe the copied values.
    Init();
    if (source)
        CopySettings(*source);
}

CQELEvent::~CQELEvent() {
    // In a reset of the whole project every behaviour goes, and none reads
    // its chain on the way.
    if (!CQELMain::IsResetting())
        DetachChain(this);
    Registry().Remove(this);
    // Unlike the chain step, this runs during a project reset as well, so no page object keeps a
    // pointer to the freed behaviour.
    for (int i = 0; i < CQELObject::GetCount(); ++i) {
        CQELObject* object = CQELObject::GetAt(i);
        if (object && object->GetEvent() == this)
            object->SetEvent(nullptr);
    }
    delete[] m_linkText;
    m_linkText = nullptr;
    delete[] m_storedTargets;
    m_storedTargets = nullptr;
    m_typeWord = 0;
}

// ---- Registry ---------------------------------------------------------------

void CQELEvent::DeleteAll() {
    Registry().DeleteAll();
}

// Element 0 is kept even when unused. Users are counted afresh at each step, so deleting element 5
// can free element 2 that it chained to, and both go in one pass. In the other direction, element
// 5 chained to by an unused element 2 has already been passed and stays until the next call.
int CQELEvent::DeleteUnused() {
    int deleted = 0;
    for (int i = GetCount() - 1; i >= 1; --i) {
        CQELEvent* behaviour = GetAt(i);
        if (behaviour && behaviour->CountUsers() == 0) {
            delete behaviour;
            ++deleted;
        }
    }
    return deleted;
}

int CQELEvent::CountUnused() {
    int unused = 0;
    for (int i = GetCount() - 1; i >= 1; --i) {
        CQELEvent* behaviour = GetAt(i);
        if (behaviour && behaviour->CountUsers() == 0)
            ++unused;
    }
    return unused;
}

int CQELEvent::CountUsers() const {
    // The larger count, not the sum: 2 and 3 give 3. Callers here only test for zero, which needs
    // both counts to be zero.
    return std::max(::CountEventUsers(this), CountChainUsers(this));
}

char* CQELEvent::MakeUniqueName(const char* candidate) {
    // The candidate may be this behaviour's own name field.
    CString copy(candidate);
    Registry().MakeUniqueName(this, m_name, sizeof m_name, copy);
    return m_name;
}

void CQELEvent::SetName(const char* name) {
    CQELRegistry<CQELEvent>::CopyName(m_name, sizeof m_name, name);
    // Told after the field has changed. The name is taken as given, without the unique-name step.
    Registry().NameChanged(this);
}

// ---- Settings ---------------------------------------------------------------

void CQELEvent::Init() {
    m_targets.clear();
    delete[] m_storedTargets;
    m_storedTargets = nullptr;
    m_storedTargetCount = 0;
    m_trigger = Condition{};
    m_reset = Condition{};
    // 14 is 0x2 + 0x4 + 0x8: animate, motion and visible. The reset default 0xc000000a combines
    // reset path, re-arm, visible and animate.
    m_triggeredActions = kDefaultTriggeredActions;
    m_resetActions = kDefaultResetActions;
    m_triggeredTriggerObject = ObjectRef{};
    m_triggeredResetObject = ObjectRef{};
    m_resetTriggerObject = ObjectRef{};
    m_resetResetObject = ObjectRef{};
    m_furtherObjects[0] = ObjectRef{};
    m_furtherObjects[1] = ObjectRef{};
    std::fill(std::begin(m_parameters), std::end(m_parameters), 0);
    m_pageLink = nullptr;
    m_storedPageLink = 0;
    m_chain = nullptr;
    m_storedChain = 0;
    m_action = nullptr;
    m_storedAction = 0;
    m_geometry = nullptr;
    m_storedGeometry = 0;
    m_shading = nullptr;
    m_storedShading = 0;
    m_recordFormat = 0;
    SetLinkText(kDefaultLinkText);
}

void CQELEvent::CopySettings(const CQELEvent& source) {
    if (&source == this)
        return;
    m_trigger = source.m_trigger;
    m_reset = source.m_reset;
    m_triggeredActions = source.m_triggeredActions;
    m_resetActions = source.m_resetActions;
    m_triggeredTriggerObject = source.m_triggeredTriggerObject;
    m_triggeredResetObject = source.m_triggeredResetObject;
    m_resetTriggerObject = source.m_resetTriggerObject;
    m_resetResetObject = source.m_resetResetObject;
    std::copy(std::begin(source.m_furtherObjects), std::end(source.m_furtherObjects),
              m_furtherObjects);
    std::copy(std::begin(source.m_parameters), std::end(source.m_parameters), m_parameters);
    // From here only the resolved pointers are copied; the stored indices beside them and the
    // stored target array keep this behaviour's own values.
    m_pageLink = source.m_pageLink;
    m_chain = source.m_chain;
    m_action = source.m_action;
    m_geometry = source.m_geometry;
    m_shading = source.m_shading;
    m_recordFormat = source.m_recordFormat;
    m_targets = source.m_targets;
    // Each behaviour needs its own buffer, because each destructor deletes its link text.
    SetLinkText(source.m_linkText);
}

void CQELEvent::SetLinkText(const char* text) {
    if (text == m_linkText)
        return;
    // Copied before the old text is freed, since the argument may point into it.
    char* copy = CopyText(text);
    delete[] m_linkText;
    m_linkText = copy;
}

int CQELEvent::SetTarget(BOOL add, CQELObject* object) {
    if (add) {
        // A null, an object already listed or a full list leaves the targets as they were, and the
        // caller sees an unchanged count.
        if (!object || std::find(m_targets.begin(), m_targets.end(), object) != m_targets.end())
            return GetTargetCount();
        // The script's target array has room for this many objects only.
        if (GetTargetCount() >= kMaxTargets)
            return GetTargetCount();
        m_targets.push_back(object);
        return GetTargetCount();
    }
    // The remaining targets keep their order; an object that is not listed changes nothing.
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), object), m_targets.end());
    return GetTargetCount();
}

// The project reset deletes every behaviour; the model's test reset also
// restarts the name counters.
void CQELEvent::InstallModelHooks() {
    CQELMain::InstallDeleteAll(kRegistryEvents, &CQELEvent::DeleteAll);
    CQELMain::InstallCounterReset(kRegistryEvents, [] { CQELEvent::Registry().ResetCounters(); });
}
