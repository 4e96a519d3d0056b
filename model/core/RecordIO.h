// Reading and writing the records of the project file. A short read is a
// damaged file: it raises the archive's end-of-file exception, which the
// codec reports as its read failure.
#pragma once

#include "platform/base/CArchive.h"

#include <cmath>
#include <cstdint>

[[noreturn]] void ThrowDamaged(const CArchive& archive);
// Reads exactly `count` bytes.
void ReadExact(CArchive& archive, void* buffer, ULONGLONG count);
void SkipBytes(CArchive& archive, ULONGLONG count);

// The field readers are inline: a project's records call them about a
// million times, and the archive's own operators take the bytes straight
// from its buffer when it holds them.
inline int32_t ReadInt(CArchive& archive) {
    int32_t value = 0;
    archive >> value;
    return value;
}

inline DWORD ReadWord(CArchive& archive) {
    DWORD value = 0;
    archive >> value;
    return value;
}

// A stored double or float. NaN and infinity, which no field of the model can
// use and which would be written back and published as they are, give
// `fieldDefault` instead.
inline double ReadFiniteDouble(CArchive& archive, double fieldDefault) {
    double value = 0;
    archive >> value;
    return std::isfinite(value) ? value : fieldDefault;
}

inline float ReadFiniteFloat(CArchive& archive, float fieldDefault) {
    float value = 0;
    archive >> value;
    return std::isfinite(value) ? value : fieldDefault;
}

// An int count that includes the terminator, then the text and its
// terminator; a count of 0 alone for none.
void WriteCountedText(CArchive& archive, const char* text);
