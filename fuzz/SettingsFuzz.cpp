// libFuzzer entry for the settings store's file form: the input is read as a
// hand-edited hive. Whatever it holds, what loads must be a tree whose every
// enumerated name opens again (and opens itself), within the depth limit, and
// whose text, written and read again, gives the same text.
#include "platform/system/Registry.h"
#include "platform/system/RegistryHive.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kHiveName = "HKEY_CURRENT_USER";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "settings fuzz: %s\n", what);
    std::abort();
}

void CheckKey(qel::registry::Key& key, size_t depth) {
    if (depth > kRegistryMaximumKeyDepth)
        Fail("key deeper than the limit");
    for (qel::registry::Value& value : key.values) {
        if (value.name.find('\0') != std::string::npos)
            Fail("value name with a NUL byte");
        if (key.FindValue(value.name) != &value)
            Fail("enumerated value does not open as itself");
    }
    for (qel::registry::Key& subKey : key.subKeys) {
        if (subKey.name.empty() || subKey.name.size() > kRegistryMaximumKeyNameLength ||
            subKey.name.find_first_of(std::string_view("\0\\", 2)) != std::string::npos)
            Fail("key name that cannot be opened");
        if (key.FindSubKey(subKey.name) != &subKey)
            Fail("enumerated key does not open as itself");
        CheckKey(subKey, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qel::registry::Key root = qel::registry::ReadHiveText(text, kHiveName);
    CheckKey(root, 0);
    const std::string written = qel::registry::WriteHiveText(root, kHiveName);
    qel::registry::Key again = qel::registry::ReadHiveText(written, kHiveName);
    if (qel::registry::WriteHiveText(again, kHiveName) != written)
        Fail("written text does not read back as itself");
    return 0;
}
