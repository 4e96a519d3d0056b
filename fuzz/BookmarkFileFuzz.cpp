// libFuzzer entry for the bookmark file reader (the Link Manager's Import):
// the input is the file. Whatever it holds, the URL history it fills stays
// within its capacity with an address and a title at every entry, and the
// history written out as a bookmark file reads back to no more entries
// than were written.
#include "fuzz/AppFuzzSandbox.h"
#include "model/components/QELAnchor.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "bookmark file fuzz: %s\n", what);
    std::abort();
}

void CheckHistory() {
    const int count = CQELAnchor::GetURLHistoryCount();
    if (count < 0 || count > CQELAnchor::GetURLHistoryCapacity())
        Fail("history count outside its capacity");
    for (int index = 0; index < count; ++index) {
        if (!CQELAnchor::GetURLAt(index) || !CQELAnchor::GetTitleAt(index))
            Fail("an entry without its texts");
    }
    if (CQELAnchor::GetURLAt(count))
        Fail("an entry past the count");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeAppFuzzSandbox("/tmp/qel-bookmarks-fuzz-XXXXXX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = AppFuzzRoot() + "/input.htm";
    const std::string output = AppFuzzRoot() + "/output.htm";
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    CQELAnchor::ClearURLHistory();
    CQELAnchor::ReadBookmarkFile(input.c_str());
    CheckHistory();
    const int read = CQELAnchor::GetURLHistoryCount();
    if (read > 0 && !CQELAnchor::WriteBookmarkFile(output.c_str()))
        Fail("the history could not be written");
    CQELAnchor::ClearURLHistory();
    if (read > 0)
        CQELAnchor::ReadBookmarkFile(output.c_str());
    CheckHistory();
    if (CQELAnchor::GetURLHistoryCount() > read)
        Fail("the written file read back to more entries");
    return 0;
}
