// libFuzzer entry for the preview browser list: the input is brwslist.ini.
// Whatever it holds, the table that loads keeps at most 20 records, each in
// its own position, and the current browser is one of its slots; saving and
// loading again keeps those rules.
#include "app/PreviewBrowsers.h"
#include "fuzz/AppFuzzSandbox.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace {

void CheckTable() {
    const int count = GetPreviewBrowserCount();
    if (count < 1 || count > kPreviewBrowserSlots)
        FuzzFail("browser count outside 1..20");
    for (int position = 0; position < count; ++position) {
        const CPreviewBrowser& record = GetPreviewBrowser(position);
        if (record.IsEmpty() || record.index != position)
            FuzzFail("record out of its position");
    }
    const int current = GetCurrentPreviewBrowser().index;
    if (current < 0 || current >= count)
        FuzzFail("current browser outside the list");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Discovery looks only into the sandbox: no browser is installed there.
    MakeAppFuzzSandbox("/tmp/qel-browsers-fuzz-XXXXXX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = AppFuzzDataFolder() + "brwslist.ini";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    ResetPreviewBrowsers();
    LoadBrowserList(false);
    CheckTable();
    SaveBrowserList();
    ResetPreviewBrowsers();
    LoadBrowserList(false);
    CheckTable();
    return 0;
}
