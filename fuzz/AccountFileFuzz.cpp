// libFuzzer entry for the account file: the input is the file, read through
// its archive form (two envelopes with their stored lengths). A file that
// reads gives an identity block whose texts end inside their fields.
#include "fuzz/WizardFuzz.h"
#include "hostwizard/AccountData.h"

#include <cstring>
#include <fstream>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareWizardFuzzing();
    std::filesystem::create_directories(WizardFuzzRoot() + "/account");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = WizardFuzzRoot() + "/account";
    {
        std::ofstream file(folder + "/_a_c_c_t.dat", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CAccountData account;
    BYTE block[Identity::size] = {};
    const int result = account.ReadAccountFile(folder.c_str(), block, TRUE, FALSE);
    if (result < 0 || result > 2)
        std::abort();
    if (result == 2) {
        if (!std::memchr(block + Identity::passwordOffset, 0, Identity::passwordWidth) ||
            !std::memchr(block + Identity::siteNameOffset, 0, Identity::siteNameWidth))
            std::abort();
        account.UnpackIdentity(block);
    }
    return 0;
}
