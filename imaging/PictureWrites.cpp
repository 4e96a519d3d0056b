#include "imaging/PictureWrites.h"

#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "platform/base/LogLine.h"
#include "platform/base/NativePath.h"
#include "platform/system/WorkerPool.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

// Threads beyond this gain little: the calling thread renders the pictures
// and cannot feed more writers than this.
constexpr int kMaxWriters = 3;
// Rasters that may wait before the calling thread waits for room.
constexpr size_t kMaxQueued = 32;

struct WriteQueue {
    std::mutex mutex;
    std::condition_variable written;
    // Paths with writes queued or running, and how many.
    std::unordered_map<std::string, int> pending;
    std::unique_ptr<CWorkerPool> pool;
    std::thread::id owner;
    int scopes = 0;
    // Pictures that failed since the outermost scope opened.
    std::vector<PictureWriteFailure> failures;
};

thread_local PictureCaptureScope* t_capture = nullptr;
// The scopes open on this thread.
thread_local int t_scopes = 0;

const char* MimeTypeOf(int32_t format) {
    switch (format) {
    case CImage::kFormatPNG:
        return "image/png";
    case CImage::kFormatJPEG:
        return "image/jpeg";
    case CImage::kFormatGIF:
        return "image/gif";
    case CImage::kFormatBMP:
        return "image/bmp";
    default:
        return nullptr;
    }
}

void RecordFailure(WriteQueue& queue, const char* path, int error) {
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.scopes > 0)
        queue.failures.push_back({path ? path : "", error != 0 ? error : EIO});
}

WriteQueue& Queue() {
    static WriteQueue queue;
    return queue;
}

void WaitUntilNotPending(WriteQueue& queue, std::unique_lock<std::mutex>& lock,
                         const std::string& path) {
    if (queue.pending.find(path) == queue.pending.end())
        return;
    // The write may still sit in the queue with every worker asleep.
    if (queue.pool)
        queue.pool->WakeWorkers();
    queue.written.wait(lock, [&] { return queue.pending.find(path) == queue.pending.end(); });
}

// The PNG and JPEG writers answer only through their result; the GIF
// writer puts up a message box when it fails, which belongs on the calling
// thread, and BMP pictures are too rare to be worth the hand-over.
bool WritesInBackground(int32_t format) {
    return format == CImage::kFormatPNG || format == CImage::kFormatJPEG;
}

} // namespace

PictureWriteScope::PictureWriteScope() {
    WriteQueue& queue = Queue();
    ++t_scopes;
    std::lock_guard<std::mutex> lock(queue.mutex);
    m_firstFailure = queue.failures.size();
    if (queue.scopes++ > 0)
        return;
    const int writers = std::min(CWorkerPool::SpareHardwareThreads(), kMaxWriters);
    queue.owner = std::this_thread::get_id();
    if (writers > 0)
        queue.pool = std::make_unique<CWorkerPool>(writers, kMaxQueued);
}

PictureWriteScope::~PictureWriteScope() {
    WriteQueue& queue = Queue();
    --t_scopes;
    std::unique_ptr<CWorkerPool> pool;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (--queue.scopes > 0)
            return;
        pool = std::move(queue.pool);
        queue.owner = std::thread::id();
        queue.failures.clear();
    }
    // Ending the pool runs what is still queued; the lock must be free for
    // the jobs to report back.
    pool.reset();
}

std::vector<PictureWriteFailure> PictureWriteScope::Finish() {
    WriteQueue& queue = Queue();
    CWorkerPool* pool = nullptr;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        pool = queue.pool.get();
    }
    // The pool lives until the outermost scope ends, which is not before
    // this one; the lock must be free for the jobs to report back.
    if (pool)
        pool->WaitIdle();
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (m_firstFailure >= queue.failures.size())
        return {};
    std::vector<PictureWriteFailure> failures(
        queue.failures.begin() + std::ptrdiff_t(m_firstFailure), queue.failures.end());
    m_firstFailure = queue.failures.size();
    return failures;
}

PictureCaptureScope::PictureCaptureScope() : m_previous(t_capture) {
    t_capture = this;
}

PictureCaptureScope::~PictureCaptureScope() {
    t_capture = m_previous;
}

