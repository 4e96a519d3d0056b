#include "platform/base/StringTable.h"

#include <map>
#include <mutex>
#include <string>

namespace {
std::mutex& TableMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<UINT, std::string>& Table() {
    static std::map<UINT, std::string> table;
    return table;
}
} // namespace

namespace StringTable {

void Set(UINT id, const char* text) {
    std::lock_guard lock(TableMutex());
    Table()[id] = text ? text : "";
}

const char* Find(UINT id) {
    std::lock_guard lock(TableMutex());
    auto it = Table().find(id);
    // Entries are never erased except by Clear, so the pointer stays valid.
    return it == Table().end() ? nullptr : it->second.c_str();
}

void Clear() {
    std::lock_guard lock(TableMutex());
    Table().clear();
}

} // namespace StringTable
