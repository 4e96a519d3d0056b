#include "model/geometry/GeometryKinds.h"

#include "model/geometry/QELGeometry.h"
#include "platform/base/CObject.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>

namespace {

std::map<int32_t, GeometryKindEntry>& KindTable() {
    static std::map<int32_t, GeometryKindEntry> table;
    return table;
}

// Kind numbers are single bits: the writers ask for a kind's entry in their
// inner loops, so the entries of single-bit kinds are also reachable by the
// bit's position. The map's nodes stay where they are until erased.
std::array<const GeometryKindEntry*, 32>& BitKinds() {
    static std::array<const GeometryKindEntry*, 32> entries{};
    return entries;
}

bool IsSingleBitKind(int32_t kind) {
    // A plain bit test: the library call this would otherwise become sits
    // under every kind lookup.
    const uint32_t bits = uint32_t(kind);
    return kind > 0 && !(bits & (bits - 1));
}

void StoreKind(const GeometryKindEntry& entry) {
    auto& stored = KindTable()[entry.kind];
    stored = entry;
    if (IsSingleBitKind(entry.kind))
        BitKinds()[size_t(std::countr_zero(uint32_t(entry.kind)))] = &stored;
}

} // namespace

GeometryKindEntry KnownGeometryKind(int32_t kind, DWORD traits, int32_t readAs) {
    GeometryKindEntry entry;
    entry.kind = kind;
    entry.traits = traits;
    entry.readAs = readAs;
    return entry;
}

// The plain box: the base record alone. Its objects draw nothing, so a
// picture of one would only be a blank.
GeometryKindEntry PlainGeometryKind() {
    GeometryKindEntry entry =
        KnownGeometryKind(CQELGeometry::kKindPlain, kGeometryTraitDrawsNothing);
    entry.runtimeClass = RUNTIME_CLASS(CQELGeometry);
    entry.create = [](CArchive&, int) { return new CQELGeometry; };
    return entry;
}

void ClearGeometryKinds() {
    KindTable().clear();
    BitKinds().fill(nullptr);
}

void RegisterGeometryKind(const GeometryKindEntry& entry) {
    StoreKind(entry);
}

void UnregisterGeometryKind(int32_t kind) {
    KindTable().erase(kind);
    if (IsSingleBitKind(kind))
        BitKinds()[size_t(std::countr_zero(uint32_t(kind)))] = nullptr;
}

std::vector<const GeometryKindEntry*> GeometryKindEntries() {
    std::vector<const GeometryKindEntry*> entries;
    for (const auto& [kind, entry] : KindTable())
        entries.push_back(&entry);
    return entries;
}

size_t LargestGeometryRecordBytes() {
    size_t largest = sizeof(CQELGeometry);
    for (const auto& [kind, entry] : KindTable())
        if (entry.runtimeClass && entry.create)
            largest = std::max(largest, size_t(entry.runtimeClass->m_nObjectSize));
    return largest;
}

const GeometryKindEntry* FindGeometryKind(int32_t kind) {
    if (IsSingleBitKind(kind))
        return BitKinds()[size_t(std::countr_zero(uint32_t(kind)))];
    const std::map<int32_t, GeometryKindEntry>& table = KindTable();
    const auto found = table.find(kind);
    return found == table.end() ? nullptr : &found->second;
}

const GeometryKindEntry* FindGeometryReader(int32_t kind) {
    const GeometryKindEntry* entry = FindGeometryKind(kind);
    if (entry && entry->readAs)
        return FindGeometryKind(entry->readAs);
    return entry;
}

bool GeometryKindHasTrait(int32_t kind, DWORD trait) {
    const GeometryKindEntry* entry = FindGeometryKind(kind);
    return entry && (entry->traits & trait) == trait;
}