bool IsPictureCaptured(const char* path) {
    if (!path || !t_capture)
        return false;
    for (const PictureCaptureScope::Picture& picture : t_capture->Pictures())
        if (picture.path == path)
            return true;
    return false;
}

BOOL SavePicture(CImage& picture, const char* path, const ImageSaveOptions& requested,
                 const std::string& failureLine) {
    // The format from the extension is looked up once, here.
    ImageSaveOptions options = requested;
    if (options.format == CImage::kFormatNone && path)
        options.format = CImage::GetFormatFromPath(path);
    WriteQueue& queue = Queue();
    if (PictureCaptureScope* capture = t_capture; capture && path) {
        std::unique_ptr<CImageImpl> codec(picture.TakeCodecForSave(path, options));
        PictureCaptureScope::Picture captured;
        captured.path = path;
        const char* mimeType = MimeTypeOf(options.format);
        if (!codec || !mimeType || !EncodePicture(*codec, options, captured.bytes)) {
            capture->m_failures.push_back(path);
            LogLine(failureLine);
            return FALSE;
        }
        captured.mimeType = mimeType;
        auto same = std::find_if(capture->m_pictures.begin(), capture->m_pictures.end(),
                                 [&](const auto& held) { return held.path == captured.path; });
        if (same != capture->m_pictures.end())
            *same = std::move(captured);
        else
            capture->m_pictures.push_back(std::move(captured));
        return TRUE;
    }
    CWorkerPool* pool = nullptr;
    bool owner = false;
    if (path && t_scopes > 0 && WritesInBackground(options.format)) {
        std::lock_guard<std::mutex> lock(queue.mutex);
        pool = queue.pool.get();
        owner = queue.owner == std::this_thread::get_id();
    }
    if (!pool) {
        if (path)
            WaitForPictureWrite(path);
        errno = 0;
        if (picture.SaveAs(path, options))
            return TRUE;
        RecordFailure(queue, path, errno);
        LogLine(failureLine);
        return FALSE;
    }

    std::shared_ptr<CImageImpl> codec(picture.TakeCodecForSave(path, options));
    if (!codec || !codec->GetBits()) {
        RecordFailure(queue, path, EINVAL);
        LogLine(failureLine);
        return FALSE;
    }
    std::string target(path);
    // Another thread of the run (one writing pages side by side with
    // others) encodes here, where it has a core of its own, and leaves only
    // the file to the writers: one folder taking files from many threads at
    // once makes them queue for it in the kernel.
    std::shared_ptr<std::vector<BYTE>> bytes;
    std::string nativeTarget;
    if (!owner) {
        bytes = std::make_shared<std::vector<BYTE>>();
        nativeTarget = ToNativePath(target.c_str());
        const bool encoded = !nativeTarget.empty() && EncodePicture(*codec, options, *bytes);
        codec.reset();
        if (!encoded) {
            RecordFailure(queue, path, nativeTarget.empty() ? ENOENT : EIO);
            LogLine(failureLine);
            return FALSE;
        }
    }
    {
        std::unique_lock<std::mutex> lock(queue.mutex);
        WaitUntilNotPending(queue, lock, target);
        ++queue.pending[target];
    }
    pool->Submit([&queue, codec = std::move(codec), bytes = std::move(bytes),
                  nativeTarget = std::move(nativeTarget), target, options, failureLine]() mutable {
        errno = 0;
        const bool written = codec ? codec->WriteFile(target.c_str(), options) != FALSE
                                   : WritePictureBytes(nativeTarget, *bytes) != FALSE;
        const int error = errno;
        codec.reset();
        bytes.reset();
        if (!written) {
            RecordFailure(queue, target.c_str(), error);
            LogLine(failureLine);
        }
        {
            std::lock_guard<std::mutex> lock(queue.mutex);
            auto found = queue.pending.find(target);
            if (found != queue.pending.end() && --found->second == 0)
                queue.pending.erase(found);
        }
        queue.written.notify_all();
    });
    return TRUE;
}

void WaitForPictureWrite(const char* path) {
    if (!path)
        return;
    WriteQueue& queue = Queue();
    std::unique_lock<std::mutex> lock(queue.mutex);
    if (queue.pending.empty())
        return;
    WaitUntilNotPending(queue, lock, path);
}
