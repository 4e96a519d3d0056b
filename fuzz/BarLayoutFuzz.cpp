// libFuzzer entry for the bars' saved texts: the input's first byte picks a
// bar's descriptor count, the rest up to the first zero byte is a "rebar%d"
// band layout and what follows it a button-list text. Whatever they hold,
// a band table keeps 0 to 10 entries, reads back what it writes, and a
// button list names each descriptor of the bar at most once.
#include "app/BandLayout.h"
#include "app/ToolbarButtons.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void FuzzFail(const char* what) {
    std::fprintf(stderr, "BarLayoutFuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int descriptorCount = data[0] % 40;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t zero = rest.find('\0');
    const std::string layout = rest.substr(0, zero);
    const std::string buttons = zero == std::string::npos ? std::string() : rest.substr(zero + 1);

    CBandTable table;
    table.Parse(layout.c_str(), DefaultBandLayoutText(descriptorCount % kRebarCount));
    if (table.Count() < 0 || table.Count() > kMaximumSavedBands || table.Capacity() < table.Count())
        FuzzFail("band count outside 0..10");
    const std::vector<BandEntry> entries = table.Entries();
    CBandTable again;
    again.Parse(FormatBandLayout(table.Count(), entries), nullptr);
    if (again.Entries() != entries)
        FuzzFail("a band table does not read back what it writes");
    table.Append(kFileBarId, -1, kDefaultBandStyle);
    if (table.Count() > 0)
        table.Remove(0);

    std::vector<int> list;
    if (ParseButtonList(buttons.c_str(), descriptorCount, list)) {
        if (list.size() > size_t(kMaximumListedButtons))
            FuzzFail("button list longer than its bound");
        std::vector<bool> seen(size_t(descriptorCount), false);
        for (int button : list) {
            if (button == kAddedSeparator)
                continue;
            if (button < 0 || button >= descriptorCount || seen[size_t(button)])
                FuzzFail("button list names a descriptor twice or outside the bar");
            seen[size_t(button)] = true;
        }
    }
    return 0;
}
