// libFuzzer entry for the FTP LIST line parser: whatever a server sends, the
// entry's name and identifier lie inside the line, the flags are 0 or 1, and
// a line that is not recognised leaves every field zero.
#include "publish/upload/ListParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "ListParserFuzz: %s\n", what);
    std::abort();
}

bool Inside(const char* part, int length, const char* line, int lineLength) {
    return length >= 0 && part >= line && part + length <= line + lineLength;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    // A copy of exactly the line's bytes, so that reading past it is caught.
    std::vector<char> line(data, data + size);
    const int length = int(size);
    ParsedListEntry entry;
    // A fixed clock keeps every run of an input the same.
    const int recognised = ParseListLineAt(&entry, line.data(), length, 1700000000);
    if (recognised != 0 && recognised != 1)
        Fail("result neither 0 nor 1");
    if (!recognised) {
        if (entry.name || entry.nameLength || entry.tryCwd || entry.tryRetr || entry.sizeKind ||
            entry.size || entry.timeKind || entry.time || entry.idKind || entry.id ||
            entry.idLength)
            Fail("an unrecognised line left a field set");
        return 0;
    }
    if (!Inside(entry.name, entry.nameLength, line.data(), length))
        Fail("name outside the line");
    if (entry.idKind && !Inside(entry.id, entry.idLength, line.data(), length))
        Fail("identifier outside the line");
    if ((entry.tryCwd != 0 && entry.tryCwd != 1) || (entry.tryRetr != 0 && entry.tryRetr != 1))
        Fail("flag neither 0 nor 1");
    if (entry.size < 0)
        Fail("negative size");
    return 0;
}
