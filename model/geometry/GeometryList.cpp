#include "model/geometry/GeometryList.h"

#include "model/core/ModelRecords.h"
#include "model/core/ProjectFormat.h"
#include "model/geometry/GeometryKinds.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/base/CArchive.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// No element is shorter than its kind and the smallest base record (a 1-byte
// name, index, box, sizes, float centre, open, spare, stroke colour, style
// and width), so the bytes left bound the number of elements.
constexpr ULONGLONG kSmallestElementSize = 4 + 1 + 4 + 16 + 8 + 8 + 4 + 4 + 3 + 4 + 4;

// The loading flag is set while one element is read, and cleared however
// the read ends.
class LoadingScope {
public:
    LoadingScope() { CQELGeometry::SetLoading(true); }
    ~LoadingScope() { CQELGeometry::SetLoading(false); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;
};

// The geometry of a stored kind, ready for its record reader; null when the
// kind has a record of its own that no installed class can read.
CQELGeometry* CreateGeometry(CArchive& archive, int version, int32_t kind) {
    const GeometryKindEntry* entry = FindGeometryReader(kind);
    if (entry && entry->create)
        return entry->create(archive, version);
    if (GeometryKindHasTrait(kind, kGeometryTraitOwnRecord))
        return nullptr;
    return new CQELGeometry;
}

int WriteList(CArchive& archive, int version, DWORD saveFlags) {
    const CQELRegistry<CQELGeometry>& table = CQELGeometry::Registry();
    const int count = table.GetCount();
    archive << kSectionGeometries << int32_t(table.GetCapacity()) << int32_t(count);
    for (int i = 1; i < count; ++i) {
        CQELGeometry* geometry = CQELGeometry::GetAt(i);
        if (!geometry)
            continue;
        const int32_t kind = geometry->GetKind();
        archive << kind;
        const GeometryKindEntry* entry = FindGeometryKind(kind);
        if (entry && entry->subtype)
            archive << entry->subtype(*geometry);
        const int result = geometry->WriteRecord(archive, version, saveFlags);
        geometry->WriteTrailer(archive, version);
        if (result != 0)
            return result;
    }
    return 0;
}

int ReadList(CArchive& archive, int version, DWORD saveFlags) {
    int32_t marker = 0;
    archive >> marker;
    if (marker != kSectionGeometries)
        return kResultBadSection;
    int32_t capacity = 0;
    int32_t count = 0;
    archive >> capacity >> count;
    const int first = version <= kLastVersionWithElementZero ? 0 : 1;
    if (capacity < 0 || count < 0)
        return kResultReadFailure;
    const long long elements = count > first ? (long long)count - first : 0;
    if (ULONGLONG(elements) > archive.GetBytesLeft() / kSmallestElementSize)
        return kResultReadFailure;

    // The table takes the stored capacity (plus the geometries already there
    // when appending) as the number it keeps; nothing is reserved for it.
    const int before = CQELGeometry::GetCount();
    int64_t tableCapacity = int64_t(capacity) + (before > 1 ? before - 1 : 0);
    if (tableCapacity <= count)
        tableCapacity = int64_t(count) + 50;
    CQELGeometry::Registry().SetCapacity(int(std::min<int64_t>(tableCapacity, INT32_MAX)));
    // Shapes of every kind share the pool and most are larger than the base:
    // the reserve is for the largest, whose rest is never touched.
    ReserveModelRecords(elements, LargestGeometryRecordBytes());
    CQELGeometry::Registry().Reserve(elements + 1);
    if (first == 1 && CQELGeometry::GetCount() == 0)
        new CQELGeometry;
    for (int i = first; i < count; ++i) {
        LoadingScope loading;
        int32_t kind = 0;
        archive >> kind;
        CQELGeometry* geometry = CreateGeometry(archive, version, kind);
        if (!geometry)
            return kResultReadFailure;
        const int result = geometry->ReadRecord(archive, version, saveFlags);
        // After a failed record the archive is not at a trailer any more.
        if (result != 0)
            return result;
        geometry->ReadTrailer(archive, version);
    }
    FixThinGeometries(1);
    return 0;
}

} // namespace

int SerializeGeometryList(CArchive& archive, BOOL storing, int version, DWORD saveFlags) {
    if (storing)
        return WriteList(archive, version, saveFlags);
    return ReadList(archive, version, saveFlags);
}

namespace {

void ResolveLoadedGeometries(bool containersOnly) {
    const int start = CQELMain::GetAppendOffset(kRegistryGeometries);
    for (int i = start > 0 ? start : 1; i < CQELGeometry::GetCount(); ++i) {
        CQELGeometry* geometry = CQELGeometry::GetAt(i);
        if (geometry && (!containersOnly || geometry->IsContainer()))
            geometry->ResolveMemberRefs();
    }
    BreakMemberCycles();
}

} // namespace

void FixUpGeometries() {
    ResolveLoadedGeometries(false);
}

void FixUpContainers() {
    ResolveLoadedGeometries(true);
}

int BreakMemberCycles() {
    enum : BYTE { kUnseen, kOnWalk, kDone };
    struct Step {
        CQELGeometry* container;
        int next; // the member walk's index
    };
    const int count = CQELGeometry::GetCount();
    std::vector<BYTE> state(size_t(count), kUnseen);
    std::vector<Step> walk;
    // The cut is part of the load: it leaves the boxes as they were stored.
    LoadingScope loading;
    int cut = 0;
    for (int root = 0; root < count; ++root) {
        CQELGeometry* rootGeometry = CQELGeometry::GetAt(root);
        if (!IsContainer(rootGeometry) || state[size_t(root)] != kUnseen)
            continue;
        state[size_t(root)] = kOnWalk;
        walk.push_back({rootGeometry, 0});
        while (!walk.empty()) {
            CQELGeometry* container = walk.back().container;
            const int position = walk.back().next;
            CQELObject* member = container->GetNextMember(walk.back().next);
            if (walk.back().next < 0) {
                state[size_t(container->GetRegistryIndex())] = kDone;
                walk.pop_back();
                continue;
            }
            CQELGeometry* inner = member ? member->GetGeometry() : nullptr;
            if (!IsContainer(inner) || GetGeometryIndex(inner) != inner->GetRegistryIndex())
                continue;
            const size_t innerIndex = size_t(inner->GetRegistryIndex());
            if (state[innerIndex] == kDone)
                continue;
            if (state[innerIndex] == kUnseen) {
                state[innerIndex] = kOnWalk;
                walk.push_back({inner, 0});
                continue;
            }
            // The member leads back to a container on the walk: it closes a
            // ring. A container that cannot let it go keeps it.
            const int before = container->GetMemberCount();
            container->RemoveMember(member);
            if (container->GetMemberCount() != before) {
                walk.back().next = position;
                ++cut;
            }
        }
    }
    return cut;
}
