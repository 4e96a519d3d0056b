// libFuzzer entry for the stored password reader: any registry value reads
// (protected or in the older encoding) without reading past its text, and
// the older encoding of what was read decodes back to it.
#include "fuzz/WizardFuzz.h"
#include "hostwizard/AccountStore.h"
#include "hostwizard/StoredValue.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareWizardFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string value(reinterpret_cast<const char*>(data), size);
    CString password;
    if (!ReadStoredPasswordValue(value.c_str(), password) || password.IsEmpty())
        return 0;
    CString stored;
    CString back;
    if (EncodeStoredValue(password, stored) &&
        (!DecodeStoredValue(stored, back) || back != password))
        std::abort();
    return 0;
}
