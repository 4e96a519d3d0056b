// The action record and the action section of the project file, and the
// fix-up that turns the stored references of a load into pointers.
#include "model/components/QELAction.h"

#include "model/components/ComponentList.h"
#include "model/components/QELAttribute.h"
#include "model/core/ComponentIndex.h"
#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/base/CArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Version gates of the record.
// Files of this version and earlier also store element 0.
constexpr int32_t kOldSpeedFactor = 100;

// Every field after the name takes four bytes, so RecordSize only counts fields. Its version gates
// must match those in Read; a field added to one has to be added to the other.
constexpr ULONGLONG kWordSize = 4;

// Bytes of one record as a file of this version holds it.
ULONGLONG RecordSize(int version) {
    // Name; index, motion flags, path object, percentage, speed, delay,
    // repeat count and offset.
    ULONGLONG size = CQELAction::kStoredNameLength + 8 * kWordSize;
    if (version >= kActionSlotsFrom)
        size += CQELAction::kGeometrySlots * kWordSize;
    if (version >= kActionShadingFrom)
        size += kWordSize;
    if (version < kActionEffectsFrom)
        return size;
    // Rotation and scaling; the three words added at the end are the timing flags, the spare value
    // and the path time.
    size += 2 * kWordSize;
    if (version >= kActionShadingAmountFrom)
        size += kWordSize;
    return size + (3 + CQELAction::kReservedWordsInRecord) * kWordSize;
}

} // namespace

// Always writes the newest layout, since the version argument is ignored. The order of fields is
// the file format and must stay the same as in Read.
int CQELAction::Write(CArchive& archive, int) {
    // The zero fill gives each record the same length and leaves no stray bytes after a short
    // name. A longer name is cut to the stored length.
    char name[kStoredNameLength] = {};
    std::memcpy(name, m_name, strnlen(m_name, sizeof name));
    archive.Write(name, sizeof name);
    archive << int32_t(m_index);
    archive << uint32_t(m_motionFlags);
    // A pointer means nothing in a file, so references are stored as indexes, which FixUpAfterLoad
    // turns back into pointers.
    archive << StoredIndexOf(m_pathObject);
    archive << m_pathPercentage << m_speed << uint32_t(m_delay) << m_repeatCount;
    archive << m_offset;
    for (const CQELGeometry* geometry : m_slots)
        archive << StoredIndexOf(geometry);
    archive << StoredIndexOf(m_shading);
    archive << m_rotation << m_scaling << m_shadingAmount;
    archive << uint32_t(m_timingFlags);
    archive << uint32_t(m_spareValue);
    archive << uint32_t(m_pathTime);
    for (int i = 0; i < kReservedWordsInRecord; ++i)
        archive << int32_t(0);
    return 0;
}

// Reads one record in the layout of the given version. References are only kept as stored numbers
// here; the pointers are not usable until FixUpAfterLoad has run.
int CQELAction::Read(CArchive& archive, int version) {
    char name[kStoredNameLength] = {};
    ReadExact(archive, name, sizeof name);
    std::memset(m_name, 0, sizeof m_name);
    std::memcpy(m_name, name, sizeof name);
    Registry().NameChanged(this);
    // Appended actions must not take the names of those already there.
    if (GetAppendOffset(kRegistryActions) > 1)
        MakeUniqueName(m_name);

    // Read only to move past it in the archive; the value is not used.
    int32_t storedIndex = 0;
    archive >> storedIndex;
    archive >> m_motionFlags >> m_storedPathObject;
    archive >> m_pathPercentage >> m_speed >> m_delay >> m_repeatCount;
    m_offset = ReadFiniteFloat(archive, 0.0f);
    // Zero and negative percentages are replaced by the default, so none of them survives a load.
    if (m_pathPercentage <= 0)
        m_pathPercentage = kDefaultPathPercentage;
    // Older files kept the speed in whole units.
    if (version < kActionSpeedInHundredthsFrom)
        m_speed = int32_t(uint32_t(m_speed) * uint32_t(kOldSpeedFactor));

    // Cleared ahead of the version tests, so a file too old to hold these references leaves none
    // behind from earlier use of the action.
    for (int slot = 0; slot < kGeometrySlots; ++slot) {
        m_slots[slot] = nullptr;
        m_storedSlots[slot] = 0;
    }
    m_shading = nullptr;
    m_storedShading = 0;
    if (version >= kActionSlotsFrom) {
        for (int32_t& stored : m_storedSlots)
            archive >> stored;
    }
    if (version >= kActionShadingFrom)
        archive >> m_storedShading;
    // For older files the effect and timing fields below keep the values they had before the call.
    if (version < kActionEffectsFrom)
        return 0;

    m_rotation = ReadFiniteFloat(archive, 0.0f);
    m_scaling = ReadFiniteFloat(archive, 0.0f);
    if (version >= kActionShadingAmountFrom)
        m_shadingAmount = ReadFiniteFloat(archive, 0.0f);
    archive >> m_timingFlags >> m_spareValue >> m_pathTime;
    // The reserved words must be consumed, or the next record would be read from the wrong
    // position.
    for (int i = 0; i < kReservedWordsInRecord; ++i) {
        int32_t reserved = 0;
        archive >> reserved;
    }
    return 0;
}

int CQELAction::SerializeList(CArchive& archive, BOOL storing, int version, DWORD) {
    // The record size depends on the version, because older files hold shorter records.
    return SerializeComponentList<CQELAction>(archive, storing, version, kTypeWord,
                                              RecordSize(version), StoredCapacityPlusBefore);
}

// Must run after the objects, geometries and attributes have been loaded, since it looks the
// stored indexes up in their registries.
void CQELAction::FixUpAfterLoad() {
    // When a file is appended, only the actions from the offset onward are new; the earlier ones
    // already hold their pointers. Element 0 is skipped in any case.
    int first = GetAppendOffset(kRegistryActions);
    if (first < 1)
        first = 1;
    for (int i = first; i < GetCount(); ++i) {
        CQELAction* action = GetAt(i);
        if (!action)
            continue;
        // Read clears the slots and the shading but not this pointer, so it is reset here. A
        // stored 0 means no reference and leaves it null.
        action->m_pathObject = nullptr;
        if (action->m_storedPathObject != 0)
            action->m_pathObject =
                ResolveStoredIndex<CQELObject>(action->m_storedPathObject, kRegistryObjects);
        for (int slot = 0; slot < kGeometrySlots; ++slot) {
            int32_t stored = action->m_storedSlots[slot];
            if (stored != 0)
                action->m_slots[slot] =
                    ResolveStoredIndex<CQELGeometry>(stored, kRegistryGeometries);
        }
        if (action->m_storedShading != 0)
            action->m_shading =
                ResolveStoredIndex<CQELAttribute>(action->m_storedShading, kRegistryAttributes);
    }
}
