// The envelope that wraps every request and reply of the hosting protocol
// and the records of the account file: a 97-byte header with guard words, a
// byte-sum checksum and a scrambled block naming the keys, then the data
// enciphered block by block with a cascade of nine DES operations under
// eight keys drawn afresh for every envelope from the shared key table.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Envelope {
inline constexpr uint32_t version = 0x10000;
inline constexpr size_t headerSize = 97;
inline constexpr size_t keyBlockOffset = 28;
inline constexpr size_t keyBlockSize = 65;
inline constexpr size_t keyTextCapacity = 64;
inline constexpr size_t capacityOffset = 93;
inline constexpr size_t blockSize = 8;
// Flags.
inline constexpr uint32_t notEnciphered = 0x1;
inline constexpr uint32_t noChecksum = 0x2;
inline constexpr uint32_t keyBlockPlain = 0x4;
// Field offsets.
inline constexpr size_t firstGuardOffset = 0;
inline constexpr size_t versionOffset = 4;
inline constexpr size_t flagsOffset = 8;
inline constexpr size_t checksumOffset = 12;
inline constexpr size_t secondGuardOffset = 16;
inline constexpr size_t plainLengthOffset = 20;
inline constexpr size_t paddedLengthOffset = 24;
} // namespace Envelope

// Where the key indices come from: a number below the bound for each call.
// Tests install a seeded source; null restores the system's random source.
using EnvelopeRandomSource = std::function<uint32_t(uint32_t bound)>;
void SetEnvelopeRandomSource(EnvelopeRandomSource source);

// The key material of one envelope: 21 table indices, their text ("%03X"
// each) and the key text made of the selected table entries.
class CEnvelopeKeys {
public:
    static constexpr int drawn = 64;
    static constexpr int used = drawn / 3;

    // False when the wizard's secrets cannot be read.
    bool Generate(int count);
    // False unless the text is exactly 21 upper- or lower-case hexadecimal
    // triples, each below the table's size.
    bool Parse(const char* indexText);
    const std::string& IndexText() const { return m_indexText; }
    // 63 characters and the NUL: the bytes of the eight DES keys.
    const uint8_t* KeyBytes() const { return reinterpret_cast<const uint8_t*>(m_keyText.data()); }
    const std::vector<int>& Indices() const { return m_indices; }

private:
    bool BuildTexts();

    std::vector<int> m_indices;
    std::string m_indexText;
    std::string m_keyText; // 64 bytes with the NUL
};

// The keyless scramble of the 65-byte key block and its inverse, with the
// step values of the wizard's secrets.
void ScrambleKeyBlock(uint8_t block[Envelope::keyBlockSize], int stepA, int stepB);
void UnscrambleKeyBlock(uint8_t block[Envelope::keyBlockSize], int stepA, int stepB);

// The nine-operation cascade over every 8-byte block.
void EncipherBlocks(const CEnvelopeKeys& keys, uint8_t* data, size_t length);
void DecipherBlocks(const CEnvelopeKeys& keys, uint8_t* data, size_t length);

class IChecksumProgress {
public:
    virtual ~IChecksumProgress() = default;
    virtual void Progress(int value, int total) = 0;
};

// The unsigned byte sum modulo 2^32, reporting progress every 10048 bytes.
class CChecksum {
public:
    explicit CChecksum(IChecksumProgress* progress = nullptr) : m_progress(progress) {}
    uint32_t Sum(const uint8_t* data, size_t length);
    // 1 on success; 0 for an empty path, a null result or an unreadable file.
    int SumFile(const char* path, uint32_t* sum);

private:
    IChecksumProgress* m_progress;
    uint32_t m_counter = 0;
};

class CPackage : public CObject {
    DECLARE_SERIAL(CPackage)
public:
    CPackage() = default;
    ~CPackage() override = default;

    // FALSE for no data, and when the wizard's secrets cannot be read.
    BOOL Pack(const void* data, size_t length);
    // TRUE when the envelope is genuine and intact; the buffer is unchanged otherwise.
    BOOL Unpack(const void* envelope, size_t length);
    void Serialize(CArchive& archive) override;

    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    const std::vector<uint8_t>& GetBuffer() const { return m_buffer; }
    size_t GetLength() const { return m_buffer.size(); }
    // After Unpack: the plain bytes at offset 97 and their number.
    const uint8_t* GetPlainData() const;
    uint32_t GetPlainLength() const;

    // The archive form refuses envelopes larger than this; the protocol's and
    // the account file's are far smaller.
    static constexpr uint32_t maximumArchivedLength = 16 * 1024 * 1024;

private:
    std::vector<uint8_t> m_buffer;
    uint32_t m_flags = 0;
};
