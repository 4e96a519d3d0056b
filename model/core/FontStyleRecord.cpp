#include "model/core/FontStyle.h"

#include "model/core/RecordIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

#include <cstring>

namespace {

constexpr int kIntegerCount = 13;

} // namespace

int CFontStyle::GetRecordSize() const {
    // The length word and the face's terminator besides the fixed part.
    return int(std::strlen(face)) + kRecordFixedBytes + 1;
}

int CFontStyle::Exchange(CArchive& archive, int, int& bytes) {
    int32_t* const integers[kIntegerCount] = {
        &charSet, &codePage,  &pitchAndFamily, &size,  &baseSize, &bold,       &underline,
        &italic,  &strikeOut, &alignment,      &color, &hidden,   &scaleWords,
    };
    if (archive.IsStoring()) {
        int32_t length = int32_t(std::strlen(face)) + 1;
        archive << length;
        archive.Write(face, UINT(length));
        for (int32_t* value : integers)
            archive << *value;
        bytes = length + kRecordFixedBytes;
        return 1;
    }

    int32_t length = 0;
    archive >> length;
    if (length < 0)
        length = 0;
    // The face field holds 32 bytes with its terminator; a longer face cannot
    // come from a sound file.
    if (length > kFaceSize || ULONGLONG(length) > archive.GetBytesLeft())
        ThrowDamaged(archive);
    char stored[kFaceSize + 1] = {};
    if (archive.Read(stored, UINT(length)) != UINT(length))
        ThrowDamaged(archive);
    stored[kFaceSize - 1] = '\0';
    std::memcpy(face, stored, sizeof face);
    for (int32_t* value : integers)
        archive >> *value;
    bytes = length + kRecordFixedBytes;
    return 1;
}
