// Saving rendered pictures while a page set is published. Encoding a picture
// (PNG deflate above all) and writing its file cost more than rendering it,
// and nothing in the run reads the file back, so inside a run the calling
// thread hands the finished raster to background threads and goes on with
// the next object. Outside a run, or on a machine with one hardware thread,
// pictures are saved at once, as before.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>

class CImage;
struct ImageSaveOptions;

// While one is alive, SavePicture called on the thread that opened it queues
// the write; the last scope to end waits for every queued write. Scopes nest.
class PictureWriteScope {
public:
    PictureWriteScope();
    ~PictureWriteScope();
    PictureWriteScope(const PictureWriteScope&) = delete;
    PictureWriteScope& operator=(const PictureWriteScope&) = delete;
};

// Writes `picture` to `path` in the options' format (-1: from the
// extension), logging `failureLine` when the write fails. FALSE when it
// failed at once (no raster, no codec for the format, or a write done here
// that failed); TRUE when written, or queued inside a scope, where a later
// failure is only logged. A queued picture gives up its raster. Two writes
// to one path land in the order they were asked for.
BOOL SavePicture(CImage& picture, const char* path, const ImageSaveOptions& options,
                 const std::string& failureLine);

// Returns once no queued write to `path` is pending: for code that is about
// to read or replace a file a picture may be written to.
void WaitForPictureWrite(const char* path);
