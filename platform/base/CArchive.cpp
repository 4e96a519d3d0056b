/*
 * Moves typed data between memory and a CFile through one buffer, and keeps object graphs intact.
 * Both directions share m_buffer and m_position: storing collects bytes until they no longer fit,
 * while loading refills up to m_limit and tracks how much of the file remains. Strings and counts
 * carry prefixes that widen with their value. Classes and objects draw numbers from one sequence,
 * so the reader must meet them in exactly the order the writer stored them. A storing archive
 * should be ended with Close, which reports a failed final write.
 */
#include "platform/base/CArchive.h"

#include "platform/base/CFile.h"
#include "platform/base/CObject.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

// A 16-bit tag opens each object: 0 is null, 1 to 0x7FFE an object's number, 0x7FFF announces a
// 32-bit tag, 0xFFFF a new class, and other values with the top bit set refer to a class already
// met. In the 32-bit form bit 31 marks a class, so numbers must stay below it.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kMaxMapCount = 0x3FFFFFFEu;

// Strings longer than this are damage in any file the program reads.
constexpr ULONGLONG kMaxStringLength = 0x7FFFFFF0u;

// Below this a buffer costs more calls to the file than it saves.
constexpr int kMinBufferSize = 128;

} // namespace

// A zero or negative buffer size ends up as the minimum of 128.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*)
    : m_file(file), m_loading((mode & load) != 0), m_flushOnDelete((mode & bNoFlushOnDelete) == 0),
      m_buffer(size_t(std::max(bufferSize, kMinBufferSize))) {
    // Slot 0 stands for null in both tables, which makes the first class or object read number 1.
    // The tables grow together: m_loadClasses holds null wherever m_loadTable holds an object.
    m_loadTable.push_back(nullptr);
    m_loadClasses.push_back(nullptr);
    if (!m_loading)
        m_storeLimit = m_buffer.size();
    if (m_loading) {
        ULONGLONG length = m_file->GetLength();
        ULONGLONG position = m_file->GetPosition();
        // A position at or past the end counts as nothing left; the plain unsigned difference
        // would wrap to a huge number.
        m_fileBytesLeft = position < length ? length - position : 0;
    }
}

CArchive::~CArchive() {
    if (m_closed || !m_flushOnDelete)
        return;
    try {
        Flush();
    } catch (const CException&) {
        // A destructor cannot report; Close() is the checked path.
    }
}

void CArchive::CheckLoading() const {
    if (!m_loading)
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
}

void CArchive::CheckStoring() const {
    if (m_loading)
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
}

UINT CArchive::ReadFile(void* buffer, UINT count) {
    UINT done = m_file->Read(buffer, count);
    // Capped so that a file that grew since the archive was opened cannot wrap the counter below
    // zero.
    m_fileBytesLeft -= std::min<ULONGLONG>(done, m_fileBytesLeft);
    return done;
}

// Returns fewer bytes than asked only when the file gives no more; ReadExact turns that into an
// exception. The direct path runs only with the buffer drained, otherwise bytes would arrive out
// of order.
UINT CArchive::ReadPastBuffer(void* buffer, UINT count) {
    CheckLoading();
    BYTE* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_position == m_limit) {
            UINT wanted = count - done;
            // Large reads go straight to the caller's memory.
            if (wanted >= m_buffer.size()) {
                UINT got = ReadFile(out + done, wanted);
                if (got == 0)
                    break;
                done += got;
                continue;
            }
            m_position = 0;
            m_limit = ReadFile(m_buffer.data(), UINT(m_buffer.size()));
            if (m_limit == 0)
                break;
        }
        size_t chunk = std::min<size_t>(count - done, m_limit - m_position);
        std::memcpy(out + done, m_buffer.data() + m_position, chunk);
        m_position += chunk;
        done += UINT(chunk);
    }
    return done;
}

