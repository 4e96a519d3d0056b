// libFuzzer entry for the publishing profile file: the input is duvuri.ini.
// Whatever it holds, the table that loads holds 1 to 109 profiles, each in
// its own slot, and saving and reading it again keeps those rules.
#include "fuzz/AppFuzzSandbox.h"
#include "platform/system/SecretProtection.h"
#include "publish/ExportProfiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void CheckTable() {
    const int count = CQELExportProfiles::GetCount();
    if (count < 1 || count > CQELExportProfiles::kProfileLimit + 9)
        FuzzFail("profile count outside the reader's limits");
    for (int index = 0; index < count; ++index) {
        const CQELExportProfiles* profile = CQELExportProfiles::GetAt(index);
        if (!profile || profile->tableIndex != index ||
            profile->validMark != CQELExportProfiles::kValidMark)
            FuzzFail("profile out of its slot");
        if (profile->path.GetLength() >= CQELExportProfiles::kPathSize)
            FuzzFail("value longer than the reader's buffer");
        if (profile->sslchoice == 1)
            FuzzFail("sslchoice 1 kept");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeAppFuzzSandbox("/tmp/qel-profiles-fuzz-XXXXXX");
    InstallSecretKeyService(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = AppFuzzDataFolder() + "duvuri.ini";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    SetAutomatedPublishRun(true);
    ReadProfiles();
    CheckTable();
    SetAutomatedPublishRun(false);
    SaveProfiles();
    ReadProfiles();
    CheckTable();
    CQELExportProfiles::DeleteAll();
    return 0;
}
