// Saving rendered pictures while a page set is published. Encoding a picture
// (PNG deflate above all) and writing its file cost more than rendering it,
// and nothing in the run reads the file back, so inside a run the calling
// thread hands the finished raster to background threads and goes on with
// the next object. Outside a run, or on a machine with one hardware thread,
// pictures are saved at once, as before.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

class CImage;
struct ImageSaveOptions;

// A picture that did not reach its file, and why (an errno value).
struct PictureWriteFailure {
    std::string path;
    int error = 0;
};

// While one is alive, SavePicture called on the thread that opened it queues
// the write; the last scope to end waits for every queued write. Scopes nest.
// A scope opened on another thread while the first one lives makes that
// thread one of the run's: its pictures are encoded on it and only their
// files are written in the background.
class PictureWriteScope {
public:
    PictureWriteScope();
    ~PictureWriteScope();
    PictureWriteScope(const PictureWriteScope&) = delete;
    PictureWriteScope& operator=(const PictureWriteScope&) = delete;

    // Waits for every write queued so far and answers the pictures that
    // could not be written since this scope opened (or since the last call),
    // those of the background threads included, in the order they failed.
    std::vector<PictureWriteFailure> Finish();

private:
    size_t m_firstFailure = 0;
};

// While one is alive on a thread, the pictures SavePicture is asked to write
// there are encoded into memory instead and kept here by path: nothing
// reaches the disk. For a page that carries its pictures inside itself.
class PictureCaptureScope {
public:
    struct Picture {
        std::string path;
        std::string mimeType;
        std::vector<unsigned char> bytes;
    };

    PictureCaptureScope();
    ~PictureCaptureScope();
    PictureCaptureScope(const PictureCaptureScope&) = delete;
    PictureCaptureScope& operator=(const PictureCaptureScope&) = delete;

    // In the order they were asked for; a second picture for a path
    // replaces the first.
    const std::vector<Picture>& Pictures() const { return m_pictures; }
    // The pictures that could not be encoded.
    const std::vector<std::string>& Failures() const { return m_failures; }

private:
    friend BOOL SavePicture(CImage&, const char*, const ImageSaveOptions&, const std::string&);
    PictureCaptureScope* m_previous = nullptr;
    std::vector<Picture> m_pictures;
    std::vector<std::string> m_failures;
};

// Whether a picture for `path` is held by the calling thread's capture, so
// that no file stands at that path to be handed on.
bool IsPictureCaptured(const char* path);

// Writes `picture` to `path` in the options' format (-1: from the
// extension), logging `failureLine` when the write fails. FALSE when it
// failed at once (no raster, no codec for the format, or a write done here
// that failed); TRUE when written, or queued inside a scope, where a later
// failure is logged and answered by the scope's Finish. A queued picture gives up its raster. Two
// writes to one path land in the order they were asked for.
BOOL SavePicture(CImage& picture, const char* path, const ImageSaveOptions& options,
                 const std::string& failureLine);

// Returns once no queued write to `path` is pending: for code that is about
// to read or replace a file a picture may be written to.
void WaitForPictureWrite(const char* path);
