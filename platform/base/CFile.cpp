/*
 * Reads and writes binary files through a C stdio stream, and offers the same operations on a byte
 * vector in memory. CFile holds one stream, which Open sets and Close or Abort clears; without it,
 * reads and size queries give 0 while writes, seeks and SetLength throw. CMemFile leaves that
 * stream null and works on its own vector and position. Failures reach the caller as
 * CFileException, except in Open, which returns FALSE and fills in the error it was given.
 */
#include "platform/base/CFile.h"

#include "platform/base/Exceptions.h"
#include "platform/base/NativePath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

std::string CFile::NativeName(const char* fileName) {
    return ToNativePath(fileName);
}

// A throw here skips the destructor, which leaks nothing because a failed Open leaves m_stream
// null.
CFile::CFile(const char* fileName, UINT openFlags) {
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile() {
    if (m_stream)
        std::fclose(m_stream);
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
    // An object can be opened again: the old stream is closed first, and an error from that close
    // is not reported.
    Abort();
    m_filePath = fileName;
    std::string native = NativeName(fileName);
    if (native.empty()) {
        if (error)
            *error = CFileException(CFileException::badPath, ENOENT, fileName);
        return FALSE;
    }
    // The low two bits hold the access, so 0x1001 (modeCreate | modeWrite) gives 1 and ends up as
    // "wb". Without modeCreate the same access gives "rb+", which fails if the file does not
    // exist. modeRead is tested first, so modeCreate has no effect with it.
    UINT access = openFlags & 0x3;
    const char* mode = "rb";
    if (access == modeRead) {
        mode = "rb";
    } else if (openFlags & modeCreate) {
        mode = (openFlags & modeNoTruncate) ? "ab+" : (access == modeWrite ? "wb" : "wb+");
    } else {
        mode = "rb+";
    }
    m_stream = std::fopen(native.c_str(), mode);
    if (!m_stream) {
        if (error)
            *error = CFileException(CFileException::OsErrorToCause(errno), errno, fileName);
        return FALSE;
    }
    // "ab+" only served to create without truncating; writes must land at the
    // position, so reopen for update.
    if ((openFlags & modeCreate) && (openFlags & modeNoTruncate) && access != modeRead) {
        // freopen closes the old stream even when it fails, so the null it then returns is the
        // right state for m_stream.
        m_stream = std::freopen(native.c_str(), "rb+", m_stream);
        if (!m_stream) {
            if (error)
                *error = CFileException(CFileException::OsErrorToCause(errno), errno, fileName);
            return FALSE;
        }
    }
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
    if (!m_stream || count == 0)
        return 0;
    size_t done = std::fread(buffer, 1, count, m_stream);
    // A short count alone just means the end of the file; ferror tells a real failure apart.
    if (done < count && std::ferror(m_stream))
        AfxThrowFileException(CFileException::hardIO, errno, m_filePath);
    return UINT(done);
}

void CFile::Write(const void* buffer, UINT count) {
    if (count == 0)
        return;
    if (!m_stream)
        AfxThrowFileException(CFileException::genericException, EBADF, m_filePath);
    if (std::fwrite(buffer, 1, count, m_stream) != count) {
        int osError = errno;
        AfxThrowFileException(CFileException::OsErrorToCause(osError), osError, m_filePath);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    if (!m_stream)
        AfxThrowFileException(CFileException::genericException, EBADF, m_filePath);
    // Any value other than current or end counts from the beginning.
    int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    if (fseeko(m_stream, off_t(offset), whence) != 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_filePath);
    return GetPosition();
}

ULONGLONG CFile::GetPosition() const {
    if (!m_stream)
        return 0;
    off_t position = ftello(m_stream);
    return position < 0 ? 0 : ULONGLONG(position);
}

ULONGLONG CFile::GetLength() const {
    if (!m_stream)
        return 0;
    // Measures by moving to the end, then puts the position back so that the caller's next read or
    // write is not disturbed.
    off_t here = ftello(m_stream);
    fseeko(m_stream, 0, SEEK_END);
    off_t length = ftello(m_stream);
    fseeko(m_stream, here, SEEK_SET);
    return length < 0 ? 0 : ULONGLONG(length);
}

void CFile::SetLength(ULONGLONG length) {
    if (!m_stream)
        AfxThrowFileException(CFileException::genericException, EBADF, m_filePath);
    // Buffered writes must reach the file before it is cut, or a later flush could write them past
    // the new length.
    std::fflush(m_stream);
    if (ftruncate(fileno(m_stream), off_t(length)) != 0)
        AfxThrowFileException(CFileException::OsErrorToCause(errno), errno, m_filePath);
}

void CFile::Flush() {
    if (m_stream && std::fflush(m_stream) != 0)
        AfxThrowFileException(CFileException::OsErrorToCause(errno), errno, m_filePath);
}

void CFile::Close() {
    if (!m_stream)
        return;
    FILE* stream = m_stream;
    // Cleared before fclose, so that when the close fails and throws, the destructor does not
    // close the stream again.
    m_stream = nullptr;
    if (std::fclose(stream) != 0)
        AfxThrowFileException(CFileException::OsErrorToCause(errno), errno, m_filePath);
}

void CFile::Abort() {
    if (m_stream)
        std::fclose(m_stream);
    m_stream = nullptr;
}

CString CFile::GetFileName() const {
    // ReverseFind gives -1 for no match, so a bare name starts at 0 and is returned whole. For
    // "a\b/c.txt" the larger index is 3 and the result is "c.txt".
    int slash = std::max(m_filePath.ReverseFind('\\'), m_filePath.ReverseFind('/'));
    return m_filePath.Mid(slash + 1);
}

CMemFile::CMemFile(const BYTE* data, UINT size, UINT growBytes)
    : m_data(data, data + size), m_readOnly(growBytes == 0) {}

UINT CMemFile::Read(void* buffer, UINT count) {
    // Seek may leave the position past the end; the test keeps the unsigned subtraction from
    // wrapping. With 10 bytes and position 8, a request for 5 returns 2.
    size_t available = m_position < m_data.size() ? m_data.size() - m_position : 0;
    size_t done = std::min<size_t>(count, available);
    if (done) {
        std::memcpy(buffer, m_data.data() + m_position, done);
        m_position += done;
    }
    return UINT(done);
}

void CMemFile::Write(const void* buffer, UINT count) {
    if (count == 0)
        return;
    if (m_readOnly)
        AfxThrowFileException(CFileException::accessDenied);
    // A write past the end fills the gap with zeros: with 4 bytes and position 10, writing 2 gives
    // 12 bytes, of which 4 to 9 are zero.
    if (m_position + count > m_data.size())
        m_data.resize(m_position + count);
    std::memcpy(m_data.data() + m_position, buffer, count);
    m_position += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
    LONGLONG base = from == current ? LONGLONG(m_position)
                    : from == end   ? LONGLONG(m_data.size())
                                    : 0;
    // Signed arithmetic lets a target before the start be caught; the buffer itself does not grow
    // until something is written.
    LONGLONG target = base + offset;
    if (target < 0)
        AfxThrowFileException(CFileException::badSeek);
    m_position = size_t(target);
    return m_position;
}

void CMemFile::SetLength(ULONGLONG length) {
    if (m_readOnly)
        AfxThrowFileException(CFileException::accessDenied);
    m_data.resize(size_t(length));
    // After shrinking, the position is pulled back to the new end; growing adds zero bytes and
    // leaves it alone.
    if (m_position > m_data.size())
        m_position = m_data.size();
}

// Hands the bytes over without copying and leaves this file empty at position 0.
std::vector<BYTE> CMemFile::Detach() {
    m_position = 0;
    return std::move(m_data);
}
