/*
 * Takes each file of a running publish and either queues it for upload or brings it into the
 * publish folder. AddOutputFile is the way in, and works only between WriteTransferHeader and
 * WriteTransferSummary; it picks the sub folder and passes the file to QueueUpload or
 * CopyToFolder, which uses CopyContents for the bytes. Failures do not end the run: they are
 * counted, logged and listed for the summary. A stop travels through m_stopped, which Report sets
 * from the progress's answers and the steps check as they go.
 */
#include "publish/Sink.h"

#include "model/core/PathHelpers.h"
#include "model/output/OutputPaths.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Path.h"
#include "platform/ui/UserInterface.h"
#include "publish/upload/FtpSession.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copy buffers, tried from the largest; each a little larger than its name.
constexpr size_t kCopyBufferSizes[] = {1024 * 1024, 100 * 1024, 4 * 1024};
constexpr size_t kCopyBufferSlack = 10;
// Room of the resolved remote and local paths.
constexpr int kRemotePathSize = 2084;
constexpr int kLocalPathSize = MAX_PATH;

constexpr const char* kNullPathLine = "warning: filepath is null";
constexpr const char* kNoMemoryLine = "--Write File Error - Not enough memory";
constexpr const char* kOpenErrorFormat = "--Open File Error %d opening local file: %s";
constexpr const char* kFtpPathFormat = "--Unable to resolve FTP path:\r\n %s";
constexpr const char* kSubDirectoryFormat = "--SubDirectory %d Error. could not create: %s";
constexpr const char* kWriteOpenFormat = "--Write File Error %d opening output file: %s (%s)";
constexpr const char* kWriteFormat = "--Write File Error %d writing output file: %s (%s)";
constexpr const char* kUnresolvedFormat = "--Unable to resolve destination path:\r\n %s";
constexpr const char* kOutsideFormat = "--Destination outside the publish folder: %s";
constexpr const char* kSavedToPrefix = "File saved to: ";

// Closes its descriptor when it goes out of scope; setting value to -1 gives the descriptor away.
struct Descriptor {
    int value = -1;
    ~Descriptor() {
        if (value >= 0)
            ::close(value);
    }
};

struct CopyBuffer {
    std::unique_ptr<char[]> data;
    size_t size = 0;
};

// The nothrow form returns null when memory is short, so the next smaller size is tried. If all
// fail, the result has null data, which the caller must check. The size given back leaves out the
// slack.
CopyBuffer AllocateCopyBuffer() {
    for (size_t size : kCopyBufferSizes) {
        std::unique_ptr<char[]> data(new (std::nothrow) char[size + kCopyBufferSlack]);
        if (data)
            return {std::move(data), size};
    }
    return {};
}

bool EndsWithSeparator(const CString& text) {
    return !text.IsEmpty() && (text.Right(1) == "\\" || text.Right(1) == "/");
}

// A ".." component anywhere would climb out of the base once the server or
// the file system reads it.
bool ClimbsOut(const CString& relative) {
    const std::string_view text(relative.GetString());
    size_t start = 0;
    // The limit includes size() itself, so that an empty last part ends the loop normally. "a/.."
    // is read as "a", then "..", and is refused; "a..b" is one part and passes.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (text.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// Callers set errno to 0 first. A stat that succeeds on a folder leaves it 0, and the fallback
// then supplies the number for the log.
int ErrorOr(int fallback) {
    return errno != 0 ? errno : fallback;
}

} // namespace

CPublishSink::CPublishSink(CPublishDestination destination)
    : m_destination(std::move(destination)) {}

CQELExportProfiles* CPublishSink::Profile() {
    return reinterpret_cast<CQELExportProfiles*>(this);
}

// Only ever sets the flag, so a later zero answer does not undo a stop; WriteTransferHeader clears
// it for the next run.
void CPublishSink::Report(int answer) {
    if (answer)
        m_stopped = true;
}

// The password is taken out here, at the one point the lines of this code pass on their way to the
// progress. The answer can stop the run, so m_stopped may change with any logged line.
void CPublishSink::Log(const char* text) {
    if (!m_progress)
        return;
    Report(m_progress->AddLine(RedactLogLine(text, m_destination.password)));
}

// The count rises even without a progress to log to, so the run's result does not depend on a
// window.
void CPublishSink::RecordError(const char* line, std::vector<CString>& list, const char* path) {
    ++m_errorCount;
    Log(line);
    list.emplace_back(path);
}

