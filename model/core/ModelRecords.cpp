#include "model/core/ModelRecords.h"

CRecordPool& ModelRecordPool() {
    // Never destroyed: records may still be freed while static objects are
    // destroyed at exit.
    static CRecordPool* pool = new CRecordPool;
    return *pool;
}
