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

// The key as the quoted character, escaped as a script string: a space for
// none or for a control key, whose code the number beside it carries.
void PutKey(OutputLine& line, char key) {
    if (static_cast<unsigned char>(key) < 0x20 || key == 0x7F) {
        line.Char(' ');
        return;
    }
    const char text[2] = {key, '\0'};
    line.ScriptString(text);
}

// The conditions, time and value of a state, then its key quoted and the
// key's code, each followed by a comma.
void PutConditionStart(OutputLine& line, const CQELEvent::Condition& condition) {
    line.Int(int(condition.conditions)).Char(',').Int(int(condition.time)).Char(',');
    line.Int(int(condition.value)).Text(",'");
    PutKey(line, condition.key);
    line.Text("',").Int(int(static_cast<unsigned char>(condition.key))).Char(',');
}

} // namespace

int CQELEvent::WriteJS(FILE* file, DWORD, DWORD outputFlags) {
    if (!file)
        return FALSE;
    OutputLine line(file);
    if (m_targets.empty()) {
        line.Text("var objs =new Array(0,0);\n");
    } else {
        line.Text("var objs =new Array(").Int(GetTargetCount()).Char('\n');
        for (CQELObject* target : m_targets)
            line.Char(',').Int(IndexOf(target));
        line.Text(");\n\n");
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

    const int32_t resetTrigger = PublishedIndexOf(m_resetTriggerObject.object);
    const int32_t resetReset = PublishedIndexOf(m_resetResetObject.object);
    // The keys and the link are quoted in the call; they go in escaped, so
    // that a quote in them cannot end the literal. The triggered actions are
    // written in decimal, the reset actions and the second further object
    // in hexadecimal.
    line.Text("initEvt(").Unsigned(unsigned(m_index)).Char(',');
    PutConditionStart(line, m_trigger);
    line.Int(IndexOf(m_trigger.enterObject)).Char(',').Int(IndexOf(m_trigger.leaveObject));
    line.Char(',');
    PutConditionStart(line, m_reset);
    line.Int(IndexOf(m_reset.enterObject)).Char(',').Int(IndexOf(m_reset.leaveObject)).Char(',');
    line.Int(PublishedIndexOf(m_triggeredTriggerObject.object)).Char(',');
    line.Int(PublishedIndexOf(m_triggeredResetObject.object)).Char(',');
    line.Int(IndexOf(m_furtherObjects[0].object)).Char(',');
    line.Int(int(m_triggeredActions)).Text(",0x").Hex(unsigned(m_resetActions)).Text(",0x");
    line.Hex(unsigned(IndexOf(m_furtherObjects[1].object))).Char(',');
    for (const int32_t parameter : m_parameters)
        line.Int(parameter).Char(',');
    line.Int(IndexOf(m_shading)).Char(',').Int(IndexOf(m_geometry)).Char(',');
    line.Int(IndexOf(m_action)).Char(',').Int(m_recordFormat).Char(',');
    line.Int(IndexOf(m_chain)).Char(',').Int(resetTrigger).Char(',').Int(resetReset);
    line.Text(",\"").ScriptString(link).Text("\",").Int(resetTrigger).Char(',');
    line.Int(resetReset).Text(",objs);\n");
    return line.Write() ? TRUE : FALSE;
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
