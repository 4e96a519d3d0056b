// The behaviour record and the behaviour section of the project file, and
// the fix-up that turns the stored references of a load into pointers.
#include "model/components/QELEvent.h"

#include "model/components/ComponentList.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/core/ComponentIndex.h"
#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/CArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Version gates of the record.
// Files of this version and earlier also store element 0.

constexpr ULONGLONG kWordSize = 4;
constexpr ULONGLONG kKeySize = 1;

// Bytes of the shortest record a file of this version can hold: no link
// text and no targets.
ULONGLONG SmallestRecordSize(int version) {
    // Name, index; trigger conditions, time, enter and leave objects, value, key.
    ULONGLONG size = CQELEvent::kStoredNameLength + kWordSize + 5 * kWordSize + kKeySize;
    if (version >= kEventResetFrom) {
        // Conditions, enter and leave objects, value, the two behaviour objects.
        size += 6 * kWordSize;
        if (version >= kEventResetTimeFrom)
            size += kWordSize;
        if (version >= kEventResetKeyFrom)
            size += kKeySize;
    }
    // Two action words, four objects, two parameters, page, link length, two
    // parameters, shading, geometry, action, format word, chain, target count.
    return size + 18 * kWordSize;
}

int32_t PageIndexOf(const CQELScene* page) {
    return page ? page->GetStorageIndex() : 0;
}

// A zero reference leaves the pointer as it is.
template <typename T> void ResolveInto(T*& pointer, int32_t stored, ModelRegistry registry) {
    if (stored != 0)
        pointer = ResolveStoredIndex<T>(stored, registry);
}

void WriteKey(CArchive& archive, char key) {
    archive << BYTE(key);
}

char ReadKey(CArchive& archive) {
    BYTE key = 0;
    archive >> key;
    return char(key);
}

} // namespace

int CQELEvent::Write(CArchive& archive, int) {
    m_recordFormat = kRecordFormat;
    char name[kStoredNameLength] = {};
    std::memcpy(name, m_name, strnlen(m_name, sizeof name));
    archive.Write(name, sizeof name);
    archive << int32_t(m_index);

    archive << uint32_t(m_trigger.conditions) << uint32_t(m_trigger.time);
    archive << StoredIndexOf(m_trigger.enterObject) << StoredIndexOf(m_trigger.leaveObject);
    archive << uint32_t(m_trigger.value);
    WriteKey(archive, m_trigger.key);

    archive << uint32_t(m_reset.conditions);
    archive << StoredIndexOf(m_reset.enterObject) << StoredIndexOf(m_reset.leaveObject);
    archive << uint32_t(m_reset.time) << uint32_t(m_reset.value);
    WriteKey(archive, m_reset.key);
    archive << StoredIndexOf(m_resetTriggerObject.object)
            << StoredIndexOf(m_resetResetObject.object);

    archive << uint32_t(m_triggeredActions) << uint32_t(m_resetActions);
    archive << StoredIndexOf(m_triggeredTriggerObject.object)
            << StoredIndexOf(m_triggeredResetObject.object);
    archive << StoredIndexOf(m_furtherObjects[0].object)
            << StoredIndexOf(m_furtherObjects[1].object);
    archive << m_parameters[0] << m_parameters[1];
    archive << PageIndexOf(m_pageLink);

    // The stored length counts the terminator, which is written too.
    int32_t linkLength = m_linkText ? int32_t(std::strlen(m_linkText)) + 1 : 0;
    archive << linkLength;
    if (linkLength > 0)
        archive.Write(m_linkText, UINT(linkLength));

    archive << m_parameters[3] << m_parameters[2];
    archive << StoredIndexOf(m_shading) << StoredIndexOf(m_geometry) << StoredIndexOf(m_action);
    archive << m_recordFormat;
    archive << StoredIndexOf(m_chain);
    archive << int32_t(m_targets.size());
    for (CQELObject* target : m_targets)
        archive << StoredIndexOf(target);
    return 0;
}

