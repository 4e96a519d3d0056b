// The page script's data of a behaviour: its target array and one initEvt
// call.
#include "model/components/QELEvent.h"

#include "model/components/BehaviourFacts.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/core/OutputFlags.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/output/OutputText.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"
#include "platform/base/NumberFormat.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr const char* kNoTargets = "var objs =new Array(0,0);\n";
constexpr const char* kTargetsStart = "var objs =new Array(%d\n";
constexpr const char* kTargetEntry = ",%d";
constexpr const char* kTargetsEnd = ");\n\n";
// The keys and the link value are quoted in the call; they are passed as
// escaped texts so that a quote in them cannot end the literal.
constexpr const char* kInitEvtFormat =
    "initEvt(%u,%ld,%ld,%ld,'%s',%d,%d,%d,%ld,%ld,%ld,'%s',%d,%d,%d,%d,%d,%d,%d,0x%x,0x%x,%d,%d,%d,"
    "%d,%d,%d,%d,%d,%d,%d,%d,\"%s\",%d,%d,objs);\n";
constexpr const char* kNoLink = " ";

template <typename T> int32_t IndexOf(const T* item) {
    return item ? item->GetRegistryIndex() : 0;
}

// Objects whose behaviours are triggered or reset must be on the page being
// written, else the script would address an element that is not there.
int32_t PublishedIndexOf(CQELObject* object) {
    if (!object || object->IsDeleted() != 0 || !object->IsDisplayed())
        return 0;
    return object->GetRegistryIndex();
}

// The text of a script string literal, without its quotes.
std::string EscapeForScript(const char* text) {
    return EscapeScriptString(text).GetString();
}

// The key as the quoted character: a space for none or for a control key,
// whose code the number beside it carries.
std::string KeyText(char key) {
    if (static_cast<unsigned char>(key) < 0x20 || key == 0x7F)
        return " ";
    char text[2] = {key, '\0'};
    return EscapeForScript(text);
}

} // namespace

int CQELEvent::WriteJS(FILE* file, DWORD, DWORD outputFlags) {
    if (!file)
        return FALSE;
    if (m_targets.empty()) {
        if (!WriteOutput(file, kNoTargets))
            return FALSE;
    } else {
        CString targets = FormatC(kTargetsStart, GetTargetCount());
        for (CQELObject* target : m_targets)
            targets.AppendFormat(kTargetEntry, IndexOf(target));
        targets += kTargetsEnd;
        if (!WriteOutput(file, targets))
            return FALSE;
    }

    const char* link = kNoLink;
    if ((m_triggeredActions & kActionOpenLink) && m_linkText) {
        link = m_linkText;
    } else if ((m_triggeredActions & kActionOpenPage) && m_pageLink) {
        link = (outputFlags & kPageKindSvgScripted) ? CQELScene::GetSVGFileName(m_pageLink)
                                                    : CQELScene::GetHTMLFileName(m_pageLink);
        if (!link)
            link = kNoLink;
    }

    int32_t resetTrigger = PublishedIndexOf(m_resetTriggerObject.object);
    int32_t resetReset = PublishedIndexOf(m_resetResetObject.object);
    CString line = FormatC(
        kInitEvtFormat, m_index, m_trigger.conditions, m_trigger.time, m_trigger.value,
        KeyText(m_trigger.key), int(static_cast<unsigned char>(m_trigger.key)),
        IndexOf(m_trigger.enterObject), IndexOf(m_trigger.leaveObject), m_reset.conditions,
        m_reset.time, m_reset.value, KeyText(m_reset.key),
        int(static_cast<unsigned char>(m_reset.key)), IndexOf(m_reset.enterObject),
        IndexOf(m_reset.leaveObject), PublishedIndexOf(m_triggeredTriggerObject.object),
        PublishedIndexOf(m_triggeredResetObject.object), IndexOf(m_furtherObjects[0].object),
        m_triggeredActions, m_resetActions, IndexOf(m_furtherObjects[1].object), m_parameters[0],
        m_parameters[1], m_parameters[2], m_parameters[3], IndexOf(m_shading), IndexOf(m_geometry),
        IndexOf(m_action), m_recordFormat, IndexOf(m_chain), resetTrigger, resetReset,
        EscapeForScript(link), resetTrigger, resetReset);
    return WriteOutput(file, line) ? TRUE : FALSE;
}

namespace {

// Registry indices, ascending, of the behaviours of the objects on the
// page's list and of the `chained` ones: those the page's script data
// holds. False when one of them is not where the registry says.
bool ListPageBehaviourIndices(const CQELScene& page,
                              const std::unordered_set<const CQELEvent*>& chained,
                              std::vector<int>& indices) {
    std::unordered_set<const CQELEvent*> behaviours(chained);
    for (int position = 1; position < page.GetUsedCount(); ++position) {
        int at = position;
        if (const CQELObject* object = page.GetObjectAt(at))
            behaviours.insert(object->GetEvent());
    }
    for (const CQELEvent* behaviour : behaviours) {
        if (!behaviour)
            continue;
        const int index = behaviour->GetRegistryIndex();
        if (index < 1 || CQELEvent::GetAt(index) != behaviour)
            return false;
        indices.push_back(index);
    }
    std::sort(indices.begin(), indices.end());
    return true;
}

} // namespace

int CQELEvent::WriteJSList(FILE* file, DWORD mode, DWORD outputFlags, CQELScene* page) {
    // Within a publish run the chained behaviours are known: the page's own
    // few are looked up instead of asking the page about every behaviour.
    std::vector<int> indices;
    const BehaviourFacts* facts = page ? CurrentBehaviourFacts() : nullptr;
    if (facts && ListPageBehaviourIndices(*page, facts->chained, indices)) {
        for (int index : indices) {
            if (!GetAt(index)->WriteJS(file, mode, outputFlags))
                return FALSE;
        }
        return TRUE;
    }
    const std::unordered_set<const CQELEvent*> chained =
        page ? ChainedBehaviours() : std::unordered_set<const CQELEvent*>();
    for (int i = 1; i < GetCount(); ++i) {
        CQELEvent* behaviour = GetAt(i);
        if (!behaviour)
            continue;
        if (page && !page->UsesEvent(behaviour) && !chained.contains(behaviour))
            continue;
        if (!behaviour->WriteJS(file, mode, outputFlags))
            return FALSE;
    }
    return TRUE;
}
