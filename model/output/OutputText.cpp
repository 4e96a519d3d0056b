#include "model/output/OutputText.h"

#include <cstring>

bool WriteOutput(FILE* file, const char* text, size_t length) {
    if (!file)
        return false;
    if (length == 0)
        return std::ferror(file) == 0;
    // The C library's fwrite can answer the whole count for a write the
    // stream refused; the stream's error flag tells.
    return std::fwrite(text, 1, length, file) == length && std::ferror(file) == 0;
}

std::string& OutputScratch() {
    // What one huge piece (a long code text) made room for is not kept.
    constexpr size_t kKeptCapacity = size_t(1) << 20;
    thread_local std::string scratch;
    if (scratch.capacity() > kKeptCapacity)
        std::string().swap(scratch);
    scratch.clear();
    return scratch;
}

bool WriteOutput(FILE* file, const char* text) {
    return WriteOutput(file, text ? text : "", text ? std::strlen(text) : 0);
}
