// The pool that a project's page objects, shapes, behaviours, shadings and
// actions come from: a project holds them by the ten thousand and a load
// creates them in a row (see CRecordPool). Their classes take their memory
// from it through class operators new and delete; a section reader reserves
// for the count its section declares.
#pragma once

#include "platform/system/RecordPool.h"

#include <cstddef>

CRecordPool& ModelRecordPool();

// Room for `count` records of `recordBytes` each before a reader creates
// them; `count` is one the reader has already checked against the bytes the
// file has left.
inline void ReserveModelRecords(long long count, size_t recordBytes) {
    if (count > 0)
        ModelRecordPool().Reserve(size_t(count) * recordBytes);
}