// The set turns away a path already recorded, while the vector keeps the order of first writing.
void CPublishSink::MarkWritten(const CString& path) {
    if (m_writtenPaths.insert(path.GetString()).second)
        m_written.push_back(path);
}

// Answers 0 only when no run is open or it was already stopped. 1 means the file was dealt with,
// not that it arrived: failures are found in the error count and the lists.
int CPublishSink::AddOutputFile(const char* localPath, DWORD kind, DWORD subKind,
                                const char* subFolder, int copyMarked) {
    if (!m_publishing || m_stopped)
        return 0;
    GetUserInterface().PumpMessages();
    if (!localPath) {
        Log(kNullPathLine);
        return 1;
    }
    char fileName[MAX_PATH] = {};
    GetFileNameExt(localPath, fileName);
    if (m_progress)
        Report(m_progress->SetSourceFile(localPath));
    if (!m_stopped) {
        CString folder = subFolder ? subFolder : "";
        // A sub folder named by the caller wins; otherwise the destination chooses one by the kind
        // of file.
        if (folder.IsEmpty())
            m_destination.GetSubDirectory(kind, subKind, folder);
        // A file MayGather declines is neither queued nor copied here, yet the progress still
        // moves on by one step.
        if (MayGather(localPath, fileName, folder, copyMarked)) {
            if (m_destination.IsFTPDestination())
                QueueUpload(localPath, fileName, folder);
            else
                CopyToFolder(localPath, fileName, folder, copyMarked);
        }
    }
    if (m_progress)
        Report(m_progress->StepProgress());
    return 1;
}

