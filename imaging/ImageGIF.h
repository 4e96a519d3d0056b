// GIF files: the first image of a GIF87a or GIF89a file is read; pictures of
// 8 bits per pixel or fewer are written as one uninterlaced image.
#pragma once

#include "imaging/ImageImpl.h"

class CImageGIF : public CFileImageImpl {
public:
    explicit CImageGIF(const char* path = "") : CFileImageImpl(path) {}

    BOOL ReadFile(const char* path, int& alphaMode) override;
    BOOL WriteFile(const char* path, const ImageSaveOptions& options) override;
    BOOL WriteStream(FILE* file, const ImageSaveOptions& options) override;

private:
    // The whole file's bytes; the raster has 8 bits per pixel or fewer.
    void Encode(const ImageSaveOptions& options, std::vector<BYTE>& out) const;
    // Builds the palette from a file colour table of `count` entries.
    void PaletteFromColorTable(const BYTE* table, int count);
};
