/*
 * Wraps plain bytes in a 97-byte header and an enciphered payload, and takes such envelopes apart
 * again. Pack draws table indices, makes eight DES keys from them, runs the cascade over the
 * padded data and stores the indices, not the keys, in a scrambled block. Unpack rebuilds the keys
 * from those indices, so both ends need the same guards, key table and step values from the
 * wizard's secrets. It checks guards, lengths and checksum before deciphering. Both replace the
 * buffer last, so a failure leaves the object as it was.
 */
#include "hostwizard/Package.h"

#include "hostwizard/DesBlock.h"
#include "hostwizard/WizardSecrets.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/NativePath.h"
#include "platform/base/NumberFormat.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <openssl/rand.h>

IMPLEMENT_SERIAL(CPackage, CObject, 1)

namespace {

EnvelopeRandomSource& RandomSource() {
    static EnvelopeRandomSource source;
    return source;
}

// Envelopes are made on more than one thread during an upload; an installed
// source is called by one of them at a time.
std::mutex& RandomSourceMutex() {
    static std::mutex mutex;
    return mutex;
}

// `count` uniform numbers below `bound` from the system's random source,
// drawn in one call: the source's cost is per call rather than per byte.
bool SystemRandom(uint32_t bound, int count, std::vector<int>& values) {
    // The limit is a multiple of `bound`, so that the remainder favours no value: for a bound of
    // 10 it is 4294967290, and draws from there up are thrown away and drawn again. `bound` must
    // not be zero.
    const uint32_t limit = 0xFFFFFFFFu - 0xFFFFFFFFu % bound;
    std::vector<uint32_t> drawn(size_t(count > 0 ? count : 0));
    values.clear();
    while (values.size() < size_t(count)) {
        const size_t wanted = size_t(count) - values.size();
        if (RAND_bytes(reinterpret_cast<unsigned char*>(drawn.data()), int(wanted * 4)) != 1)
            return false;
        for (size_t i = 0; i < wanted; ++i) {
            if (drawn[i] < limit)
                values.push_back(int(drawn[i] % bound));
        }
    }
    return true;
}

// The text "%03X" makes of a number; every envelope needs 42 of them.
void AppendHex3(std::string& text, unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    if (value > 0xFFF) {
        char item[16];
        std::snprintf(item, sizeof item, "%03X", value);
        text += item;
        return;
    }
    text += digits[value >> 8];
    text += digits[(value >> 4) & 15];
    text += digits[value & 15];
}

// Header fields are little-endian and are put together byte by byte, because some, such as the
// capacity at offset 93, are not aligned.
uint32_t ReadU32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

void WriteU32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

// Flips bytes i * stepA and i * stepB. A position reached twice ends unchanged: with steps 2 and
// 3, byte 6 is flipped at i = 2 and again at i = 3. The positions do not depend on the data, so a
// second run undoes the first. The bound looks at stepB alone, which requires stepB to be positive
// and stepA to lie between 0 and stepB.
void ComplementStepPositions(uint8_t* block, int stepA, int stepB) {
    for (int i = 1; i * stepB < int(Envelope::keyBlockSize); ++i) {
        block[i * stepA] = uint8_t(~block[i * stepA]);
        block[i * stepB] = uint8_t(~block[i * stepB]);
    }
}

void ComplementAll(uint8_t* block) {
    for (size_t i = 0; i < Envelope::keyBlockSize; ++i)
        block[i] = uint8_t(~block[i]);
}

struct Step {
    bool decrypt;
    int key;
};
// Key k of a cascade is key text bytes 8k to 8k+7. Both cascades alternate
// between enciphering and deciphering, so they run three steps at a time.
constexpr Step kEncipherSteps[] = {{false, 4}, {true, 0},  {false, 5}, {true, 1}, {false, 6},
                                   {true, 2},  {false, 7}, {true, 3},  {false, 4}};
// The enciphering steps backwards with each direction reversed: the last step there, encipher with
// key 4, is undone first here. A change to one table needs the matching change in the other.
constexpr Step kDecipherSteps[] = {{true, 4},  {false, 3}, {true, 7},  {false, 2}, {true, 6},
                                   {false, 1}, {true, 5},  {false, 0}, {true, 4}};

constexpr bool Alternates(const Step (&steps)[9]) {
    for (size_t i = 1; i < 9; ++i) {
        if (steps[i].decrypt == steps[i - 1].decrypt)
            return false;
    }
    return true;
}
// RunCascade hands ProcessThree the direction of the first step in each group and no other, so a
// table that did not alternate would be run wrongly without any error.
static_assert(Alternates(kEncipherSteps) && Alternates(kDecipherSteps));

void RunCascade(const CEnvelopeKeys& keys, const Step (&steps)[9], uint8_t* data, size_t length) {
    const CDesKeySet set(keys.KeyBytes(), 8);
    // Each block is worked on by itself, in place. Bytes past the last whole block stay as they
    // are, so callers pad to 8 first.
    for (size_t offset = 0; offset + Envelope::blockSize <= length; offset += Envelope::blockSize) {
        for (size_t first = 0; first < 9; first += 3)
            set.ProcessThree(data + offset, steps[first].key, steps[first + 1].key,
                             steps[first + 2].key, steps[first].decrypt);
    }
}

} // namespace

