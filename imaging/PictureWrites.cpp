#include "imaging/PictureWrites.h"

#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "platform/base/LogLine.h"
#include "platform/system/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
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
};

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
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.scopes++ > 0)
        return;
    const int writers = std::min(CWorkerPool::SpareHardwareThreads(), kMaxWriters);
    queue.owner = std::this_thread::get_id();
    if (writers > 0)
        queue.pool = std::make_unique<CWorkerPool>(writers, kMaxQueued);
}

PictureWriteScope::~PictureWriteScope() {
    WriteQueue& queue = Queue();
    std::unique_ptr<CWorkerPool> pool;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (--queue.scopes > 0)
            return;
        pool = std::move(queue.pool);
        queue.owner = std::thread::id();
    }
    // Ending the pool runs what is still queued; the lock must be free for
    // the jobs to report back.
    pool.reset();
}

BOOL SavePicture(CImage& picture, const char* path, const ImageSaveOptions& requested,
                 const std::string& failureLine) {
    // The format from the extension is looked up once, here.
    ImageSaveOptions options = requested;
    if (options.format == CImage::kFormatNone && path)
        options.format = CImage::GetFormatFromPath(path);
    WriteQueue& queue = Queue();
    CWorkerPool* pool = nullptr;
    if (path && WritesInBackground(options.format)) {
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (queue.pool && queue.owner == std::this_thread::get_id())
            pool = queue.pool.get();
    }
    if (!pool) {
        if (path)
            WaitForPictureWrite(path);
        if (picture.SaveAs(path, options))
            return TRUE;
        LogLine(failureLine);
        return FALSE;
    }

    std::shared_ptr<CImageImpl> codec(picture.TakeCodecForSave(path, options));
    if (!codec || !codec->GetBits()) {
        LogLine(failureLine);
        return FALSE;
    }
    std::string target(path);
    {
        std::unique_lock<std::mutex> lock(queue.mutex);
        WaitUntilNotPending(queue, lock, target);
        ++queue.pending[target];
    }
    pool->Submit([&queue, codec = std::move(codec), target, options, failureLine]() mutable {
        const bool written = codec->WriteFile(target.c_str(), options) != FALSE;
        codec.reset();
        if (!written)
            LogLine(failureLine);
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
