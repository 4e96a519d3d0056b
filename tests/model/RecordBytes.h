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
    // The characters alone, without length or terminator.
    Self& Chars(const std::string& text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return Me();
    }
    // A fixed name field, zero-padded to its width.
    Self& Name(const std::string& name, size_t width = 10) {
        std::string field = name;
        field.resize(width, '\0');
        return Chars(field);
    }
    template <typename Other> Self& Append(const BasicRecordBytes<Other>& other) {
        m_bytes.insert(m_bytes.end(), other.Bytes().begin(), other.Bytes().end());
        return Me();
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    Self& Me() { return static_cast<Self&>(*this); }
    std::vector<BYTE> m_bytes;
};

class RecordBytes : public BasicRecordBytes<RecordBytes> {};

// An archive loading the given bytes.
class LoadArchive {
public:
    template <typename Builder>
    explicit LoadArchive(const BasicRecordBytes<Builder>& bytes) : LoadArchive(bytes.Bytes()) {}
    explicit LoadArchive(const std::vector<BYTE>& bytes)
        : m_file(bytes.data(), UINT(bytes.size())), m_archive(&m_file, CArchive::load) {}
    CArchive& operator*() { return m_archive; }
    CArchive* operator->() { return &m_archive; }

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
