// libFuzzer entry for the account record the server sends: read as a
// record, applied as a body with its parameter text, then built again. No
// text is read past its field.
#include "fuzz/WizardFuzz.h"
#include "hostwizard/AccountData.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareWizardFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that a read past the input is a read past a block.
    const std::vector<BYTE> body(data, data + size);
    CAccountData account;
    account.ReadAccountRecord(body.data(), body.size());
    if (account.ApplyAccountBody(body.data(), body.size()))
        account.IsAccountChanged();
    account.BuildAccountBody(TRUE, "mode", "0");
    return 0;
}
