// The one way writers put text into an output file. The text goes out whole
// or the call answers false (a full disk, a closed file), so that every writer
// stops the same way; formatted numbers use the "C" conventions whatever the
// user's locale.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/NumberFormat.h"

#include <cstddef>
#include <cstdio>

// False without a file or when not every byte was written.
bool WriteOutput(FILE* file, const char* text, size_t length);
bool WriteOutput(FILE* file, const char* text);
inline bool WriteOutput(FILE* file, const CString& text) {
    return WriteOutput(file, text.GetString(), size_t(text.GetLength()));
}

// printf-style, in the "C" numeric conventions.
template <typename... Args>
bool WriteOutputFormat(FILE* file, const char* format, const Args&... args) {
    return WriteOutput(file, FormatC(format, args...));
}
