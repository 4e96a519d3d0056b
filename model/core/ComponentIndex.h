// References between model objects are pointers at run time and registry
// positions in the project file; after a load the stored positions of the
// new instances are shifted past the instances that were there before.
#pragma once

#include "model/core/QELMain.h"

#include <cstdint>

// The position written for a reference: the instance's registry position,
// 0 for none.
template <typename T> int32_t StoredIndexOf(const T* item) {
    return item ? int32_t(item->GetRegistryIndex()) : 0;
}

// The instance a stored reference of this load names: the stored position
// shifted by the registry's load offset; null for 0 (none), for a negative
// position and for one outside the registry.
template <typename T> T* ResolveStoredIndex(int32_t stored, ModelRegistry registry) {
    if (stored <= 0)
        return nullptr;
    int64_t position = int64_t(stored) + CQELMain::GetLoadOffset(registry);
    if (position >= T::GetCount())
        return nullptr;
    return T::GetAt(int(position));
}
