// libFuzzer entry for the envelope reader: whatever arrives, an envelope
// that opens has lengths that fit what arrived, and packing its plain bytes
// again gives an envelope that opens to the same bytes.
#include "fuzz/WizardFuzz.h"
#include "hostwizard/Package.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareWizardFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CPackage package;
    if (!package.Unpack(data, size))
        return 0;
    if (package.GetLength() != size || package.GetPlainLength() + Envelope::headerSize > size)
        std::abort();
    if (package.GetPlainLength() == 0)
        return 0;
    CPackage again;
    again.SetFlags(package.GetFlags());
    CPackage back;
    if (!again.Pack(package.GetPlainData(), package.GetPlainLength()) ||
        !back.Unpack(again.GetBuffer().data(), again.GetLength()) ||
        back.GetPlainLength() != package.GetPlainLength() ||
        std::memcmp(back.GetPlainData(), package.GetPlainData(), package.GetPlainLength()) != 0)
        std::abort();
    return 0;
}