int CQELEvent::Read(CArchive& archive, int version) {
    char name[kStoredNameLength] = {};
    ReadExact(archive, name, sizeof name);
    std::memset(m_name, 0, sizeof m_name);
    std::memcpy(m_name, name, sizeof name);
    Registry().NameChanged(this);
    // Appended behaviours must not take the names of those already there.
    if (GetAppendOffset(kRegistryEvents) > 1)
        MakeUniqueName(m_name);

    int32_t storedIndex = 0;
    archive >> storedIndex;
    archive >> m_trigger.conditions >> m_trigger.time;
    archive >> m_trigger.storedEnterObject >> m_trigger.storedLeaveObject;
    archive >> m_trigger.value;
    m_trigger.key = ReadKey(archive);

    if (version >= kEventResetFrom) {
        archive >> m_reset.conditions;
        archive >> m_reset.storedEnterObject >> m_reset.storedLeaveObject;
        if (version >= kEventResetTimeFrom)
            archive >> m_reset.time;
        archive >> m_reset.value;
        if (version >= kEventResetKeyFrom)
            m_reset.key = ReadKey(archive);
        archive >> m_resetTriggerObject.stored >> m_resetResetObject.stored;
    }

    archive >> m_triggeredActions >> m_resetActions;
    archive >> m_triggeredTriggerObject.stored >> m_triggeredResetObject.stored;
    archive >> m_furtherObjects[0].stored >> m_furtherObjects[1].stored;
    archive >> m_parameters[0] >> m_parameters[1];
    archive >> m_storedPageLink;

    int32_t linkLength = 0;
    archive >> linkLength;
    SetLinkText(nullptr);
    if (linkLength > 0) {
        if (ULONGLONG(linkLength) > archive.GetBytesLeft())
            return kResultReadFailure;
        char* text = new char[size_t(linkLength) + 1];
        try {
            ReadExact(archive, text, ULONGLONG(linkLength));
        } catch (...) {
            delete[] text;
            throw;
        }
        text[linkLength] = '\0';
        m_linkText = text;
    }

    archive >> m_parameters[3] >> m_parameters[2];
    archive >> m_storedShading >> m_storedGeometry >> m_storedAction;
    archive >> m_recordFormat;
    archive >> m_storedChain;

    // The list holds at most 100 targets: a larger stored count keeps the
    // first 100 and reads past the rest, a negative one holds none.
    int32_t storedCount = 0;
    archive >> storedCount;
    const int32_t targetCount = std::clamp(storedCount, int32_t(0), int32_t(kMaxTargets));
    if (ULONGLONG(std::max(storedCount, int32_t(0))) > archive.GetBytesLeft() / kWordSize)
        return kResultReadFailure;
    delete[] m_storedTargets;
    m_storedTargets = nullptr;
    m_storedTargetCount = 0;
    if (targetCount > 0) {
        m_storedTargets = new int32_t[size_t(targetCount)];
        for (int32_t i = 0; i < targetCount; ++i)
            archive >> m_storedTargets[i];
        m_storedTargetCount = targetCount;
    }
    for (int32_t i = targetCount; i < storedCount; ++i)
        ReadInt(archive);
    return 0;
}

int CQELEvent::SerializeList(CArchive& archive, BOOL storing, int version, DWORD) {
    return SerializeComponentList<CQELEvent>(archive, storing, version, kTypeWord,
                                             SmallestRecordSize(version), StoredCapacityPlusBefore);
}

void CQELEvent::FixUpAfterLoad() {
    int first = GetAppendOffset(kRegistryEvents);
    if (first < 1)
        first = 1;
    for (int i = first; i < GetCount(); ++i) {
        CQELEvent* behaviour = GetAt(i);
        if (!behaviour)
            continue;
        CQELEvent& loaded = *behaviour;
        for (Condition* condition : {&loaded.m_trigger, &loaded.m_reset}) {
            ResolveInto(condition->enterObject, condition->storedEnterObject, kRegistryObjects);
            ResolveInto(condition->leaveObject, condition->storedLeaveObject, kRegistryObjects);
        }
        for (ObjectRef* reference :
             {&loaded.m_triggeredTriggerObject, &loaded.m_triggeredResetObject,
              &loaded.m_resetTriggerObject, &loaded.m_resetResetObject, &loaded.m_furtherObjects[0],
              &loaded.m_furtherObjects[1]})
            ResolveInto(reference->object, reference->stored, kRegistryObjects);
        // A stored 0 means no page: resolved, it would name the scratch page,
        // or in an append a page of the project appended to.
        ResolveInto(loaded.m_pageLink, loaded.m_storedPageLink, kRegistryPages);
        ResolveInto(loaded.m_chain, loaded.m_storedChain, kRegistryEvents);
        ResolveInto(loaded.m_action, loaded.m_storedAction, kRegistryActions);
        ResolveInto(loaded.m_geometry, loaded.m_storedGeometry, kRegistryGeometries);
        ResolveInto(loaded.m_shading, loaded.m_storedShading, kRegistryAttributes);

        loaded.m_targets.clear();
        loaded.m_targets.reserve(size_t(loaded.m_storedTargetCount));
        for (int32_t entry = 0; entry < loaded.m_storedTargetCount; ++entry) {
            int32_t stored = loaded.m_storedTargets[entry];
            CQELObject* object =
                stored > 0 ? ResolveStoredIndex<CQELObject>(stored, kRegistryObjects) : nullptr;
            if (object && loaded.m_targets.size() < size_t(kMaxTargets))
                loaded.m_targets.push_back(object);
        }
        delete[] loaded.m_storedTargets;
        loaded.m_storedTargets = nullptr;
        loaded.m_storedTargetCount = 0;
    }
}