void CArchive::ReadExact(void* buffer, UINT count) {
    if (Read(buffer, count) != count)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

// File errors leave here as archive exceptions carrying the archive's file name.
void CArchive::WriteFile(const void* buffer, size_t count) {
    try {
        m_file->Write(buffer, UINT(count));
    } catch (const CFileException&) {
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    }
}

void CArchive::Write(const void* buffer, UINT count) {
    CheckStoring();
    // With a 128-byte buffer holding 100 bytes, a write of 50 exceeds the 28 free: the 100 go to
    // the file first, then the 50 start the buffer afresh. A write of 128 or more skips the
    // buffer, after the older bytes have gone out.
    if (count <= m_buffer.size() - m_position) {
        if (count)
            std::memcpy(m_buffer.data() + m_position, buffer, count);
        m_position += count;
        return;
    }
    EmptyBuffer();
    if (count >= m_buffer.size()) {
        WriteFile(buffer, count);
        return;
    }
    std::memcpy(m_buffer.data(), buffer, count);
    m_position = count;
}

void CArchive::EmptyBuffer() {
    if (m_loading) {
        size_t unread = m_limit - m_position;
        m_position = m_limit = 0;
        if (unread) {
            m_fileBytesLeft += unread;
            // The file was read ahead of the caller. Stepping back leaves its position just after
            // the last byte consumed: with 65536 buffered and 100 used, it moves back 65436.
            m_file->Seek(-LONGLONG(unread), CFile::current);
        }
        return;
    }
    // Taken out first, so that a failed write is not written again.
    size_t collected = m_position;
    m_position = 0;
    if (collected)
        WriteFile(m_buffer.data(), collected);
}

void CArchive::Flush() {
    EmptyBuffer();
    if (m_loading)
        return;
    try {
        m_file->Flush();
    } catch (const CFileException&) {
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    }
}

// m_closed is set only once Flush has returned. If that throws, the destructor tries Flush again,
// but the bytes that failed have already left the buffer.
void CArchive::Close() {
    Flush();
    m_closed = true;
}

// Drops whatever is buffered, and the destructor then leaves the file alone.
void CArchive::Abort() {
    m_position = m_limit = 0;
    m_closed = true;
}

CArchive& CArchive::operator>>(bool& value) {
    // Read as a byte because a bool may hold only 0 or 1, while the file can contain any value;
    // nonzero counts as true.
    BYTE stored = 0;
    ReadValue(stored);
    value = stored != 0;
    return *this;
}

// Each width gives up its top value as the sign that a wider one follows, and the 16-bit form also
// gives up 0xFFFE, the wide-string marker. So 254 takes one byte, 300 is 0xFF and a WORD, and
// 65534 already needs 0xFF, 0xFFFF and a DWORD.
void CArchive::WriteStringLength(ULONGLONG length) {
    if (length < 255) {
        *this << BYTE(length);
    } else if (length < 0xFFFE) {
        *this << BYTE(0xFF) << WORD(length);
    } else if (length < 0xFFFFFFFFu) {
        *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(length);
    } else {
        *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(0xFFFFFFFFu) << uint64_t(length);
    }
}

ULONGLONG CArchive::ReadStringLength(bool& wide) {
    wide = false;
    // Two rounds at most: one may be spent on the wide marker, the next must yield a length. A
    // second marker leaves the loop and throws.
    for (int marker = 0; marker < 2; ++marker) {
        BYTE byteLength = 0;
        *this >> byteLength;
        if (byteLength < 0xFF)
            return byteLength;
        WORD wordLength = 0;
        *this >> wordLength;
        if (wordLength == 0xFFFE) {
            // Wide-string marker; the real length prefix follows.
            if (wide)
                break;
            wide = true;
            continue;
        }
        if (wordLength < 0xFFFF)
            return wordLength;
        DWORD dwordLength = 0;
        *this >> dwordLength;
        if (dwordLength < 0xFFFFFFFFu)
            return dwordLength;
        uint64_t longLength = 0;
        *this >> longLength;
        return longLength;
    }
    AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
}

CArchive& CArchive::operator<<(const CString& text) {
    WriteStringLength(ULONGLONG(text.GetLength()));
    Write(text.GetString(), UINT(text.GetLength()));
    return *this;
}

CArchive& CArchive::operator>>(CString& text) {
    // A short text (a 1-byte length below 0xFF, so no wide marker) that sits
    // whole in the buffer is taken from there without the general prefix
    // reader; empty texts, the most common, keep no storage at all.
    if (m_position < m_limit) {
        const size_t shortLength = m_buffer[m_position];
        // The strict comparison leaves room for the length byte itself: with 10 bytes buffered, a
        // text of 9 fits and one of 10 does not.
        if (shortLength < 0xFF && shortLength < m_limit - m_position) {
            const char* start = reinterpret_cast<const char*>(m_buffer.data() + m_position + 1);
            m_position += shortLength + 1;
            if (shortLength == 0)
                text.Empty();
            else
                text = CString(std::string_view(start, shortLength));
            return *this;
        }
    }
    bool wide = false;
    ULONGLONG length = ReadStringLength(wide);
    // A wide length counts 16-bit units. Doubling a damaged length may wrap, 2^63 becoming 0, but
    // the limit on the length itself still rejects it. Both tests come before any storage is sized
    // by the prefix.
    ULONGLONG bytes = wide ? length * 2 : length;
    if (length > kMaxStringLength || bytes > GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
    if (m_loading && !wide && m_position <= m_limit && length <= m_limit - m_position) {
        // Most stored texts are short and sit whole in the buffer: taken from
        // there, they skip the zero-filled copy and the general read loop.
        text = CString(std::string_view(reinterpret_cast<const char*>(m_buffer.data() + m_position),
                                        size_t(length)));
        m_position += size_t(length);
        return *this;
    }
    if (!wide) {
        CString result;
        char* buffer = result.GetBufferSetLength(int(length));
        ReadExact(buffer, UINT(length));
        text = std::move(result);
        return *this;
    }
    std::u16string units(size_t(length), u'\0');
    for (auto& unit : units) {
        WORD stored = 0;
        *this >> stored;
        unit = char16_t(stored);
    }
    text = CString(WideToAnsi(units, CP_ACP));
    return *this;
}

// 0xFFFF is the escape, so 65534 takes two bytes and 65535 takes six. ReadCount mirrors this.
void CArchive::WriteCount(DWORD count) {
    if (count < 0xFFFF) {
        *this << WORD(count);
        return;
    }
    *this << WORD(0xFFFF) << count;
}

DWORD CArchive::ReadCount() {
    WORD count = 0;
    *this >> count;
    if (count != 0xFFFF)
        return count;
    DWORD bigCount = 0;
    *this >> bigCount;
    return bigCount;
}

// Gives an object a number without writing or reading anything, so storing and loading code must
// call it at the same point in the sequence. Storing an object already mapped keeps its first
// number but still uses one up, as the load tables do.
void CArchive::MapObject(const CObject* object) {
    if (m_loading) {
        m_loadTable.push_back(object);
        m_loadClasses.push_back(nullptr);
    } else {
        m_storeTable.emplace(object, m_storeCount++);
    }
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass) {
    CheckStoring();
    if (runtimeClass->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException();
    if (auto found = m_storeTable.find(runtimeClass); found != m_storeTable.end()) {
        DWORD index = found->second;
        // Number 0x7FFF itself needs the long form: combined with the class bit it would read as
        // 0xFFFF, a new class. Class number 5 goes out as 0x8005.
        if (index < kBigObjectTag)
            *this << WORD(kClassTag | index);
        else
            *this << kBigObjectTag << DWORD(kBigClassTag | index);
        return;
    }
    *this << kNewClassTag;
    runtimeClass->Store(*this);
    m_storeTable.emplace(runtimeClass, m_storeCount++);
}

void CArchive::WriteObject(const CObject* object) {
    CheckStoring();
    if (!object) {
        *this << kNullTag;
        return;
    }
    if (auto found = m_storeTable.find(object); found != m_storeTable.end()) {
        DWORD index = found->second;
        if (index < kBigObjectTag)
            *this << WORD(index);
        else
            *this << kBigObjectTag << index;
        return;
    }
    WriteClass(object->GetRuntimeClass());
    if (m_storeCount >= kMaxMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    // Numbered after its class and before its own data, so an object that refers back to itself,
    // directly or through others, is written as a number instead of recursing forever.
    m_storeTable.emplace(object, m_storeCount++);
    const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* expected, UINT* schema,
                                         DWORD* objectTag) {
    CheckLoading();
    WORD tag = 0;
    *this >> tag;
    DWORD fullTag;
    if (tag == kBigObjectTag) {
        *this >> fullTag;
    } else {
        // Moves the class bit from bit 15 to bit 31, so both tag sizes are tested alike: 0x8005
        // becomes 0x80000005. The new-class tag would pass that test too, which is why it is
        // checked first.
        fullTag = (DWORD(tag & kClassTag) << 16) | DWORD(tag & ~kClassTag);
    }

    const CRuntimeClass* runtimeClass = nullptr;
    UINT storedSchema = 0;
    if (tag == kNewClassTag) {
        runtimeClass = CRuntimeClass::Load(*this, &storedSchema);
        if (!runtimeClass)
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        // A versionable class accepts any stored schema and can ask GetObjectSchema which one it
        // got; other classes must match exactly.
        bool versionable = (runtimeClass->m_wSchema & VERSIONABLE_SCHEMA) != 0;
        if (!versionable && (runtimeClass->m_wSchema & 0xFFFF) != storedSchema)
            AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
        if (m_loadTable.size() >= kMaxMapCount)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        m_loadTable.push_back(runtimeClass);
        m_loadClasses.push_back(runtimeClass);
    } else if (fullTag & kBigClassTag) {
        DWORD classIndex = fullTag & ~kBigClassTag;
        // Rejects number 0, numbers not yet given out, and slots that hold an object, which must
        // not be used as a class.
        if (classIndex == 0 || classIndex >= m_loadClasses.size() || !m_loadClasses[classIndex])
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        runtimeClass = m_loadClasses[classIndex];
        storedSchema = runtimeClass->m_wSchema & 0xFFFF;
    } else {
        // Not a class: a null tag or a reference to an object already read.
        if (objectTag)
            *objectTag = fullTag;
        return nullptr;
    }
    if (expected && !runtimeClass->IsDerivedFrom(expected))
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    if (schema)
        *schema = storedSchema;
    return runtimeClass;
}

// Returns a new object, or the one already read when the tag is a reference, so several calls can
// return the same pointer and it must be deleted once. Tag 0 finds the null in slot 0. For a first
// object its class takes number 1 and the object 2; another of that class takes 3.
CObject* CArchive::ReadObject(const CRuntimeClass* expected) {
    UINT schema = 0;
    DWORD objectTag = 0;
    const CRuntimeClass* runtimeClass = ReadClass(expected, &schema, &objectTag);
    if (!runtimeClass) {
        // A number that belongs to a class must not be cast to an object.
        if (objectTag >= m_loadTable.size() || m_loadClasses[objectTag])
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        auto* object = static_cast<CObject*>(const_cast<void*>(m_loadTable[objectTag]));
        if (object && expected && !object->IsKindOf(expected))
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        return object;
    }
    CObject* object = runtimeClass->CreateObject();
    if (!object)
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    // The slot is taken before Serialize so that references inside the
    // object's own data number as the writer numbered them.
    size_t slot = m_loadTable.size();
    m_loadTable.push_back(object);
    m_loadClasses.push_back(nullptr);
    // Serialize may read further objects through this method, each with its own schema, so the
    // outer value is put back afterwards.
    UINT savedSchema = m_objectSchema;
    m_objectSchema = schema;
    try {
        object->Serialize(*this);
    } catch (...) {
        m_objectSchema = savedSchema;
        // Cleared before the delete so that the table keeps no pointer to a destroyed object.
        m_loadTable[slot] = nullptr;
        delete object;
        throw;
    }
    m_objectSchema = savedSchema;
    return object;
}

// Answers once per object: a second call within the same Serialize gets UINT(-1), so the caller
// must keep the value.
UINT CArchive::GetObjectSchema() {
    UINT schema = m_objectSchema;
    m_objectSchema = UINT(-1);
    return schema;
}

// Prefix plus text as operator<< stores them, and must change together with WriteStringLength: 254
// characters take 255 bytes, 255 take 258, and 65534 take 65541. An int length cannot reach the
// 64-bit prefix.
int GetArchivedStringSize(const CString& text) {
    int length = text.GetLength();
    if (length < 255)
        return length + 1;
    if (length <= 0xFFFD)
        return length + 3;
    return length + 7;
}
