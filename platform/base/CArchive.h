// The binary archive that project files are written in. The byte form is
// fixed by existing files: little-endian numbers, strings with a 1-, 3- or
// 7-byte length prefix, counts as a WORD or 0xFFFF + DWORD, and stored
// objects tagged with class records and back-references.
//
// The archive keeps a buffer of its own, as the class library's does: a
// store collects fields and hands the file whole buffers, and a load reads
// whole buffers ahead. The file's length is taken once when loading starts,
// so that the bytes left are known without asking the file. Flush (and
// Close, and the destructor unless bNoFlushOnDelete) writes what is
// collected, or, when loading, puts the file back at the first byte not yet
// read, so that the file can be used on from there.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstring>
#include <unordered_map>
#include <vector>

class CFile;
class CObject;
struct CRuntimeClass;

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_loading; }
    BOOL IsStoring() const { return !m_loading; }
    CFile* GetFile() const { return m_file; }

    // Raw bytes. Read returns the count read, which is short at the end of
    // the data; the typed operators throw CArchiveException(endOfFile) instead.
    UINT Read(void* buffer, UINT count) {
        // The buffer bound alone: a store has no read-ahead (m_limit is 0),
        // so a read from one goes the checked way.
        if (m_position + count <= m_limit && count != 0) {
            std::memcpy(buffer, m_buffer.data() + m_position, count);
            m_position += count;
            return count;
        }
        return ReadPastBuffer(buffer, count);
    }
    void Write(const void* buffer, UINT count);
    void Flush();
    void Close();
    // Ends the archive without writing what is still collected.
    void Abort();

    // Bytes between the read position and the end of the data: readers check
    // stored counts against it before they allocate. A store writes at the
    // end of what it has written: nothing is left.
    ULONGLONG GetBytesLeft() const {
        return m_loading ? (m_limit - m_position) + m_fileBytesLeft : 0;
    }

    CArchive& operator<<(BYTE value) { return WriteValue(value); }
    CArchive& operator<<(char value) { return WriteValue(value); }
    CArchive& operator<<(bool value) { return WriteValue(BYTE(value ? 1 : 0)); }
    CArchive& operator<<(WORD value) { return WriteValue(value); }
    CArchive& operator<<(SHORT value) { return WriteValue(value); }
    CArchive& operator<<(int32_t value) { return WriteValue(value); }
    CArchive& operator<<(uint32_t value) { return WriteValue(value); }
    CArchive& operator<<(int64_t value) { return WriteValue(value); }
    CArchive& operator<<(uint64_t value) { return WriteValue(value); }
    CArchive& operator<<(float value) { return WriteValue(value); }
    CArchive& operator<<(double value) { return WriteValue(value); }
    CArchive& operator<<(const CString& text);
    CArchive& operator<<(const char* text) { return *this << CString(text); }
    CArchive& operator<<(const CObject* object) {
        WriteObject(object);
        return *this;
    }

    CArchive& operator>>(BYTE& value) { return ReadValue(value); }
    CArchive& operator>>(char& value) { return ReadValue(value); }
    CArchive& operator>>(bool& value);
    CArchive& operator>>(WORD& value) { return ReadValue(value); }
    CArchive& operator>>(SHORT& value) { return ReadValue(value); }
    CArchive& operator>>(int32_t& value) { return ReadValue(value); }
    CArchive& operator>>(uint32_t& value) { return ReadValue(value); }
    CArchive& operator>>(int64_t& value) { return ReadValue(value); }
    CArchive& operator>>(uint64_t& value) { return ReadValue(value); }
    CArchive& operator>>(float& value) { return ReadValue(value); }
    CArchive& operator>>(double& value) { return ReadValue(value); }
    CArchive& operator>>(CString& text);
    CArchive& operator>>(CObject*& object) {
        object = ReadObject(nullptr);
        return *this;
    }

    // Element counts of stored collections.
    void WriteCount(DWORD count);
    DWORD ReadCount();

    // Stored objects: a null tag, a back-reference to an object already in
    // this archive, or a class record (new or by reference) followed by the
    // object's own Serialize. `expected`, when given, must be a base of the
    // stored class.
    void WriteObject(const CObject* object);
    CObject* ReadObject(const CRuntimeClass* expected);
    void WriteClass(const CRuntimeClass* runtimeClass);
    const CRuntimeClass* ReadClass(const CRuntimeClass* expected = nullptr, UINT* schema = nullptr,
                                   DWORD* objectTag = nullptr);
    // The stored schema of the object being read (for versionable classes);
    // -1 once taken.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT schema) { m_objectSchema = schema; }
    // Adds an object to the back-reference table without writing it.
    void MapObject(const CObject* object);

    // The document being read or written, for the readers that need it.
    void* m_pDocument = nullptr;
    CString m_strFileName;

private:
    // Little-endian in memory already; the archive format is the same.
    template <typename T> CArchive& WriteValue(T value) {
        if (m_position + sizeof value <= m_storeLimit) {
            std::memcpy(m_buffer.data() + m_position, &value, sizeof value);
            m_position += sizeof value;
        } else {
            Write(&value, sizeof value);
        }
        return *this;
    }
    template <typename T> CArchive& ReadValue(T& value) {
        if (m_position + sizeof value <= m_limit) {
            std::memcpy(&value, m_buffer.data() + m_position, sizeof value);
            m_position += sizeof value;
        } else {
            ReadExact(&value, sizeof value);
        }
        return *this;
    }
    void ReadExact(void* buffer, UINT count);
    // Read when the buffer does not hold all of what is asked for.
    UINT ReadPastBuffer(void* buffer, UINT count);
    // Reads from the file past the buffer, keeping the count of bytes left.
    UINT ReadFile(void* buffer, UINT count);
    void WriteFile(const void* buffer, size_t count);
    // Store: hands the collected bytes to the file. Load: puts the file
    // back at the first unread byte and empties the buffer.
    void EmptyBuffer();
    void CheckLoading() const;
    void CheckStoring() const;
    // Length prefix of a string; `wide` is set when the wide-string marker
    // preceded it.
    ULONGLONG ReadStringLength(bool& wide);
    void WriteStringLength(ULONGLONG length);

    CFile* m_file;
    bool m_loading;
    bool m_flushOnDelete;
    bool m_closed = false;
    // Store: bytes 0 .. m_position are collected. Load: bytes m_position ..
    // m_limit are read ahead and not yet taken.
    std::vector<BYTE> m_buffer;
    size_t m_position = 0;
    size_t m_limit = 0;
    // The fast paths of the typed operators test one bound each: a store
    // has no read-ahead (m_limit stays 0) and a load no room to collect in
    // (this stays 0), so either operator on the wrong kind of archive falls
    // through to the checked path.
    size_t m_storeLimit = 0;
    // Load: bytes of the file after those read into the buffer.
    ULONGLONG m_fileBytesLeft = 0;
    UINT m_objectSchema = UINT(-1);
    // Back-reference tables: index 0 is the null tag, classes and objects
    // share the numbering.
    std::vector<const void*> m_loadTable;
    std::vector<const CRuntimeClass*> m_loadClasses;
    std::unordered_map<const void*, DWORD> m_storeTable;
    DWORD m_storeCount = 1;
};

// Bytes a string takes in the archive: its length plus a 1-byte prefix below
// 255, 3 bytes up to 0xFFFD, 7 bytes above.
int GetArchivedStringSize(const CString& text);
