/*
 * Turns failure causes into message texts, sorts errno values into file error causes, and raises
 * the library's exceptions. The throwing functions construct the exception and throw it by value,
 * so control does not come back to the caller. Checks such as the one in CArray::Checked rely on
 * that and go straight on after the call.
 */
#include "platform/base/Exceptions.h"

#include <cerrno>

const char* CArchiveException::what() const noexcept {
    switch (m_cause) {
    case endOfFile:
        return "archive: unexpected end of file";
    case readOnly:
        return "archive: write to a loading archive";
    case writeOnly:
        return "archive: read from a storing archive";
    case badIndex:
        return "archive: bad object index";
    case badClass:
        return "archive: unknown or unexpected class";
    case badSchema:
        return "archive: unsupported class schema";
    // Takes `none`, `genericException` and any number outside the enum.
    default:
        return "archive: generic failure";
    }
}

// Several errno values share one cause: EROFS and EISDIR count as accessDenied just like EACCES.
// Unlisted values become genericException.
int CFileException::OsErrorToCause(int osError) {
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case ENOSPC:
        return diskFull;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    default:
        return genericException;
    }
}

void AfxThrowArchiveException(int cause, const char* fileName) {
    throw CArchiveException(cause, fileName);
}
// Stores both numbers as given; a caller that has only an errno gets the cause from OsErrorToCause
// first.
void AfxThrowFileException(int cause, int osError, const char* fileName) {
    throw CFileException(cause, osError, fileName);
}
void AfxThrowInvalidArgException() {
    throw CInvalidArgException();
}
void AfxThrowMemoryException() {
    throw CMemoryException();
}
void AfxThrowNotSupportedException() {
    throw CNotSupportedException();
}
