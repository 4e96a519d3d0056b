/*
 * Moves raw bytes between an archive and memory; a read that comes up short ends in ThrowDamaged,
 * not in a partial result.
 */
#include "model/core/RecordIO.h"

#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>

void ThrowDamaged(const CArchive& archive) {
    AfxThrowArchiveException(CArchiveException::endOfFile, archive.m_strFileName);
}

void ReadExact(CArchive& archive, void* buffer, ULONGLONG count) {
    BYTE* bytes = static_cast<BYTE*>(buffer);
    while (count > 0) {
        // The 64-bit count is cut to pieces that fit a UINT: 2.5 MiB takes three reads.
        const UINT chunk = UINT(std::min<ULONGLONG>(count, 1u << 20));
        if (archive.Read(bytes, chunk) != chunk)
            ThrowDamaged(archive);
        bytes += chunk;
        count -= chunk;
    }
}

void SkipBytes(CArchive& archive, ULONGLONG count) {
    BYTE scratch[4096];
    while (count > 0) {
        const UINT chunk = UINT(std::min<ULONGLONG>(count, sizeof scratch));
        ReadExact(archive, scratch, chunk);
        count -= chunk;
    }
}

void WriteCountedText(CArchive& archive, const char* text) {
    if (!text) {
        archive << int32_t(0);
        return;
    }
    // "abc" stores 4 and four bytes; an empty text stores 1 and its terminator, so it stays
    // distinct from null.
    const int32_t count = int32_t(std::strlen(text)) + 1;
    archive << count;
    archive.Write(text, UINT(count));
}
