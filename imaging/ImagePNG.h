// PNG files through the PNG reference library: palette pictures without
// transparency stay 8-bit palette pictures; everything else is read as
// 24-bit colour or 32-bit colour with alpha.
#pragma once

#include "imaging/ImageImpl.h"

#include <cstdio>

class CImagePNG : public CFileImageImpl {
public:
    explicit CImagePNG(const char* path = "") : CFileImageImpl(path) {}

    BOOL ReadFile(const char* path, int& alphaMode) override;
    BOOL WriteFile(const char* path, const ImageSaveOptions& options) override;
    BOOL WriteStream(FILE* file, const ImageSaveOptions& options) override;

private:
    // What the header and the extra chunks of a written file say.
    struct PngLayout;

    BOOL WritePng(FILE* file, const PngLayout& layout);
    BOOL Decode(FILE* file, int& alphaMode);
    BOOL Encode(FILE* file, const ImageSaveOptions& options);
    // Pictures written without alpha in use come back opaque.
    void CheckAlpha(int& alphaMode);
};
