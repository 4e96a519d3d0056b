// Bitmap files: the 14-byte file header and a packed device-independent
// bitmap, or a packed bitmap alone. Run-length pictures (8 and 4 bits) are
// decoded when read, so that the raster always holds plain rows.
#pragma once

#include "imaging/ImageImpl.h"

class CImageBMP : public CFileImageImpl {
public:
    explicit CImageBMP(const char* path = "") : CFileImageImpl(path) {}
    // A picture made from a device-dependent bitmap, read through the screen.
    explicit CImageBMP(HBITMAP bitmap);

    BOOL ReadFile(const char* path, int& alphaMode) override;
    BOOL WriteFile(const char* path, const ImageSaveOptions& options) override;
    BOOL WriteStream(FILE* file, const ImageSaveOptions& options) override;
};
