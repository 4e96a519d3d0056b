#include "model/publish/OutputText.h"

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

bool WriteOutput(FILE* file, const char* text) {
    return WriteOutput(file, text ? text : "", text ? std::strlen(text) : 0);
}
