// Record bytes built field by field in little-endian order, as the project
// file keeps them, so that a test pins the byte form independently of the
// writer; and an archive that reads them back.
#pragma once

#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Self is the builder the chained calls return, so that a test can add
// record-specific fields in a class of its own.
template <typename Self> class BasicRecordBytes {
public:
    Self& Byte(BYTE value) {
        m_bytes.push_back(value);
        return Me();
    }
    Self& Short(uint16_t value) {
        m_bytes.push_back(BYTE(value));
        m_bytes.push_back(BYTE(value >> 8));
        return Me();
    }
    Self& Int32(int32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes.push_back(BYTE(uint32_t(value) >> shift));
        return Me();
    }
    Self& Word(uint32_t value) { return Int32(int32_t(value)); }
    Self& Float(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return Word(bits);
    }
    Self& Double(double value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Word(uint32_t(bits));
        return Word(uint32_t(bits >> 32));
    }
    Self& Raw(const void* data, size_t size) {
        const auto* bytes = static_cast<const BYTE*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        return Me();
    }
    // The characters alone, without length or terminator.
    Self& Chars(const std::string& text) { return Raw(text.data(), text.size()); }
    // A fixed name field, zero-padded to its width.
    Self& Name(const std::string& name, size_t width = 10) {
        std::string field = name;
        field.resize(width, '\0');
        return Chars(field);
    }
    // The characters and their terminating zero.
    Self& NulText(const std::string& text) { return Chars(text).Byte(0); }
    // A 32-bit length that counts the terminating zero, the characters and
    // the zero; a 0 length alone for none.
    Self& Counted(const char* text) {
        if (!text)
            return Int32(0);
        Int32(int32_t(std::strlen(text)) + 1);
        return NulText(text);
    }
    // A 32-bit length, then the characters.
    Self& LengthText(const std::string& text) {
        Int32(int32_t(text.size()));
        return Chars(text);
    }
    // The archive's string form below 255 characters: a length byte first.
    Self& ArchiveText(const std::string& text) {
        Byte(BYTE(text.size()));
        return Chars(text);
    }
    // The archive's string array below 0xFFFF entries: a 16-bit count first.
    Self& ArchiveTextList(const std::vector<std::string>& texts) {
        Short(uint16_t(texts.size()));
        for (const std::string& text : texts)
            ArchiveText(text);
        return Me();
    }
    Self& Append(const std::vector<BYTE>& bytes) { return Raw(bytes.data(), bytes.size()); }
    template <typename Other> Self& Append(const BasicRecordBytes<Other>& other) {
        return Append(other.Bytes());
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    Self& Me() { return static_cast<Self&>(*this); }
    std::vector<BYTE> m_bytes;
};

class RecordBytes : public BasicRecordBytes<RecordBytes> {};

// A 32-bit word and a float appended to a plain byte vector in the same
// order, for the tests that lay a record out word by word in a table.
inline void PutWord(std::vector<BYTE>& bytes, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(BYTE(word >> shift));
}

inline void PutFloat(std::vector<BYTE>& bytes, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutWord(bytes, bits);
}

// An archive loading the given bytes.
class LoadArchive {
public:
    template <typename Builder>
    explicit LoadArchive(const BasicRecordBytes<Builder>& bytes) : LoadArchive(bytes.Bytes()) {}
    explicit LoadArchive(const std::vector<BYTE>& bytes)
        : m_file(bytes.data(), UINT(bytes.size())), m_archive(&m_file, CArchive::load) {}
    CArchive& operator*() { return m_archive; }
    CArchive* operator->() { return &m_archive; }
    CArchive& Get() { return m_archive; }
    ULONGLONG BytesLeft() const { return m_archive.GetBytesLeft(); }

private:
    CMemFile m_file;
    CArchive m_archive;
};

// The bytes a writer stores.
template <typename Write> std::vector<BYTE> StoredBytes(Write write) {
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        write(archive);
        archive.Close();
    }
    return file.Data();
}