void SetEnvelopeRandomSource(EnvelopeRandomSource source) {
    std::lock_guard lock(RandomSourceMutex());
    RandomSource() = std::move(source);
}

// Draws `count` indices but keeps the first third: 64 drawn leave the 21 that Parse expects. A
// count below 3 would leave none and is refused.
bool CEnvelopeKeys::Generate(int count) {
    if (!GetWizardSecrets() || count < 3)
        return false;
    std::vector<int> drawnIndices;
    std::unique_lock lock(RandomSourceMutex());
    // An installed source runs with the lock held, so it must not install another source or make
    // an envelope itself. The remainder keeps an answer past the bound inside the table.
    if (RandomSource()) {
        for (int i = 0; i < count; ++i)
            drawnIndices.push_back(
                int(RandomSource()(CWizardSecrets::keyTableSize) % CWizardSecrets::keyTableSize));
    } else {
        lock.unlock();
        if (!SystemRandom(CWizardSecrets::keyTableSize, count, drawnIndices))
            return false;
    }
    drawnIndices.resize(size_t(count / 3));
    m_indices = std::move(drawnIndices);
    return BuildTexts();
}

// Reads the index text back: "02A" becomes (0 * 16 + 2) * 16 + 10 = 42. The range check is needed
// because BuildTexts uses these numbers as positions in the key table without testing them.
bool CEnvelopeKeys::Parse(const char* indexText) {
    if (!indexText || !GetWizardSecrets() || std::strlen(indexText) != size_t(used) * 3)
        return false;
    std::vector<int> indices;
    for (int i = 0; i < used; ++i) {
        int value = 0;
        for (int digit = 0; digit < 3; ++digit) {
            const int hex = HexDigitValue(indexText[3 * i + digit]);
            if (hex < 0)
                return false;
            value = value * 16 + hex;
        }
        if (value >= int(CWizardSecrets::keyTableSize))
            return false;
        indices.push_back(value);
    }
    m_indices = std::move(indices);
    return BuildTexts();
}

bool CEnvelopeKeys::BuildTexts() {
    const CWizardSecrets* secrets = GetWizardSecrets();
    if (!secrets)
        return false;
    m_indexText.clear();
    m_keyText.clear();
    for (int index : m_indices) {
        AppendHex3(m_indexText, unsigned(index));
        AppendHex3(m_keyText, unsigned(secrets->keyTable[size_t(index)]));
    }
    // Eight keys of eight bytes: the text, its NUL and zero bytes.
    m_keyText.resize(Envelope::keyTextCapacity, '\0');
    return true;
}

// The three steps each undo themselves, so UnscrambleKeyBlock applies them in the opposite order;
// the two must be changed together.
void ScrambleKeyBlock(uint8_t block[Envelope::keyBlockSize], int stepA, int stepB) {
    ComplementStepPositions(block, stepA, stepB);
    std::reverse(block, block + Envelope::keyBlockSize);
    ComplementAll(block);
}

