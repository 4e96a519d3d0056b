// The section frame every component list shares in the project file: the
// class's type word as marker, the count, the capacity, then the records of
// elements 1 to count - 1 (files of version 200 and earlier also store
// element 0).
#pragma once

#include "model/core/ModelRecords.h"
#include "model/core/ProjectFormat.h"
#include "platform/base/CArchive.h"

#include <algorithm>
#include <cstdint>

// The registry capacity a load leaves, from the stored capacity, the stored
// count and the number of instances there were before the load.
using ListCapacityRule = int64_t (*)(int64_t stored, int64_t count, int64_t before);

// Stored capacity plus the instances already there (element 0 not counted),
// or count + 10 when that would not be above the count.
inline int64_t StoredCapacityPlusBefore(int64_t stored, int64_t count, int64_t before) {
    const int64_t capacity = stored + std::max<int64_t>(before - 1, 0);
    return capacity > count ? capacity : count + 10;
}

// T provides GetCount, GetAt, Registry() with GetCapacity and SetCapacity, a
// default constructor that registers the instance, memory from the model's
// record pool, and Write/Read(archive, version) returning 0 on success. Reading checks the count
// against `maxCount` and against what `smallestRecord` bytes per record leave room for before it
// creates anything, and gives the registry the capacity of `capacityRule`.
template <typename T>
int SerializeComponentList(CArchive& archive, BOOL storing, int version, uint32_t typeWord,
                           ULONGLONG smallestRecord, ListCapacityRule capacityRule,
                           int32_t maxCount = INT32_MAX) {
    if (storing) {
        archive << typeWord << int32_t(T::GetCount()) << int32_t(T::Registry().GetCapacity());
        for (int i = 1; i < T::GetCount(); ++i) {
            T* item = T::GetAt(i);
            if (!item || item->Write(archive, version) != 0)
                return kResultWriteFailure;
        }
        return kResultOk;
    }

    uint32_t marker = 0;
    archive >> marker;
    if (marker != typeWord)
        return kResultBadSection;
    int32_t count = 0;
    int32_t capacity = 0;
    archive >> count >> capacity;
    if (count < 0 || count > maxCount)
        return kResultReadFailure;
    bool readsElementZero = version <= kLastVersionWithElementZero && count > 0;
    int64_t records = readsElementZero ? count : std::max<int64_t>(count - 1, 0);
    if (ULONGLONG(records) > archive.GetBytesLeft() / smallestRecord)
        return kResultReadFailure;

    const int before = T::GetCount();
    T::Registry().SetCapacity(
        int32_t(std::clamp<int64_t>(capacityRule(capacity, count, before), 0, INT32_MAX)));
    ReserveModelRecords(records, sizeof(T));
    if (T::GetCount() == 0)
        new T;
    if (readsElementZero && T::GetAt(0)->Read(archive, version) != 0)
        return kResultReadFailure;
    for (int32_t i = 1; i < count; ++i) {
        T* item = new T;
        if (item->Read(archive, version) != 0)
            return kResultReadFailure;
    }
    return kResultOk;
}