// Sends nothing: it checks the file, works out its remote path and adds it to m_transmitList for
// the uploader. Sub folder "images" and name "a.png" give the relative path "images\a.png",
// resolved against ftpdir.
void CPublishSink::QueueUpload(const char* localPath, const CString& fileName,
                               const CString& subFolder) {
    CString line;
    struct stat status {};
    const std::string nativePath = ToNativePath(localPath);
    errno = 0;
    if (nativePath.empty() || ::stat(nativePath.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        line.Format(kOpenErrorFormat, ErrorOr(ENOENT), localPath);
        RecordError(line, m_notFound, localPath);
        return;
    }
    CString relative = subFolder;
    if (!relative.IsEmpty() && !EndsWithSeparator(relative))
        relative += "\\";
    relative += fileName;
    char remote[kRemotePathSize] = {};
    std::snprintf(remote, sizeof remote, "%s", m_destination.ftpdir.GetString());
    if (ClimbsOut(relative)) {
        line.Format(kOutsideFormat, relative.GetString());
        RecordError(line, m_notTransferred, localPath);
        return;
    }
    // `remote` goes in holding the base folder and comes out holding the full path.
    if (!ResolveRelativePath(relative, remote, kRemotePathSize)) {
        line.Format(kFtpPathFormat, relative.GetString());
        RecordError(line, m_notFound, localPath);
        return;
    }
    const unsigned size = unsigned(status.st_size);
    if (m_progress)
        Report(m_progress->ShowCollectingFile(size, fileName));
    CTransmit item;
    item.localPath = localPath;
    item.remotePath = remote;
    item.size = int(size);
    int counted = 0;
    // An item the list does not take adds 0 to the total, so its bytes are not counted.
    if (item.remotePath.CompareNoCase(localPath) != 0 && m_transmitList.Insert(item))
        counted = int(size);
    if (m_progress)
        Report(m_progress->UpdateTotal(counted, 0));
}

// Gathering all takes each file. Otherwise an unmarked file stays where it is, and a marked one is
// copied if the profile asks for it or its pages use relative addresses.
bool CPublishSink::CopiesFile(int copyMarked) const {
    if (m_destination.flags & kProfileGatherAll)
        return true;
    // Pages that address their files relatively load the marked ones (the
    // script libraries, the project copy) from beside them.
    return copyMarked &&
           ((m_destination.flags & kProfileCopyMarked) || m_destination.relativeAddresses);
}

// Brings one file into the publish folder, or records it where it lies if CopiesFile says no. The
// destination is resolved and checked before a folder is made or a file opened, so a refused path
// leaves nothing on disk.
void CPublishSink::CopyToFolder(const char* localPath, const CString& fileName, CString subFolder,
                                int copyMarked) {
    CString line;
    const std::string sourcePath = ToNativePath(localPath);
    struct stat status {};
    errno = 0;
    // Most files are written in place and only looked at here; the file is
    // opened when it is copied.
    if (sourcePath.empty() || ::stat(sourcePath.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        // A file that is not there was never saved anywhere.
        line.Format(kOpenErrorFormat, ErrorOr(ENOENT), localPath);
        RecordError(line, m_notFound, localPath);
        return;
    }
    if (!CopiesFile(copyMarked)) {
        Log(CString(kSavedToPrefix) + localPath);
        MarkWritten(localPath);
        return;
    }

    // Ends the sub folder in exactly one backslash form: "img" and "img/" both become "img\", and
    // "img\" stays. An empty one stays empty, which puts the file straight into the publish
    // folder.
    if (!subFolder.IsEmpty()) {
        if (subFolder.Right(1) == "/")
            subFolder = subFolder.Left(subFolder.GetLength() - 1) + "\\";
        else if (subFolder.Right(1) != "\\")
            subFolder += "\\";
    }
    const CString relative = subFolder + fileName;
    char destination[kLocalPathSize] = {};
    std::snprintf(destination, sizeof destination, "%s", m_destination.path.GetString());
    const bool resolved =
        !ClimbsOut(relative) && ResolveRelativePath(relative, destination, kLocalPathSize) != FALSE;
    if (!resolved) {
        // Left unresolved, the name would be written relative to whatever
        // the working folder is.
        line.Format(kUnresolvedFormat, relative.GetString());
        RecordError(line, m_notTransferred, localPath);
        return;
    }
    // ClimbsOut judged only the relative text; this judges the place it resolved to.
    if (!IsUnderPublishFolder(destination, m_destination.path)) {
        line.Format(kOutsideFormat, destination);
        RecordError(line, m_notTransferred, localPath);
        return;
    }
    char folder[kLocalPathSize] = {};
    GetFileDir(destination, folder);
    DWORD folderError = 0;
    // A folder made or found once in the run is not looked for again.
    if (!folder[0] || (m_ensuredFolders.count(folder) == 0 &&
                       !EnsureFolderExists(folder, nullptr, TRUE, &folderError))) {
        line.Format(kSubDirectoryFormat, int(folderError), destination);
        RecordError(line, m_notTransferred, localPath);
        return;
    }
    // Reached only when the folder exists, so a failed one is tried again for the next file.
    m_ensuredFolders.insert(folder);

    const unsigned length = unsigned(status.st_size);
    if (m_progress) {
        Report(m_progress->ShowTransferringFile(length, destination));
        Report(m_progress->ShowFileBytes(length));
        Report(m_progress->UpdateTotal(int(length), 0));
    }
    // The file already lies in its place. This must come before the target is opened: O_TRUNC
    // would empty the source itself.
    if (CString(destination).CompareNoCase(localPath) == 0) {
        MarkWritten(destination);
        return;
    }
    const std::string targetPath = ToNativePath(destination);
    // Pages share pictures: a source this run already copied whole to the
    // same place, where neither has changed since, is there already.
    auto copied = m_copied.find(targetPath);
    struct stat targetStatus {};
    // Both ends must match their recorded keys, so a source edited during the run or a target
    // overwritten by something else is copied again.
    if (copied != m_copied.end() && copied->second.source == SameFileKey(status) &&
        ::stat(targetPath.c_str(), &targetStatus) == 0 &&
        copied->second.target == SameFileKey(targetStatus)) {
        MarkWritten(destination);
        return;
    }
    // Forgotten before the target is truncated, so that a copy that fails leaves no record calling
    // it whole.
    m_copied.erase(targetPath);
    Descriptor source;
    errno = 0;
    source.value = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat opened {};
    // Looked at again through the descriptor, since the path may have come to name another file
    // after the first stat.
    if (source.value < 0 || ::fstat(source.value, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        line.Format(kOpenErrorFormat, ErrorOr(ENOENT), localPath);
        RecordError(line, m_notFound, localPath);
        return;
    }
    Descriptor target;
    errno = 0;
    target.value = ::open(targetPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (target.value < 0) {
        const int error = ErrorOr(EIO);
        line.Format(kWriteOpenFormat, error, destination, FileErrorText(error).c_str());
        RecordError(line, m_notTransferred, localPath);
        return;
    }
    // CopyContents closes this descriptor on each of its ways out. Giving it away here keeps the
    // destructor from closing it a second time.
    const int output = target.value;
    target.value = -1;
    // What is copied is the file as it was opened.
    if (CopyContents(source.value, output, localPath, destination, unsigned(opened.st_size))) {
        MarkWritten(destination);
        // Taken after CopyContents has closed the file, so the key holds the finished size and
        // time.
        if (::stat(targetPath.c_str(), &targetStatus) == 0)
            m_copied[targetPath] = CopiedFile{SameFileKey(opened), SameFileKey(targetStatus)};
    }
}

// Copies buffer by buffer while the run is not stopped; true when the file
// arrived whole. A file cut short (a full disk, a stop) is removed, so that
// nothing half written stays beside the pages.
bool CPublishSink::CopyContents(int source, int target, const char* localPath,
                                const CString& destination, unsigned length) {
    CopyBuffer buffer = AllocateCopyBuffer();
    CString line;
    if (!buffer.data) {
        ::close(target);
        Log(kNoMemoryLine);
        ++m_errorCount;
        m_notTransferred.emplace_back(localPath);
        ::unlink(ToNativePath(destination).c_str());
        return false;
    }
    unsigned remaining = length;
    int error = 0;
    bool complete = false;
    // The kernel copies between the files where it can, a buffer's worth at
    // a time; else the buffer carries the bytes.
    bool inKernel = true;
    while (!m_stopped) {
        ssize_t count = -1;
        if (inKernel) {
            // With null offsets the call moves both files' own positions. If it gives up partway,
            // read and write go on from the same spot. The four errors below mean that this pair
            // of files cannot be copied so, not that the copy failed.
            count = ::copy_file_range(source, nullptr, target, nullptr, buffer.size, 0);
            if (count < 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                inKernel = false;
                continue;
            }
        } else {
            count = ::read(source, buffer.data.get(), buffer.size);
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = errno;
            break;
        }
        // Zero bytes is the end of the source, and the only way the copy counts as complete.
        if (count == 0) {
            complete = true;
            break;
        }
        // In the kernel case the bytes are already in the target, so the inner loop is skipped.
        // Otherwise it covers short writes: of 1000 bytes read, a write of 600 is followed by one
        // of the other 400.
        ssize_t done = inKernel ? count : 0;
        while (done < count) {
            const ssize_t written = ::write(target, buffer.data.get() + done, size_t(count - done));
            if (written < 0 && errno == EINTR)
                continue;
            // A write of zero bytes is treated as an I/O error; otherwise the loop could turn
            // forever.
            if (written <= 0) {
                error = written < 0 ? errno : EIO;
                break;
            }
            done += written;
        }
        if (error)
            break;
        // A source that grew after it was opened yields more than `length`. With 100 left and 300
        // copied this gives 0, where a plain unsigned subtraction would wrap to a huge number.
        remaining -= std::min(remaining, unsigned(count));
        if (m_progress)
            Report(m_progress->ShowFileBytes(remaining));
        // Lets the window handle a click on Stop in the middle of a large file.
        GetUserInterface().PumpMessages();
    }
    // A buffered write may fail only when the file is closed.
    if (complete) {
        if (::close(target) == 0)
            return true;
        error = errno;
        complete = false;
    } else {
        ::close(target);
    }
    // An incomplete copy without an error number is given one unless the run was stopped. After a
    // stop the error stays 0, so the partial file is removed but not recorded as a failure.
    if (!complete && error == 0 && !m_stopped)
        error = EIO;
    ::unlink(ToNativePath(destination).c_str());
    if (error != 0) {
        m_writeFailed = true;
        line.Format(kWriteFormat, error, destination.GetString(), FileErrorText(error).c_str());
        RecordError(line, m_notTransferred, localPath);
    }
    return false;
}

// Equal keys mean the same file on the same device with unchanged size and modification time, down
// to the nanosecond; the contents are not compared.
CPublishSink::FileKey CPublishSink::SameFileKey(const struct stat& status) {
    FileKey key;
    key.device = status.st_dev;
    key.inode = status.st_ino;
    key.size = status.st_size;
    key.changedSeconds = status.st_mtim.tv_sec;
    key.changedNanoseconds = status.st_mtim.tv_nsec;
    return key;
}