void UnscrambleKeyBlock(uint8_t block[Envelope::keyBlockSize], int stepA, int stepB) {
    ComplementAll(block);
    std::reverse(block, block + Envelope::keyBlockSize);
    ComplementStepPositions(block, stepA, stepB);
}

void EncipherBlocks(const CEnvelopeKeys& keys, uint8_t* data, size_t length) {
    RunCascade(keys, kEncipherSteps, data, length);
}

void DecipherBlocks(const CEnvelopeKeys& keys, uint8_t* data, size_t length) {
    RunCascade(keys, kDecipherSteps, data, length);
}

uint32_t CChecksum::Sum(const uint8_t* data, size_t length) {
    constexpr size_t block = 64;
    constexpr uint32_t reportEvery = 10000;
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += data[i];
    // Reports follow the adding and count whole 64-byte blocks; the 157th brings the counter to
    // 10048, the first value over 10000. The counter survives the call, so the pieces SumFile
    // passes in add up.
    if (m_progress) {
        for (size_t whole = length / block; whole > 0; --whole) {
            m_counter += block;
            if (m_counter > reportEvery) {
                m_counter = 0;
                m_progress->Progress(0, 1);
            }
        }
    }
    return sum;
}

int CChecksum::SumFile(const char* path, uint32_t* sum) {
    if (!path || !*path || !sum)
        return 0;
    const std::string nativePath = ToNativePath(path);
    FILE* file = nativePath.empty() ? nullptr : std::fopen(nativePath.c_str(), "rb");
    if (!file)
        return 0;
    constexpr size_t blockSize = 16384;
    std::vector<uint8_t> buffer(blockSize);
    uint32_t total = 0;
    for (;;) {
        const size_t read = std::fread(buffer.data(), 1, blockSize, file);
        if (std::ferror(file)) {
            std::fclose(file);
            return 0;
        }
        total += Sum(buffer.data(), read);
        if (read < blockSize)
            break;
    }
    std::fclose(file);
    *sum = total;
    return 1;
}

// The caller sets the flags beforehand with SetFlags. The length is rounded up to whole blocks, 13
// to 16 while 16 stays 16, and the header keeps the plain length so that the zero padding can be
// told apart.
BOOL CPackage::Pack(const void* data, size_t length) {
    if (!data || length == 0)
        return FALSE;
    const CWizardSecrets* secrets = GetWizardSecrets();
    CEnvelopeKeys keys;
    const size_t padded =
        (length + Envelope::blockSize - 1) / Envelope::blockSize * Envelope::blockSize;
    if (!secrets || padded > 0xFFFFFFFFu - Envelope::headerSize ||
        !keys.Generate(CEnvelopeKeys::drawn))
        return FALSE;

    std::vector<uint8_t> envelope(Envelope::headerSize + padded, 0);
    uint8_t* payload = envelope.data() + Envelope::headerSize;
    std::memcpy(payload, data, length);
    if (!(m_flags & Envelope::notEnciphered))
        EncipherBlocks(keys, payload, padded);

    WriteU32(&envelope[Envelope::firstGuardOffset], secrets->firstGuard);
    WriteU32(&envelope[Envelope::versionOffset], Envelope::version);
    WriteU32(&envelope[Envelope::secondGuardOffset], secrets->secondGuard);
    WriteU32(&envelope[Envelope::plainLengthOffset], uint32_t(length));
    WriteU32(&envelope[Envelope::paddedLengthOffset], uint32_t(padded));
    uint8_t* keyBlock = &envelope[Envelope::keyBlockOffset];
    // The 63 characters leave two zero bytes in the 65-byte block, which give Unpack its
    // terminator. The indices are written even when nothing was enciphered, since Unpack refuses a
    // block it cannot parse.
    std::memcpy(keyBlock, keys.IndexText().data(), keys.IndexText().size());
    if (!(m_flags & Envelope::keyBlockPlain))
        ScrambleKeyBlock(keyBlock, secrets->stepA, secrets->stepB);
    WriteU32(&envelope[Envelope::capacityOffset], uint32_t(Envelope::keyTextCapacity));
    // The sum covers the payload as it is sent, after enciphering, which lets Unpack check it
    // before it needs a key. Without a checksum the field must be 0.
    const uint32_t checksum = m_flags & Envelope::noChecksum ? 0 : CChecksum().Sum(payload, padded);
    WriteU32(&envelope[Envelope::checksumOffset], checksum);
    WriteU32(&envelope[Envelope::flagsOffset], m_flags);
    m_buffer = std::move(envelope);
    return TRUE;
}

