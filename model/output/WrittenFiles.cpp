/*
 * Gives writers a stdio stream whose callbacks do the raw file calls and remember the cause of the
 * first failed write, then sums up the outcome in one errno value when the stream is finished. The
 * callbacks share a small heap record that is made on opening and deleted by the close callback,
 * so closing the stream is what frees it. The remaining functions remove a leftover file and pass
 * failures to the publish log and summary.
 */
#include "model/output/WrittenFiles.h"

#include "model/output/PublishServices.h"
#include "platform/base/CString.h"
#include "platform/base/FileReplace.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio_ext.h>
#include <string>
#include <unistd.h>

namespace {

// The descriptor under a stream of OpenWrittenFile, and the cause of its
// first failed write.
struct WrittenFile {
    int descriptor = -1;
    // 0 while no write has failed; later failures do not replace the first cause.
    int firstError = 0;
};

ssize_t ReadWritten(void* cookie, char* buffer, size_t size) {
    return ::read(static_cast<WrittenFile*>(cookie)->descriptor, buffer, size);
}

ssize_t WriteWritten(void* cookie, const char* buffer, size_t size) {
    auto* file = static_cast<WrittenFile*>(cookie);
    size_t done = 0;
    // One write may take less than it was given, so the loop goes on from `done`; a call
    // interrupted by a signal is repeated and not counted as a failure.
    while (done < size) {
        const ssize_t count = ::write(file->descriptor, buffer + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // A write that returns 0 sets no errno, so EIO stands in as the cause.
            if (file->firstError == 0)
                file->firstError = count < 0 ? errno : EIO;
            errno = file->firstError;
            return -1;
        }
        done += size_t(count);
    }
    return ssize_t(done);
}

int SeekWritten(void* cookie, off64_t* offset, int whence) {
    const off64_t position =
        ::lseek64(static_cast<WrittenFile*>(cookie)->descriptor, *offset, whence);
    if (position < 0)
        return -1;
    *offset = position;
    return 0;
}

// A stream whose writes failed closes with the first failure's cause.
int CloseWritten(void* cookie) {
    auto* file = static_cast<WrittenFile*>(cookie);
    int error = file->firstError;
    // The descriptor is closed even after a failed write, but the close's own error counts only
    // when there was none before.
    if (::close(file->descriptor) != 0 && error == 0)
        error = errno;
    delete file;
    if (error == 0)
        return 0;
    // Set last, after the close and the delete, which could change errno.
    errno = error;
    return -1;
}

} // namespace

FILE* OpenWrittenFile(const std::string& nativePath) {
    if (nativePath.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    const int descriptor = ::open(nativePath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return nullptr;
    auto* cookie = new WrittenFile{descriptor, 0};
    FILE* stream = fopencookie(
        cookie, "w+", cookie_io_functions_t{ReadWritten, WriteWritten, SeekWritten, CloseWritten});
    // Without a stream the close callback will not run, so the descriptor and the record are
    // released here. The errno of the failure is saved across that cleanup.
    if (!stream) {
        const int error = errno;
        ::close(descriptor);
        delete cookie;
        errno = error;
        return nullptr;
    }
    // A written file is one writer's, on one thread at a time: its hundreds
    // of thousands of small writes need not take the stream's lock each.
    __fsetlocking(stream, FSETLOCKING_BYCALLER);
    return stream;
}

int FinishWrittenFile(FILE* file) {
    if (!file)
        return EBADF;
    // Read first, because the stream is gone after fclose.
    const bool failedBefore = std::ferror(file) != 0;
    int error = 0;
    // Cleared so that a value left by some earlier call is not taken for the cause of this
    // failure.
    errno = 0;
    if (std::fflush(file) != 0)
        error = errno != 0 ? errno : EIO;
    errno = 0;
    // The fclose stands left of the && so that it runs even when the flush failed; the flush's
    // error is then kept.
    if (std::fclose(file) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error == 0 && failedBefore)
        error = EIO;
    return error;
}

void RemovePartialFile(const char* path) {
    RemoveRegularFile(ToNativePath(path));
}

void LogWriteFailure(const char* path, int error) {
    CString line;
    line.Format("Could not write %s: %s.", path ? path : "", FileErrorText(error).c_str());
    AddPublishLogLine(line);
    ReportNotWritten(GetPublishingProfile(), nullptr, path ? path : "", std::strerror(error));
}

void LogPageNotPublished(const char* pageName, const char* path, const char* why) {
    CString line;
    line.Format("Page \"%s\" was not published: %s.", pageName ? pageName : "", why ? why : "");
    AddPublishLogLine(line);
    ReportNotWritten(GetPublishingProfile(), pageName ? pageName : "", path ? path : "", why);
}
