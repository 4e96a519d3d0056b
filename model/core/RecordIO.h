// Reading and writing the records of the project file. A short read is a
// damaged file: it raises the archive's end-of-file exception, which the
// codec reports as its read failure.
#pragma once

#include "platform/base/CArchive.h"

#include <cstdint>

[[noreturn]] void ThrowDamaged(const CArchive& archive);
// Reads exactly `count` bytes.
void ReadExact(CArchive& archive, void* buffer, ULONGLONG count);
void SkipBytes(CArchive& archive, ULONGLONG count);
int32_t ReadInt(CArchive& archive);
DWORD ReadWord(CArchive& archive);
// A stored double or float. NaN and infinity, which no field of the model can
// use and which would be written back and published as they are, give
// `fieldDefault` instead.
double ReadFiniteDouble(CArchive& archive, double fieldDefault);
float ReadFiniteFloat(CArchive& archive, float fieldDefault);
// An int count that includes the terminator, then the text and its
// terminator; a count of 0 alone for none.
void WriteCountedText(CArchive& archive, const char* text);