BOOL CPackage::Unpack(const void* envelope, size_t length) {
    const CWizardSecrets* secrets = GetWizardSecrets();
    if (!envelope || !secrets || length < Envelope::headerSize)
        return FALSE;
    const uint8_t* bytes = static_cast<const uint8_t*>(envelope);
    if (ReadU32(bytes + Envelope::firstGuardOffset) != secrets->firstGuard ||
        ReadU32(bytes + Envelope::versionOffset) != Envelope::version ||
        ReadU32(bytes + Envelope::secondGuardOffset) != secrets->secondGuard)
        return FALSE;
    const uint32_t flags = ReadU32(bytes + Envelope::flagsOffset);
    const uint32_t plainLength = ReadU32(bytes + Envelope::plainLengthOffset);
    const uint32_t paddedLength = ReadU32(bytes + Envelope::paddedLengthOffset);
    // The lengths must fit what arrived before anything is read by them.
    if (paddedLength > length - Envelope::headerSize || plainLength > paddedLength ||
        paddedLength % Envelope::blockSize != 0)
        return FALSE;
    const uint8_t* payload = bytes + Envelope::headerSize;
    const uint32_t checksum = ReadU32(bytes + Envelope::checksumOffset);
    if (flags & Envelope::noChecksum) {
        if (checksum != 0)
            return FALSE;
    } else if (CChecksum().Sum(payload, paddedLength) != checksum) {
        return FALSE;
    }

    uint8_t keyBlock[Envelope::keyBlockSize];
    std::memcpy(keyBlock, bytes + Envelope::keyBlockOffset, sizeof keyBlock);
    if (!(flags & Envelope::keyBlockPlain))
        UnscrambleKeyBlock(keyBlock, secrets->stepA, secrets->stepB);
    const void* terminator = std::memchr(keyBlock, '\0', Envelope::keyTextCapacity);
    CEnvelopeKeys keys;
    if (!terminator || !keys.Parse(reinterpret_cast<const char*>(keyBlock)))
        return FALSE;

    // The header stays as it arrived; the payload after it is deciphered in place. The sender's
    // flags are taken over, so a later Pack on this object uses them unless SetFlags is called.
    std::vector<uint8_t> unpacked(bytes, bytes + length);
    if (!(flags & Envelope::notEnciphered))
        DecipherBlocks(keys, unpacked.data() + Envelope::headerSize, paddedLength);
    m_flags = flags;
    m_buffer = std::move(unpacked);
    return TRUE;
}

// After Pack these bytes are still enciphered unless notEnciphered was set. An object that holds
// no envelope gives null.
const uint8_t* CPackage::GetPlainData() const {
    return m_buffer.size() >= Envelope::headerSize ? m_buffer.data() + Envelope::headerSize
                                                   : nullptr;
}

uint32_t CPackage::GetPlainLength() const {
    return m_buffer.size() >= Envelope::headerSize
               ? ReadU32(m_buffer.data() + Envelope::plainLengthOffset)
               : 0;
}

// The archive holds the size, the flags and then the buffer as it stands. When loading, the
// members are replaced after the last read, so an exception leaves them alone.
void CPackage::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << uint32_t(m_buffer.size()) << m_flags;
        if (!m_buffer.empty())
            archive.Write(m_buffer.data(), UINT(m_buffer.size()));
        return;
    }
    uint32_t length = 0;
    uint32_t flags = 0;
    archive >> length >> flags;
    // The stored length is checked against what the file holds before the
    // buffer is made for it.
    if (length > maximumArchivedLength || length > archive.GetBytesLeft())
        throw CArchiveException(CArchiveException::endOfFile);
    std::vector<uint8_t> buffer(length);
    if (length && archive.Read(buffer.data(), length) != length)
        throw CArchiveException(CArchiveException::endOfFile);
    m_buffer = std::move(buffer);
    m_flags = flags;
}
