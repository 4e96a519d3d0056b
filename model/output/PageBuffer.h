// A page written into memory instead of a file: a protected page is written
// here, encrypted and only then put on disk, so that it never stands on the
// disk in the clear. Writers see an ordinary stdio stream. While one is
// alive, the pictures its thread's writers save are kept in memory too
// (PictureCaptureScope), to travel inside the page.
#pragma once

#include "imaging/PictureWrites.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class CPageBuffer {
public:
    CPageBuffer();
    // Closes the stream and wipes what it held.
    ~CPageBuffer();
    CPageBuffer(const CPageBuffer&) = delete;
    CPageBuffer& operator=(const CPageBuffer&) = delete;

    // The stream the writers fill; null when no memory stream could be made.
    FILE* File() const { return m_file; }
    // What was written so far; empty when the stream failed. Valid until the
    // next write.
    std::string_view Bytes();
    // The page with its pictures inside (InlinePictures below); false when
    // the stream failed or a picture could not be encoded.
    bool PageWithPictures(const char* outputFolder, std::string& page);
    // Takes a file the page names at `path` (where the run would have
    // gathered it) from `source` on disk, to travel inside the page as the
    // captured pictures do; false when it cannot be read.
    bool CarryFile(const std::string& path, const std::string& source);

private:
    PictureCaptureScope m_pictures;
    std::vector<PictureCaptureScope::Picture> m_carried;
    FILE* m_file = nullptr;
    char* m_data = nullptr;
    size_t m_size = 0;
};

// The page with the address of every captured picture replaced by the
// picture itself as a data: address, so that the page needs no file beside
// it. Addresses are those the writers give a picture in `outputFolder`:
// relative to the folder with forward slashes ("pictures/a.png", also
// "./pictures/a.png"). An address counts only as a whole quoted or
// parenthesised value, never as part of a longer one.
std::string InlinePictures(std::string_view page, const char* outputFolder,
                           const std::vector<PictureCaptureScope::Picture>& pictures);
