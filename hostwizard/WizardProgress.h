// Where the wizard's long steps report: the upload's percentage and text,
// and the file preparation's 272-byte progress record, whose answer is the
// cancel flag. The progress page implements it; a null sink means no page.
#pragma once

#include "platform/base/WinTypes.h"

#include <array>
#include <cstring>

// The file preparation's progress record: u32 code, u16 value, two zero
// bytes, u32 second value at offset 8, a 260-byte text at offset 12.
struct CWizardProgressRecord {
    static constexpr size_t size = 272;
    static constexpr size_t textSize = 260;

    DWORD code = 0;
    WORD value = 0;
    DWORD secondValue = 0;
    char text[textSize] = {};

    // The record as it travels, little-endian.
    std::array<BYTE, size> Bytes() const {
        std::array<BYTE, size> bytes{};
        for (int i = 0; i < 4; ++i) {
            bytes[size_t(i)] = BYTE(code >> (8 * i));
            bytes[size_t(8 + i)] = BYTE(secondValue >> (8 * i));
        }
        bytes[4] = BYTE(value);
        bytes[5] = BYTE(value >> 8);
        std::memcpy(&bytes[12], text, textSize);
        return bytes;
    }
};

class IWizardProgress {
public:
    virtual ~IWizardProgress() = default;
    // The upload's "SEND_REQUEST_UPDATE": percent 0 to 100 and a text valid
    // only during the call.
    virtual void SendRequestUpdate(int percent, const char* text) = 0;
    // The preparation's report; non-zero cancels.
    virtual int CopyData(const CWizardProgressRecord& record) = 0;
};
